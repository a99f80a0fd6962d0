/*
 * Carries out a move into or out of a side area as one routine: fade out, reposition, announce,
 * wait, fade in. A derived manager supplies the destination, its own in-area flag and what to
 * announce; UseLocked checks access first, and StartTransfer drops a request while a move is in
 * progress. The flag and the announcement change while the overlay is opaque, before the fade
 * back.
 */
#include "world/LocationTransfer.h"

#include "core/GameManagerNew.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "player/InteractionFeedback.h"
#include "world/ScreenFade.h"

namespace murkel {

void LocationTransfer::Awake() {
  if (CanvasGroup* group = fadeGroup.Get()) group->alpha = 0;
}

void LocationTransfer::ShowMessage(const char* code, float seconds) {
  if (InteractionFeedback* feedback = InteractionFeedback::Instance) feedback->ShowMessage(code, seconds);
}

void LocationTransfer::UseLocked(bool& hasKey, const char* storeKey, const char* deniedCode, bool inside) {
  // A saved entry counts by its presence, whatever its value. It sets the caller's own flag
  // through the reference, so later uses pass on that flag alone.
  if (auto* store = engine().Get<SettingsStore>(); store && store->HasKey(storeKey)) hasKey = true;
  if (!hasKey) {
    ShowMessage(deniedCode, 5);
    return;
  }
  StartTransfer(destination(), !inside);
}

void LocationTransfer::Tell(bool GameManagerNew::*flag, bool value, PlayerLocation location, bool resetEnemy) {
  if (GameManagerNew* night = GameManagerNew::instance) night->*flag = value;
  if (MurkelAI* enemy = MurkelAI::instance) {
    enemy->UpdateStalkingArea(location);
    if (resetEnemy) enemy->ResetAi();
  }
}

void LocationTransfer::StartTransfer(const ObjectRef& destination, bool entering) {
  if (_isBusy) return;
  StartRoutine(TransferRoutine(destination, entering));
}

// The destination is taken by value because the coroutine outlives the call that starts it, so its
// frame needs its own copy.
Routine LocationTransfer::TransferRoutine(ObjectRef destination, bool entering) {
  _isBusy = true;
  for (ScreenFade fade(fadeGroup, 0, 1, fadeTime); fade.running();) {
    co_await NextFrame();
    fade.Step(engine().time.deltaTime);
  }
  GameObject* target = entering ? destination.Get() : homeTeleport.Get();
  if (GameObject* player = playerTransform.Get(); player && target) MovePlayer(*player, target->transform().position());
  SetInside(entering);
  Announce(entering);
  if (teleportDelay > 0) co_await WaitForSeconds(teleportDelay);
  for (ScreenFade fade(fadeGroup, 1, 0, fadeTime); fade.running();) {
    co_await NextFrame();
    fade.Step(engine().time.deltaTime);
  }
  // Cleared only after the fade back, so a use during the wait or either fade starts nothing.
  _isBusy = false;
}

void LocationTransfer::TransferFields(FieldVisitor& v) {
  v("homeTeleport", homeTeleport);
  v("playerTransform", playerTransform);
  v("fadeGroup", fadeGroup);
  v("fadeTime", fadeTime);
  v("teleportDelay", teleportDelay);
}

}  // namespace murkel
