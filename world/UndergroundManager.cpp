/*
 * Connects the cellar door and its key to the shared transfer routine. Door objects forward their
 * use to the registered manager, which checks its key flag or the saved unlock and then goes in or
 * out depending on where the player is. The key object sets that same flag, so the next use of the
 * door passes.
 */
#include "world/UndergroundManager.h"

#include "core/GameManagerNew.h"
#include "core/SaveKeys.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/GameObject.h"
#include "platform/services/SettingsStore.h"
#include "player/InteractionFeedback.h"

namespace murkel {

UndergroundManager* UndergroundManager::instance = nullptr;

void UndergroundManager::Awake() {
  instance = this;
  NightCellarKey::Instance = this;
  // The base Awake clears the fade overlay, so this override has to call it.
  LocationTransfer::Awake();
}

void UndergroundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (NightCellarKey::Instance == this) NightCellarKey::Instance = nullptr;
}

void UndergroundManager::Interaction() {
  // playerHasKey goes in by reference: a saved unlock turns it on, and PlayerHasCellarKey then
  // reports true as well.
  UseLocked(playerHasKey, SaveKeys::UndergroundKey, "cellardoor", playerInUnderground_);
}

void UndergroundManager::Announce(bool entering) {
  // Coming up resets the enemy.
  Tell(&GameManagerNew::inUnderground, entering, entering ? PlayerLocation::Underground : PlayerLocation::Surface,
       !entering);
}

void UndergroundManager::Fields(FieldVisitor& v) {
  v("playerHasKey", playerHasKey);
  v("undergroundTeleport", undergroundTeleport);
  TransferFields(v);
}

void UndergroundManager::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  // These two operations go straight to StartTransfer without the key check; a move in progress
  // still blocks them.
  b("TeleportToUnderground", [this] { TeleportToUnderground(); });
  b("TeleportFromUnderground", [this] { TeleportFromUnderground(); });
}

void UndegroundObject::Interaction() {
  if (UndergroundManager* manager = UndergroundManager::instance) manager->Interaction();
}

void UndergroundKey::Interaction() {
  if (UndergroundManager* manager = UndergroundManager::instance) manager->playerHasKey = true;
  if (InteractionFeedback* feedback = InteractionFeedback::Instance) feedback->ShowMessage("gotkey", 6);
  // Deactivating the object takes the key out of the scene once it is picked up.
  gameObject().SetActive(false);
}

void UndegroundObject::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

void UndergroundKey::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

}  // namespace murkel
