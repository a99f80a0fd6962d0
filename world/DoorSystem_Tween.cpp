/*
 * Moves a door between its closed pose and an open pose computed from it, by turning or by
 * sliding. A use tries the held key, then calls OpenDoor or CloseDoor by isOpen; these go through
 * OpenCore and CloseCore, which hand the animation back so that a derived door can wait for its
 * end. Sound, collider and nav mesh carving run beside the animation on their own timers. Start
 * must have run before the first movement, since it records the closed pose.
 */
#include "world/DoorSystem_Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "player/FirstPersonController.h"

namespace murkel {

namespace {
constexpr double kColliderOffSeconds = 2;
constexpr double kCarveDelaySeconds = 1.5;
constexpr float kAddedSourceMaxDistance = 30;
constexpr float kAddedSourceVolume = 0.35f;
}  // namespace

void DoorSystem_Tween::Awake() {
  obstacle_ = gameObject().GetComponent<NavMeshObstacle>();
  if (NavMeshObstacle* obstacle = obstacle_.Get()) {
    hasCarve = true;
    // A locked door keeps the obstacle's carving as it was set up, while an unlocked one starts
    // without it.
    if (!locked) obstacle->SetCarving(false);
  }
}

void DoorSystem_Tween::Start() {
  // Every target is computed from this stored pose, never from the current one, so repeated use
  // cannot make the door drift.
  closedRotation_ = transform().localRotation();
  closedPosition_ = transform().localPosition();
  audioSource_ = gameObject().GetComponent<AudioSource>();
  if (!audioSource_) {
    AudioSource* source = gameObject().AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->maxDistance = kAddedSourceMaxDistance;
    source->volume = kAddedSourceVolume;
    audioSource_ = source;
  }
}

bool DoorSystem_Tween::CheckForKey(const std::string& codeCheck) {
  FirstPersonController* player = FirstPersonController::instance;
  if (!player) player = scene().FindObjectOfType<FirstPersonController>();
  // The empty test matters for doors without a key code: an empty hand would otherwise equal an
  // empty code and unlock them.
  return player && !player->currentItemCode.empty() && player->currentItemCode == codeCheck;
}

void DoorSystem_Tween::Interaction() {
  // The key stays in the hand; the door stays unlocked after it is dropped.
  if (CheckForKey(keyCode)) {
    Unlock();
    // Applied at once, without the delay of CarveRoutine; if the door then opens, that routine
    // turns carving on again.
    if (hasCarve) SetCarving(false);
  }
  if (isOpen)
    CloseDoor();
  else
    OpenDoor();
}

void DoorSystem_Tween::Unlock() { locked = false; }

void DoorSystem_Tween::OpenDoor() {
  Tween animation;
  OpenCore(animation);
}

void DoorSystem_Tween::CloseDoor() {
  Tween animation;
  CloseCore(animation);
}

// Returns false, with the animation left empty, when the door is locked; callers use this to skip
// what follows an opening.
bool DoorSystem_Tween::OpenCore(Tween& animation) {
  if (locked) {
    PlaySound(lockedSound);
    Log::Info("Locked");
    return false;
  }
  if (doorType == DoorType::Translation) {
    // A slide starts from the exact closed position, even if the door was still on its way there.
    transform().SetLocalPosition(closedPosition_);
    // Normalizing makes the distance independent of the axis length: axis (0, 0, 2) with distance
    // 1.5 shifts by (0, 0, 1.5). A zero axis cannot be normalized and gives no shift.
    const Vec3 axis = glm::length(translationAxis) > 0 ? glm::normalize(translationAxis) : Vec3(0);
    animation = Animate(closedPosition_ + axis * translationDistance, closedRotation_, true);
  } else {
    StartRoutine(ColliderRoutine());
    // Multiplying on the right turns the door about its own closed axes. Axis (0, 1, 0) with angle
    // 90 gives Euler angles (0, 90, 0).
    animation = Animate(closedPosition_, closedRotation_ * math::Euler(rotationAxis * rotationAngle), false);
  }
  // Changes when the movement starts, not when it ends, so a use halfway through sends the door
  // back.
  isOpen = true;
  PlaySound(openSound);
  StartRoutine(CarveRoutine(true));
  return true;
}

// The lock is not tested here, so an open door can be closed even while locked.
void DoorSystem_Tween::CloseCore(Tween& animation) {
  if (doorType == DoorType::Translation) {
    const Vec3 axis = glm::length(translationAxis) > 0 ? glm::normalize(translationAxis) : Vec3(0);
    transform().SetLocalPosition(closedPosition_ + axis * translationDistance);
    animation = Animate(closedPosition_, closedRotation_, true);
  } else {
    StartRoutine(ColliderRoutine());
    animation = Animate(closedPosition_, closedRotation_, false);
  }
  isOpen = false;
  PlaySound(closeSound);
  StartRoutine(CarveRoutine(false));
}

Tween DoorSystem_Tween::Animate(const Vec3& localPosition, const Quat& localRotation, bool slide) {
  auto* tweener = engine().Get<Tweener>();
  if (!tweener) {
    // Without a tweener the door jumps to its target, and the empty result tells the caller there
    // is nothing to wait for.
    if (slide) transform().SetLocalPosition(localPosition);
    else transform().SetLocalRotation(localRotation);
    return {};
  }
  // A door used again while it moves is not stopped: the newer animation, added later, wins.
  Tween t = slide ? tweener->DoLocalMove(transform(), localPosition, duration)
                  : tweener->DoLocalRotate(transform(), localRotation, duration);
  t.SetEase(Ease::InOutQuad);
  return t;
}

Routine DoorSystem_Tween::ColliderRoutine() {
  if (colliderAlwaysOn) co_return;
  Collider* collider = gameObject().GetComponent<Collider>();
  if (!collider) co_return;
  // The wait outlasts this call, so the collider is held by a reference that can be tested
  // afterwards instead of the raw pointer.
  Ref<Collider> own(collider);
  collider->SetEnabled(false);
  co_await WaitForSeconds(kColliderOffSeconds);
  if (Collider* c = own.Get()) c->SetEnabled(true);
}

Routine DoorSystem_Tween::CarveRoutine(bool on) {
  co_await WaitForSeconds(kCarveDelaySeconds);
  // The lock is read after the wait, so a door locked in the meantime keeps its carving. All calls
  // wait equally long: opened at 0 s and closed at 1 s, it carves at 1.5 s and stops at 2.5 s.
  if (!locked && hasCarve) SetCarving(on);
}

void DoorSystem_Tween::SetCarving(bool on) {
  if (NavMeshObstacle* obstacle = obstacle_.Get()) obstacle->SetCarving(on);
}

void DoorSystem_Tween::PlaySound(const Asset<AudioClip>& clip) {
  // A door with no clip for this event stays silent.
  if (!clip) return;
  if (AudioSource* source = audioSource_.Get()) source->PlayOneShot(clip);
}

void DoorSystem_Tween::Fields(FieldVisitor& v) {
  v.Enum("doorType", doorType, {"Rotation", "Translation"});
  v("rotationAxis", rotationAxis);
  v("rotationAngle", rotationAngle);
  v("translationAxis", translationAxis);
  v("translationDistance", translationDistance);
  v("duration", duration);
  v("locked", locked);
  v("keyCode", keyCode);
  v("openSound", openSound);
  v("closeSound", closeSound);
  v("lockedSound", lockedSound);
  v("colliderAlwaysOn", colliderAlwaysOn);
  v("isOpen", isOpen);
}

void DoorSystem_Tween::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  b("OpenDoor", [this] { OpenDoor(); });
  b("CloseDoor", [this] { CloseDoor(); });
  b("Unlock", [this] { Unlock(); });
}

}  // namespace murkel
