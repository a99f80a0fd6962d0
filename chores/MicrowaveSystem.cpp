/*
 * Runs the microwave as a small state machine around isMicrowaving_: MicrowaveThing either starts
 * a run or stops it. StartRun sets the state and launches MicrowavingDelay, which switches on the
 * item's sparks or popping, waits out the clip and calls EndOfRun. That restores the idle state
 * and then lets MicrowaveResult apply the item's effect and any blast. StopRun cancels the
 * routines instead, so the result is not reached. The item is looked up afresh at each stage
 * because it can be taken out during a run.
 */
#include "chores/MicrowaveSystem.h"

#include <algorithm>
#include <vector>

#include "chores/MicrowaveEffect.h"
#include "chores/PopCornObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/FirstPersonController.h"

namespace murkel {

namespace {
// Gives null both for an empty microwave and for an item without an effect, so callers need one
// test.
MicrowaveEffect* EffectOf(CarriedItem* item) {
  return item ? item->gameObject().GetComponent<MicrowaveEffect>() : nullptr;
}
}  // namespace

// Without a clip the run time is 0, and MicrowavingDelay goes to EndOfRun without waiting a frame.
float MicrowaveSystem::runSeconds() const { return microwaveClip ? microwaveClip->length() : 0.f; }

void MicrowaveSystem::MicrowaveThing() {
  if (isMicrowaving_) {
    StopRun();
    return;
  }
  // Tested only when starting; a run under way can be stopped whatever the door's state.
  if (DoorSystem_Tween* door = doorSystem.Get(); door && door->isOpen) return;
  StartRun();
}

void MicrowaveSystem::StartRun() {
  isMicrowaving_ = true;
  SetLocked(true);
  SetLight(true);
  if (AudioSource* audio = microwaveAudioSource.Get()) {
    audio->clip = microwaveClip;
    audio->Play();
  }
  // Appended in place: GCC 12 at -O3 misreads a chain of + as overlapping copies.
  std::string line = "Microwave running: ";
  line += currentItemCode.empty() ? std::string("empty") : currentItemCode;
  Log::Info(line);
  // Started last: a run of no length goes straight to EndOfRun, whose cleanup must come after the
  // flag, lock and light are set.
  StartRoutine(MicrowavingDelay());
}

void MicrowaveSystem::StopRun() {
  if (AudioSource* audio = microwaveAudioSource.Get()) audio->Stop();
  PlayDone();
  SetLight(false);
  isMicrowaving_ = false;
  SetLocked(false);
  ElectricityOff();
  // Ends MicrowavingDelay before it can reach EndOfRun, and AnimateBlendShape too, so popcorn
  // keeps the shape it had reached. A push left from an earlier blast also ends here.
  StopAllRoutines();
  Log::Info("Microwave stopped");
}

Routine MicrowaveSystem::MicrowavingDelay() {
  float time = 0;
  const float duration = runSeconds();
  // Looks at the item once, as the run begins; something put in later gets no sparks or popping
  // sound from this run.
  CheckElectricity();
  while (time < duration) {
    time += engine().time.deltaTime;
    co_await NextFrame{};
  }
  EndOfRun();
}

void MicrowaveSystem::EndOfRun() {
  PlayDone();
  SetLight(false);
  isMicrowaving_ = false;
  // The door is unlocked before MicrowaveResult, because a blast ends by opening it.
  SetLocked(false);
  Log::Info("Microwave done");
  // Metal taken out during the run leaves nothing inside to stop the sparks at the end.
  if (MicrowaveEffect* effect = EffectOf(currentItem.Get()); !effect || !effect->isShock)
    if (GameObject* s = sparks.Get()) s->SetActive(false);
  MicrowaveResult();
}

// The microwave starts idle: dark inside, no sparks.
void MicrowaveSystem::Awake() {
  SetLight(false);
  if (GameObject* s = sparks.Get()) s->SetActive(false);
}

void MicrowaveSystem::FixedUpdate() {
  if (!isMicrowaving_) return;
  if (GameObject* plate = microwavingPosition.Get()) {
    Transform& t = plate->transform();
    // Scaled by the fixed step, so the speed does not depend on the step's length: at 0.02 s each
    // step turns the plate 1 degree. angleAxis takes radians.
    const float degrees = kTurntableDegreesPerSecond * engine().time.fixedDeltaTime;
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(degrees * math::kDeg2Rad, math::kUp));
  }
}

void MicrowaveSystem::CheckElectricity() {
  MicrowaveEffect* effect = EffectOf(currentItem.Get());
  if (!effect) return;
  if (effect->isShock)
    if (GameObject* s = sparks.Get()) s->SetActive(true);
  if (effect->isPopcorn) {
    effect->PlayPopcorn();
    SkinnedMeshRenderer* shape = nullptr;
    // The bag's own choice of mesh comes first; an item without one falls back to a skinned mesh
    // found among its children.
    if (auto* popcorn = effect->gameObject().GetComponent<PopCornObject>()) shape = popcorn->popcornSkinned.Get();
    if (!shape) shape = effect->gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (shape) StartRoutine(AnimateBlendShape(Ref<SkinnedMeshRenderer>(shape), runSeconds()));
  }
}

void MicrowaveSystem::ElectricityOff() {
  if (GameObject* s = sparks.Get()) s->SetActive(false);
  MicrowaveEffect* effect = EffectOf(currentItem.Get());
  // Popcorn that has popped has its flag cleared, so only a bag interrupted before the end is
  // faded from here.
  if (effect && effect->isPopcorn) effect->StopPopCorn();
}

Routine MicrowaveSystem::AnimateBlendShape(Ref<SkinnedMeshRenderer> shape, float duration) {
  // Starts from the present weight, so a bag stopped at 50 goes on from 50 to 0 over the next full
  // run. From 100 in a 10 s run, the weight is 75 after 2.5 s.
  const float from = shape ? shape.Get()->GetBlendShapeWeight(0) : 0.f;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine().time.deltaTime;
    const float k = std::clamp(duration > 0 ? elapsed / duration : 1.f, 0.f, 1.f);
    if (SkinnedMeshRenderer* s = shape.Get()) s->SetBlendShapeWeight(0, from + (0.f - from) * k);
    co_await NextFrame{};
  }
  // Sets the end shape exactly, also when the duration is 0 and the loop is skipped.
  if (SkinnedMeshRenderer* s = shape.Get()) s->SetBlendShapeWeight(0, 0);
}

void MicrowaveSystem::MicrowaveResult() {
  CarriedItem* item = currentItem.Get();
  MicrowaveEffect* effect = EffectOf(item);
  if (!effect) return;
  // Must come before the item is destroyed, since the effect is a component of it. Items that
  // neither explode nor are a big bomb stay inside, ready for another run.
  effect->DoEffect();
  // The flags are read before the item goes.
  const bool explodes = effect->isExplode, bigBomb = effect->isABigBomb;
  if (!explodes && !bigBomb) return;
  scene().Destroy(item->gameObject());
  currentItem = Ref<CarriedItem>();
  currentItemCode.clear();
  // An item with both flags causes both blasts, one after the other.
  if (explodes) ExplodeItem(kSmallBlast);
  if (bigBomb) ExplodeItem(kBigBlast);
}

void MicrowaveSystem::ExplodeItem(const Blast& blast) {
  const Vec3 centre = transform().position();
  std::vector<FirstPersonController*> thrown;
  for (Collider* c : Physics::OverlapSphere(engine(), centre, blast.radius)) {
    auto* player = c->gameObject().GetComponentInParent<FirstPersonController>();
    // One player can have several colliders in the sphere; without this list each of them would
    // add another push.
    if (!player || std::find(thrown.begin(), thrown.end(), player) != thrown.end()) continue;
    thrown.push_back(player);
    const Vec3 offset = player->transform().position() - centre;
    const float distance = glm::length(offset);
    // A player right at the centre has no direction to be thrown in; zero avoids dividing by zero
    // and leaves just the lift.
    const Vec3 direction = distance > 1e-5f ? offset / distance : Vec3(0);
    CharacterController* controller = player->characterController.Get();
    if (!controller) controller = player->gameObject().GetComponent<CharacterController>();
    // The force does not weaken with distance. It acts as a speed: the small blast's 30 over 0.3 s
    // moves the player about 9 units outwards and 0.6 up if nothing is in the way.
    if (controller)
      StartRoutine(ApplyExplosionForce(Ref<CharacterController>(controller),
                                       direction * blast.force + math::kUp * kBlastLift, kPushSeconds));
  }
  if (DoorSystem_Tween* door = doorSystem.Get()) door->OpenDoor();
}

Routine MicrowaveSystem::ApplyExplosionForce(Ref<CharacterController> controller, Vec3 force, float duration) {
  float timer = 0;
  while (timer < duration) {
    const float dt = engine().time.deltaTime;
    // Fetched through the reference each frame, so a controller that goes away during the push is
    // skipped.
    if (CharacterController* c = controller.Get()) c->Move(force * dt);
    timer += dt;
    co_await NextFrame{};
  }
}

void MicrowaveSystem::SetLocked(bool locked) {
  if (DoorSystem_Tween* door = doorSystem.Get()) door->locked = locked;
}

void MicrowaveSystem::SetLight(bool on) {
  if (GameObject* light = microwaveLight.Get()) light->SetActive(on);
}

void MicrowaveSystem::PlayDone() {
  if (AudioSource* audio = microwaveAudioSource.Get()) audio->PlayOneShot(microwaveDoneClip);
}

void MicrowaveSystem::Fields(FieldVisitor& v) {
  v("microwaveLight", microwaveLight);
  v("microwaveAudioSource", microwaveAudioSource);
  v("microwaveClip", microwaveClip);
  v("microwaveDoneClip", microwaveDoneClip);
  v("doorSystem", doorSystem);
  v("microwavingPosition", microwavingPosition);
  v("explosion", explosion);
  v("finalExplosion", finalExplosion);
  v("sparks", sparks);
}

void MicrowaveSystem::Operations(OperationBinder& b) {
  b("MicrowaveThing", [this] { MicrowaveThing(); });
  b("MicrowaveResult", [this] { MicrowaveResult(); });
  b("CheckElectricity", [this] { CheckElectricity(); });
  b("ElectricityOff", [this] { ElectricityOff(); });
}

}  // namespace murkel
