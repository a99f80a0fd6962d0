/*
 * Shows the hint object once and hides it with a timed routine. The task manager calls
 * AttemptPopup at every hand-out, and the stored key makes later calls do nothing.
 */
#include "chores/TaskHintPopup.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

TaskHintPopup* TaskHintPopup::instance = nullptr;

namespace {
constexpr double kHintSeconds = 10;
}

void TaskHintPopup::Awake() {
  if (!instance)
    instance = this;
  else if (instance != this)
    scene().Destroy(gameObject());
}

void TaskHintPopup::OnDestroy() {
  // A duplicate being destroyed leaves the live instance in place.
  if (instance == this) instance = nullptr;
}

void TaskHintPopup::AttemptPopup() {
  auto* store = engine().Get<SettingsStore>();
  // The key's presence is what counts, not its value; without a settings store no hint is shown.
  if (!store || store->HasKey(SaveKeys::PopTask)) return;
  store->SetInt(SaveKeys::PopTask, 1);
  if (GameObject* hint = hintPop.Get()) hint->SetActive(true);
  StartRoutine(DelayHintOff());
}

Routine TaskHintPopup::DelayHintOff() {
  co_await WaitForSeconds(kHintSeconds);
  if (GameObject* hint = hintPop.Get()) hint->SetActive(false);
}

void TaskHintPopup::Fields(FieldVisitor& v) { v("hintPop", hintPop); }

void TaskHintPopup::Operations(OperationBinder& b) { b("AttemptPopup", [this] { AttemptPopup(); }); }

}  // namespace murkel
