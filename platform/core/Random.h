#pragma once
// The engine's one random generator (xoshiro128**): the same seed gives the same draws on every
// machine, so a seeded headless run is reproducible to the bit.
#include <cstdint>

namespace murkel {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // An integer in [min, max); min when the range is empty.
  int Range(int min, int max);
  // A float in [min, max], both bounds included.
  float Range(float min, float max);
  // A float in [0, 1].
  float Value() { return Range(0.f, 1.f); }
  // The generator's whole state, for replay checks that compare runs.
  const uint32_t* state() const { return s_; }

 private:
  uint32_t s_[4];
};

}  // namespace murkel
