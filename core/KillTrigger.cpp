/*
 * Turns a touch by an object tagged "Player" into a player death on the game manager; other
 * colliders have no effect.
 */
#include "core/KillTrigger.h"

#include "platform/physics/Collider.h"

namespace murkel {

void KillTrigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Player") return;
  if (GameManagerNew* manager = gameManager.Get()) manager->PlayerDeath();
}

void KillTrigger::Fields(FieldVisitor& v) {
  v("gameManager", gameManager);
  v("enemyAi", enemyAi);
}

}  // namespace murkel
