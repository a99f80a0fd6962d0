#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace murkel {

uint64_t AudioClip::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels, int frequency,
                                                std::vector<float> interleaved) {
  if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
  clip->frames_ = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
  clip->format_ = SampleFormat::Float32;
  clip->float_ = std::move(interleaved);
  clip->serial_ = NextSerial();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int channels, int frequency,
                                                std::vector<int16_t> interleaved) {
  if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
  clip->frames_ = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
  clip->format_ = SampleFormat::Int16;
  clip->int16_ = std::move(interleaved);
  clip->serial_ = NextSerial();
  return clip;
}

float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.f;
  const size_t i = static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel);
  if (format_ == SampleFormat::Float32) return float_[i];
  return static_cast<float>(int16_[i]) / 32768.f;
}

}  // namespace murkel
