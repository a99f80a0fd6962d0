#pragma once
// Small building blocks for making sounds from nothing: a seeded generator, filters, envelopes,
// oscillators and plucked strings. Everything is mono float at one sample rate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundsynth {

inline constexpr int kRate = 22050;
inline constexpr float kPi = 3.14159265358979f;
using Buffer = std::vector<float>;

inline size_t Frames(float seconds) { return static_cast<size_t>(std::max(0.f, seconds) * kRate); }
inline float TimeAt(size_t i) { return static_cast<float>(i) / kRate; }

// splitmix64: the same seed gives the same sound on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  float Signed() { return Range(-1.f, 1.f); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Uniform() * static_cast<float>(hi - lo)); }  // [lo, hi)

 private:
  uint64_t state_;
};

// RBJ biquads.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  float operator()(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  static Biquad Make(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static float W(float hz) { return 2 * kPi * std::clamp(hz, 10.f, kRate * 0.45f) / kRate; }
  static Biquad LowPass(float hz, float q = 0.707f) {
    const float w = W(hz), c = std::cos(w), a = std::sin(w) / (2 * q);
    return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
  }
  static Biquad HighPass(float hz, float q = 0.707f) {
    const float w = W(hz), c = std::cos(w), a = std::sin(w) / (2 * q);
    return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
  }
  // Unity gain at the centre frequency.
  static Biquad BandPass(float hz, float q) {
    const float w = W(hz), c = std::cos(w), a = std::sin(w) / (2 * q);
    return Make(a, 0, -a, 1 + a, -2 * c, 1 - a);
  }
};

inline void Filter(Buffer& b, Biquad f) {
  for (float& x : b) x = f(x);
}

inline Buffer Noise(float seconds, Rng& rng) {
  Buffer b(Frames(seconds));
  for (float& x : b) x = rng.Signed();
  return b;
}

// Darker than white: the sum of a few octave-spaced held random values.
inline Buffer PinkishNoise(float seconds, Rng& rng) {
  Buffer b(Frames(seconds));
  float rows[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < b.size(); ++i) {
    for (int r = 0; r < 6; ++r)
      if ((i & ((1u << r) - 1)) == 0) rows[r] = rng.Signed();
    float s = 0;
    for (float v : rows) s += v;
    b[i] = s / 6 + 0.3f * rng.Signed();
  }
  return b;
}

// Linear attack, then exponential decay with time constant `decay`.
inline float AttackDecay(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

inline void Envelope(Buffer& b, float attack, float decay, float delay = 0) {
  for (size_t i = 0; i < b.size(); ++i) b[i] *= AttackDecay(TimeAt(i) - delay, attack, decay);
}

// Adds `src` × gain into `dst` at `at` seconds, growing `dst` as needed.
inline void Mix(Buffer& dst, const Buffer& src, float at = 0, float gain = 1) {
  const size_t offset = Frames(at);
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.f);
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

// A decaying sine: one vibration mode of a struck body.
inline Buffer Mode(float hz, float decay, float seconds, float phase = 0) {
  Buffer b(Frames(seconds));
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeAt(i);
    b[i] = std::sin(2 * kPi * hz * t + phase) * std::exp(-t / decay);
  }
  return b;
}

// An oscillator whose frequency follows `hz(t)`; shape: 0 sine, 1 saw, 2 square.
template <class F>
Buffer Sweep(float seconds, F hz, int shape = 0) {
  Buffer b(Frames(seconds));
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    phase += hz(TimeAt(i)) / kRate;
    phase -= std::floor(phase);
    const float p = static_cast<float>(phase);
    b[i] = shape == 0 ? std::sin(2 * kPi * p) : shape == 1 ? 2 * p - 1 : (p < 0.5f ? 1.f : -1.f);
  }
  return b;
}

// Karplus-Strong plucked string; `damping` near 1 rings longer, `brightness` in (0, 1].
inline Buffer Pluck(float hz, float seconds, Rng& rng, float damping = 0.996f, float brightness = 0.7f) {
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
  Buffer line(period);
  float lp = 0;
  for (float& x : line) {  // a softened burst of noise excites the string
    lp += brightness * (rng.Signed() - lp);
    x = lp;
  }
  Buffer b(Frames(seconds));
  size_t at = 0;
  float previous = 0;
  for (float& y : b) {
    const float current = line[at];
    const float next = damping * (0.5f * (current + previous));
    previous = current;
    line[at] = next;
    y = current;
    at = (at + 1) % period;
  }
  return b;
}

inline void Gain(Buffer& b, float g) {
  for (float& x : b) x *= g;
}

inline float PeakOf(const Buffer& b) {
  float p = 0;
  for (float x : b) p = std::max(p, std::abs(x));
  return p;
}

inline void Normalize(Buffer& b, float peak) {
  const float p = PeakOf(b);
  if (p > 0) Gain(b, peak / p);
}

// Short fades so that no sound starts or ends with a click.
inline void Fades(Buffer& b, float in = 0.002f, float out = 0.01f) {
  const size_t n = b.size(), fi = std::min(n, Frames(in)), fo = std::min(n, Frames(out));
  for (size_t i = 0; i < fi; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(fi);
  for (size_t i = 0; i < fo; ++i) b[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

// Makes a sound loop without a seam: its last `overlap` seconds are faded into its start.
inline void MakeLoop(Buffer& b, float overlap) {
  const size_t o = std::min(b.size() / 2, Frames(overlap));
  const size_t n = b.size() - o;
  for (size_t i = 0; i < o; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(o);
    b[i] = b[i] * std::sqrt(t) + b[n + i] * std::sqrt(1 - t);
  }
  b.resize(n);
}

// Soft saturation, for growls and engines.
inline void Drive(Buffer& b, float amount) {
  for (float& x : b) x = std::tanh(x * amount) / std::tanh(amount);
}

}  // namespace soundsynth
