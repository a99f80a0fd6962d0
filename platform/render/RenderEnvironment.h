#pragma once
// The look of a place at night: the fog that swallows the far walls, the faint ambient where no
// lamp shines, the colour grade (tint, exposure), whether the night sky shows, and how much the
// picture is darkened at its corners and grained. The renderer draws the main camera's view with
// the world's current environment; zones (EnvironmentZone) change it from place to place.
#include "platform/core/Math.h"

namespace murkel {

struct RenderEnvironment {
  Color clearColor{0.01f, 0.012f, 0.018f, 1};
  Color ambient{0.05f, 0.055f, 0.07f, 1};
  Color fogColor{0.015f, 0.018f, 0.025f, 1};
  float fogDensity = 0.11f;  // exponential squared, per metre
  bool fog = true;
  float exposure = 1.f;
  Color tint{1, 1, 1, 1};  // multiplies the finished picture
  float sky = 1.f;         // 1: the night sky behind everything; 0: only the clear colour
  float vignette = 0.35f;  // darkening at the corners, 0 to 1 (quality levels may leave it out)
  float grain = 0.035f;    // film grain's strength, 0 to about 0.2 (likewise)

  // Part of the way from `a` to `b`: colours and amounts in proportion, fog on while either has it
  // (an environment without fog counts as one of density 0).
  static RenderEnvironment Lerp(const RenderEnvironment& a, const RenderEnvironment& b, float t);
  // Whether two environments look the same to within `epsilon` on every amount.
  static bool Near(const RenderEnvironment& a, const RenderEnvironment& b, float epsilon);
};

// The environment the camera sees, eased towards the one of the place it is in, so that walking
// out of the door thickens the fog over a moment instead of at one step. A jump further than
// `snapDistance` (a transfer behind a black screen) takes the new look at once.
class EnvironmentBlend {
 public:
  float easeSeconds = 0.8f;   // time constant of the ease
  float snapDistance = 12.f;  // metres in one update

  // Moves the current look towards `target` for `deltaTime` seconds of camera at `eye`.
  void Update(const RenderEnvironment& target, const Vec3& eye, float deltaTime);
  void Snap(const RenderEnvironment& target);
  const RenderEnvironment& current() const { return current_; }

 private:
  RenderEnvironment current_;
  Vec3 lastEye_{0};
  bool started_ = false;
};

}  // namespace murkel
