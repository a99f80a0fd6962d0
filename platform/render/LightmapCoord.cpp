/*
 * Turns a world point on a lightmapped mesh into a lightmap coordinate. The point is moved into
 * mesh space and compared with the closest point of one triangle after another; the barycentric
 * weights on the nearest triangle then blend the lightmap coordinates of its three corners. The
 * object variant looks up the renderer and adds its lightmap index. Outputs are written only on
 * success, so a caller's values survive a false return.
 */
#include "platform/render/LightmapCoord.h"

#include <limits>

#include "platform/core/GameObject.h"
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

bool LightmapCoordAt(const MeshRenderer& renderer, const Vec3& worldPoint, Vec2& uv) {
  const Mesh* mesh = renderer.mesh.get();
  if (!mesh) return false;
  const std::vector<Vec2>& uvs = mesh->lightmapUVs();
  if (uvs.size() != mesh->vertices.size() || mesh->indices.size() < 3) return false;
  // Work in the mesh's own space: one inverse transform instead of one per vertex.
  Vec3 p = renderer.transform().InverseTransformPoint(worldPoint);
  float best = std::numeric_limits<float>::max();
  Vec2 found{0};
  for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
    uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
    const Vec3 &a = mesh->vertices[i0], &b = mesh->vertices[i1], &c = mesh->vertices[i2];
    Vec3 w = ClosestPointBarycentric(p, a, b, c);
    float d = glm::length2(a * w.x + b * w.y + c * w.z - p);
    // Strictly less, so at equal distances the earlier triangle wins.
    if (d < best) {
      best = d;
      found = uvs[i0] * w.x + uvs[i1] * w.y + uvs[i2] * w.z;
    }
  }
  const Vec4& so = renderer.lightmapScaleOffset;
  // Scale comes before offset: 0.5 with scale 0.5 and offset 0.25 gives 0.5.
  uv = {found.x * so.x + so.z, found.y * so.y + so.w};
  return true;
}

bool LightmapCoordAtObject(const GameObject& object, const Vec3& worldPoint, int& lightmapIndex, Vec2& uv) {
  const MeshRenderer* r = object.GetComponent<MeshRenderer>();
  if (!r || !LightmapCoordAt(*r, worldPoint, uv)) return false;
  lightmapIndex = r->lightmapIndex;
  return true;
}

}  // namespace murkel
