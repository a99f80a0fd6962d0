/*
 * Turns the state of sources, point sounds and the listener into gain, pitch and direction for the
 * backend's voices. Each frame OnSampleInput runs Sync, moves the backend on and then reaps
 * stopped voices; OnRender runs Sync once more. Sources and listeners are held as raw pointers
 * that they add and remove themselves, while point sounds belong to the system. SourceLevel and
 * DistanceGain feed both the voices and the PlayingSounds report, so the two agree on loudness.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace murkel {

namespace {

// How loud a 3D sound is at `distance`: full up to minDistance; then 1/d (Logarithmic, which stops
// falling beyond maxDistance) or a straight line to silence at maxDistance (Linear).
float DistanceGain(AudioSource::RolloffMode mode, float distance, float minDistance, float maxDistance) {
  // The floor keeps the division below away from zero, and hi is never below lo, so odd distances
  // from a scene file still give a gain from 0 to 1.
  const float lo = std::max(minDistance, 1e-4f);
  const float hi = std::max(maxDistance, lo);
  if (distance <= lo) return 1.f;
  if (mode == AudioSource::RolloffMode::Linear) {
    if (hi <= lo) return 0.f;
    return math::Clamp01((hi - distance) / (hi - lo));
  }
  // With distances 1 and 500, a sound 4 away has gain 0.25, and from 500 on it stays at 0.002.
  // Linear with 1 and 5 also gives 0.25 at 4, but 0 from 5 on.
  return lo / std::min(distance, hi);
}

// Sounds played at a point fall off as a source with the default distances would.
constexpr float kPointMinDistance = 1, kPointMaxDistance = 500;

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // The rest of the class uses backend_ without a null check, so a null argument is replaced here.
  if (!backend_) backend_ = CreateSilentAudioBackend();
}

// Sources may outlive the system. Their voices are released while the backend still exists, and
// clearing system_ keeps their own destructors from calling back into this object.
AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    s->ReleaseAll();
    s->system_ = nullptr;
  }
  sources_.clear();
  for (PointSound& p : pointSounds_) backend_->Release(p.voice);
  Detach();
}

std::unique_ptr<AudioSystem> AudioSystem::CreateDefault() {
  std::string error;
  if (auto device = CreateOpenALDeviceBackend(error)) {
    Log::Info("audio: playing through the sound device (OpenAL)");
    return std::make_unique<AudioSystem>(std::move(device));
  }
  Log::Info("audio: no sound device (" + error + "), using the silent backend");
  return CreateSilent();
}

std::unique_ptr<AudioSystem> AudioSystem::CreateSilent() {
  return std::make_unique<AudioSystem>(CreateSilentAudioBackend());
}

// Returns nullptr instead of falling back to the silent backend, so the caller has to check.
std::unique_ptr<AudioSystem> AudioSystem::CreateLoopback(std::string& error, int sampleRate, int channels) {
  auto backend = CreateOpenALLoopbackBackend(sampleRate, channels, error);
  if (!backend) return nullptr;
  return std::make_unique<AudioSystem>(std::move(backend));
}

std::unique_ptr<AudioSystem> AudioSystem::CreateDevice(std::string& error, bool acceptNullOutput) {
  auto backend = CreateOpenALDeviceBackend(error, acceptNullOutput);
  if (!backend) return nullptr;
  return std::make_unique<AudioSystem>(std::move(backend));
}

void AudioSystem::Attach(Engine& engine) {
  Detach();
  engine_ = &engine;
  engine.AddSystem(this);
  engine.Provide<AudioSystem>(this);
}

void AudioSystem::Detach() {
  if (!engine_) return;
  engine_->RemoveSystem(this);
  // Another system may have been provided since; its registration is left in place.
  if (engine_->Get<AudioSystem>() == this) engine_->Provide<AudioSystem>(nullptr);
  engine_ = nullptr;
}

// Negative volumes become 0, but there is no upper limit. Voices already playing take the new
// value at the next Sync.
void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::max(0.f, volume); }
void AudioSystem::SetEffectsVolume(float volume) { effectsVolume_ = std::max(0.f, volume); }

// A source listed twice would be updated twice a frame and counted twice in activeVoices.
void AudioSystem::Register(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}
void AudioSystem::Unregister(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}
// Removing it first moves a listener that is enabled again to the back of the list, and the back
// one is the one heard from.
void AudioSystem::ListenerEnabled(AudioListener* listener) {
  ListenerDisabled(listener);
  listeners_.push_back(listener);
}
void AudioSystem::ListenerDisabled(AudioListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

AudioSystem::ListenerPose AudioSystem::Listener() {
  AudioListener* listener = listeners_.empty() ? nullptr : listeners_.back();
  // A listener enabled before this system was attached never told us; look for it.
  if (!listener && engine_) {
    listener = engine_->scene().FindObjectOfType<AudioListener>();
    if (listener && listener->isActiveAndEnabled()) listeners_.push_back(listener);
  }
  if (!listener) {
    if (!warnedNoListener_) Log::Warning("audio: no AudioListener in the scene; 3D sounds are heard from the origin");
    warnedNoListener_ = true;
    return {};
  }
  // Finding a listener arms the warning again, so each later stretch without one is logged once.
  warnedNoListener_ = false;
  return {listener->transform().position(), listener->transform().rotation()};
}

// Master and effects volume are left out, as PlayingSounds reports the level before them;
// ParamsFor multiplies them in. Example: volume 0.8 and scale 0.5 give 0.4; at blend 0.5 and a
// distance gain of 0.25 the factor is 0.625, so the level is 0.25.
float AudioSystem::SourceLevel(const AudioSource& s, const ListenerPose& listener, float volumeScale) const {
  if (s.mute) return 0.f;
  const float level = std::max(0.f, s.volume) * std::max(0.f, volumeScale);
  const float blend = math::Clamp01(s.spatialBlend);
  if (blend <= 0.f) return level;
  const float distance = glm::length(s.transform().position() - listener.position);
  return level * math::Lerp(1.f, DistanceGain(s.rolloffMode, distance, s.minDistance, s.maxDistance), blend);
}

// The loop flag is copied from the source even for a one-shot, so callers that play or update one
// must set it to false afterwards, or it would repeat with a looping source.
VoiceParams AudioSystem::ParamsFor(const AudioSource& s, const ListenerPose& listener, float volumeScale,
                                   bool oneShot) const {
  VoiceParams p;
  p.gain = SourceLevel(s, listener, volumeScale) * masterVolume_;
  if (oneShot || !s.loop) p.gain *= effectsVolume_;
  p.pitch = s.pitch;
  p.loop = s.loop;
  const float blend = math::Clamp01(s.spatialBlend);
  if (blend <= 0.f) return p;
  // Undoing the listener's rotation gives the offset as seen from the listener, so turning the
  // head moves the sound. A rotation keeps lengths, so the distance is unchanged.
  const Vec3 rel = glm::inverse(listener.rotation) * (s.transform().position() - listener.position);
  const float distance = glm::length(rel);
  if (distance > 1e-4f) {
    // Part-2D sounds pan only part of the way from straight ahead to where they are.
    const Vec3 dir = rel / distance;
    Vec3 blended = math::kForward + (dir - math::kForward) * blend;
    const float len = glm::length(blended);
    p.positional = true;
    // At blend 0.5 a sound straight behind cancels out against straight ahead and leaves no length
    // to divide by; its real direction is used then.
    p.direction = len > 1e-4f ? blended / len : dir;
  }
  return p;
}

// Matches a fully 3D, non-looping source with logarithmic fall-off. Pitch and loop keep the
// defaults of VoiceParams.
VoiceParams AudioSystem::PointParams(const Vec3& position, float volume, const ListenerPose& listener) const {
  VoiceParams p;
  p.gain = std::max(0.f, volume) * masterVolume_ * effectsVolume_;
  const Vec3 rel = glm::inverse(listener.rotation) * (position - listener.position);
  const float distance = glm::length(rel);
  p.gain *= DistanceGain(AudioSource::RolloffMode::Logarithmic, distance, kPointMinDistance, kPointMaxDistance);
  if (distance > 1e-4f) {
    p.positional = true;
    p.direction = rel / distance;
  }
  return p;
}

void AudioSystem::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position, float volume) {
  if (!clip) return;
  const VoiceId voice = backend_->Play(clip, PointParams(position, volume, Listener()), 0);
  // Position and volume are stored because Sync recomputes the parameters as the listener moves.
  // Reap drops the entry, and with it this hold on the clip.
  if (voice) pointSounds_.push_back({voice, clip, position, volume});
}

void AudioSystem::SyncSource(AudioSource& s, const ListenerPose& listener) {
  // mainClip_ is what the voice was started with, so a difference means the clip field was changed
  // or cleared. Only the old voice ends here; the new clip waits for a call to Play.
  if (s.main_ && s.mainClip_ != s.clip.shared()) {
    // A new clip replaces the one playing, as it would on a tape deck.
    backend_->Release(s.main_);
    s.main_ = 0;
    s.mainClip_.reset();
  }
  if (s.main_) backend_->Update(s.main_, ParamsFor(s, listener, 1.f));
  for (auto& one : s.oneShots_) {
    VoiceParams p = ParamsFor(s, listener, one.volumeScale, true);
    p.loop = false;
    backend_->Update(one.voice, p);
  }
}

void AudioSystem::Sync() {
  // The listener is looked up only if something 3D is playing, so a purely 2D scene neither
  // searches for one nor logs that it is missing.
  const bool anySpatial = std::any_of(sources_.begin(), sources_.end(), [](AudioSource* s) {
                            return (s->main_ || !s->oneShots_.empty()) && s->spatialBlend > 0;
                          }) ||
                          !pointSounds_.empty();
  const ListenerPose listener = anySpatial ? Listener() : ListenerPose{};
  for (AudioSource* s : sources_)
    if (s->main_ || !s->oneShots_.empty()) SyncSource(*s, listener);
  for (PointSound& p : pointSounds_) backend_->Update(p.voice, PointParams(p.position, p.volume, listener));
}

// Frees only voices the backend reports as Stopped, so paused ones keep their place. Clearing
// main_ also makes the source's time() return 0 after the clip has ended.
void AudioSystem::Reap() {
  for (AudioSource* s : sources_) {
    auto& shots = s->oneShots_;
    for (auto it = shots.begin(); it != shots.end();) {
      if (backend_->State(it->voice) == VoiceState::Stopped) {
        backend_->Release(it->voice);
        it = shots.erase(it);
      } else {
        ++it;
      }
    }
    if (s->main_ && backend_->State(s->main_) == VoiceState::Stopped) {
      backend_->Release(s->main_);
      s->main_ = 0;
      s->mainClip_.reset();
    }
  }
  for (auto it = pointSounds_.begin(); it != pointSounds_.end();) {
    if (backend_->State(it->voice) == VoiceState::Stopped) {
      backend_->Release(it->voice);
      it = pointSounds_.erase(it);
    } else {
      ++it;
    }
  }
}

// Sync comes first so that this stretch of time plays with current settings; Reap comes last to
// catch the voices that ended within it.
void AudioSystem::Advance(double realSeconds) {
  Sync();
  backend_->Advance(realSeconds);
  Reap();
}

std::vector<float> AudioSystem::RenderMix(int frames) {
  if (frames <= 0 || backend_->mixChannels() == 0) return {};
  Sync();
  // Sized for interleaved samples: 441 frames of stereo need 882 floats.
  std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(backend_->mixChannels()));
  backend_->Render(out.data(), frames);
  Reap();
  return out;
}

int AudioSystem::activeVoices() const {
  int n = 0;
  for (const AudioSource* s : sources_) {
    if (s->main_ && backend_->State(s->main_) == VoiceState::Playing) ++n;
    for (const auto& one : s->oneShots_)
      if (backend_->State(one.voice) == VoiceState::Playing) ++n;
  }
  for (const PointSound& p : pointSounds_)
    if (backend_->State(p.voice) == VoiceState::Playing) ++n;
  return n;
}

void AudioSystem::PlayingSounds(std::vector<PlayingSound>& out) {
  out.clear();
  // The listener is read at most once per call, and only when a 3D sound needs it.
  bool listenerRead = false;
  ListenerPose listener;
  auto heardFrom = [&]() -> const ListenerPose& {
    if (!listenerRead) listener = Listener();
    listenerRead = true;
    return listener;
  };
  // Seconds to the end of the clip at the voice's pitch (clamped as the backends clamp it).
  auto timeLeft = [this](VoiceId voice, const AudioClip& clip, float pitch, bool loop) {
    if (loop) return std::numeric_limits<double>::infinity();
    const double left = std::max(0.0, static_cast<double>(clip.length()) - backend_->Position(voice));
    // A 10-second clip at second 4 has 3 real seconds left at pitch 2. The lower clamp keeps pitch
    // 0 from dividing by zero; it gives 600 seconds here.
    return left / std::clamp(static_cast<double>(pitch), 0.01, 10.0);
  };
  for (const AudioSource* s : sources_) {
    if (!s->main_ && s->oneShots_.empty()) continue;
    const bool spatial = s->spatialBlend > 0;
    auto add = [&](VoiceId voice, const AudioClip& clip, float volumeScale, bool loop) {
      if (backend_->State(voice) != VoiceState::Playing) return;
      PlayingSound p;
      p.voice = voice;
      p.clip = &clip;
      p.source = &s->gameObject();
      if (spatial) p.position = s->transform().position();
      p.volume = SourceLevel(*s, spatial ? heardFrom() : ListenerPose{}, volumeScale);
      p.timeLeft = timeLeft(voice, clip, s->pitch, loop);
      out.push_back(p);
    };
    if (s->main_ && s->mainClip_) add(s->main_, *s->mainClip_, 1.f, s->loop);
    for (const auto& one : s->oneShots_)
      if (one.clip) add(one.voice, *one.clip, one.volumeScale, false);
  }
  for (const PointSound& point : pointSounds_) {
    if (!point.clip || backend_->State(point.voice) != VoiceState::Playing) continue;
    PlayingSound p;
    p.voice = point.voice;
    p.clip = point.clip.get();
    p.position = point.position;
    p.volume = std::max(0.f, point.volume) *
               DistanceGain(AudioSource::RolloffMode::Logarithmic,
                            glm::length(point.position - heardFrom().position), kPointMinDistance, kPointMaxDistance);
    p.timeLeft = timeLeft(point.voice, *point.clip, 1.f, false);
    out.push_back(p);
  }
}

std::vector<PlayingSound> AudioSystem::PlayingSounds() {
  std::vector<PlayingSound> out;
  PlayingSounds(out);
  return out;
}

// Playback follows real time, so a paused game (time scale 0) still hears its menu.
void AudioSystem::OnSampleInput(Engine& engine) { Advance(engine.time.unscaledDeltaTime); }
// Only positions and settings are sent again; a second Advance would count the frame's time twice.
void AudioSystem::OnRender(Engine&) { Sync(); }

}  // namespace murkel
