#pragma once
// The six planes of a camera's view volume, and the box test the visibility pass and the GPU
// renderer both cull with.
#include "platform/core/Math.h"
#include "platform/core/Bounds.h"

namespace murkel {

struct Plane {
  Vec3 normal{0, 1, 0};  // points into the volume
  float distance = 0;    // dot(normal, p) + distance >= 0 inside
  float SignedDistance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
};

struct Frustum {
  Plane planes[6];  // left, right, bottom, top, near, far

  // The planes of a view-projection matrix whose clip space is OpenGL's (-w <= x, y, z <= w).
  static Frustum FromMatrix(const Mat4& viewProjection);

  // False only when the box lies wholly outside one plane (a box that straddles corners outside
  // two planes counts as visible, as in every engine that culls this way).
  bool Intersects(const Bounds& b) const {
    for (const Plane& p : planes) {
      float r = b.extents.x * std::abs(p.normal.x) + b.extents.y * std::abs(p.normal.y) +
                b.extents.z * std::abs(p.normal.z);
      if (p.SignedDistance(b.center) + r < 0) return false;
    }
    return true;
  }
  bool Contains(const Vec3& point) const {
    for (const Plane& p : planes)
      if (p.SignedDistance(point) < 0) return false;
    return true;
  }
};

}  // namespace murkel
