/*
 * Turns calls on a game object's component into voices of the AudioSystem's backend, with one
 * voice for the clip and a list for the one-shots. The system is looked up when first needed, and
 * registering then is what lets its Sync push later changes of volume, pitch or position to these
 * voices and its Reap clear the ids of finished ones. A voice id of 0 means no voice. Source and
 * system hold raw pointers to each other, so whichever is destroyed first has to clear the
 * other's.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

// Asks again on each call until a system exists, so a source made before the system was attached
// joins it on its first sound.
AudioSystem* AudioSource::System() {
  if (!system_) {
    system_ = engine().Get<AudioSystem>();
    if (system_) system_->Register(this);
  }
  if (!system_ && !warnedNoSystem_) {
    Log::Warning("audio: no AudioSystem on this engine; the AudioSource on '" + gameObject().name + "' is silent");
    warnedNoSystem_ = true;
  }
  return system_;
}

// Also here, not only in OnDestroy: a scene torn down without its destroy hooks must not leave
// the system holding this source.
AudioSource::~AudioSource() {
  ReleaseAll();
  if (system_) system_->Unregister(this);
}

// Asking the engine first avoids the warning System() would log for a source that may never play.
void AudioSource::Awake() {
  if (engine().Get<AudioSystem>()) System();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  ReleaseAll();
  paused_ = false;
}

void AudioSource::OnDestroy() {
  ReleaseAll();
  if (system_) system_->Unregister(this);
  system_ = nullptr;
}

// Leaves paused_ alone; Stop and OnDisable reset it themselves. A repeated call does nothing more,
// since the ids are cleared.
void AudioSource::ReleaseAll() {
  if (system_) {
    if (main_) system_->backend().Release(main_);
    for (auto& one : oneShots_) system_->backend().Release(one.voice);
  }
  main_ = 0;
  mainClip_.reset();
  oneShots_.clear();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play the disabled AudioSource on '" + gameObject().name + "'");
    return;
  }
  AudioSystem* sys = System();
  if (!sys) return;
  if (main_) sys->backend().Release(main_);
  main_ = 0;
  mainClip_.reset();
  // Play ends a pause for the whole source, so one-shots frozen with the clip go on, even when
  // there is no clip to start.
  if (paused_) {
    for (auto& one : oneShots_) sys->backend().SetPaused(one.voice, false);
    paused_ = false;
  }
  if (!clip) return;
  mainClip_ = clip.shared();
  // A 2D source needs no listener, and skipping the lookup avoids its search and its warning.
  const auto listener = spatialBlend > 0 ? sys->Listener() : AudioSystem::ListenerPose{};
  main_ = sys->backend().Play(mainClip_, sys->ParamsFor(*this, listener, 1.f), 0);
  if (!main_) mainClip_.reset();
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
  StartOneShot(oneShot.shared(), volumeScale);
}
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  StartOneShot(oneShot, volumeScale);
}

void AudioSource::StartOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play the disabled AudioSource on '" + gameObject().name + "'");
    return;
  }
  AudioSystem* sys = System();
  if (!sys) return;
  const auto listener = spatialBlend > 0 ? sys->Listener() : AudioSystem::ListenerPose{};
  VoiceParams params = sys->ParamsFor(*this, listener, volumeScale, true);
  params.loop = false;
  const VoiceId voice = sys->backend().Play(oneShot, params, 0);
  if (!voice) return;
  // A one-shot started during a pause is held with the others until UnPause or Play.
  if (paused_) sys->backend().SetPaused(voice, true);
  // The scale is kept because Sync works out the gain anew from the source's current volume.
  oneShots_.push_back({voice, volumeScale, oneShot});
}

void AudioSource::Stop() {
  ReleaseAll();
  paused_ = false;
}

void AudioSource::Pause() {
  if (!system_ || paused_) return;
  paused_ = true;
  if (main_) system_->backend().SetPaused(main_, true);
  for (auto& one : oneShots_) system_->backend().SetPaused(one.voice, true);
}

void AudioSource::UnPause() {
  if (!system_ || !paused_) return;
  paused_ = false;
  if (main_) system_->backend().SetPaused(main_, false);
  for (auto& one : oneShots_) system_->backend().SetPaused(one.voice, false);
}

bool AudioSource::isPlaying() const {
  if (!system_ || paused_) return false;
  AudioBackend& backend = system_->backend();
  if (main_ && backend.State(main_) == VoiceState::Playing) return true;
  for (const auto& one : oneShots_)
    if (backend.State(one.voice) == VoiceState::Playing) return true;
  return false;
}

float AudioSource::time() const {
  if (!system_ || !main_) return 0.f;
  return static_cast<float>(system_->backend().Position(main_));
}

void AudioSource::SetTime(float seconds) {
  if (system_ && main_) system_->backend().Seek(main_, seconds);
}

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("loop", loop);
  v("volume", volume);
  v("pitch", pitch);
  v("spatialBlend", spatialBlend);
  v("minDistance", minDistance);
  v("maxDistance", maxDistance);
  v.Enum("rolloffMode", rolloffMode, {"Logarithmic", "Linear"});
  v("playOnAwake", playOnAwake);
  v("mute", mute);
}

void AudioSource::Operations(OperationBinder& b) {
  b("Play", [this] { Play(); });
  b("Stop", [this] { Stop(); });
  b("Pause", [this] { Pause(); });
  b("UnPause", [this] { UnPause(); });
}

}  // namespace murkel
