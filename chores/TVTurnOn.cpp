/*
 * Shows the broadcast object on a lucky player entry or through the TurnOn operation, and a
 * routine hides it again after kBroadcastSeconds.
 */
#include "chores/TVTurnOn.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"

namespace murkel {

void TVTurnOn::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (engine().random.Range(0, kChanceOutOf) == 0) TurnOn();
}

void TVTurnOn::TurnOn() {
  if (GameObject* broadcast = evilTransmission.Get()) broadcast->SetActive(true);
  StartRoutine(DeactivateAfterTime());
}

Routine TVTurnOn::DeactivateAfterTime() {
  co_await WaitForSeconds(kBroadcastSeconds);
  // Looked up again after the wait, because the object may have gone in those 32 s.
  if (GameObject* broadcast = evilTransmission.Get()) broadcast->SetActive(false);
}

void TVTurnOn::Fields(FieldVisitor& v) { v("evilTransmission", evilTransmission); }

void TVTurnOn::Operations(OperationBinder& b) {
  b("TurnOn", [this] { TurnOn(); });
}

}  // namespace murkel
