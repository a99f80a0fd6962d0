/*
 * Runs the clock chore: the collider is opened when the chore starts, a use closes it and starts
 * the shared fill, and the fill's callback reports to TaskManager. The chore counts as active
 * until that callback runs, so a fill that is replaced by another leaves `taskToDo` set.
 */
#include "chores/ClockManager.h"

#include "chores/FillTaskManager.h"
#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

ClockManager* ClockManager::instance = nullptr;

namespace {
constexpr float kClockFillSeconds = 8;
}

void ClockManager::Awake() {
  // Usable only while its chore is active.
  if (Collider* c = clockInteract.Get()) c->SetEnabled(false);
  // The first clock to wake keeps the role; a later one destroys its object and returns before it
  // can register as the device.
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  TaskManager::SetDevice(TaskManager::Chore::Clock, this);
}

void ClockManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::Clock, this);
}

void ClockManager::StartClockQuest() {
  if (Collider* c = clockInteract.Get()) c->SetEnabled(true);
  taskToDo = true;
}

void ClockManager::Interaction() {
  if (!taskToDo) return;
  // Closed before the fill starts, because `taskToDo` alone would let another use replace the
  // running fill.
  if (Collider* c = clockInteract.Get()) c->SetEnabled(false);
  WaypointObject::Retire(clockFind);
  if (FillTaskManager* fill = FillTaskManager::instance) {
    Ref<ClockManager> self(this);
    fill->StartFill(kClockFillSeconds, [self] {
      if (ClockManager* clock = self.Get()) clock->CompleteClock();
    });
  }
}

void ClockManager::CompleteClock() {
  taskToDo = false;
  // Already closed after a normal use, but CompleteClock is also a scene operation and can run
  // without one.
  if (Collider* c = clockInteract.Get()) c->SetEnabled(false);
  if (TaskManager::instance) TaskManager::instance->CompleteClockQuest();
}

void ClockManager::ResetClock() { WaypointObject::SetCompleted(clockFind, false); }

void ClockManager::Fields(FieldVisitor& v) {
  v("clockInteract", clockInteract);
  v("clockFind", clockFind);
}

void ClockManager::Operations(OperationBinder& b) {
  b("StartClockQuest", [this] { StartClockQuest(); });
  b("CompleteClock", [this] { CompleteClock(); });
  b("ResetClock", [this] { ResetClock(); });
  b("Interaction", [this] { Interaction(); });
}

}  // namespace murkel
