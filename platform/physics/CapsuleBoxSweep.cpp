#include "platform/physics/CapsuleBoxSweep.h"

#include <algorithm>
#include <cmath>

namespace murkel {

namespace {

constexpr float kNoHit = 2.f;  // any fraction past the end of the motion

// The earliest t in [0, 1] at which a + t d comes within r of the point c.
float PointToSphere(const Vec3& a, const Vec3& d, const Vec3& c, float r) {
  const Vec3 m = a - c;
  const float b = glm::dot(m, d), k = glm::dot(m, m) - r * r;
  if (k <= 0) return 0;
  if (b >= 0) return kNoHit;  // outside and moving away
  const float dd = glm::dot(d, d);
  const float disc = b * b - dd * k;
  if (disc < 0) return kNoHit;
  const float t = (-b - std::sqrt(disc)) / dd;
  return t <= 1 ? std::max(t, 0.f) : kNoHit;
}

// The earliest t at which a + t d comes within r of the segment p-q (a point outside that reach
// at t = 0).
float PointToCapsule(const Vec3& a, const Vec3& d, const Vec3& p, const Vec3& q, float r) {
  float best = std::min(PointToSphere(a, d, p, r), PointToSphere(a, d, q, r));
  const Vec3 w = q - p;
  const float ww = glm::dot(w, w);
  if (ww < 1e-12f) return best;
  const Vec3 m = a - p;
  const Vec3 mPerp = m - w * (glm::dot(m, w) / ww);
  const Vec3 dPerp = d - w * (glm::dot(d, w) / ww);
  const float A = glm::dot(dPerp, dPerp), B = glm::dot(mPerp, dPerp), C = glm::dot(mPerp, mPerp) - r * r;
  // Already within the endless cylinder: only the caps can be met first (done above).
  if (C <= 0 || A < 1e-12f) return best;
  const float disc = B * B - A * C;
  if (disc < 0) return best;
  const float t = (-B - std::sqrt(disc)) / A;
  if (t < 0 || t > 1) return best;
  const float s = (glm::dot(m, w) + t * glm::dot(d, w)) / ww;
  return s >= 0 && s <= 1 ? std::min(best, t) : best;
}

}  // namespace

bool IsUpright(const Quat& rotation) { return std::abs((rotation * Vec3(0, 1, 0)).y) > 1 - 1e-6f; }

bool SweepUprightCapsuleAgainstBox(const Vec3& from, const Vec3& to, float radius, float halfSegment,
                                   const Vec3& boxCenter, const Quat& boxRotation, const Vec3& half,
                                   CapsuleBoxContact& out) {
  // In the box's frame the capsule stands along y, so it meets the box exactly when its centre
  // comes within `radius` of the box made taller by the half segment.
  const Quat toBox = glm::conjugate(boxRotation);
  const Vec3 a = toBox * (from - boxCenter);
  const Vec3 d = toBox * (to - from);
  const Vec3 e(half.x, half.y + halfSegment, half.z);
  auto outside = [&](const Vec3& c) { return glm::length(c - glm::clamp(c, -e, e)); };

  float t = 0;
  if (outside(a) > radius) {
    // Where the centre enters the box grown by the radius on every side.
    const Vec3 grown = e + Vec3(radius);
    float tMin = 0, tMax = 1;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-12f) {
        if (a[i] < -grown[i] || a[i] > grown[i]) return false;
        continue;
      }
      float t1 = (-grown[i] - a[i]) / d[i], t2 = (grown[i] - a[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    // Past a face the grown box is the rounded one; past an edge or a corner the rounding is a
    // capsule along the edge (the corner's three edges for a corner).
    const Vec3 entry = a + d * tMin;
    int below = 0, above = 0;
    for (int i = 0; i < 3; ++i) {
      if (entry[i] < -e[i]) below |= 1 << i;
      if (entry[i] > e[i]) above |= 1 << i;
    }
    const int outsideAxes = below | above;
    const int count = (outsideAxes & 1) + ((outsideAxes >> 1) & 1) + ((outsideAxes >> 2) & 1);
    auto corner = [&](int positive) {
      return Vec3(positive & 1 ? e.x : -e.x, positive & 2 ? e.y : -e.y, positive & 4 ? e.z : -e.z);
    };
    if (count <= 1) {
      t = tMin;
    } else if (count == 2) {
      const int along = 7 & ~outsideAxes;
      t = PointToCapsule(a, d, corner(above), corner(above | along), radius);
    } else {
      t = kNoHit;
      for (int axis : {1, 2, 4}) t = std::min(t, PointToCapsule(a, d, corner(above), corner(above ^ axis), radius));
    }
    if (t > 1) return false;
  }

  const Vec3 c = a + d * t;
  const Vec3 nearest = glm::clamp(c, -e, e);
  Vec3 n = c - nearest;
  const float length = glm::length(n);
  if (length > 1e-6f) {
    n /= length;
  } else {
    // The centre is inside: out through the nearest face.
    const Vec3 depth = e - glm::abs(c);
    const int i = depth.x <= depth.y && depth.x <= depth.z ? 0 : (depth.y <= depth.z ? 1 : 2);
    n = Vec3(0);
    n[i] = c[i] >= 0 ? 1.f : -1.f;
  }
  const Vec3 onBox(nearest.x, std::clamp(nearest.y, -half.y, half.y), nearest.z);
  out.fraction = t;
  out.normal = boxRotation * n;
  out.point = boxCenter + boxRotation * onBox;
  return true;
}

}  // namespace murkel
