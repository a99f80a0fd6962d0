#pragma once
// A sound emitter on a game object: one clip played with Play (restarting it), any number of
// overlapping one-shots with PlayOneShot, all at the object's position. Playback runs in real
// time: a time scale of 0 neither stops sounds nor changes their pitch.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace murkel {

class AudioSystem;

class AudioSource : public Component {
 public:
  enum class RolloffMode { Logarithmic, Linear };

  Asset<AudioClip> clip;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;  // 0: 2D (same level everywhere), 1: fully 3D
  float minDistance = 1;   // full level up to here
  float maxDistance = 500; // Logarithmic: no further fall-off beyond; Linear: silent from here
  RolloffMode rolloffMode = RolloffMode::Logarithmic;
  bool playOnAwake = true;
  bool mute = false;

  AudioSource() = default;
  ~AudioSource() override;

  // Plays `clip` from the start (stopping what Play started before; one-shots go on).
  void Play();
  // Plays a clip once on top of whatever this source plays, at volume × volumeScale.
  void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // True while the clip or a one-shot sounds (not while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Playback position of the clip in seconds (0 when it is not playing).
  float time() const;
  void SetTime(float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  friend class AudioSystem;
  struct OneShot {
    VoiceId voice = 0;
    float volumeScale = 1;
    std::shared_ptr<const AudioClip> clip;
  };
  AudioSystem* System();
  void StartOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale);
  void ReleaseAll();

  AudioSystem* system_ = nullptr;
  VoiceId main_ = 0;
  std::shared_ptr<const AudioClip> mainClip_;
  std::vector<OneShot> oneShots_;
  bool paused_ = false;
  bool warnedNoSystem_ = false;
};

}  // namespace murkel
