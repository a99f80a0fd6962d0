/*
 * Runs the car trip as one coroutine per car point and picks the station's cashier figure. A use
 * checks the stored key, then TripRoutine fades out, moves the player, sets the night's carTravel
 * flag, fades in and tells the enemy the new area. UpdateCashier is separate: it reads the saved
 * night and leaves at most one of the three figures active.
 */
#include "world/CarManager.h"

#include "core/GameManagerNew.h"
#include "core/SaveKeys.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "player/InteractionFeedback.h"
#include "world/ScreenFade.h"

namespace murkel {

CarManager* CarManager::instance = nullptr;
CashierManager* CashierManager::instance = nullptr;

void CarManager::Awake() {
  instance = this;
  if (CanvasGroup* group = fadeGroup.Get()) group->alpha = 0;
}

void CarManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CarManager::Interaction() {
  // The key counts when it is there at all: a stored 0 unlocks the car too.
  auto* store = engine().Get<SettingsStore>();
  if (store && store->HasKey(carKeyPref)) {
    // The busy flag belongs to this car point alone and drops uses during its own trip. The return
    // below stands outside the test, so a player with the key never gets the missing-key message.
    if (!_isBusy && playerTransform && teleportPosition) StartRoutine(TripRoutine());
    return;
  }
  if (InteractionFeedback* feedback = InteractionFeedback::Instance) feedback->ShowMessage("carkey", 5);
}

Routine CarManager::TripRoutine() {
  _isBusy = true;
  if (AudioSource* engineSound = carSound.Get()) engineSound->Play();
  // Each step waits for the next frame first, so it uses that frame's delta time. With the default
  // values a trip takes about 1.2 s: 0.5 s out, 0.2 s dark, 0.5 s in.
  for (ScreenFade fade(fadeGroup, 0, 1, fadeTime); fade.running();) {
    co_await NextFrame();
    fade.Step(engine().time.deltaTime);
  }
  // Both references are read again because either object may have gone during the fade, after the
  // check in Interaction.
  GameObject* player = playerTransform.Get();
  GameObject* target = teleportPosition.Get();
  if (player && target) MovePlayer(*player, target->transform().position());
  // Set while the screen is dark: the outward car (isExit false) sets it to true, the return car
  // to false.
  if (GameManagerNew* night = GameManagerNew::instance) night->carTravel = !isExit;
  if (teleportDelay > 0) co_await WaitForSeconds(teleportDelay);
  for (ScreenFade fade(fadeGroup, 1, 0, fadeTime); fade.running();) {
    co_await NextFrame();
    fade.Step(engine().time.deltaTime);
  }
  // The enemy learns where the player is once the screen has cleared, and is not reset.
  MurkelAI* enemy = MurkelAI::instance;
  if (isExit) {
    if (enemy) enemy->UpdateStalkingArea(PlayerLocation::Surface);
    if (AudioSource* ambience = ambienceGas.Get()) ambience->Stop();
  } else {
    if (enemy) enemy->UpdateStalkingArea(PlayerLocation::Gas);
    if (AudioSource* ambience = ambienceGas.Get()) ambience->Play();
  }
  // Cleared last, so the car cannot be used again until the fade and the enemy update are done.
  _isBusy = false;
}

void CarManager::Fields(FieldVisitor& v) {
  v("playerTransform", playerTransform);
  v("teleportPosition", teleportPosition);
  v("carKeyPref", carKeyPref);
  v("fadeGroup", fadeGroup);
  v("fadeTime", fadeTime);
  v("teleportDelay", teleportDelay);
  v("carSound", carSound);
  v("ambienceGas", ambienceGas);
  v("isExit", isExit);
}

void CarManager::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

// The night asks for the cashier from its first frame on, so the night learns of it at creation.
void CashierManager::Awake() { NightCashier::Instance = this; }

// Between Awake and Start the cashier is reachable through NightCashier::Instance but not yet
// through this pointer.
void CashierManager::Start() { instance = this; }

void CashierManager::OnDestroy() {
  // The two pointers are set at different times, so each is checked and cleared by itself.
  if (instance == this) instance = nullptr;
  if (NightCashier::Instance == this) NightCashier::Instance = nullptr;
}

void CashierManager::UpdateCashier() {
  auto* store = engine().Get<SettingsStore>();
  // A missing store or a missing entry counts as night 0, which shows no cashier.
  const int night = store ? store->GetInt(SaveKeys::Night, 0) : 0;
  // All three go off first, so a figure from an earlier night does not stay beside tonight's.
  for (const ObjectRef* cashier : {&cashier1, &cashier2, &cashier3})
    if (GameObject* o = cashier->Get()) o->SetActive(false);
  Log::Info("Activating Cashier!");
  if (night < 1) return;
  // Both limits are inclusive: night 15 gives cashier1, 16 and 20 give cashier2, and 21 gives
  // cashier3.
  const ObjectRef& tonight = night <= 15 ? cashier1 : night <= 20 ? cashier2 : cashier3;
  if (GameObject* o = tonight.Get()) o->SetActive(true);
}

void CashierManager::Fields(FieldVisitor& v) {
  v("cashier1", cashier1);
  v("cashier2", cashier2);
  v("cashier3", cashier3);
}

void CashierManager::Operations(OperationBinder& b) { b("UpdateCashier", [this] { UpdateCashier(); }); }

}  // namespace murkel
