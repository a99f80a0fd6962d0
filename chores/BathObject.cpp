/*
 * Runs the bath chore as a small state machine in which `isWaterUp` decides what a use does.
 * Starting the chore enables the water's collider; the first use tweens the water up, and the next
 * one hands an 8 s fill to FillTaskManager, whose callback completes the chore with TaskManager.
 * The collider is switched off during both waits, so a use cannot overlap the step in progress.
 */
#include "chores/BathObject.h"

#include "chores/FillTaskManager.h"
#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Tweener.h"

namespace murkel {

BathObject* BathObject::instance = nullptr;

namespace {
constexpr float kBathFillSeconds = 8;
constexpr float kDrainSeconds = 1;
}  // namespace

void BathObject::Awake() {
  // The scene's water height is kept as the fixed base for both the rise and the drain, so
  // repeated nights cannot make the water drift.
  if (GameObject* water = bathWater.Get()) closedPosition = water->transform().localPosition();
  SetUsable(false);
  if (!instance) {
    instance = this;
    TaskManager::SetDevice(TaskManager::Chore::Bath, this);
  } else if (instance != this) {
    scene().Destroy(gameObject());
  }
}

void BathObject::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here and must not unregister the live bath.
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::Bath, this);
}

void BathObject::SetUsable(bool usable) {
  if (Collider* c = waterInteract.Get()) c->SetEnabled(usable);
}

void BathObject::StarBathQuest() {
  SetUsable(true);
  taskToDo = true;
}

void BathObject::Interaction() {
  if (waterGoingUp) return;
  if (isWaterUp)
    TakeBath();
  else
    RaiseWater();
}

void BathObject::RaiseWater() {
  SetUsable(false);
  GameObject* water = bathWater.Get();
  auto* tweener = engine().Get<Tweener>();
  if (!water || !tweener) return;
  Log::Info("Bath: the water runs");
  // The tween may finish after the bath is gone, so its callback holds a Ref and checks it instead
  // of capturing `this`.
  Ref<BathObject> self(this);
  // With the default axis (0, 1, 0) and distance 1, water resting at y = 0.2 rises to y = 1.2.
  tweener->DoLocalMove(water->transform(), closedPosition + translationAxis * translationDistance, timeGoUp)
      .OnComplete([self] {
        if (BathObject* bath = self.Get()) {
          bath->isWaterUp = true;
          bath->SetUsable(true);
        }
      });
}

void BathObject::TakeBath() {
  WaypointObject::Retire(bathFinder);
  SetUsable(false);
  if (FillTaskManager* fill = FillTaskManager::instance) {
    Ref<BathObject> self(this);
    fill->StartFill(kBathFillSeconds, [self] {
      if (BathObject* bath = self.Get()) bath->CompleteBath();
    });
  }
}

void BathObject::CompleteBath() {
  taskToDo = false;
  SetUsable(false);
  // Only the flag changes here; the water object is not moved until ResetPuzzle drains it.
  isWaterUp = false;
  if (TaskManager::instance) TaskManager::instance->CompleteBathQuest();
}

void BathObject::ResetPuzzle() {
  if (GameObject* water = bathWater.Get())
    if (auto* tweener = engine().Get<Tweener>()) tweener->DoLocalMove(water->transform(), closedPosition, kDrainSeconds);
  // The state is cleared at once, without waiting for the one-second drain to end.
  isWaterUp = false;
  taskToDo = false;
  SetUsable(false);
  WaypointObject::SetCompleted(bathFinder, false);
}

void BathObject::Fields(FieldVisitor& v) {
  v("bathWater", bathWater);
  v("bathFinder", bathFinder);
  v("waterInteract", waterInteract);
  v("waterGoingUp", waterGoingUp);
  v("translationAxis", translationAxis);
  v("translationDistance", translationDistance);
  v("timeGoUp", timeGoUp);
}

void BathObject::Operations(OperationBinder& b) {
  b("StarBathQuest", [this] { StarBathQuest(); });
  b("CompleteBath", [this] { CompleteBath(); });
  b("ResetPuzzle", [this] { ResetPuzzle(); });
  b("Interaction", [this] { Interaction(); });
}

}  // namespace murkel
