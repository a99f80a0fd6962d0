#pragma once
// An axis-aligned box in world space: what a collider covers, a renderer's bounds, what cameras
// cull and what the navigation mesh is baked from.
#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace murkel {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size on each axis

  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  static Bounds FromCenterSize(const Vec3& c, const Vec3& size) { return {c, size * 0.5f}; }

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
  // The box that holds this one after the affine transform `m` (centre and extents through the
  // absolute matrix: exact for the transformed box's corners, with no per-corner loop).
  Bounds Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center, 1.f));
    Vec3 e;
    for (int i = 0; i < 3; ++i)
      e[i] = std::abs(m[0][i]) * extents.x + std::abs(m[1][i]) * extents.y + std::abs(m[2][i]) * extents.z;
    return {c, e};
  }
};

}  // namespace murkel
