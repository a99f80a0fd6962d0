/*
 * Moves an item between lying free, being parented to the player's hold point and being parented
 * to the microwave's spot. Each move switches the physics and the parent and updates the record of
 * who holds the item, while isSomewhere_ tells ResetItem whether to keep its hands off. For a
 * basketball, PickUp also starts a delayed hold: when the flight has had its time, LateUpdate runs
 * Dribble until StopBasketBallHold ends it. After a throw the bounce sounds come from
 * OnCollisionEnter instead, which basketBallReleased_ lets through.
 */
#include "player/ItemObject.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Tags.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Tweener.h"
#include "player/GuitarWaypoint.h"

namespace murkel {

namespace {
constexpr float kFlightSeconds = 0.5f;
constexpr float kDropImpulse = 3;
constexpr double kFirstImpactSoundDelay = 0.03;
constexpr float kTwoPi = 6.2831853f;

// The share of the remaining gap to close in this frame. The exponential makes the motion
// independent of the frame rate: sharpness 36 at 1/60 s gives 1 - e^-0.6, about 0.45, and two
// frames of 1/120 s close the same 0.45 together.
float Approach(float sharpness, float dt) { return math::Clamp01(1.f - std::exp(-sharpness * dt)); }
}  // namespace

// --- creation ------------------------------------------------------------------------------------

void ItemObject::Awake() {
  initialPosition_ = transform().position();
  initialRotation_ = transform().rotation();
  if (!linkedGameManager)
    if (GameObject* manager = scene().FindWithTag("GameManager"))
      linkedGameManager = manager->GetComponent<NightItemRegistry>();
  // Without a night controller the item is simply never put back.
  if (NightItemRegistry* registry = linkedGameManager.Get()) registry->RegisterItem(*this);
}

void ItemObject::Start() {
  gameObject().isStatic = false;
  audioSource_ = basketBall && basketBallAudioSource ? basketBallAudioSource.Get() : gameObject().GetComponent<AudioSource>();
}

// Looks the controller up on first need and keeps it in linkedPlayer. The scene may have none, so
// callers check for null.
FirstPersonController* ItemObject::Player() {
  if (!linkedPlayer) linkedPlayer = scene().FindObjectOfType<FirstPersonController>();
  return linkedPlayer.Get();
}

// The explicit reference wins, so the ball's physics may sit on another object. The result can be
// null; Drop and ThrowBasketBall then add a body.
Rigidbody* ItemObject::Body() const {
  if (basketBall && basketBallRigidbody) return basketBallRigidbody.Get();
  return gameObject().GetComponent<Rigidbody>();
}

Collider* ItemObject::ItemCollider() const {
  if (basketBall && basketBallCollider) return basketBallCollider.Get();
  return gameObject().GetComponent<Collider>();
}

// A kinematic body follows its transform instead of the simulation, which parenting and tweening
// rely on. Drop, ThrowBasketBall and ResetItem switch the collider back on.
void ItemObject::HoldStill() {
  if (Rigidbody* body = Body()) {
    body->isKinematic = true;
    body->useGravity = false;
  }
  if (Collider* c = ItemCollider()) c->SetEnabled(false);
}

void ItemObject::ClearPlayerItem(FirstPersonController& player) {
  player.currentItem.Reset();
  player.currentItemCode.clear();
}

// --- pick up, drop, microwave, remove, reset -------------------------------------------------

void ItemObject::PickUp() {
  FirstPersonController* player = Player();
  if (!player) return;
  // The other item has to go before this one is recorded: its Drop clears the player's current
  // item and would wipe the new entry.
  if (CarriedItem* carried = player->currentItem.Get(); carried && carried != this) {
    Log::Info("Player has item already, dropping");
    carried->Drop();
  }
  Log::Info(itemName + " picked up.");
  HoldStill();
  player->currentItem = this;
  player->currentItemCode = itemCode;
  GameObject* hold = player->itemHoldPosition.Get();
  if (hold) transform().SetParent(&hold->transform(), true);
  else Log::Warning("ItemObject '" + gameObject().name + "': the player has no itemHoldPosition; the item stays where it is");
  if (basketBall) {
    // Has to come before the tweens below, because it kills those running on this transform and
    // would end the new flight as well.
    StopBasketBallHold();
    basketBallReleased_ = false;
  }
  if (hold)
    if (auto* tweener = engine().Get<Tweener>()) {
      tweener->DoLocalMove(transform(), itemHoldOffset, kFlightSeconds).SetEase(Ease::OutSine);
      tweener->DoLocalRotate(transform(), itemHoldRotation, kFlightSeconds).SetEase(Ease::OutSine);
    }
  // The delay equals the flight time, since the tween and the dribble both write this transform
  // and must not overlap.
  if (basketBall) PrepareBasketBallHold(player, kFlightSeconds);
  isSomewhere_ = true;
  HandleSpecialEffect();
}

void ItemObject::Drop() {
  FirstPersonController* player = Player();
  if (!player) return;
  if (basketBall) {
    StopBasketBallHold();
    basketBallReleased_ = false;
  }
  Transform& playerTransform = player->transform();
  transform().SetRotation(playerTransform.rotation());
  transform().SetParent(nullptr, true);
  // Without a drop position the item falls from where it was held.
  if (GameObject* drop = player->itemDropPosition.Get()) transform().SetPosition(drop->transform().position());
  Rigidbody* body = Body();
  if (!body) body = gameObject().AddComponent<Rigidbody>();
  // The body must be dynamic before the impulse further down, as a kinematic one ignores forces.
  body->isKinematic = false;
  body->useGravity = true;
  if (Collider* c = ItemCollider()) c->SetEnabled(true);
  body->AddImpulse(playerTransform.forward() * kDropImpulse);
  Log::Info(itemName + " dropped.");
  ClearPlayerItem(*player);
  // From here on ResetItem may put the item back in its first place.
  isSomewhere_ = false;
  HandleSpecialEffect();
}

void ItemObject::MoveToMicrowave() {
  if (noMicrowave) return;
  FirstPersonController* player = Player();
  if (!player) return;
  if (!linkedMicrowave) linkedMicrowave = scene().FindObjectOfType<ItemMicrowave>();
  ItemMicrowave* microwave = linkedMicrowave.Get();
  GameObject* spot = microwave ? microwave->microwavingPosition.Get() : nullptr;
  // Nothing has been changed up to here, so returning leaves the item in the hand with its physics
  // and the player's record intact.
  if (!spot) {
    Log::Warning("ItemObject '" + gameObject().name + "': no microwave with a microwavingPosition; the item stays in the hand");
    return;
  }
  Log::Info(itemName + " picked up.");
  HoldStill();
  // Before the tweens, for the same reason as in PickUp: it kills what runs on this transform.
  if (basketBall) StopBasketBallHold();
  transform().SetParent(&spot->transform(), true);
  if (auto* tweener = engine().Get<Tweener>()) {
    // Zero offset and identity rotation are relative to the spot, so the item ends exactly on it
    // and aligned with it.
    tweener->DoLocalMove(transform(), Vec3(0), kFlightSeconds);
    tweener->DoLocalRotate(transform(), Quat(1, 0, 0, 0), kFlightSeconds);
  }
  ClearPlayerItem(*player);
  microwave->currentItem = this;
  microwave->currentItemCode = itemCode;
  isSomewhere_ = true;
}

void ItemObject::Remove() {
  // The player's record is cleared only if it names this item; removing one that sits in the
  // microwave must not empty the hand of another.
  if (FirstPersonController* player = Player(); player && player->currentItem.Get() == this) ClearPlayerItem(*player);
  isSomewhere_ = false;
  HandleSpecialEffect();
  scene().Destroy(gameObject());
}

void ItemObject::ResetItem() {
  if (isSomewhere_) return;
  transform().SetPositionAndRotation(initialPosition_, initialRotation_);
  if (basketBall) {
    StopBasketBallHold();
    basketBallReleased_ = false;
  }
  // Unlike after Drop, the item rests kinematic and without gravity, so it stays exactly at its
  // first pose instead of falling or being pushed.
  if (Rigidbody* body = Body()) {
    body->isKinematic = true;
    body->useGravity = false;
  }
  if (Collider* c = ItemCollider()) c->SetEnabled(true);
  transform().SetParent(nullptr, true);
}

void ItemObject::HandleSpecialEffect() {
  // Only the item with the code "Guitar" has an effect: its waypoint marker goes off. The marker
  // stays as it is while the chore still has its guitar task to do; with no chore present it goes
  // off too.
  if (itemCode != "Guitar") return;
  GuitarChore* chore = GuitarChore::Instance;
  if (chore && chore->guitarTaskToDo()) return;
  if (GuitarWaypointMarker* marker = GuitarWaypointMarker::Instance) marker->SetActiveForGuitarWaypoint(false);
}

// --- the basketball --------------------------------------------------------------------------

void ItemObject::PrepareBasketBallHold(FirstPersonController* player, float delay) {
  if (!linkedPlayer) linkedPlayer = player;
  basketBallReleased_ = false;
  basketBallHeld_ = false;
  basketBallBounceSoundReady_ = true;
  basketBallPhase_ = 0;
  // Stops only an earlier wait. Calling StopBasketBallHold here would also kill the flight that
  // PickUp has just started.
  holdRoutine_.Stop();
  holdRoutine_ = StartRoutine(PrepareBasketBallHoldRoutine(delay));
}

Routine ItemObject::PrepareBasketBallHoldRoutine(float delay) {
  co_await WaitForSeconds(delay);
  FirstPersonController* player = linkedPlayer.Get();
  // Checked after the wait because the hand may hold something else by then. A ball without a
  // parent has no hold point to bounce from and does not start dribbling.
  if (player && player->currentItem.Get() == this && transform().parent()) basketBallHeld_ = true;
  holdRoutine_ = {};
}

void ItemObject::StopBasketBallHold() {
  holdRoutine_.Stop();
  holdRoutine_ = {};
  basketBallHeld_ = false;
  basketBallBounceSoundReady_ = true;
  // Ends a flight still under way, which would otherwise keep pulling the ball toward its old
  // target after a drop or throw.
  if (basketBall)
    if (auto* tweener = engine().Get<Tweener>()) tweener->Kill(&transform());
}

void ItemObject::LateUpdate() {
  if (!basketBall || !basketBallHeld_) return;
  FirstPersonController* player = linkedPlayer.Get();
  if (!player || player->currentItem.Get() != this || !transform().parent()) return;
  Dribble(*player);
}

void ItemObject::Dribble(FirstPersonController& player) {
  const float dt = engine().time.deltaTime;
  Transform& t = transform();
  // The top of the bounce in world space: the hold offset seen from the parent.
  const Vec3 rest = t.parent() ? t.parent()->TransformPoint(itemHoldOffset) : t.position();
  if (!player.IsMovingForBasketBall()) {
    // Phase 0 is the top of the bounce, as cos 0 = 1, so the next walk starts from the hand and
    // not from somewhere in mid-air.
    basketBallPhase_ = 0;
    basketBallBounceSoundReady_ = true;
    const float f = Approach(basketBallIdleReturnSharpness, dt);
    t.SetPosition(glm::mix(t.position(), rest, f));
    t.SetLocalRotation(glm::normalize(glm::slerp(t.localRotation(), itemHoldRotation, f)));
    return;
  }
  const bool sprinting = player.IsSprintingForBasketBall();
  const float rate = sprinting ? basketBallRunBouncesPerSecond : basketBallWalkBouncesPerSecond;
  // In radians, one full turn per bounce. Walking at 2.05 bounces a second and 1/60 s a frame adds
  // about 0.215.
  basketBallPhase_ += kTwoPi * rate * dt;
  const float h = (std::cos(basketBallPhase_) + 1.f) * 0.5f;  // 1 at the hand, 0 at the floor

  float floor = rest.y - basketBallFallbackDropDistance;
  RaycastHit hit;
  // Starting above the rest point also finds ground level with it. The ray's length includes that
  // extra height, so with the defaults it reaches 4 units below the rest point.
  const Vec3 probeStart = rest + math::kUp * basketBallGroundProbeHeight;
  // On a hit the lowest centre of the ball is the ground plus radius and clearance, so its surface
  // meets the floor without sinking in. The cap at rest.y keeps the low point from rising above
  // the hand. Without a hit the fallback distance stands.
  if (Physics::Raycast(engine(), probeStart, -math::kUp, hit, basketBallGroundProbeHeight + basketBallGroundProbeDistance,
                       LayerMask{static_cast<uint32_t>(basketBallGroundLayers)}, QueryTriggerInteraction::Ignore))
    floor = std::min(hit.point.y + BallRadius() + basketBallGroundClearance, rest.y);
  // Blends between low point and hand by h. With the hand at 1.2, ground at 0 and radius 0.25, the
  // low point is 0.26, and h = 0.5 puts the target at 0.73.
  const Vec3 target(rest.x, floor + (rest.y - floor) * math::Clamp01(h), rest.z);
  t.SetPosition(glm::mix(t.position(), target, Approach(basketBallFollowSharpness, dt)));

  // Two thresholds give one sound per bounce: with the defaults it plays at h = 0.08 or below and
  // is armed again only at 0.4 or above, however many frames the ball spends near the floor.
  if (h <= basketBallBounceSoundPoint && basketBallBounceSoundReady_) {
    PlayBounce(sprinting, 1);
    basketBallBounceSoundReady_ = false;
  } else if (h >= basketBallBounceSoundResetPoint) {
    basketBallBounceSoundReady_ = true;
  }

  const Vec3 planar = player.BasketBallPlanarVelocity();
  const float speedSq = glm::dot(planar, planar);
  // Below this speed there is no usable direction, and dividing by a speed of zero would spoil the
  // rotation.
  if (basketBallSpinWhileHeld && speedSq > 0.001f) {
    const float speed = std::sqrt(speedSq);
    const Vec3 axis = glm::normalize(glm::cross(math::kUp, planar / speed));
    // Rolling angle is distance over radius: speed 3 at 1/60 s covers 0.05, which on a radius of
    // 0.25 turns the ball by 0.2 radians. The lower bound keeps a tiny radius from dividing by
    // zero.
    const float angle = speed * dt / std::max(BallRadius(), 0.01f);
    t.SetRotation(glm::normalize(glm::angleAxis(angle, axis) * t.rotation()));
  }
}

// A sphere scales with its largest axis, with signs ignored for mirrored objects: radius 0.5 at
// scale (0.2, 0.5, -0.5) gives 0.25. Other colliders use the vertical extent of their bounds, and
// a ball without a collider counts as 0.25.
float ItemObject::BallRadius() const {
  Collider* c = ItemCollider();
  if (!c) return 0.25f;
  if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
    const Vec3 s = glm::abs(sphere->transform().lossyScale());
    return sphere->radius * std::max(s.x, std::max(s.y, s.z));
  }
  return c->worldBounds().extents.y;
}

void ItemObject::ThrowBasketBall() {
  if (!basketBall) return;
  FirstPersonController* player = Player();
  if (!player || player->currentItem.Get() != this) return;
  StopBasketBallHold();
  transform().SetParent(nullptr, true);
  Rigidbody* body = Body();
  if (!body) body = gameObject().AddComponent<Rigidbody>();
  if (Collider* c = ItemCollider()) c->SetEnabled(true);
  body->isKinematic = false;
  body->useGravity = true;
  // Motion left over in the body would add to the throw, so it starts from rest and the impulses
  // below alone decide its path.
  body->SetVelocity(Vec3(0));
  body->SetAngularVelocity(Vec3(0));
  basketBallReleased_ = true;
  // Contacts in the first moments after the release stay silent.
  basketBallNextImpactSoundTime_ = engine().time.time + kFirstImpactSoundDelay;
  Camera* camera = player->playerCamera.Get();
  // The camera's direction includes its pitch, so looking up throws higher; without a camera the
  // player's own forward is used.
  const Vec3 d = glm::normalize(camera ? camera->transform().forward() : player->transform().forward());
  // The lift is added in world space on top of the aim: a level throw with the defaults gets 7
  // forward and 1.6 up.
  body->AddImpulseAtPosition(d * basketBallThrowForwardForce + math::kUp * basketBallThrowUpwardForce,
                             transform().position());
  // For a throw straight up or down the cross product vanishes. It could not be normalized, so
  // such a throw gets no spin.
  const Vec3 axis = glm::cross(math::kUp, d);
  if (glm::dot(axis, axis) > 0.001f) body->AddAngularImpulse(glm::normalize(axis) * basketBallThrowSpinImpulse);
  ClearPlayerItem(*player);
  isSomewhere_ = false;
}

void ItemObject::OnCollisionEnter(const Collision& collision) {
  // Only a thrown ball gets past this; Drop clears the released flag, so a dropped one makes no
  // impact sound here.
  if (!basketBall || !basketBallReleased_ || basketBallHeld_) return;
  const double now = engine().time.time;
  if (now < basketBallNextImpactSoundTime_) return;
  const float v = collision.relativeSpeed;
  // Leaves before the cooldown is set, so a faint touch does not mute a hard hit right after it.
  if (v < basketBallImpactSoundMinVelocity) return;
  basketBallNextImpactSoundTime_ = now + basketBallImpactSoundCooldown;
  // Loudness grows over 4 units of speed above the minimum. With the default 0.65, a hit at 2.65
  // gives t = 0.5 and a scale of 0.725, and from 4.65 on it is full.
  const float t = math::Clamp01((v - basketBallImpactSoundMinVelocity) / 4.f);
  PlayBounce(v > 3, 0.45f + 0.55f * t);
}

void ItemObject::PlayBounce(bool running, float volumeScale) {
  AudioSource* source = basketBallAudioSource ? basketBallAudioSource.Get() : audioSource_.Get();
  // An empty clip list has no valid index, so this comes before the random pick.
  if (!source || basketBallBounceSounds.empty()) return;
  auto& random = engine().random;
  const int n = random.Range(0, static_cast<int>(basketBallBounceSounds.size()));
  // With the default randomness the pitch lies between 0.92 and 1.08 walking, and between 1.00 and
  // 1.16 running.
  source->pitch = (running ? 1.08f : 1.f) + random.Range(-basketBallPitchRandomness, basketBallPitchRandomness);
  source->PlayOneShot(basketBallBounceSounds[static_cast<size_t>(n)], math::Clamp01(volumeScale) * basketBallBounceVolume);
}

// --- scene configuration ---------------------------------------------------------------------

void ItemObject::Fields(FieldVisitor& v) {
  // Only configuration is listed here. Running state, such as isSomewhere_ or the dribble phase,
  // stays out.
  v("itemName", itemName);
  v("itemCode", itemCode);
  v("itemHoldOffset", itemHoldOffset);
  v("itemHoldRotation", itemHoldRotation);
  v("linkedPlayer", linkedPlayer);
  v("linkedGameManager", linkedGameManager);
  v("linkedMicrowave", linkedMicrowave);
  v("basketBall", basketBall);
  v("basketBallRigidbody", basketBallRigidbody);
  v("basketBallCollider", basketBallCollider);
  v("basketBallAudioSource", basketBallAudioSource);
  v("basketBallBounceSounds", basketBallBounceSounds);
  v("basketBallGroundLayers", basketBallGroundLayers);
  v("basketBallWalkBouncesPerSecond", basketBallWalkBouncesPerSecond);
  v("basketBallRunBouncesPerSecond", basketBallRunBouncesPerSecond);
  v("basketBallGroundProbeHeight", basketBallGroundProbeHeight);
  v("basketBallGroundProbeDistance", basketBallGroundProbeDistance);
  v("basketBallGroundClearance", basketBallGroundClearance);
  v("basketBallFallbackDropDistance", basketBallFallbackDropDistance);
  v("basketBallFollowSharpness", basketBallFollowSharpness);
  v("basketBallIdleReturnSharpness", basketBallIdleReturnSharpness);
  v("basketBallBounceSoundPoint", basketBallBounceSoundPoint);
  v("basketBallBounceSoundResetPoint", basketBallBounceSoundResetPoint);
  v("basketBallBounceVolume", basketBallBounceVolume);
  v("basketBallImpactSoundMinVelocity", basketBallImpactSoundMinVelocity);
  v("basketBallImpactSoundCooldown", basketBallImpactSoundCooldown);
  v("basketBallPitchRandomness", basketBallPitchRandomness);
  v("basketBallThrowForwardForce", basketBallThrowForwardForce);
  v("basketBallThrowUpwardForce", basketBallThrowUpwardForce);
  v("basketBallThrowSpinImpulse", basketBallThrowSpinImpulse);
  v("basketBallSpinWhileHeld", basketBallSpinWhileHeld);
  v("noMicrowave", noMicrowave);
}

void ItemObject::Operations(OperationBinder& b) {
  b("PickUp", [this] { PickUp(); });
  b("Drop", [this] { Drop(); });
  b("ThrowBasketBall", [this] { ThrowBasketBall(); });
  b("MoveToMicrowave", [this] { MoveToMicrowave(); });
  b("Remove", [this] { Remove(); });
  b("ResetItem", [this] { ResetItem(); });
}

}  // namespace murkel
