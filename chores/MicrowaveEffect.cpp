/*
 * Turns an item's flags into consequences: DoEffect tests them in turn, and the handlers change
 * the enemy's shared anger and switch explosions, sparks or sound. Start copies the explosion
 * objects from the microwave, so Explode and FinalExplode show nothing before it has run. The
 * popping sound has its own path: PlayPopcorn starts it and StopPopCorn hands it to a fade
 * routine.
 */
#include "chores/MicrowaveEffect.h"

#include <algorithm>

#include "chores/MicrowaveSystem.h"
#include "chores/Popcornmanager.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

namespace {
// Replays an effect object: its particles and sound start again when it is activated.
void Replay(const ObjectRef& effect) {
  if (GameObject* e = effect.Get()) {
    e->SetActive(false);
    e->SetActive(true);
  }
}
}  // namespace

void MicrowaveEffect::Awake() {
  // Depends on the flag at creation: without it popcornAudio_ stays empty, and PlayPopcorn and
  // StopPopCorn return at once.
  if (isPopcorn) popcornAudio_ = gameObject().GetComponent<AudioSource>();
}

void MicrowaveEffect::Start() {
  microwave_ = scene().FindObjectOfType<MicrowaveSystem>(true);
  if (MicrowaveSystem* m = microwave_.Get()) {
    explosion_ = m->explosion;
    bigExplosion_ = m->finalExplosion;
  }
  enemyAI_ = MurkelAI::instance ? MurkelAI::instance : scene().FindObjectOfType<MurkelAI>();
}

void MicrowaveEffect::RaiseAnger(float amount) {
  if (MurkelAI* ai = enemyAI_.Get()) ai->anger = std::max(0.f, ai->anger + amount);
}

void MicrowaveEffect::LowerAnger(float amount) {
  // Anger stops at zero: 15 lowered by 20 gives 0, not -5.
  if (MurkelAI* ai = enemyAI_.Get()) ai->anger = std::max(0.f, ai->anger - amount);
}

void MicrowaveEffect::DoEffect() {
  if (isExplode) Explode();
  if (isHeat) Heat();
  if (isShock) Shock();
  if (isPopcorn) PopCorn();
  if (isABigBomb) FinalExplode();
}

void MicrowaveEffect::Explode() {
  Log::Info("Exploded");
  Replay(explosion_);
  RaiseAnger(toAdd_);
}

void MicrowaveEffect::Heat() { LowerAnger(toRemove_); }

void MicrowaveEffect::Shock() {
  // The end of a run leaves a shocking item's sparks on, so they are put out here.
  if (MicrowaveSystem* m = microwave_.Get()) m->ElectricityOff();
  LowerAnger(toRemove_);
}

void MicrowaveEffect::PopCorn() {
  LowerAnger(toRemove_);
  // Cleared so that another run of the same bag does not pop it again; PopCornObject::ResetPopcorn
  // sets it back.
  isPopcorn = false;
  StopPopCorn();
  Popcornmanager* manager = Popcornmanager::instance;
  if (manager && manager->taskToDo) manager->CompletePopcorn();
}

void MicrowaveEffect::FinalExplode() {
  if (GameObject* e = bigExplosion_.Get()) e->SetActive(true);
  for (int i = 0; i < kBigBombCalmingSteps; ++i) LowerAnger(toRemove_);
}

void MicrowaveEffect::FinalExplodeUnder() {
  if (GameObject* e = bigExplosion2.Get()) e->SetActive(true);
  // Three steps of 20 take off up to 60: anger 50 goes to 30, 10, then 0.
  for (int i = 0; i < kBigBombCalmingSteps; ++i) LowerAnger(toRemove_);
  gameObject().SetActive(false);
}

void MicrowaveEffect::PlayPopcorn() {
  AudioSource* audio = popcornAudio_.Get();
  if (!audio) return;
  // A fade still under way would keep lowering the volume of the new sound; a finished one has
  // left it at 0, hence the reset to 1.
  fade_.Stop();
  audio->volume = 1;
  audio->Play();
}

void MicrowaveEffect::StopPopCorn() {
  if (!popcornAudio_) return;
  fade_.Stop();
  fade_ = StartRoutine(PopCornFadeout());
}

Routine MicrowaveEffect::PopCornFadeout() {
  const Ref<AudioSource> source = popcornAudio_;
  // The fade is linear from the current volume, so a restarted fade does not jump back up: from
  // 0.8, half a second into the two gives 0.6.
  const float start = source ? source.Get()->volume : 0.f;
  float elapsed = 0;
  while (elapsed < kFadeSeconds) {
    elapsed += engine().time.deltaTime;
    if (AudioSource* a = source.Get()) a->volume = start * std::max(0.f, 1.f - elapsed / kFadeSeconds);
    co_await NextFrame{};
  }
  if (AudioSource* a = source.Get()) {
    a->volume = 0;
    a->Stop();
  }
}

void MicrowaveEffect::Fields(FieldVisitor& v) {
  v("isExplode", isExplode);
  v("isHeat", isHeat);
  v("isShock", isShock);
  v("isPopcorn", isPopcorn);
  v("isABigBomb", isABigBomb);
  v("bigExplosion2", bigExplosion2);
}

void MicrowaveEffect::Operations(OperationBinder& b) {
  b("DoEffect", [this] { DoEffect(); });
  b("Heat", [this] { Heat(); });
  b("FinalExplodeUnder", [this] { FinalExplodeUnder(); });
  b("PlayPopcorn", [this] { PlayPopcorn(); });
  b("StopPopCorn", [this] { StopPopCorn(); });
}

}  // namespace murkel
