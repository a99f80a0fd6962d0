/*
 * Plays a fixed timeline in one routine, TurnOnRoutine, which starts shorter routines and tweens
 * beside itself for the flash, the push and the fades. They share isTurningOn_, which marks the
 * main routine as running, and runningShake_, which lets one shake end the one before. Scene
 * references are optional: a missing one drops its effect while the waits go on. They are fetched
 * again after a wait, since an object may have gone in the meantime.
 */
#include "chores/ComputerTurnOnSequence.h"

#include <cmath>

#include "core/DecimalText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTweens.h"
#include "platform/ui/UITweens.h"

namespace murkel {

// May be null, and each user copes: Shake does nothing, the overlay's alpha is set directly, the
// light goes to FallbackLightFade, and the breaker source stops without a fade.
Tweener* ComputerTurnOnSequence::tweener() const { return engine().Get<Tweener>(); }

void ComputerTurnOnSequence::Start() {
  if (GameObject* light = computerScreenLight.Get()) light->SetActive(false);
  if (GameObject* sparks = sparkParticles.Get()) sparks->SetActive(false);
  if (Image* overlay = blackScreenOverlay.Get()) {
    // Clear as well as inactive, so that the black-out's fade starts from a transparent image.
    overlay->color.a = 0;
    overlay->gameObject().SetActive(false);
  }
}

void ComputerTurnOnSequence::StartEpicTurnOn() {
  // The flag is raised in TurnOnRoutine's first step and dropped in its last, so the sequence can
  // be played again once it has finished.
  if (isTurningOn_) return;
  StartRoutine(TurnOnRoutine());
}

void ComputerTurnOnSequence::PlayOnce(AudioSource* source, const Asset<AudioClip>& clip) {
  if (source && clip) source->PlayOneShot(clip);
}

void ComputerTurnOnSequence::Shake(float duration, float strength, int vibrato) {
  // A shake still running is finished first, so that the camera is back where it belongs.
  if (runningShake_) runningShake_.Complete();
  Camera* camera = playerCamera.Get();
  Tweener* tw = tweener();
  if (!camera || !tw) return;
  ShakeSettings settings;
  // Strength goes to x and y only; z stays 0.
  settings.strength = Vec3(strength, strength, 0);
  settings.vibrato = vibrato;
  settings.randomness = 90;
  settings.snapping = false;
  settings.fadeOut = true;
  // Kept so that the next call can complete it. The long shake lasts exactly as long as the wait
  // after it, so the impact shake may find it still running.
  runningShake_ = tw->DoShakePosition(camera->transform(), duration, settings);
}

// The times noted at the steps hold for the default shakeDuration of 2.5 s: 1 + 2.5 = 3.5 for the
// horn, then 0.2, 1, 0.5 and 0.9 s bring it to 6.1. Another shakeDuration shifts each step from
// the horn onward.
Routine ComputerTurnOnSequence::TurnOnRoutine() {
  // 0 s: the breaker.
  isTurningOn_ = true;
  Log::Info("Computer start-up: breaker");
  PlayOnce(breakerAudioSource.Get(), breakerOnClip);
  co_await WaitForSeconds(1);

  // 1 s: static, sparks and the long shake.
  Log::Info("Computer start-up: static and sparks");
  PlayOnce(staticBurstAudioSource.Get(), staticBurstClip);
  if (GameObject* sparks = sparkParticles.Get()) sparks->SetActive(true);
  Shake(shakeDuration, shakeStrength, shakeVibrato);
  co_await WaitForSeconds(shakeDuration);

  // 3.5 s: the horn, the flash and the jolt.
  Log::Info("Computer start-up: horn blast");
  if (GameObject* sparks = sparkParticles.Get()) sparks->SetActive(false);
  PlayOnce(massiveHornAudioSource.Get(), massiveHornClip);
  if (GameObject* light = computerScreenLight.Get()) {
    light->SetActive(true);
    // Switches the light off again at 3.8 s, so the glow is only a flash that ends as the
    // black-out closes in.
    StartRoutine(FlashLightRoutine(0.3f));
  }
  Shake(impactShakeDuration, impactShakeStrength, 15);
  // The push runs in its own routine, by default for 0.3 s, and so lasts into the black-out.
  ThrowPlayerBack();
  co_await WaitForSeconds(0.2);

  // 3.7 s: black-out.
  Log::Info("Computer start-up: black-out");
  Tweener* tw = tweener();
  if (Image* overlay = blackScreenOverlay.Get()) {
    overlay->gameObject().SetActive(true);
    if (tw)
      ui_tweens::DoFade(*tw, *overlay, 1, 0.1f);
    else
      overlay->color.a = 1;
  }
  co_await WaitForSeconds(1);

  // 4.7 s: the picture comes back and the player catches their breath.
  Log::Info("Computer start-up: recovery");
  tw = tweener();
  if (Image* overlay = blackScreenOverlay.Get()) {
    Ref<Image> ref(overlay);
    // Holds a Ref instead of the raw pointer, because the fade calls it half a second later, when
    // the image may no longer exist.
    auto hide = [ref] {
      if (Image* o = ref.Get()) o->gameObject().SetActive(false);
    };
    if (tw) {
      ui_tweens::DoFade(*tw, *overlay, 0, 0.5f).OnComplete(hide);
    } else {
      overlay->color.a = 0;
      hide();
    }
    if (AudioSource* breaker = breakerAudioSource.Get()) {
      // The recovery clip needs full volume; FadeOutBreaker later fades whatever is still playing
      // on this source.
      breaker->volume = 1;
      PlayOnce(breaker, playerRecoveryClip);
    }
  }
  // The flash routine turned the light off at 3.8 s; it must be on again for the die-away at 5.2 s
  // to be seen.
  if (GameObject* light = computerScreenLight.Get()) light->SetActive(true);
  co_await WaitForSeconds(0.5);

  // 5.2 s: the screen's light dies away.
  tw = tweener();
  if (GameObject* lightObject = computerScreenLight.Get()) {
    Light* light = lightObject->GetComponent<Light>();
    if (light && tw) {
      ObjectRef ref(lightObject);
      // The fade lasts 1 s, to about 6.2 s, and so outlives this routine; switching the object off
      // is therefore left to the callback.
      render_tweens::DoIntensity(*tw, *light, 0, 1).OnComplete([ref] {
        if (GameObject* o = ref.Get()) o->SetActive(false);
      });
    } else {
      StartRoutine(FallbackLightFade());
    }
  }
  co_await WaitForSeconds(0.9);

  // 6.1 s: what still sounds on the breaker source fades out.
  if (AudioSource* breaker = breakerAudioSource.Get(); breaker && breaker->isPlaying()) StartRoutine(FadeOutBreaker());
  isTurningOn_ = false;
  Log::Info("Computer start-up: done");
}

// Fades the source over 1 s, then stops it and restores volume 1, so that the next clip played on
// it is not silent.
Routine ComputerTurnOnSequence::FadeOutBreaker() {
  AudioSource* breaker = breakerAudioSource.Get();
  Tweener* tw = tweener();
  if (!breaker) co_return;
  if (tw) {
    Ref<AudioSource> ref(breaker);
    // The getter and setter look the source up at each step and tolerate its loss during the fade.
    Tween fade = tw->To([ref] { return ref.Get() ? ref.Get()->volume : 0.f; },
                        [ref](float v) {
                          if (AudioSource* s = ref.Get()) s->volume = v;
                        },
                        0.f, 1);
    fade.SetLink(breaker->gameObject());
    co_await fade.WaitForCompletion();
  }
  if (AudioSource* s = breakerAudioSource.Get()) {
    s->Stop();
    s->volume = 1;
  }
}

Routine ComputerTurnOnSequence::FlashLightRoutine(float seconds) {
  co_await WaitForSeconds(seconds);
  // The flag test keeps a late flash from switching off a light that no longer belongs to a
  // running sequence. Normally the 0.3 s end well before the main routine does.
  if (GameObject* light = computerScreenLight.Get(); light && isTurningOn_) light->SetActive(false);
}

// Used without a tweener or a Light component: the glow stays on for the same 1 s, then goes out
// at once.
Routine ComputerTurnOnSequence::FallbackLightFade() {
  co_await WaitForSeconds(1);
  if (GameObject* light = computerScreenLight.Get()) light->SetActive(false);
}

void ComputerTurnOnSequence::ThrowPlayerBack() {
  FirstPersonController* player = fpController.Get();
  // Both are needed: fpController gives the direction, charController is what gets moved.
  if (!player || !charController) {
    Log::Warning("ComputerTurnOnSequence on '" + gameObject().name +
                 "': the player references (fpController, charController) are missing; assign them in the scene");
    return;
  }
  Vec3 away = player->transform().position() - transform().position();
  const float distance = glm::length(away);
  // Normalising a near-zero vector would divide by almost nothing; a player standing at this
  // object's position gets only the upward part.
  away = distance > 1e-5f ? away / distance : Vec3(0);
  // With the defaults, a player straight along x gets (800, 5, 0) units per second for 0.3 s,
  // which asks for up to about 240 units sideways and 1.5 up.
  StartRoutine(ApplyExplosionForce(away * pushBackForce + Vec3(0, 1, 0) * 5.f, pushDuration));
}

Routine ComputerTurnOnSequence::ApplyExplosionForce(Vec3 force, float duration) {
  const Vec3 from = charController ? charController.Get()->transform().position() : Vec3(0);
  float timer = 0;
  // Each step is scaled by the frame's time, and the timer is tested before the step, so the last
  // one may overrun: with 0.25 s frames a 0.3 s push takes two steps, worth 0.5 s. A disabled
  // controller is not moved, but the time still runs out.
  while (timer < duration) {
    CharacterController* controller = charController.Get();
    if (controller && controller->isActiveAndEnabled()) controller->Move(force * engine().time.deltaTime);
    timer += engine().time.deltaTime;
    co_await NextFrame();
  }
  // Logs the distance really covered, rounded to two decimals: 2.346 becomes 234.6, then 235, then
  // 2.35.
  if (CharacterController* controller = charController.Get())
    Log::Info("Computer start-up: the jolt threw the player " +
              DecimalText(std::round(glm::length(controller->transform().position() - from) * 100) / 100) + " m back");
}

// The timings are listed here and may differ from their defaults; ComputerManager::kTurnOnSeconds
// does not follow them.
void ComputerTurnOnSequence::Fields(FieldVisitor& v) {
  v("breakerAudioSource", breakerAudioSource);
  v("staticBurstAudioSource", staticBurstAudioSource);
  v("massiveHornAudioSource", massiveHornAudioSource);
  v("breakerOnClip", breakerOnClip);
  v("staticBurstClip", staticBurstClip);
  v("massiveHornClip", massiveHornClip);
  v("playerRecoveryClip", playerRecoveryClip);
  v("computerScreenLight", computerScreenLight);
  v("sparkParticles", sparkParticles);
  v("playerCamera", playerCamera);
  v("shakeDuration", shakeDuration);
  v("shakeStrength", shakeStrength);
  v("shakeVibrato", shakeVibrato);
  v("impactShakeDuration", impactShakeDuration);
  v("impactShakeStrength", impactShakeStrength);
  v("fpController", fpController);
  v("charController", charController);
  v("pushBackForce", pushBackForce);
  v("pushDuration", pushDuration);
  v("blackScreenOverlay", blackScreenOverlay);
}

void ComputerTurnOnSequence::Operations(OperationBinder& b) {
  b("StartEpicTurnOn", [this] { StartEpicTurnOn(); });
}

}  // namespace murkel
