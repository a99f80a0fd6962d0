#pragma once
// The glitch effect's own random numbers: an xorshift32 sequence seeded per component, so that
// a glitching label never draws from (or disturbs) the engine's shared generator.
#include <cstdint>

namespace murkel {

class GlitchRandom {
 public:
  // Seeded from an instance identifier; identifier 0x9e3779b9 (as a signed number) gives state 1.
  void Reset(int32_t instanceId) {
    uint32_t x = static_cast<uint32_t>(instanceId) ^ 0x9e3779b9u;
    state = x == 0 ? 1u : x * 747796405u;
  }
  // 0 to 1, both included.
  float Next01() {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (x == 0 || x == 1) x = 1;
    state = x;
    return static_cast<float>(x & 0xFFFFFFu) / 16777215.f;
  }
  float NextRange(float min, float max) {
    float t = Next01();
    if (t > 1) t = 1;
    return (max - min) * t + min;
  }
  float RandomSign() { return Next01() < 0.5f ? -1.f : 1.f; }

  uint32_t state = 1;
};

}  // namespace murkel
