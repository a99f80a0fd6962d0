#pragma once
// Plays the scene's audio sources through one backend: an OpenAL sound device in the desktop game,
// OpenAL's loopback device (the mix rendered into memory) in tests, or a silent backend that keeps
// the same play state when there is no device. Attached to an engine it is both a system (it
// advances and positions the sounds every frame) and the service `engine.Get<AudioSystem>()`.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace murkel {

class AudioListener;
class AudioSource;
class GameObject;

// A sound that is heard now: what PlayingSounds reports, the same on every backend.
struct PlayingSound {
  VoiceId voice = 0;                  // stays the same while this sound plays
  const AudioClip* clip = nullptr;    // valid while the sound plays
  const GameObject* source = nullptr; // the object whose AudioSource plays it; null for a point sound
  std::optional<Vec3> position;       // where it is in the world; none for a 2D sound
  // How loud it is at the listener before the master and effects volume: the source's volume
  // (times the one-shot's scale) and the fall-off with distance; 0 when muted.
  float volume = 1;
  double timeLeft = 0;  // real seconds until it ends; infinity while it loops
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The sound device, else the silent backend; the log says which.
  static std::unique_ptr<AudioSystem> CreateDefault();
  static std::unique_ptr<AudioSystem> CreateSilent();
  // Mix rendered to memory (float samples; 1, 2, 4 or 6 channels, 6 being 5.1 in OpenAL's order
  // FL FR FC LFE BL BR); nullptr with `error` set when OpenAL cannot do it.
  static std::unique_ptr<AudioSystem> CreateLoopback(std::string& error, int sampleRate = 44100, int channels = 2);
  // The device even when it is OpenAL's "No Output" (tests of the device path on a machine
  // without sound hardware); nullptr with `error` set when none opens.
  static std::unique_ptr<AudioSystem> CreateDevice(std::string& error, bool acceptNullOutput = false);

  // Adds the system to the engine and provides it as a service. Destroy the system before the
  // engine, or Detach it.
  void Attach(Engine& engine);
  void Detach();
  Engine* engine() const { return engine_; }

  std::string_view backendName() const { return backend_->name(); }
  AudioBackend& backend() { return *backend_; }

  // Scales every sound (the settings' volume).
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  // Scales the sound effects: one-shots, sounds played at a point and sources that do not loop.
  // Looping beds (ambience, music) follow the master volume alone.
  void SetEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }

  // A one-off 3D sound at a fixed point, not tied to any source.
  void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position, float volume = 1);

  // Pushes the listener pose and every source's settings and position to the backend.
  void Sync();
  // Moves playback on by `realSeconds` (after a Sync); the engine calls this every frame with
  // the unscaled frame time. Finished one-shots are freed.
  void Advance(double realSeconds);

  // Loopback only: renders `frames` of the mix now (after a Sync) and returns them interleaved;
  // playback moves on by frames / mixRate(). Empty for other backends.
  std::vector<float> RenderMix(int frames);
  int mixRate() const { return backend_->mixRate(); }
  int mixChannels() const { return backend_->mixChannels(); }
  // Loopback only: keeps what frame-driven Advance renders, for TakeCapturedMix.
  void SetCaptureMix(bool capture) { backend_->SetCapture(capture); }
  std::vector<float> TakeCapturedMix() { return backend_->TakeCapture(); }

  // Number of voices sounding now (clips, one-shots and point sounds).
  int activeVoices() const;
  // Every sound playing now (paused ones are not heard, so not listed), into `out`, which is
  // cleared first so that a caller can keep one list from frame to frame.
  void PlayingSounds(std::vector<PlayingSound>& out);
  std::vector<PlayingSound> PlayingSounds();

  // Where 3D sounds are heard from: the enabled AudioListener's pose (the origin without one).
  struct ListenerPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  ListenerPose listenerPose() { return Listener(); }

  void OnSampleInput(Engine& engine) override;
  void OnRender(Engine& engine) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct PointSound {
    VoiceId voice = 0;
    std::shared_ptr<const AudioClip> clip;
    Vec3 position{0};
    float volume = 1;
  };
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void ListenerEnabled(AudioListener* listener);
  void ListenerDisabled(AudioListener* listener);
  ListenerPose Listener();
  float SourceLevel(const AudioSource& source, const ListenerPose& listener, float volumeScale) const;
  VoiceParams ParamsFor(const AudioSource& source, const ListenerPose& listener, float volumeScale,
                        bool oneShot = false) const;
  VoiceParams PointParams(const Vec3& position, float volume, const ListenerPose& listener) const;
  void SyncSource(AudioSource& source, const ListenerPose& listener);
  void Reap();

  std::unique_ptr<AudioBackend> backend_;
  Engine* engine_ = nullptr;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<PointSound> pointSounds_;
  float masterVolume_ = 1;
  float effectsVolume_ = 1;
  bool warnedNoListener_ = false;
};

}  // namespace murkel
