/*
 * Blends whole environments and eases the current one towards a target. Update either snaps or
 * moves current_ part of the way with Lerp, then uses Near to decide when to settle on the target
 * exactly. Both treat switched-off fog as density 0, whatever fogDensity holds.
 */
#include "platform/render/RenderEnvironment.h"

#include <algorithm>
#include <cmath>

namespace murkel {

namespace {
float Mix(float a, float b, float t) { return a + (b - a) * t; }
// Alpha is left out of the comparison.
bool Close(const Color& a, const Color& b, float e) {
  return std::abs(a.r - b.r) <= e && std::abs(a.g - b.g) <= e && std::abs(a.b - b.b) <= e;
}
}  // namespace

RenderEnvironment RenderEnvironment::Lerp(const RenderEnvironment& a, const RenderEnvironment& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  RenderEnvironment out;
  out.clearColor = Color::Lerp(a.clearColor, b.clearColor, t);
  out.ambient = Color::Lerp(a.ambient, b.ambient, t);
  out.fogColor = Color::Lerp(a.fogColor, b.fogColor, t);
  out.fog = a.fog || b.fog;
  // From no fog to density 0.11, halfway gives 0.055, so fog grows in from nothing.
  out.fogDensity = Mix(a.fog ? a.fogDensity : 0.f, b.fog ? b.fogDensity : 0.f, t);
  out.exposure = Mix(a.exposure, b.exposure, t);
  out.tint = Color::Lerp(a.tint, b.tint, t);
  out.sky = Mix(a.sky, b.sky, t);
  out.vignette = Mix(a.vignette, b.vignette, t);
  out.grain = Mix(a.grain, b.grain, t);
  return out;
}

bool RenderEnvironment::Near(const RenderEnvironment& a, const RenderEnvironment& b, float e) {
  const float da = a.fog ? a.fogDensity : 0.f, db = b.fog ? b.fogDensity : 0.f;
  return Close(a.clearColor, b.clearColor, e) && Close(a.ambient, b.ambient, e) && Close(a.fogColor, b.fogColor, e) &&
         Close(a.tint, b.tint, e) && std::abs(da - db) <= e && std::abs(a.exposure - b.exposure) <= e &&
         std::abs(a.sky - b.sky) <= e && std::abs(a.vignette - b.vignette) <= e && std::abs(a.grain - b.grain) <= e;
}

void EnvironmentBlend::Snap(const RenderEnvironment& target) {
  current_ = target;
  started_ = true;
}

void EnvironmentBlend::Update(const RenderEnvironment& target, const Vec3& eye, float deltaTime) {
  // The first update has no earlier eye position to measure from, so it snaps through started_
  // instead.
  const bool jumped = started_ && glm::distance(eye, lastEye_) > snapDistance;
  lastEye_ = eye;
  if (!started_ || jumped || easeSeconds <= 0) {
    Snap(target);
    return;
  }
  // Exponential ease: the same share of the way per second at any frame rate.
  const float t = 1.f - std::exp(-std::max(deltaTime, 0.f) / easeSeconds);
  current_ = RenderEnvironment::Lerp(current_, target, t);
  // Lerp leaves fog on while either side has it, so only this copy switches it off after easing
  // into a place without fog.
  if (RenderEnvironment::Near(current_, target, 1e-4f)) current_ = target;
}

}  // namespace murkel
