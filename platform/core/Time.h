#pragma once
#include <cstdint>

namespace murkel {

// Frame timing, read by components as engine().time. During fixed steps `deltaTime` reads the
// fixed step, so code that runs in either place measures time the same way.
struct Time {
  float deltaTime = 0;           // scaled, capped frame time (fixedDeltaTime inside fixed steps)
  float unscaledDeltaTime = 0;   // real frame time
  float fixedDeltaTime = 0.02f;  // the physics step
  float timeScale = 1;
  float maximumDeltaTime = 1.f / 3.f;
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace murkel
