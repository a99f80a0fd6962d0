/*
 * Converts between quaternions, direction vectors and angles in degrees.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace murkel::math {

// fmod keeps the sign, so -30 becomes 330; a tiny negative value rounds to exactly 360 in the
// addition and is then brought to 0.
static float Wrap360(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f) d -= 360.f;
  return d;
}

Vec3 EulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of y * x * z; pitch comes from the forward vector's height.
  glm::mat3 m = glm::mat3_cast(q);
  Vec3 f = m[2];  // forward column
  Vec3 u = m[1];
  Vec3 r = m[0];
  float pitch = std::asin(Clamp(-f.y, -1.f, 1.f));
  float yaw, roll;
  // Near straight up or down the arguments of both atan2 calls vanish; roll then becomes 0 and yaw
  // takes the whole turn.
  if (std::abs(f.y) < 0.9999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::length2(forwardIn) < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forwardIn);
  Vec3 r = glm::cross(upIn, f);
  // Forward is parallel to up. With the default up, -Z stands in, or +Z when looking down, which
  // keeps right at +X.
  if (glm::length2(r) < 1e-12f) r = glm::cross(Vec3(0, 0, -1) * (f.y > 0 ? 1.f : -1.f), f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float a, float b) {
  // From 350 to 10, fmod gives -340 and the result is 20.
  float d = std::fmod(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

}  // namespace murkel::math
