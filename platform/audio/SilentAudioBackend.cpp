// No sound at all, but the same play state: each voice runs for its clip's length divided by its
// pitch, in the real time the system hands it, so game logic that waits on a sound behaves as if
// it were heard.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace murkel {

namespace {

// Keeps voices as plain numbers and moves them on only in Advance, which the owner has to call
// with the elapsed time. Play sets a voice's starting point, Advance adds to it and wraps or stops
// it at the clip's end, and the remaining calls read or change that record. Finished voices stay
// in the map until Release.
class SilentAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "silent"; }

  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double start) override {
    if (!clip) return 0;
    const VoiceId id = next_++;
    Voice& v = voices_[id];
    v.clip = clip;
    v.params = params;
    v.position = std::max(0.0, start);
    v.state = VoiceState::Playing;
    // A start past the end wraps for loops, so 5 s into a 2 s clip becomes 1 s. Otherwise the
    // voice is born stopped but still gets an id.
    if (v.position >= clip->length()) {
      if (params.loop && clip->length() > 0)
        v.position = std::fmod(v.position, static_cast<double>(clip->length()));
      else
        v.state = VoiceState::Stopped;
    }
    return id;
  }
  void Update(VoiceId id, const VoiceParams& params) override {
    if (Voice* v = Find(id)) v->params = params;
  }
  // A stopped voice stays stopped: unpausing does not replay it.
  void SetPaused(VoiceId id, bool paused) override {
    Voice* v = Find(id);
    if (!v || v->state == VoiceState::Stopped) return;
    v->state = paused ? VoiceState::Paused : VoiceState::Playing;
  }
  void Release(VoiceId id) override { voices_.erase(id); }
  VoiceState State(VoiceId id) const override {
    auto it = voices_.find(id);
    return it == voices_.end() ? VoiceState::Stopped : it->second.state;
  }
  double Position(VoiceId id) const override {
    auto it = voices_.find(id);
    return it == voices_.end() || it->second.state == VoiceState::Stopped ? 0.0 : it->second.position;
  }
  // Leaves the state alone. A playing voice moved to its end stops or wraps at the next Advance.
  void Seek(VoiceId id, double seconds) override {
    Voice* v = Find(id);
    if (!v) return;
    const double length = v->clip->length();
    v->position = std::clamp(seconds, 0.0, length);
  }
  void Advance(double seconds) override {
    if (seconds <= 0) return;
    for (auto& [id, v] : voices_) {
      if (v.state != VoiceState::Playing) continue;
      const double length = v.clip->length();
      v.position += seconds * std::clamp(v.params.pitch, 0.01f, 10.f);  // the same range OpenAL is given
      if (v.position < length) continue;
      if (v.params.loop && length > 0) {
        // The overshoot is kept so loops stay in time: 0.9 s plus 0.3 s in a 1 s clip gives 0.2 s.
        v.position = std::fmod(v.position, length);
      } else {
        v.position = 0;
        v.state = VoiceState::Stopped;
      }
    }
  }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    double position = 0;
    VoiceState state = VoiceState::Stopped;
  };
  Voice* Find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
  }
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace murkel
