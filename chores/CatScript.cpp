/*
 * Switches a cat between sleeping and awake with timed routines, and feeds it through the shared
 * fill when its chore is active. A use first starts the fill if `taskToDo` is set, then either
 * wakes the cat or makes an awake one meow. `isInteracting_` blocks further uses for the length of
 * a meow. Purring and meowing share one audio source, so each state change also sets that source's
 * looping.
 */
#include "chores/CatScript.h"

#include "chores/FillTaskManager.h"
#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

CatScript* CatScript::instance = nullptr;

namespace {
constexpr float kFeedFillSeconds = 7;
constexpr double kMeowDelaySeconds = 1.5;
constexpr double kAwakeSeconds = 30;
}  // namespace

void CatScript::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  TaskManager::SetDevice(TaskManager::Chore::FeedCat, this);
}

void CatScript::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::FeedCat, this);
}

void CatScript::Start() { StartSleeping(); }

void CatScript::StartSleeping() {
  isAwake_ = false;
  isInteracting_ = false;
  if (Animator* a = animator.Get()) a->SetBool("Awake", false);
  if (AudioSource* source = audioSource.Get()) {
    source->loop = true;
    source->clip = purrSound;
    source->Play();
  }
}

void CatScript::Interaction() {
  if (isInteracting_) return;
  if (taskToDo) {
    if (FillTaskManager* fill = FillTaskManager::instance) {
      Ref<CatScript> self(this);
      fill->StartFill(kFeedFillSeconds, [self] {
        if (CatScript* cat = self.Get()) cat->CatComplete();
      });
    }
    // Cleared when the fill starts, not when it ends, so further uses during the fill only wake
    // the cat or make it meow.
    taskToDo = false;
  }
  if (isAwake_)
    PlayRandomMeow();
  else
    AwakeCat();
}

void CatScript::AwakeCat() {
  isAwake_ = true;
  if (Animator* a = animator.Get()) a->SetBool("Awake", true);
  // The meow will play on the source that was purring; with looping left on it would repeat.
  if (AudioSource* source = audioSource.Get()) source->loop = false;
  StartRoutine(delayMeow());
  // StartSleeping leaves the timer running, so an old one may still be pending. A cat woken at 0
  // s, put to sleep by the operation at 10 s and woken again at 20 s would otherwise fall asleep
  // at 30 s instead of 50 s.
  sleepTimer_.Stop();
  sleepTimer_ = StartRoutine(SleepTimer());
}

Routine CatScript::delayMeow() {
  co_await WaitForSeconds(kMeowDelaySeconds);
  PlayRandomMeow();
}

Routine CatScript::SleepTimer() {
  co_await WaitForSeconds(kAwakeSeconds);
  StartSleeping();
}

void CatScript::PlayRandomMeow() {
  if (catMeowSounds.empty()) return;
  // The index is used directly, so the upper bound must be exclusive: three sounds may give 0, 1
  // or 2.
  const int index = engine().random.Range(0, static_cast<int>(catMeowSounds.size()));
  const Asset<AudioClip>& meow = catMeowSounds[static_cast<size_t>(index)];
  if (AudioSource* source = audioSource.Get()) {
    source->clip = meow;
    source->Play();
  }
  // An unset clip counts as zero seconds long, so it adds no real lockout.
  StartRoutine(ResetInteractionAfterAudio(meow ? meow->length() : 0.f));
}

Routine CatScript::ResetInteractionAfterAudio(float seconds) {
  isInteracting_ = true;
  co_await WaitForSeconds(seconds);
  isInteracting_ = false;
}

void CatScript::CatComplete() {
  Log::Info("CatCompleted");
  WaypointObject::Retire(catFinder);
  if (TaskManager::instance) TaskManager::instance->CompleteFeedCatQuest();
}

void CatScript::ResetCat() { WaypointObject::SetCompleted(catFinder, false); }

void CatScript::Fields(FieldVisitor& v) {
  v("purrSound", purrSound);
  v("catMeowSounds", catMeowSounds);
  v("audioSource", audioSource);
  v("animator", animator);
  v("catFinder", catFinder);
}

void CatScript::Operations(OperationBinder& b) {
  b("StartSleeping", [this] { StartSleeping(); });
  b("CatComplete", [this] { CatComplete(); });
  b("ResetCat", [this] { ResetCat(); });
  b("Interaction", [this] { Interaction(); });
}

}  // namespace murkel
