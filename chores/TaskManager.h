#pragma once
// The night's chores: draws three of the nine, lists them as numbered rows on the task panel,
// starts each on its device, shows the selected chore's markers, turns a row green when its device
// reports it done and ends the night when every row is green. At a night's end it hides the panel
// and resets the devices.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chores/ChoreDevice.h"
#include "chores/TaskObject.h"
#include "core/NightChores.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class TaskManager : public Component, public NightChores {
 public:
  static TaskManager* instance;

  // The catalogue, in its order.
  enum class Chore { Guitar, FeedCat, CloseWindows, Radio, Popcorn, Bath, Clock, CleanMirrors, Pool };
  static constexpr int kChoreCount = 9;
  // The chore's term key: the row shows its translation.
  static std::string_view TermOf(Chore chore);
  // The device a chore runs on; devices set themselves while they live (nullptr: none in the scene).
  static void SetDevice(Chore chore, ChoreDevice* device);
  static void ClearDevice(Chore chore, const ChoreDevice* device);
  static ChoreDevice* Device(Chore chore);

  struct TaskEntry {
    std::string text;  // the translated chore name
    std::function<void()> start;
    std::function<void()> focus;
    Chore chore;
  };

  ObjectRef taskPanel;  // hidden when the manager is created
  bool debugMode = false;
  float rowSpacing = 70;  // rows go down from the template's place by this much each
  std::vector<Ref<TaskObject>> activeTasks;
  std::vector<TaskEntry> allTasks;  // after a hand-out: the undrawn chores

  void StartTasks();
  void ClearActiveTasks();
  void ResetAllPuzzles() override;
  void HideAndClearTasks() override;
  // The start, focus and completion operations of each chore.
  void StartChore(Chore chore);
  void FocusChore(Chore chore);
  void CompleteChore(Chore chore);
  void StartGuitarQuest() { StartChore(Chore::Guitar); }
  void StartFeedCatQuest() { StartChore(Chore::FeedCat); }
  void StartWindowsQuest() { StartChore(Chore::CloseWindows); }
  void StartRadio() { StartChore(Chore::Radio); }
  void StartPopCornQuest() { StartChore(Chore::Popcorn); }
  void StartTakeBath() { StartChore(Chore::Bath); }
  void StartClockQuest() { StartChore(Chore::Clock); }
  void StartCleanMirrorsQuest() { StartChore(Chore::CleanMirrors); }
  void StartPoolQuest() { StartChore(Chore::Pool); }
  void CompleteGuitarQuest() { CompleteChore(Chore::Guitar); }
  void CompleteFeedCatQuest() { CompleteChore(Chore::FeedCat); }
  void CompleteCloseWindowsQuest() { CompleteChore(Chore::CloseWindows); }
  void CompleteRadioQuest() { CompleteChore(Chore::Radio); }
  void CompletePopcorn() { CompleteChore(Chore::Popcorn); }
  void CompleteBathQuest() { CompleteChore(Chore::Bath); }
  void CompleteClockQuest() { CompleteChore(Chore::Clock); }
  void CompleteCleanMirrorsQuest() { CompleteChore(Chore::CleanMirrors); }
  void CompletePoolQuest() { CompleteChore(Chore::Pool); }
  // Presses the row after the selected one (the gamepad's and keyboard's way to pick a chore).
  void SelectNextRow();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void InitializeTasks();
  void SetupTask(const std::string& taskDescription, std::function<void()> onClickAction, int taskIndex);
  void SetSelectedTask(TaskObject* selectedTask);
  void UpdateTaskTextColor(const std::string& taskDescription, const Color& color);
  void CheckAllTasksComplete();
  Routine RoutineTasks();

  ObjectRef taskObjectTemplate;
  ObjectRef taskContainer;
  static std::array<ChoreDevice*, kChoreCount> devices_;
};

}  // namespace murkel
