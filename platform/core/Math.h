#pragma once
// Math types shared by the engine and the game. Convention: +X right, +Y up, +Z forward
// (left-handed, as level designers think of it); a positive yaw turns right, a positive pitch
// looks down. Angles in the game are degrees unless a name says otherwise.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

namespace murkel {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

namespace math {
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};

// Euler angles in degrees, applied Z, then X, then Y (roll, pitch, yaw).
inline Quat Euler(const Vec3& deg) {
  Quat y = glm::angleAxis(deg.y * kDeg2Rad, kUp);
  Quat x = glm::angleAxis(deg.x * kDeg2Rad, kRight);
  Quat z = glm::angleAxis(deg.z * kDeg2Rad, kForward);
  return y * x * z;
}
// Inverse of Euler; each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::abs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Signed smallest difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
}  // namespace math
}  // namespace murkel
