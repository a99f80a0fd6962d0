/*
 * Runs the window chore over a list of windows. Awake registers this object with TaskManager as
 * the device for the chore, StartWindow opens the windows, and each window shut by the player
 * calls back into CheckWindows, which reports completion when none is open.
 */
#include "chores/WindowsManager.h"

#include "chores/TaskManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

WindowsManager* WindowsManager::instance = nullptr;

void WindowsManager::Awake() {
  // A duplicate returns before SetDevice, so it cannot replace the first manager as the chore's
  // device.
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  TaskManager::SetDevice(TaskManager::Chore::CloseWindows, this);
}

void WindowsManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::CloseWindows, this);
}

void WindowsManager::StartWindow() {
  taskToDo = true;
  OpenAllWindows();
}

void WindowsManager::OpenAllWindows() {
  for (const Ref<WindowObject>& ref : windows)
    if (WindowObject* window = ref.Get()) {
      window->OpenWindow();
      window->isOpenWindow = true;
    }
}

void WindowsManager::CheckWindows() {
  // Empty references do not hold the chore up. With three windows, the first two closings return
  // here; the third finds none open and goes on to the report.
  for (const Ref<WindowObject>& ref : windows)
    if (WindowObject* window = ref.Get(); window && window->isOpenWindow) return;
  taskToDo = false;
  if (TaskManager::instance) TaskManager::instance->CompleteCloseWindowsQuest();
}

void WindowsManager::ResetQuest() {
  for (const Ref<WindowObject>& ref : windows)
    if (WindowObject* window = ref.Get()) window->ResetTask();
}

// `taskToDo` is left out, being state of the running chore.
void WindowsManager::Fields(FieldVisitor& v) { v("windows", windows); }

void WindowsManager::Operations(OperationBinder& b) {
  b("StartWindow", [this] { StartWindow(); });
  b("CheckWindows", [this] { CheckWindows(); });
  b("ResetQuest", [this] { ResetQuest(); });
}

}  // namespace murkel
