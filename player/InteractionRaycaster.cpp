/*
 * Start launches one endless coroutine that casts a ray at a fixed interval and shows or hides the
 * button by the result. Every hit rewires the click to the object just found, so a press ends in
 * InteractWithObject, which sends the interaction and starts the cooldown that isReadyToInteract
 * guards.
 */
#include "player/InteractionRaycaster.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace murkel {

void InteractionRaycaster::Start() { StartRoutine(RayRoutine()); }

Routine InteractionRaycaster::RayRoutine() {
  while (true) {
    co_await WaitForSeconds(kRayInterval);
    RaycastHit hit;
    const Vec3 direction = glm::normalize(transform().forward());
    const bool onSomething = Physics::Raycast(engine(), transform().position(), direction, hit, interactDistance,
                                              LayerMask{static_cast<uint32_t>(interactionLayer)},
                                              QueryTriggerInteraction::Collide);
    Button* button = interactionButton.Get();
    // Skips only this pass: the loop lives on, so a button assigned later still works.
    if (!button) continue;
    if (onSomething && hit.collider) {
      button->gameObject().SetActive(true);
      // Clearing first keeps one target per press. Otherwise two seconds of looking at something
      // would stack up about ten listeners, one for each 0.2 s pass.
      button->onClick.RemoveAllListeners();
      // The press looks the object up when it happens: it may be gone by then.
      Ref<Collider> target(hit.collider);
      Ref<InteractionRaycaster> self(this);
      button->onClick.AddListener([self, target] {
        if (self && target) self.Get()->InteractWithObject(target.Get()->gameObject());
      });
    } else {
      button->gameObject().SetActive(false);
    }
  }
}

void InteractionRaycaster::InteractWithObject(GameObject& target) {
  // A press during the cooldown is dropped, not queued.
  if (!isReadyToInteract) return;
  target.SendInteraction();
  StartRoutine(InteractEvent());
}

Routine InteractionRaycaster::InteractEvent() {
  isReadyToInteract = false;
  co_await WaitForSeconds(kCooldown);
  isReadyToInteract = true;
}

void InteractionRaycaster::Fields(FieldVisitor& v) {
  v("interactionLayer", interactionLayer);
  v("interactDistance", interactDistance);
  v("interactionButton", interactionButton);
  v("isReadyToInteract", isReadyToInteract);
}

}  // namespace murkel
