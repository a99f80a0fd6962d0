/*
 * Builds clips from interleaved samples and reads single samples back. Both public makers go
 * through Make, which checks the format, counts whole frames and hands out the serial; the maker
 * then trims its vector to those frames and moves it in. Only the vector that matches format_ is
 * filled, so Sample picks its source by format_.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace murkel {

// Counting starts at 1, so the field's default of 0 is not handed out; the atomic lets several
// threads make clips.
uint64_t AudioClip::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

// What both sample formats share; a trailing partial frame is dropped.
std::shared_ptr<AudioClip> AudioClip::Make(std::string name, int channels, int frequency, size_t samples,
                                           SampleFormat format) {
  if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = static_cast<int>(samples / static_cast<size_t>(channels));
  clip->format_ = format;
  clip->serial_ = NextSerial();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels, int frequency,
                                                std::vector<float> interleaved) {
  auto clip = Make(std::move(name), channels, frequency, interleaved.size(), SampleFormat::Float32);
  if (!clip) return nullptr;
  // Seven stereo samples make 3 frames, so the vector shrinks to 6.
  interleaved.resize(static_cast<size_t>(clip->frames_) * static_cast<size_t>(channels));
  clip->float_ = std::move(interleaved);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int channels, int frequency,
                                                std::vector<int16_t> interleaved) {
  auto clip = Make(std::move(name), channels, frequency, interleaved.size(), SampleFormat::Int16);
  if (!clip) return nullptr;
  interleaved.resize(static_cast<size_t>(clip->frames_) * static_cast<size_t>(channels));
  clip->int16_ = std::move(interleaved);
  return clip;
}

// Positions outside the clip read as silence.
float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.f;
  const size_t i = static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel);
  if (format_ == SampleFormat::Float32) return float_[i];
  // -32768 maps to exactly -1, and 32767 to just under 1.
  return static_cast<float>(int16_[i]) / 32768.f;
}

}  // namespace murkel
