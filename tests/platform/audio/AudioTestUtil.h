#pragma once
// Clips and measurements shared by the audio tests: sine clips, RMS per channel, the frequency
// of a tone by zero crossings, and the strength of one frequency (Goertzel).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace murkel::audiotest {

inline std::shared_ptr<AudioClip> Sine(float hz, float seconds, float amplitude = 0.25f, int rate = 22050) {
  std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
  return AudioClip::FromFloat("sine" + std::to_string(static_cast<int>(hz)), 1, rate, std::move(s));
}

// One channel of an interleaved mix, frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& mix, int channels, int channel, size_t from = 0,
                                  size_t to = static_cast<size_t>(-1)) {
  std::vector<float> out;
  const size_t frames = mix.size() / static_cast<size_t>(channels);
  for (size_t f = from; f < frames && f < to; ++f) out.push_back(mix[f * static_cast<size_t>(channels) + static_cast<size_t>(channel)]);
  return out;
}

inline float Rms(const std::vector<float>& x) {
  if (x.empty()) return 0;
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

inline float Peak(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::abs(v));
  return p;
}

// Frequency of a steady tone from its rising zero crossings, interpolated between samples.
inline double ToneHz(const std::vector<float>& x, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * rate / (last - first);
}

// Amplitude of the component at `hz` (Goertzel); a full-scale sine of that frequency reads 1.
inline double ToneAmplitude(const std::vector<float>& x, double hz, int rate) {
  const double w = 2 * M_PI * hz / rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float v : x) {
    const double s0 = v + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(x.size());
}

}  // namespace murkel::audiotest
