#pragma once
// The window chore: slides every window of the house open when it starts and reports the chore
// done once the last of them has been shut.
#include <vector>

#include "chores/ChoreDevice.h"
#include "chores/WindowObject.h"
#include "platform/core/Component.h"

namespace murkel {

class WindowsManager : public Component, public ChoreDevice {
 public:
  static WindowsManager* instance;

  bool taskToDo = false;

  void StartWindow();
  // A window has been shut: when none is left open, the chore is done.
  void CheckWindows();
  void ResetQuest();
  void StartChore() override { StartWindow(); }
  void ResetChore() override { ResetQuest(); }

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void OpenAllWindows();
  std::vector<Ref<WindowObject>> windows;
};

}  // namespace murkel
