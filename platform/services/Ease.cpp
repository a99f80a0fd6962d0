/*
 * Maps linear progress to eased progress with one formula per curve, and converts curves to and
 * from their names.
 */
#include "platform/services/Ease.h"

#include <array>
#include <cmath>

namespace murkel {

namespace {
constexpr float kPi = 3.14159265358979f;
// The usual overshoot of the back curves (about 10 % past the end).
constexpr float kBack = 1.70158f;

// Has to keep the order of the Ease enum: EaseName and ParseEase cast between index and value.
constexpr std::array<std::string_view, 12> kNames = {
    "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
    "InSine", "OutSine", "InOutSine", "InBack", "OutBack"};
}  // namespace

// Clamping first gives exact ends and keeps the formulas inside 0 to 1.
float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // Two halves that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
    // Goes below zero first: t = 0.5 gives 0.25 * (1.35 - 1.70), about -0.09. OutBack mirrors it,
    // with about 1.09.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
  }
  return t;
}

std::string_view EaseName(Ease ease) { return kNames[static_cast<size_t>(ease)]; }

std::optional<Ease> ParseEase(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace murkel
