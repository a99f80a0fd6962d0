#pragma once
// A decoded sound: interleaved samples (mono or stereo, 16-bit or float) at a sample rate. Clips are
// shared assets, loaded once by path (see AudioFiles.h) and played by any number of sources.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace murkel {

class AudioClip {
 public:
  enum class SampleFormat { Int16, Float32 };

  // Clips made in code (tools, tests, generated sounds). Channels must be 1 or 2 and the sample
  // rate positive; the sample count is a multiple of the channel count.
  static std::shared_ptr<AudioClip> FromFloat(std::string name, int channels, int frequency,
                                              std::vector<float> interleaved);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, int channels, int frequency,
                                              std::vector<int16_t> interleaved);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int samples() const { return frames_; }
  // Duration at pitch 1, in seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.f; }
  SampleFormat format() const { return format_; }
  const std::vector<int16_t>& int16Data() const { return int16_; }
  const std::vector<float>& floatData() const { return float_; }
  // One sample in [-1, 1], whatever the stored format.
  float Sample(int frame, int channel) const;
  // Unique for the life of the process; backends key their uploaded buffers by it.
  uint64_t serial() const { return serial_; }

 private:
  static std::shared_ptr<AudioClip> Make(std::string name, int channels, int frequency, size_t samples,
                                         SampleFormat format);
  AudioClip() = default;
  static uint64_t NextSerial();
  std::string name_;
  int channels_ = 1;
  int frequency_ = 0;
  int frames_ = 0;
  SampleFormat format_ = SampleFormat::Int16;
  std::vector<int16_t> int16_;
  std::vector<float> float_;
  uint64_t serial_ = 0;
};

}  // namespace murkel
