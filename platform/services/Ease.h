#pragma once
// Easing curves: progress in [0, 1] in, eased progress out (0 at 0, 1 at 1; the back curves
// overshoot on the way).
#include <optional>
#include <string_view>

namespace murkel {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack
};

float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);
// "OutQuad", "InOutSine" ...; nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace murkel
