/*
 * Links popped bags to the night's chore list: MicrowaveEffect calls CompletePopcorn while
 * taskToDo is set, and the result is passed on to TaskManager. Awake registers a single instance
 * as the chore's device, and OnDestroy withdraws it.
 */
#include "chores/Popcornmanager.h"

#include "chores/PopCornObject.h"
#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

Popcornmanager* Popcornmanager::instance = nullptr;

void Popcornmanager::Awake() {
  if (instance && instance != this) {
    // A second manager removes itself before registering, so the first stays the device.
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  TaskManager::SetDevice(TaskManager::Chore::Popcorn, this);
}

void Popcornmanager::OnDestroy() {
  // A duplicate being destroyed must not clear the registration of the live manager.
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::Popcorn, this);
}

void Popcornmanager::CompletePopcorn() {
  for (const Ref<PopCornObject>& popcorn : popcorns)
    if (PopCornObject* p = popcorn.Get()) p->Popcorned();
  // Covers the markers listed here as well as those the bags hold; it sets their completed state
  // without hiding them.
  SetAllWaypoints(true);
  Log::Info("Popcorn Complete");
  if (TaskManager::instance) TaskManager::instance->CompletePopcorn();
}

void Popcornmanager::ResetAllPopcorns() {
  for (const Ref<PopCornObject>& popcorn : popcorns)
    if (PopCornObject* p = popcorn.Get()) p->ResetPopcorn();
  SetAllWaypoints(false);
}

// The argument is the completed state, not visibility: true marks the markers as done.
void Popcornmanager::SetAllWaypoints(bool active) {
  for (const ObjectRef& marker : popcornWaypoints) WaypointObject::SetCompleted(marker, active);
}

void Popcornmanager::Fields(FieldVisitor& v) {
  v("popcorns", popcorns);
  v("taskToDo", taskToDo);
  v("popcornWaypoints", popcornWaypoints);
}

void Popcornmanager::Operations(OperationBinder& b) {
  b("StartPopCornQuest", [this] { StartPopCornQuest(); });
  b("CompletePopcorn", [this] { CompletePopcorn(); });
  b("ResetAllPopcorns", [this] { ResetAllPopcorns(); });
  b("SetAllWaypoints", [this](bool active) { SetAllWaypoints(active); });
}

}  // namespace murkel
