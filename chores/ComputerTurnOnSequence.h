#pragma once
// The old computer's start-up, about six seconds: a breaker clunk; a static burst with sparks and
// a long camera shake; a horn blast with a flash of the screen and a hard jolt that throws the
// player back; a short black-out; and the screen's light dying away.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/services/Tweener.h"
#include "platform/ui/Image.h"
#include "player/FirstPersonController.h"

namespace murkel {

class ComputerTurnOnSequence : public Component {
 public:
  Ref<AudioSource> breakerAudioSource, staticBurstAudioSource, massiveHornAudioSource;
  Asset<AudioClip> breakerOnClip, staticBurstClip, massiveHornClip;
  Asset<AudioClip> playerRecoveryClip;  // played on the breaker source after the black-out
  ObjectRef computerScreenLight;        // the screen's glow, with a light
  ObjectRef sparkParticles;
  Ref<Camera> playerCamera;  // shaken
  float shakeDuration = 2.5f;
  float shakeStrength = 0.5f;
  int shakeVibrato = 10;
  float impactShakeDuration = 0.5f;
  float impactShakeStrength = 1.2f;
  Ref<FirstPersonController> fpController;
  Ref<CharacterController> charController;  // moved by the push
  float pushBackForce = 800;  // units per second
  float pushDuration = 0.3f;
  Ref<Image> blackScreenOverlay;

  // Starts the sequence unless it is running.
  void StartEpicTurnOn();
  bool isTurningOn() const { return isTurningOn_; }

  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine TurnOnRoutine();
  Routine FlashLightRoutine(float seconds);
  Routine FallbackLightFade();
  Routine ApplyExplosionForce(Vec3 force, float duration);
  Routine FadeOutBreaker();
  void Shake(float duration, float strength, int vibrato);
  void ThrowPlayerBack();
  void PlayOnce(AudioSource* source, const Asset<AudioClip>& clip);
  Tweener* tweener() const;

  bool isTurningOn_ = false;
  Tween runningShake_;
};

}  // namespace murkel
