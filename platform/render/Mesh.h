#pragma once
// Triangle meshes: what renderers draw and cull, what lightmap coordinates are read from, and the
// blend shapes that skinned meshes deform with.
//
// Mesh files (content/meshes/*.json) are JSON:
//   { "vertices": [[x, y, z], ...],          required
//     "normals":  [[x, y, z], ...],          optional, one per vertex
//     "uv0":      [[u, v], ...],             optional, one per vertex (texture coordinates)
//     "uv1":      [[u, v], ...],             optional, one per vertex (lightmap coordinates)
//     "colors":   [[r, g, b, glow], ...],    optional, one per vertex: the albedo is multiplied by
//                                            r, g, b, and the vertex shines with its own colour
//                                            times glow (0 for none: a figure's eyes glow)
//     "indices":  [i0, i1, i2, ...],         required, three per triangle
//     "blendShapes": [ { "name": "mouth", "deltas": [[dx, dy, dz], ...] } ] }   optional
// A blend shape that moves only a few vertices may list them: { "name": "eye", "vertices": [i, ...],
// "deltas": [[dx, dy, dz], ...] } holds one delta per listed vertex; every other vertex stays.
// A path "builtin/<shape>" names a generated mesh instead of a file: box, quad, plane, cylinder,
// capsule, sphere (see Primitive below).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Bounds.h"

namespace murkel {

struct BlendShape {
  std::string name;
  std::vector<Vec3> deltaVertices;  // one per vertex, added at full weight (100)
  std::vector<Vec3> deltaNormals;   // empty, or one per vertex
  // The vertices a file's shape moves, when it moves only some (a face's shapes on a whole body):
  // deforming then visits only these. Empty: every vertex.
  std::vector<uint32_t> movedVertices;
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv0;
  std::vector<Vec2> uv1;  // lightmap coordinates; meshes without them use uv0
  std::vector<Vec4> colors;  // empty, or one per vertex: rgb tint, a the glow
  std::vector<uint32_t> indices;
  std::vector<BlendShape> blendShapes;

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth normals from the triangles (area-weighted).
  void RecalculateNormals();
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
  int GetBlendShapeIndex(const std::string& shapeName) const;
  // The lightmap coordinates this mesh has: uv1, or uv0 when it has none.
  const std::vector<Vec2>& lightmapUVs() const { return uv1.empty() ? uv0 : uv1; }

  // Checks sizes and index ranges; false with a message that says what is wrong.
  bool Validate(std::string& error) const;

  // Reads a mesh file (format above); nullptr with `error` naming the file and the field.
  static std::shared_ptr<Mesh> LoadFile(const std::string& absolutePath, std::string& error);
  static std::shared_ptr<Mesh> FromJsonText(const std::string& text, const std::string& where, std::string& error);

  // Generated shapes, centred on the origin, with normals, texture coordinates and
  // non-overlapping lightmap coordinates in [0, 1]:
  //   Box: 1 x 1 x 1. Quad: 1 x 1 in the XY plane, facing -Z. Plane: 10 x 10 in the XZ plane,
  //   facing +Y, 10 x 10 cells. Cylinder: height 2, radius 0.5. Capsule: height 2, radius 0.5.
  //   Sphere: radius 0.5.
  enum class Primitive { Box, Quad, Plane, Cylinder, Capsule, Sphere };
  static std::shared_ptr<Mesh> CreatePrimitive(Primitive shape);
  // The builtin name's shape; false when there is no such shape.
  static bool PrimitiveByName(const std::string& shapeName, Primitive& shape);

 private:
  Bounds bounds_;
};

}  // namespace murkel
