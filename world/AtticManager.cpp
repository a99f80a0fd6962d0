/*
 * Puts the attic's rules on top of the shared transfer code in LocationTransfer: which key opens
 * it, which flag and place to report, and what a return means. Uses arrive here directly or
 * through an AtticObject, which finds the manager by the static instance.
 */
#include "world/AtticManager.h"

#include "core/GameManagerNew.h"
#include "core/SaveKeys.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Scene.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

AtticManager* AtticManager::instance = nullptr;

void AtticManager::Awake() {
  instance = this;
  LocationTransfer::Awake();
}

void AtticManager::OnDestroy() {
  // If a newer manager has already taken over the instance, destroying the older one must leave it
  // alone.
  if (instance == this) instance = nullptr;
}

void AtticManager::Interaction() {
  UseLocked(playerHasKey, SaveKeys::AtticKey, "atticDenied", playerInAttic_);
}

void AtticManager::Announce(bool entering) {
  // Coming down resets the enemy.
  Tell(&GameManagerNew::inAttic, entering, entering ? PlayerLocation::Attic : PlayerLocation::Surface, !entering);
}

void AtticManager::Fields(FieldVisitor& v) {
  v("playerHasKey", playerHasKey);
  v("atticTeleport", atticTeleport);
  TransferFields(v);
}

void AtticManager::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  b("TeleportToAttic", [this] { TeleportToAttic(); });
  b("TeleportFromAttic", [this] { TeleportFromAttic(); });
}

void AtticObject::Interaction() {
  // Without a manager in the scene the use does nothing.
  if (AtticManager* manager = AtticManager::instance) manager->Interaction();
}

void AtticObject::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

}  // namespace murkel
