#pragma once
// What the audio system asks of whatever makes the sound: voices that play one clip each, with a
// gain, a pitch, looping and a direction. Distance attenuation and the 2D/3D blend are worked out
// by the system before it gets here, so every backend hears the same levels and keeps the same
// play state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace murkel {

using VoiceId = uint32_t;  // 0: no voice
enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool positional = false;  // false: centred (2D)
  Vec3 direction{0, 0, 1};  // towards the sound, in the listener's frame (+X right, +Y up, +Z forward)
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // Starts the clip at `startSeconds`; 0 when no voice can be had.
  virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double startSeconds) = 0;
  virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  // Ends the voice and frees it; the id is invalid afterwards.
  virtual void Release(VoiceId voice) = 0;
  // A voice that reached the end of its clip reads Stopped until it is released.
  virtual VoiceState State(VoiceId voice) const = 0;
  // Seconds into the clip (at the clip's own rate); wraps for looping voices.
  virtual double Position(VoiceId voice) const = 0;
  virtual void Seek(VoiceId voice, double seconds) = 0;
  // Real seconds since the last call: the silent backend moves its voices on, the loopback
  // backend renders that much of the mix; a device plays by itself.
  virtual void Advance(double seconds) = 0;
  // Renders `frames` of the mix into `out` (interleaved, mixChannels() per frame); loopback only.
  virtual bool Render(float* out, int frames) {
    (void)out;
    (void)frames;
    return false;
  }
  virtual int mixRate() const { return 0; }
  virtual int mixChannels() const { return 0; }
  virtual bool capturing() const { return false; }
  virtual void SetCapture(bool) {}
  virtual std::vector<float> TakeCapture() { return {}; }
};

std::unique_ptr<AudioBackend> CreateSilentAudioBackend();
// The system's default sound device; nullptr with `error` set when there is none. A device that
// plays to nowhere (OpenAL's "No Output") counts as none unless `acceptNullOutput`.
std::unique_ptr<AudioBackend> CreateOpenALDeviceBackend(std::string& error, bool acceptNullOutput = false);
// OpenAL's loopback device: the mix is rendered into memory as float samples.
std::unique_ptr<AudioBackend> CreateOpenALLoopbackBackend(int sampleRate, int channels, std::string& error);

}  // namespace murkel
