/*
 * Builds each night's chore list from a fixed table and follows it to the end. InitializeTasks
 * turns the table into entries, draws some, makes their rows and then starts their devices. A
 * device later calls its completion method, which finds the row by its label text, recolours it
 * and checks the rest. The label colours are the record of what is done, so changing them changes
 * when the night ends. Devices register in a static table that needs no instance.
 */
#include "chores/TaskManager.h"

#include "chores/TaskHintPopup.h"
#include "chores/WaypointManager.h"
#include "core/GameManagerNew.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/RectTransform.h"

namespace murkel {

TaskManager* TaskManager::instance = nullptr;
// Plain pointers that own nothing. Being static and starting as nullptr, the table can take a
// device whose Awake runs before the manager's.
std::array<ChoreDevice*, TaskManager::kChoreCount> TaskManager::devices_{};

namespace {

constexpr int kTasksPerNight = 3;
constexpr double kDebugStartSeconds = 2;
const Color kOpen{1, 1, 1, 1};
const Color kDone{0, 1, 0, 1};

using Chore = TaskManager::Chore;

struct ChoreInfo {
  Chore chore;
  std::string_view term;
  const char* startLog;  // nullptr: the start says nothing
  void (WaypointManager::*showMarkers)(bool);
};

// The catalogue: the chore's name, its start's log line and the markers that point to it.
const ChoreInfo kCatalogue[TaskManager::kChoreCount] = {
    {Chore::Guitar, Term("Play the Guitar"), "Started Guitar Quest", &WaypointManager::SetActiveForGuitarWaypoint},
    {Chore::FeedCat, Term("Feed the Cat"), "Started Feed Cat Quest", &WaypointManager::SetActiveForCatWaypoint},
    {Chore::CloseWindows, Term("Close the Windows"), "Started Close Windows Quest",
     &WaypointManager::SetActiveForAllWindowsWaypoints},
    {Chore::Radio, Term("Fix the Radio"), nullptr, &WaypointManager::SetActiveForRadioWaypoint},
    {Chore::Popcorn, Term("Make Popcorn"), "Started Popcorn Quest", &WaypointManager::SetActiveForPopcornWaypoint},
    {Chore::Bath, Term("Take a Bath"), "Started Bath", &WaypointManager::SetActiveForBathWaypoint},
    {Chore::Clock, Term("Fix the Clock"), "Started clock Quest", &WaypointManager::SetActiveForClockWaypoint},
    {Chore::CleanMirrors, Term("Clean the Mirrors"), "Started Clean Mirrors Quest",
     &WaypointManager::SetActiveForAllMirrorWaypoints},
    {Chore::Pool, Term("Clean the Pool"), "Started Clean Pool Quest", &WaypointManager::SetActiveForPoolWaypoint},
};

// Indexes by enum value, so the catalogue must keep the enum's order: FeedCat is 1 and has to be
// the second entry.
const ChoreInfo& InfoOf(Chore chore) { return kCatalogue[static_cast<int>(chore)]; }

// The night-end resets, in the order the devices are reset.
constexpr Chore kResetOrder[] = {Chore::Bath,   Chore::CleanMirrors, Chore::CloseWindows,
                                 Chore::Popcorn, Chore::FeedCat,     Chore::Guitar,
                                 Chore::Radio,  Chore::Clock,        Chore::Pool};

// Colours are equal when they differ by less than the engine's colour tolerance.
bool SameColor(const Color& a, const Color& b) {
  // Compares the squared distance with about 1e-10, so colours less than about 0.00001 apart match
  // without a square root. White against green gives 1 + 0 + 1 + 0 = 2.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

}  // namespace

std::string_view TaskManager::TermOf(Chore chore) { return InfoOf(chore).term; }

void TaskManager::SetDevice(Chore chore, ChoreDevice* device) { devices_[static_cast<int>(chore)] = device; }

// Clears the slot just when it still holds this device, so one that goes away late cannot remove
// its successor.
void TaskManager::ClearDevice(Chore chore, const ChoreDevice* device) {
  if (devices_[static_cast<int>(chore)] == device) devices_[static_cast<int>(chore)] = nullptr;
}

ChoreDevice* TaskManager::Device(Chore chore) { return devices_[static_cast<int>(chore)]; }

// --- lifecycle ---------------------------------------------------------------------------------

void TaskManager::Awake() {
  if (!instance) {
    instance = this;
    NightChores::Instance = this;
  } else if (instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  if (GameObject* panel = taskPanel.Get()) panel->SetActive(false);
}

void TaskManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  if (NightChores::Instance == this) NightChores::Instance = nullptr;
}

void TaskManager::Start() {
  if (debugMode) StartRoutine(RoutineTasks());
}

Routine TaskManager::RoutineTasks() {
  Log::Info("RoutineTasks");
  co_await WaitForSeconds(kDebugStartSeconds);
  InitializeTasks();
}

void TaskManager::Update() {
  if (activeTasks.empty()) return;
  auto* input = engine().Get<TouchInput>();
  if (input && input->GetKeyDown(KeyCode::Tab)) SelectNextRow();
}

// --- handing out ---------------------------------------------------------------------------------

void TaskManager::StartTasks() {
  Log::Info("StartTasks");
  if (GameObject* panel = taskPanel.Get()) panel->SetActive(true);
  ClearActiveTasks();
  InitializeTasks();
}

void TaskManager::InitializeTasks() {
  // Cleared here too because RoutineTasks comes in without StartTasks.
  ClearActiveTasks();
  if (TaskHintPopup::instance) TaskHintPopup::instance->AttemptPopup();
  allTasks.clear();
  for (const ChoreInfo& info : kCatalogue) {
    const Chore chore = info.chore;
    // The lambdas copy chore, as they run after this loop step has ended; start goes to the device
    // and focus to the markers.
    allTasks.push_back({Localize(info.term), [this, chore] { StartChore(chore); },
                        [this, chore] { FocusChore(chore); }, chore});
  }
  std::vector<TaskEntry> drawn;
  // Draws without repeats: an entry is moved out and its slot erased, so the range shrinks from 9
  // to 8 to 7 and six entries stay in allTasks. The second condition ends the loop if the
  // catalogue ever holds fewer than three.
  while (static_cast<int>(drawn.size()) < kTasksPerNight && !allTasks.empty()) {
    const int index = engine().random.Range(0, static_cast<int>(allTasks.size()));
    drawn.push_back(std::move(allTasks[static_cast<size_t>(index)]));
    allTasks.erase(allTasks.begin() + index);
  }
  // The focus action is copied into the row's button, because the first entry's is still called
  // below.
  for (size_t i = 0; i < drawn.size(); ++i) SetupTask(drawn[i].text, drawn[i].focus, static_cast<int>(i));
  // Started after all rows exist. A device that reported completion during its own start could
  // otherwise find no row to colour, or a list still too short, whose rows are all green, and end
  // the night early.
  for (TaskEntry& entry : drawn) entry.start();
  if (drawn.empty()) return;
  drawn.front().focus();
  Log::Info("Invoking onClick action for the first task: " + drawn.front().text);
  for (const Ref<TaskObject>& row : activeTasks) {
    TaskObject* r = row.Get();
    if (!r) continue;
    Text* label = r->taskText.Get();
    if (label && label->text.find(drawn.front().text) != std::string::npos) {
      SetSelectedTask(r);
      break;
    }
  }
}

// Makes one row by copying the template. Without a template, or when the copy has no TaskObject,
// nothing is added to activeTasks, although InitializeTasks still starts the chore.
void TaskManager::SetupTask(const std::string& taskDescription, std::function<void()> onClickAction, int taskIndex) {
  GameObject* templ = taskObjectTemplate.Get();
  if (!templ) {
    Log::Warning("TaskManager on '" + gameObject().name + "': the row template (taskObjectTemplate) is not assigned");
    return;
  }
  GameObject* container = taskContainer.Get();
  GameObject& copy = scene().Instantiate(*templ, container ? &container->transform() : nullptr);
  auto* row = copy.GetComponent<TaskObject>();
  if (!row) return;
  // Index 2 with a spacing of 70 puts the row 140 below the template's place.
  if (auto* rect = copy.GetComponent<RectTransform>()) {
    if (auto* from = templ->GetComponent<RectTransform>())
      rect->anchoredPosition = from->anchoredPosition - Vec2(0, rowSpacing * static_cast<float>(taskIndex));
  }
  if (Text* label = row->taskText.Get()) {
    // Appended in place: GCC 12 at -O3 misreads "#" + std::to_string(...) as overlapping copies.
    std::string text = "#";
    text += std::to_string(taskIndex + 1);
    text += " ";
    text += taskDescription;
    label->SetText(text);
    label->color = kOpen;
  }
  if (Button* button = row->taskButton.Get()) {
    button->onClick.AddListener(std::move(onClickAction));
    // A second listener on the same button, so a press both focuses the chore and moves the
    // selection mark. The Ref yields a null row if this one is gone by then.
    Ref<TaskObject> self(row);
    button->onClick.AddListener([this, self] { SetSelectedTask(self.Get()); });
  }
  if (GameObject* body = row->taskBody.Get()) body->SetActive(true);
  activeTasks.emplace_back(row);
}

// Switches off every row's ball before lighting one, so at most one is lit; a null row leaves
// none.
void TaskManager::SetSelectedTask(TaskObject* selectedTask) {
  for (const Ref<TaskObject>& row : activeTasks)
    if (TaskObject* r = row.Get())
      if (GameObject* ball = r->selectedBall.Get()) ball->SetActive(false);
  if (selectedTask)
    if (GameObject* ball = selectedTask->selectedBall.Get()) ball->SetActive(true);
}

// Reads the selection back from the lit ball, then presses the next row's button, so the result is
// that of a click.
void TaskManager::SelectNextRow() {
  int selected = -1;
  for (size_t i = 0; i < activeTasks.size(); ++i)
    if (TaskObject* r = activeTasks[i].Get())
      if (GameObject* ball = r->selectedBall.Get(); ball && ball->activeSelf()) selected = static_cast<int>(i);
  for (size_t step = 1; step <= activeTasks.size(); ++step) {
    // With three rows and row 2 selected, step 1 gives (3 + 1 - 1) % 3 = 0, wrapping to the top;
    // with none selected, -1 also leads to row 0. Rows whose press is not accepted are passed
    // over, and the selected row itself comes last.
    const size_t next = (static_cast<size_t>(selected + 1) + step - 1) % activeTasks.size();
    if (TaskObject* r = activeTasks[next].Get())
      if (Button* button = r->taskButton.Get(); button && button->Press()) return;
  }
}

void TaskManager::ClearActiveTasks() {
  for (const Ref<TaskObject>& row : activeTasks)
    if (TaskObject* r = row.Get()) scene().Destroy(r->gameObject());
  activeTasks.clear();
}

// --- the chores' actions -------------------------------------------------------------------------

void TaskManager::StartChore(Chore chore) {
  const ChoreInfo& info = InfoOf(chore);
  if (info.startLog) Log::Info(info.startLog);
  if (ChoreDevice* device = Device(chore)) device->StartChore();
}

void TaskManager::FocusChore(Chore chore) {
  WaypointManager* markers = WaypointManager::instance;
  if (!markers) return;
  // All markers go off first, so that those of the chore focused before do not stay on.
  markers->SetActiveForAllWaypoints(false);
  (markers->*InfoOf(chore).showMarkers)(true);
}

// The term is translated again to find the row, so it must give the same text as when the row was
// made. A chore that was not drawn matches no row, but the check still runs.
void TaskManager::CompleteChore(Chore chore) {
  UpdateTaskTextColor(Localize(InfoOf(chore).term), kDone);
  CheckAllTasksComplete();
}

void TaskManager::UpdateTaskTextColor(const std::string& taskDescription, const Color& color) {
  for (const Ref<TaskObject>& row : activeTasks) {
    TaskObject* r = row.Get();
    Text* label = r ? r->taskText.Get() : nullptr;
    if (label && label->text.find(taskDescription) != std::string::npos) {
      label->color = color;
      label->SetVerticesDirty();
      return;
    }
  }
}

// A row that no longer exists is skipped, while one without a label or in another colour keeps the
// night going. With two green rows and one white, the white one makes this return.
void TaskManager::CheckAllTasksComplete() {
  for (const Ref<TaskObject>& row : activeTasks) {
    TaskObject* r = row.Get();
    if (!r) continue;
    Text* label = r->taskText.Get();
    if (!label || !SameColor(label->color, kDone)) return;
  }
  Log::Info("All tasks complete");
  if (GameManagerNew::instance) GameManagerNew::instance->EndNight();
}

// --- night end -----------------------------------------------------------------------------------

void TaskManager::ResetAllPuzzles() {
  if (GameObject* panel = taskPanel.Get()) panel->SetActive(false);
  // Every registered device is reset, whether or not its chore was drawn; the rows stay until
  // ClearActiveTasks removes them.
  for (Chore chore : kResetOrder)
    if (ChoreDevice* device = Device(chore)) device->ResetChore();
}

// Removes the list and leaves the devices as they are, unlike ResetAllPuzzles.
void TaskManager::HideAndClearTasks() {
  if (GameObject* panel = taskPanel.Get()) panel->SetActive(false);
  ClearActiveTasks();
}

// --- scene configuration -------------------------------------------------------------------------

void TaskManager::Fields(FieldVisitor& v) {
  v("taskObjectTemplate", taskObjectTemplate);
  v("taskContainer", taskContainer);
  v("taskPanel", taskPanel);
  v("debugMode", debugMode);
  v("rowSpacing", rowSpacing);
}

void TaskManager::Operations(OperationBinder& b) {
  b("StartTasks", [this] { StartTasks(); });
  b("ClearActiveTasks", [this] { ClearActiveTasks(); });
  b("ResetAllPuzzles", [this] { ResetAllPuzzles(); });
  b("SelectNextRow", [this] { SelectNextRow(); });
  b("StartGuitarQuest", [this] { StartGuitarQuest(); });
  b("StartFeedCatQuest", [this] { StartFeedCatQuest(); });
  b("StartWindowsQuest", [this] { StartWindowsQuest(); });
  b("StartRadio", [this] { StartRadio(); });
  b("StartPopCornQuest", [this] { StartPopCornQuest(); });
  b("StartTakeBath", [this] { StartTakeBath(); });
  b("StartClockQuest", [this] { StartClockQuest(); });
  b("StartCleanMirrorsQuest", [this] { StartCleanMirrorsQuest(); });
  b("StartPoolQuest", [this] { StartPoolQuest(); });
  // The names ending in On have no method of their own; they go straight to FocusChore.
  b("GuitarOn", [this] { FocusChore(Chore::Guitar); });
  b("FeedCatOn", [this] { FocusChore(Chore::FeedCat); });
  b("CloseWindowsOn", [this] { FocusChore(Chore::CloseWindows); });
  b("RadioOn", [this] { FocusChore(Chore::Radio); });
  b("PopcornOn", [this] { FocusChore(Chore::Popcorn); });
  b("BathOn", [this] { FocusChore(Chore::Bath); });
  b("ClockOn", [this] { FocusChore(Chore::Clock); });
  b("CleanMirrorsOn", [this] { FocusChore(Chore::CleanMirrors); });
  b("PoolOn", [this] { FocusChore(Chore::Pool); });
  b("CompleteGuitarQuest", [this] { CompleteGuitarQuest(); });
  b("CompleteFeedCatQuest", [this] { CompleteFeedCatQuest(); });
  b("CompleteCloseWindowsQuest", [this] { CompleteCloseWindowsQuest(); });
  b("CompleteRadioQuest", [this] { CompleteRadioQuest(); });
  b("CompletePopcorn", [this] { CompletePopcorn(); });
  b("CompleteBathQuest", [this] { CompleteBathQuest(); });
  b("CompleteClockQuest", [this] { CompleteClockQuest(); });
  b("CompleteCleanMirrorsQuest", [this] { CompleteCleanMirrorsQuest(); });
  b("CompletePoolQuest", [this] { CompletePoolQuest(); });
}

}  // namespace murkel
