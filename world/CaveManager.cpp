/*
 * Handles the blocked passage and, once it is open, the way in and out through the shared
 * LocationTransfer code. Interaction works as a small state machine: closed, exploding, exploded.
 * Explode moves it to the second state and starts ExplodeRoutine, which waits, pushes the player,
 * clears the blockers and sets the third. From then on a use starts a transfer, its direction
 * taken from playerInCave_.
 */
#include "world/CaveManager.h"

#include "core/GameManagerNew.h"
#include "core/SaveKeys.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/SettingsStore.h"
#include "player/FirstPersonController.h"

namespace murkel {

namespace {
constexpr double kBlastSeconds = 5;
constexpr float kPushRadius = 50;
constexpr float kPushSpeed = 800;
constexpr float kPushLift = 2;
constexpr float kPushSeconds = 0.3f;
constexpr const char* kBombCode = "Bomb";
}  // namespace

CaveManager* CaveManager::instance = nullptr;

void CaveManager::Awake() {
  instance = this;
  LocationTransfer::Awake();
}

void CaveManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// The item in the hand is tried first, then the unlock track. There the key's presence is enough,
// whatever value is stored.
bool CaveManager::GetPlayerHasBomb() {
  FirstPersonController* player = FirstPersonController::instance;
  if (player && player->currentItemCode == kBombCode) return true;
  auto* store = engine().Get<SettingsStore>();
  return store && store->HasKey(SaveKeys::Bomb);
}

void CaveManager::Interaction() {
  if (_isBusy) return;
  // Tested before the bomb, so an open passage needs none. The flag is also a scene field, so a
  // scene can begin with the passage open.
  if (exploded) {
    StartTransfer(caveTeleport, !playerInCave_);
    return;
  }
  if (exploding) return;
  if (GetPlayerHasBomb())
    Explode();
  else
    ShowMessage("hole", 5);
}

// The tests for a bomb and for a blast already running are made in Interaction, not here.
void CaveManager::Explode() {
  // Set before the routine starts, so uses during the wait are ignored and do not spend a second
  // bomb.
  exploding = true;
  // A bomb in the hand is used up; the one the unlock track gave is not.
  if (FirstPersonController* player = FirstPersonController::instance; player && player->currentItemCode == kBombCode) {
    if (CarriedItem* bomb = player->currentItem.Get()) bomb->Remove();
  }
  StartRoutine(ExplodeRoutine());
}

Routine CaveManager::ExplodeRoutine() {
  if (GameObject* blast = bombExplode.Get()) blast->SetActive(true);
  co_await WaitForSeconds(kBlastSeconds);
  // Position and overlap are taken after the wait: what counts is where the player stands when the
  // blast goes off, not when it was set.
  const Vec3 centre = transform().position();
  for (Collider* collider : Physics::OverlapSphere(engine(), centre, kPushRadius)) {
    GameObject& object = collider->gameObject();
    auto* controller = object.GetComponent<CharacterController>();
    // Both components must sit on the collider's own object, which leaves other bodies in the
    // radius unmoved.
    if (!controller || !object.GetComponent<FirstPersonController>()) continue;
    Vec3 away = object.transform().position() - centre;
    const float length = glm::length(away);
    // A player exactly at the centre has no direction, and dividing by zero would spoil the move,
    // so the push then goes along +Z.
    away = length > 1e-4f ? away / length : Vec3(0, 0, 1);
    StartRoutine(PushRoutine(controller, away));
  }
  for (const ObjectRef& blocker : toDeactivate)
    if (GameObject* o = blocker.Get()) o->SetActive(false);
  exploded = true;
  exploding = false;
}

Routine CaveManager::PushRoutine(Ref<CharacterController> controller, Vec3 direction) {
  float elapsed = 0;
  while (elapsed < kPushSeconds) {
    CharacterController* c = controller.Get();
    // The reference is checked every frame because the player may be destroyed during the push.
    if (!c) co_return;
    const float dt = engine().time.deltaTime;
    // Scaled by frame time, but the last step is not cut short. At 0.04 s a frame eight moves run,
    // 0.32 s in all, which asks for 256 units along the direction.
    c->Move((direction * kPushSpeed + Vec3(0, kPushLift, 0)) * dt);
    elapsed += dt;
    co_await NextFrame();
  }
}

void CaveManager::Announce(bool entering) {
  // The caves open from the cellar: leaving them is going back underground, with no reset.
  Tell(&GameManagerNew::inCaves, entering, entering ? PlayerLocation::Caves : PlayerLocation::Underground, false);
}

void CaveManager::Fields(FieldVisitor& v) {
  v("caveTeleport", caveTeleport);
  v("bombExplode", bombExplode);
  v("toDeactivate", toDeactivate);
  v("exploded", exploded);
  TransferFields(v);
}

void CaveManager::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  // This one leads into the caves (inside is true), and TeleportFromUnderground leads out of them.
  b("TeleportToUnderground", [this] { TeleportToUnderground(); });
  b("TeleportFromUnderground", [this] { TeleportFromUnderground(); });
  b("Explode", [this] { Explode(); });
}

void CaveObject::Interaction() {
  if (CaveManager* manager = CaveManager::instance) manager->Interaction();
}

void CaveObject::Operations(OperationBinder& b) { b("Interaction", [this] { Interaction(); }); }

}  // namespace murkel
