#include "bot/BotSteering.h"

#include <algorithm>
#include <cmath>

namespace murkel::bot_steering {

namespace {
constexpr float kDegrees = 57.2957795f;
}

float HeadingOf(const Vec3& direction) { return std::atan2(direction.x, direction.z) * kDegrees; }

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d <= -180.f) d += 360.f;
  if (d > 180.f) d -= 360.f;
  return d;
}

float PitchTo(const Vec3& eye, const Vec3& target) {
  const Vec3 d = target - eye;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return -std::atan2(d.y, std::max(flat, 1e-4f)) * kDegrees;
}

Vec2 MoveAxes(const Vec3& forward, const Vec3& right, const Vec3& direction) {
  Vec3 d(direction.x, 0, direction.z);
  const float length = glm::length(d);
  if (length < 1e-4f) return Vec2(0);
  d /= length;
  const Vec3 f = glm::normalize(Vec3(forward.x, 0, forward.z) + Vec3(1e-6f, 0, 0));
  const Vec3 r = glm::normalize(Vec3(right.x, 0, right.z) + Vec3(1e-6f, 0, 0));
  Vec2 axes(glm::dot(d, r), glm::dot(d, f));
  // A stick held to its edge: the larger axis at full speed, the direction kept.
  const float largest = std::max(std::abs(axes.x), std::abs(axes.y));
  return largest > 1e-4f ? axes / largest : Vec2(0);
}

Vec2 LookAxes(float yaw, float pitch, float targetYaw, float targetPitch, float degreesPerUnit, float maxDegrees) {
  if (degreesPerUnit <= 0) return Vec2(0);
  const float turn = std::clamp(WrapDegrees(targetYaw - yaw), -maxDegrees, maxDegrees);
  const float tilt = std::clamp(targetPitch - pitch, -maxDegrees, maxDegrees);
  // Mouse Y up raises the view, so looking further down is a negative Mouse Y.
  return Vec2(turn / degreesPerUnit, -tilt / degreesPerUnit);
}

}  // namespace murkel::bot_steering
