#pragma once
// The triangle soup the navigation mesh is baked from: static level geometry in world space.
#include <vector>

#include "platform/core/Math.h"

namespace murkel {

struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle; winding does not matter

  size_t triangleCount() const { return indices.size() / 3; }
  // Appends the 12 triangles of a box of full `size` centred on `center`, turned by `rotation`.
  void AddBox(const Vec3& center, const Vec3& size, const Quat& rotation = Quat{1, 0, 0, 0});
  void Append(const NavGeometry& other);
};

}  // namespace murkel
