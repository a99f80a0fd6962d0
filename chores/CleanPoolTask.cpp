/*
 * Runs the pool chore by swapping two water objects around a shared fill. StartPoolQuest shows the
 * dirty water and opens the collider, a use starts the fill, and the fill's callback restores the
 * clean water and reports to TaskManager. `taskToDo_` stays set from the start until completion or
 * reset.
 */
#include "chores/CleanPoolTask.h"

#include "chores/FillTaskManager.h"
#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

CleanPoolTask* CleanPoolTask::instance = nullptr;

void CleanPoolTask::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  TaskManager::SetDevice(TaskManager::Chore::Pool, this);
}

void CleanPoolTask::OnDestroy() {
  // Only the registered instance may clear the shared pointers; a rejected duplicate leaves them
  // alone.
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::Pool, this);
}

void CleanPoolTask::ShowWater(bool dirty) {
  // The two objects get opposite states, so one call swaps them and they are not both shown when
  // both are set.
  if (GameObject* d = dirtyWater.Get()) d->SetActive(dirty);
  if (GameObject* c = cleanWater.Get()) c->SetActive(!dirty);
}

void CleanPoolTask::StartPoolQuest() {
  ShowWater(true);
  if (Collider* c = poolInteract.Get()) c->SetEnabled(true);
  taskToDo_ = true;
  Log::Info("Clean Pool Quest started: Pool is dirty.");
}

void CleanPoolTask::Interaction() {
  if (!taskToDo_) return;
  // `taskToDo_` is still true during the fill, so the closed collider is what keeps a second use
  // from restarting it.
  if (Collider* c = poolInteract.Get()) c->SetEnabled(false);
  WaypointObject::Retire(poolFind);
  if (FillTaskManager* fill = FillTaskManager::instance) {
    // The fill can outlast this object, so the callback checks a Ref before completing the pool.
    Ref<CleanPoolTask> self(this);
    fill->StartFill(fillDuration, [self] {
      if (CleanPoolTask* pool = self.Get()) pool->CompletePool();
    });
  }
}

void CleanPoolTask::CompletePool() {
  ShowWater(false);
  taskToDo_ = false;
  Log::Info("Pool cleaned successfully.");
  if (TaskManager::instance) TaskManager::instance->CompletePoolQuest();
}

void CleanPoolTask::ResetPool() {
  ShowWater(false);
  taskToDo_ = false;
  if (Collider* c = poolInteract.Get()) c->SetEnabled(false);
  WaypointObject::SetCompleted(poolFind, false);
}

void CleanPoolTask::Fields(FieldVisitor& v) {
  v("dirtyWater", dirtyWater);
  v("cleanWater", cleanWater);
  v("poolInteract", poolInteract);
  v("poolFind", poolFind);
  v("fillDuration", fillDuration);
}

void CleanPoolTask::Operations(OperationBinder& b) {
  b("StartPoolQuest", [this] { StartPoolQuest(); });
  b("CompletePool", [this] { CompletePool(); });
  b("ResetPool", [this] { ResetPool(); });
  b("Interaction", [this] { Interaction(); });
}

}  // namespace murkel
