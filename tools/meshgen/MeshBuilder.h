#pragma once
// Building furniture from parts: bevelled boxes, lathes (turned legs, bowls, wheels) and
// extrusions (a side profile pushed through a depth). Every part is a closed solid wound so that
// cross(b - a, c - a) points out of it, with normals, texture coordinates in metres along its
// faces and a set of lightmap charts: each vertex knows its chart and its place on it in metres,
// so that the charts can be packed into one lightmap square later (LightmapCharts.h).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace murkel::meshgen {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv0;      // texture coordinates: metres along the face
  std::vector<Vec2> chartUV;  // where the vertex lies on its lightmap chart, metres
  std::vector<int> chart;     // the vertex's lightmap chart
  std::vector<uint32_t> indices;
  int chartCount = 0;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Adds `other` moved by `transform` (normals by its inverse transpose); its charts stay its own.
  void Append(const MeshData& other, const Mat4& transform);
};

// A box from `lo` to `hi` with its edges and corners cut at 45 degrees by `bevel` metres (clamped
// to a third of its smallest side; 0 gives a plain box).
MeshData BevelBox(Vec3 lo, Vec3 hi, float bevel);

// A solid of revolution about +Y: `profile` is (radius, height) from the bottom to the top,
// starting and ending on the axis (radius 0) for a closed solid. One chart, unrolled.
MeshData Lathe(const std::vector<Vec2>& profile, int segments);
// A cylinder standing on the origin, its rims rounded by `bevel`.
MeshData Cylinder(float radius, float height, int segments, float bevel);

// A simple polygon in the XY plane (counter-clockwise seen from +Z) pushed from z0 to z1.
MeshData Extrude(const std::vector<Vec2>& polygon, float z0, float z1);

// Helpers for placing parts.
Mat4 Translate(Vec3 t);
Mat4 RotateX(float degrees);
Mat4 RotateY(float degrees);
Mat4 RotateZ(float degrees);

}  // namespace murkel::meshgen
