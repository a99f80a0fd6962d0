/*
 * Builds furniture parts as plain triangle lists, with lightmap chart data on every vertex. Each
 * shape works out points, outward normals and flat coordinates in metres, then hands them to
 * AddTriangle, which alone writes a new part's vertex and index arrays. The vertex arrays run in
 * parallel, so entry i of each describes the same vertex, and the same coordinates serve as
 * texture and chart position. Append joins finished parts into one mesh and renumbers their
 * indices and charts. PackLightmapCharts later reads the chart numbers and positions to lay the
 * charts out in one square.
 */
#include "tools/meshgen/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace murkel::meshgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// Adds one triangle, wound so that its face turns the same way as its vertices' normals (every
// part is built from outward normals, so this is outward), unless it has no area.
void AddTriangle(MeshData& m, const Vec3 p[3], const Vec3 n[3], const Vec2 c[3], const Vec2 t[3], int chart) {
  Vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
  // The cross product's length is twice the area. Callers rely on this test: Lathe passes quads
  // that shrink to a triangle on the axis, and their empty half is dropped here.
  if (glm::length(face) < 1e-9f) return;
  // The three normals are summed because the corners of a bevel each carry a different face's
  // normal; their sum points out of the solid.
  bool flip = glm::dot(face, n[0] + n[1] + n[2]) < 0;
  // Vertices are never shared between triangles, so each corner can keep its own normal and chart
  // position where faces or chart seams meet.
  auto base = static_cast<uint32_t>(m.positions.size());
  for (int k = 0; k < 3; ++k) {
    m.positions.push_back(p[k]);
    m.normals.push_back(glm::normalize(n[k]));
    m.uv0.push_back(t[k]);
    m.chartUV.push_back(c[k]);
    m.chart.push_back(chart);
  }
  if (flip)
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
  else
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Ear clipping of a simple polygon (counter-clockwise); indices into `poly`, three per triangle.
std::vector<int> Triangulate(const std::vector<Vec2>& poly) {
  // Each ear cut removes one corner, so a simple polygon of n corners gives n - 2 triangles: an L
  // shape with 6 corners gives three ears and the last three corners, 4 in all. Fewer than three
  // corners give none.
  std::vector<int> left(poly.size()), out;
  for (size_t i = 0; i < poly.size(); ++i) left[i] = static_cast<int>(i);
  auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  size_t guard = 0;
  while (left.size() > 3 && guard++ < poly.size() * poly.size()) {
    bool clipped = false;
    for (size_t i = 0; i < left.size(); ++i) {
      int a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
      if (cross(poly[a], poly[b], poly[c]) <= 1e-9f) continue;  // a reflex corner is no ear
      bool inside = false;
      for (int q : left) {
        if (q == a || q == b || q == c) continue;
        // A corner lying exactly on the ear's border counts as inside too, so no cut runs through
        // another corner.
        if (cross(poly[a], poly[b], poly[q]) >= 0 && cross(poly[b], poly[c], poly[q]) >= 0 &&
            cross(poly[c], poly[a], poly[q]) >= 0)
          inside = true;
      }
      if (inside) continue;
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // With no ear left, as for a convex polygon of four or more corners wound clockwise, the loop
    // ends and only the triangles found so far are returned.
    if (!clipped) break;
  }
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

}  // namespace

void MeshData::Append(const MeshData& o, const Mat4& t) {
  // The inverse transpose keeps normals perpendicular to their faces under uneven scaling. It
  // needs a transform that can be inverted, so no axis may be scaled to zero.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(t)));
  bool mirrored = glm::determinant(glm::mat3(t)) < 0;
  auto base = static_cast<uint32_t>(positions.size());
  for (size_t i = 0; i < o.positions.size(); ++i) {
    positions.push_back(Vec3(t * Vec4(o.positions[i], 1)));
    normals.push_back(glm::normalize(nm * o.normals[i]));
    uv0.push_back(o.uv0[i]);
    chartUV.push_back(o.chartUV[i]);
    // The offset is the chart count before this part, so chartCount may only grow after the loop.
    // A second box appended to a first one gets charts 6 to 11.
    chart.push_back(o.chart[i] + chartCount);
  }
  for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
    uint32_t a = base + o.indices[i], b = base + o.indices[i + 1], c = base + o.indices[i + 2];
    // A mirroring transform turns every triangle inside out; swapping two corners makes it face
    // outward again.
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  chartCount += o.chartCount;
}

MeshData BevelBox(Vec3 lo, Vec3 hi, float bevel) {
  MeshData m;
  m.chartCount = 6;
  const Vec3 c = (lo + hi) * 0.5f, e = glm::abs(hi - lo) * 0.5f;
  // The half extents are absolute, so the corners may come in any order; lo is recomputed because
  // project measures from the true lower corner.
  lo = c - e;
  // Two thirds of the smallest half extent is a third of that side: sides of 0.3, 0.6 and 0.9 cap
  // the bevel at 0.1, which leaves every flat face some width.
  const float r = std::clamp(bevel, 0.f, std::min({e.x, e.y, e.z}) * 2.f / 3.f);
  const Vec3 in = e - Vec3(r);
  // Every bevel strip and corner belongs to the chart of one face it touches (the top and bottom
  // first, then the ends across x): projected onto that face's plane they fill its rim without
  // overlapping each other.
  auto chartOf = [](int axis, float sign) { return axis * 2 + (sign > 0 ? 1 : 0); };
  auto project = [&](int axis, const Vec3& p) {
    int b = (axis + 1) % 3, cc = (axis + 2) % 3;
    return Vec2(p[b] - lo[b], p[cc] - lo[cc]);
  };
  auto axisVec = [](int axis, float sign) {
    Vec3 v(0);
    v[axis] = sign;
    return v;
  };
  // The point of face (axis, sign) nearest the corner given by the signs of the other axes.
  auto facePoint = [&](int axis, float sign, Vec3 signs) {
    Vec3 p;
    for (int k = 0; k < 3; ++k) p[k] = c[k] + (k == axis ? sign * e[k] : signs[k] * in[k]);
    return p;
  };
  auto tri = [&](const Vec3 p[3], const Vec3 n[3], int ownerAxis, float ownerSign) {
    Vec2 uv[3] = {project(ownerAxis, p[0]), project(ownerAxis, p[1]), project(ownerAxis, p[2])};
    AddTriangle(m, p, n, uv, uv, chartOf(ownerAxis, ownerSign));
  };
  auto quad = [&](const Vec3 p[4], const Vec3 n[4], int ownerAxis, float ownerSign) {
    Vec3 a[3] = {p[0], p[1], p[2]}, an[3] = {n[0], n[1], n[2]};
    Vec3 b[3] = {p[0], p[2], p[3]}, bn[3] = {n[0], n[2], n[3]};
    tri(a, an, ownerAxis, ownerSign);
    tri(b, bn, ownerAxis, ownerSign);
  };
  const float signs[2] = {-1, 1};
  for (int axis = 0; axis < 3; ++axis)
    for (float s : signs) {
      int b = (axis + 1) % 3, cc = (axis + 2) % 3;
      // The same corner order serves both signs of the axis, since AddTriangle settles the winding
      // from the normal.
      Vec3 p[4], n[4];
      const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int k = 0; k < 4; ++k) {
        Vec3 sg(0);
        sg[b] = corner[k][0];
        sg[cc] = corner[k][1];
        p[k] = facePoint(axis, s, sg);
        n[k] = axisVec(axis, s);
      }
      quad(p, n, axis, s);
    }
  // Without a bevel the strips and corners would have no area, and the six faces already meet at
  // the edges.
  if (r <= 1e-5f) return m;
  const int priority[3] = {1, 0, 2};  // y owns before x, x before z
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      // The axis numbers add up to 3, so this is the remaining one: the edge between an x face and
      // a y face runs along 3 - 0 - 1 = 2, which is z.
      int along = 3 - a - b;
      int owner = priority[a] < priority[b] ? a : b;
      for (float sa : signs)
        for (float sb : signs) {
          Vec3 p[4], n[4];
          for (int k = 0; k < 4; ++k) {
            Vec3 sg(0);
            sg[a] = sa;
            sg[b] = sb;
            sg[along] = k == 0 || k == 3 ? -1.f : 1.f;
            bool onA = k < 2;
            p[k] = onA ? facePoint(a, sa, sg) : facePoint(b, sb, sg);
            n[k] = onA ? axisVec(a, sa) : axisVec(b, sb);
          }
          // p0, p1 run along the edge on face a; p2, p3 come back along it on face b.
          quad(p, n, owner, owner == a ? sa : sb);
        }
    }
  for (float sx : signs)
    for (float sy : signs)
      for (float sz : signs) {
        Vec3 sg(sx, sy, sz);
        Vec3 p[3] = {facePoint(0, sx, sg), facePoint(1, sy, sg), facePoint(2, sz, sg)};
        Vec3 n[3] = {axisVec(0, sx), axisVec(1, sy), axisVec(2, sz)};
        tri(p, n, 1, sy);
      }
  return m;
}

MeshData Lathe(const std::vector<Vec2>& profile, int segments) {
  MeshData m;
  m.chartCount = 1;
  if (profile.size() < 2 || segments < 3) return m;
  float rmax = 0;
  for (auto& p : profile) rmax = std::max(rmax, p.x);
  std::vector<float> along(profile.size(), 0.f);
  for (size_t k = 1; k < profile.size(); ++k) along[k] = along[k - 1] + glm::length(profile[k] - profile[k - 1]);
  // Each profile point's normal in the profile plane: outward for a profile that runs up the outside.
  std::vector<Vec2> pn(profile.size());
  // Unit directions of the neighbouring segments are added, so both count equally whatever their
  // length. Consecutive profile points must differ, as a zero-length step has no direction.
  for (size_t k = 0; k < profile.size(); ++k) {
    Vec2 t(0);
    if (k > 0) t += glm::normalize(profile[k] - profile[k - 1]);
    if (k + 1 < profile.size()) t += glm::normalize(profile[k + 1] - profile[k]);
    pn[k] = glm::length(t) > 1e-6f ? glm::normalize(Vec2(t.y, -t.x)) : Vec2(1, 0);
  }
  auto at = [&](size_t k, int s, Vec3& p, Vec3& n, Vec2& uv) {
    float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    p = {profile[k].x * std::cos(a), profile[k].y, profile[k].x * std::sin(a)};
    n = {pn[k].x * std::cos(a), pn[k].y, pn[k].x * std::sin(a)};
    // The angle is scaled by the widest radius, so the chart is true to size there and stretched
    // where the part is narrower. At s = segments it reaches the full circumference instead of
    // returning to 0, which keeps the last strip from running back across the chart.
    uv = {a * rmax, along[k]};
  };
  for (size_t k = 0; k + 1 < profile.size(); ++k)
    for (int s = 0; s < segments; ++s) {
      Vec3 p[4], n[4];
      Vec2 uv[4];
      at(k, s, p[0], n[0], uv[0]);
      at(k, s + 1, p[1], n[1], uv[1]);
      at(k + 1, s + 1, p[2], n[2], uv[2]);
      at(k + 1, s, p[3], n[3], uv[3]);
      Vec3 a[3] = {p[0], p[1], p[2]}, an[3] = {n[0], n[1], n[2]};
      Vec2 au[3] = {uv[0], uv[1], uv[2]};
      Vec3 b[3] = {p[0], p[2], p[3]}, bn[3] = {n[0], n[2], n[3]};
      Vec2 bu[3] = {uv[0], uv[2], uv[3]};
      AddTriangle(m, a, an, au, au, 0);
      AddTriangle(m, b, bn, bu, bu, 0);
    }
  return m;
}

MeshData Cylinder(float radius, float height, int segments, float bevel) {
  float b = std::clamp(bevel, 0.f, std::min(radius, height * 0.5f) * 0.5f);
  // With no bevel the second and third profile points would coincide, and likewise the fourth and
  // fifth, leaving Lathe steps without a direction.
  if (b <= 1e-5f) b = std::min(radius, height) * 0.02f;  // a hair of rounding keeps the rims' normals apart
  return Lathe({{0, 0}, {radius - b, 0}, {radius, b}, {radius, height - b}, {radius - b, height}, {0, height}},
               segments);
}

MeshData Extrude(const std::vector<Vec2>& poly, float z0, float z1) {
  MeshData m;
  m.chartCount = 3;  // back cap, front cap, the sides unrolled
  if (poly.size() < 3) return m;
  Vec2 mn = poly[0];
  for (auto& p : poly) mn = glm::min(mn, p);
  std::vector<int> tris = Triangulate(poly);
  for (int cap = 0; cap < 2; ++cap) {
    float z = cap ? z1 : z0;
    // The cap at z0 faces -Z, so z0 has to be the lower of the two for the solid to face outward.
    Vec3 n(0, 0, cap ? 1.f : -1.f);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      Vec3 p[3], nn[3] = {n, n, n};
      Vec2 uv[3];
      for (int k = 0; k < 3; ++k) {
        Vec2 q = poly[static_cast<size_t>(tris[i + static_cast<size_t>(k)])];
        p[k] = {q.x, q.y, z};
        uv[k] = q - mn;
      }
      AddTriangle(m, p, nn, uv, uv, cap);
    }
  }
  float run = 0, depth = std::fabs(z1 - z0);
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    Vec2 d = b - a;
    float len = glm::length(d);
    if (len < 1e-6f) continue;
    // Turning the edge direction clockwise points out of the polygon only when it runs
    // counter-clockwise: a bottom edge along +X gives -Y.
    Vec3 n = glm::normalize(Vec3(d.y, -d.x, 0));
    Vec3 p[4] = {{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}};
    Vec2 uv[4] = {{run, 0}, {run + len, 0}, {run + len, depth}, {run, depth}};
    Vec3 nn[3] = {n, n, n};
    Vec3 t1[3] = {p[0], p[1], p[2]}, t2[3] = {p[0], p[2], p[3]};
    Vec2 u1[3] = {uv[0], uv[1], uv[2]}, u2[3] = {uv[0], uv[2], uv[3]};
    AddTriangle(m, t1, nn, u1, u1, 2);
    AddTriangle(m, t2, nn, u2, u2, 2);
    // For a square with sides of 1 m the strips start at 0, 1.05, 2.1 and 3.15.
    run += len + 0.05f;  // a little room between the sides' strips
  }
  return m;
}

// Append computes t * position, so in a product the rightmost matrix acts first: Translate(p) *
// RotateY(90) turns the part about its own origin, taking +Z to +X, and then moves it.
Mat4 Translate(Vec3 t) { return glm::translate(Mat4(1), t); }
Mat4 RotateX(float d) { return glm::rotate(Mat4(1), glm::radians(d), Vec3(1, 0, 0)); }
Mat4 RotateY(float d) { return glm::rotate(Mat4(1), glm::radians(d), Vec3(0, 1, 0)); }
Mat4 RotateZ(float d) { return glm::rotate(Mat4(1), glm::radians(d), Vec3(0, 0, 1)); }

}  // namespace murkel::meshgen
