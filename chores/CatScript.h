#pragma once
// The cat, and the cat chore. It sleeps and purrs; a use wakes it (it meows 1.5 s later and falls
// asleep again 30 s after the last wake), and while the chore is active the use also starts a 7 s
// fill that feeds it. A use during a meow is ignored.
#include <vector>

#include "chores/ChoreDevice.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

namespace murkel {

class CatScript : public Component, public ChoreDevice {
 public:
  static CatScript* instance;

  Asset<AudioClip> purrSound;
  std::vector<Asset<AudioClip>> catMeowSounds;
  Ref<AudioSource> audioSource;
  Ref<Animator> animator;  // with the boolean "Awake"
  ObjectRef catFinder;     // the cat's marker
  bool taskToDo = false;

  bool isAwake() const { return isAwake_; }
  bool isInteracting() const { return isInteracting_; }
  void StartSleeping();
  void CatComplete();
  // Only the marker may be shown again.
  void ResetCat();
  void StartChore() override { taskToDo = true; }
  void ResetChore() override { ResetCat(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void AwakeCat();
  void PlayRandomMeow();
  Routine delayMeow();
  Routine SleepTimer();
  Routine ResetInteractionAfterAudio(float seconds);
  bool isAwake_ = false;
  bool isInteracting_ = false;
  RoutineHandle sleepTimer_;
};

}  // namespace murkel
