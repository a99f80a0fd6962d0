#pragma once
// An audio backend for tests that hears every voice started: which clip, at what gain and pitch.
// Voices end at once, so a sound counts once however long its clip is.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"

namespace murkel::test {

struct HeardSound {
  std::string clip;
  float gain = 0;
  float pitch = 0;
};

class RecordingAudioBackend : public AudioBackend {
 public:
  explicit RecordingAudioBackend(std::vector<HeardSound>& heard) : heard_(&heard) {}
  std::string_view name() const override { return "recording"; }
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double) override {
    heard_->push_back({clip ? clip->name() : std::string(), params.gain, params.pitch});
    return ++next_;
  }
  void Update(VoiceId, const VoiceParams&) override {}
  void SetPaused(VoiceId, bool) override {}
  void Release(VoiceId) override {}
  VoiceState State(VoiceId) const override { return VoiceState::Stopped; }
  double Position(VoiceId) const override { return 0; }
  void Seek(VoiceId, double) override {}
  void Advance(double) override {}

 private:
  std::vector<HeardSound>* heard_;
  VoiceId next_ = 0;
};

// An audio system that records into `heard`.
inline std::unique_ptr<AudioSystem> RecordingAudio(std::vector<HeardSound>& heard) {
  return std::make_unique<AudioSystem>(std::make_unique<RecordingAudioBackend>(heard));
}

}  // namespace murkel::test
