/*
 * Counts guitar plays, which arrive through a static callback on FirstPersonController, and
 * reports the finished chore to TaskManager. Awake installs this object as the instance, the chore
 * device and the callback's target; OnDestroy takes all of these back.
 */
#include "chores/GuitarTaskManager.h"

#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "player/FirstPersonController.h"

namespace murkel {

GuitarTaskManager* GuitarTaskManager::instance = nullptr;

void GuitarTaskManager::Awake() {
  if (instance && instance != this) {
    // A duplicate leaves before registering anything, and its OnDestroy returns early because it
    // is not the instance, so the first one's hooks survive.
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  GuitarChore::Instance = this;
  TaskManager::SetDevice(TaskManager::Chore::Guitar, this);
  // Finds the instance at call time instead of capturing this, so the callback holds no pointer to
  // a destroyed object.
  FirstPersonController::onGuitarPlayed = [] {
    if (GuitarTaskManager* guitar = GuitarTaskManager::instance) guitar->PlayedOnce();
  };
}

void GuitarTaskManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  if (GuitarChore::Instance == this) GuitarChore::Instance = nullptr;
  FirstPersonController::onGuitarPlayed = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::Guitar, this);
}

void GuitarTaskManager::PlayedOnce() {
  if (!taskToDo) return;
  // Plays one to four return here; the fifth goes on.
  if (++timesPlayed_ < kPlaysToComplete) return;
  Log::Info("Guitar Complete");
  taskToDo = false;
  // Retired before the report: the night's last chore ends the night at once, and the night-end
  // reset that lets the marker show again on a later night must come after this.
  WaypointObject::SetCompleted(guitarFinder, true);
  if (TaskManager::instance) TaskManager::instance->CompleteGuitarQuest();
}

void GuitarTaskManager::ResetGuitar() {
  timesPlayed_ = 0;
  WaypointObject::SetCompleted(guitarFinder, false);
}

void GuitarTaskManager::Fields(FieldVisitor& v) {
  v("taskToDo", taskToDo);
  v("guitarFinder", guitarFinder);
}

void GuitarTaskManager::Operations(OperationBinder& b) {
  b("StartGuitar", [this] { StartGuitar(); });
  b("PlayedOnce", [this] { PlayedOnce(); });
  b("ResetGuitar", [this] { ResetGuitar(); });
}

}  // namespace murkel
