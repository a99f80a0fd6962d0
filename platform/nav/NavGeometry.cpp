/*
 * Builds a triangle list by appending to shared vertex and index arrays, shifting new indices past
 * the vertices already there.
 */
#include "platform/nav/NavGeometry.h"

namespace murkel {

void NavGeometry::AddBox(const Vec3& center, const Vec3& size, const Quat& rotation) {
  const int base = static_cast<int>(vertices.size());
  const Vec3 h = size * 0.5f;
  // Bits 0, 1 and 2 of i choose the +x, +y and +z side, so corner 5 is (+h.x, -h.y, +h.z); the
  // face table relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(center + rotation * corner);
  }
  // Two triangles per face, corners indexed by their (x, y, z) sign bits.
  static const int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
    indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
  }
}

void NavGeometry::Append(const NavGeometry& other) {
  // Must be taken before the insert, or the copied indices would point too far.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  indices.reserve(indices.size() + other.indices.size());
  for (int i : other.indices) indices.push_back(base + i);
}

}  // namespace murkel
