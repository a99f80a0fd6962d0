#include "platform/render/LightmapCoord.h"

#include <algorithm>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MergedMeshPart.h"
#include "platform/render/Renderer.h"

namespace murkel {

Vec3 ClosestPointBarycentric(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Voronoi regions of the triangle (vertices, then edges, then the face).
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return {1, 0, 0};
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return {0, 1, 0};
  // vc, and vb and va below, are the unscaled weights of c, b and a. Zero or less means the point
  // lies on or beyond the edge opposite that corner.
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    // d1 - d3 is the squared length of ab, so v is the fraction of the way to b: with ab 2 long
    // and the point 0.5 along it, 1 / (1 + 3) = 0.25.
    float v = d1 / (d1 - d3);
    return {1 - v, v, 0};
  }
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return {0, 0, 1};
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    float w = d2 / (d2 - d6);
    return {1 - w, 0, w};
  }
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return {0, 1 - w, w};
  }
  float denom = va + vb + vc;
  if (denom == 0) return {1, 0, 0};  // degenerate triangle
  float v = vb / denom, w = vc / denom;
  return {1 - v - w, v, w};
}

namespace {
// The triangle of `mesh` nearest to the mesh-space point `p`, its barycentric weights and squared
// distance. Triangles farther than `within` are passed over by their bounding boxes first, so
// that a point on a big merged mesh costs a few comparisons per triangle.
struct Nearest {
  size_t triangle = 0;
  Vec3 weights{1, 0, 0};
  float distance2 = std::numeric_limits<float>::max();
};
Nearest NearestTriangle(const Mesh& mesh, const Vec3& p, size_t first, size_t count, float within) {
  Nearest best;
  for (size_t t = first * 3; t < (first + count) * 3; t += 3) {
    const Vec3 &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
               &c = mesh.vertices[mesh.indices[t + 2]];
    Vec3 lo = glm::min(a, glm::min(b, c)) - Vec3(within), hi = glm::max(a, glm::max(b, c)) + Vec3(within);
    if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z) continue;
    Vec3 w = ClosestPointBarycentric(p, a, b, c);
    float d = glm::length2(a * w.x + b * w.y + c * w.z - p);
    if (d < best.distance2) best = {t, w, d};
  }
  return best;
}
// A ray hit lies on the surface it reports; farther than this, every triangle is searched.
constexpr float kOnSurface = 0.05f;
}  // namespace

namespace {
// The lightmap coordinate at the point of `n` on `renderer`'s mesh, placed in its lightmap.
Vec2 CoordOf(const MeshRenderer& renderer, const Nearest& n) {
  const Mesh& mesh = *renderer.mesh.get();
  const std::vector<Vec2>& uvs = mesh.lightmapUVs();
  uint32_t i0 = mesh.indices[n.triangle], i1 = mesh.indices[n.triangle + 1], i2 = mesh.indices[n.triangle + 2];
  Vec2 found = uvs[i0] * n.weights.x + uvs[i1] * n.weights.y + uvs[i2] * n.weights.z;
  const Vec4& so = renderer.lightmapScaleOffset;
  return {found.x * so.x + so.z, found.y * so.y + so.w};
}

// Where the renderer's triangles [first, first + count) come nearest the world point; false when
// the renderer has no mesh with lightmap coordinates or no such triangles.
bool NearestOn(const MeshRenderer& renderer, const Vec3& worldPoint, int firstTriangle, int triangleCount,
               float within, Nearest& out) {
  const Mesh* mesh = renderer.mesh.get();
  if (!mesh) return false;
  if (mesh->lightmapUVs().size() != mesh->vertices.size() || mesh->indices.size() < 3) return false;
  const size_t all = mesh->indices.size() / 3;
  const size_t first = std::min(static_cast<size_t>(std::max(firstTriangle, 0)), all);
  const size_t count = triangleCount < 0 ? all - first : std::min(static_cast<size_t>(triangleCount), all - first);
  if (count == 0) return false;
  // Work in the mesh's own space: one inverse transform instead of one per vertex.
  out = NearestTriangle(*mesh, renderer.transform().InverseTransformPoint(worldPoint), first, count, within);
  return out.distance2 < std::numeric_limits<float>::max();
}
}  // namespace

bool LightmapCoordAt(const MeshRenderer& renderer, const Vec3& worldPoint, Vec2& uv) {
  return LightmapCoordAt(renderer, worldPoint, 0, -1, uv);
}

bool LightmapCoordAt(const MeshRenderer& renderer, const Vec3& worldPoint, int firstTriangle, int triangleCount,
                     Vec2& uv) {
  Nearest n;
  if (!NearestOn(renderer, worldPoint, firstTriangle, triangleCount, kOnSurface, n) &&
      !NearestOn(renderer, worldPoint, firstTriangle, triangleCount, std::numeric_limits<float>::max(), n))
    return false;
  uv = CoordOf(renderer, n);
  return true;
}

bool LightmapCoordAtObject(const GameObject& object, const Vec3& worldPoint, int& lightmapIndex, Vec2& uv) {
  if (const MeshRenderer* r = object.GetComponent<MeshRenderer>()) {
    if (!LightmapCoordAt(*r, worldPoint, uv)) return false;
    lightmapIndex = r->lightmapIndex;
    return true;
  }
  // Drawn merged with its neighbours: the part of the merged mesh nearest the point (a piece of
  // furniture may have a part in each of two materials). A hit lies on the surface, so the parts
  // are searched near it first.
  const MeshRenderer* best = nullptr;
  Nearest bestPoint;
  for (float within : {kOnSurface, std::numeric_limits<float>::max()}) {
    for (const MergedMeshPart* part : object.GetComponents<MergedMeshPart>()) {
      const MeshRenderer* r = part->renderer();
      Nearest n;
      if (r && NearestOn(*r, worldPoint, part->firstTriangle, part->triangleCount, within, n) &&
          n.distance2 < bestPoint.distance2)
        best = r, bestPoint = n;
    }
    if (best) break;
  }
  if (!best) return false;
  uv = CoordOf(*best, bestPoint);
  lightmapIndex = best->lightmapIndex;
  return true;
}

}  // namespace murkel
