// The generated shapes. Each gets lightmap coordinates (uv1) laid out without overlap, so a ray
// hit on any face reads its own texels.
#include <cmath>

#include "platform/render/Mesh.h"

namespace murkel {

namespace {
constexpr float kPi = 3.14159265358979f;

// Appends a flat rectangle spanned by du and dv from one corner. Its four vertices are its own, so
// neighbouring faces keep hard edges, and uv1 is squeezed into the given lightmap rectangle while
// uv0 covers the full 0 to 1.
void AddQuad(Mesh& m, const Vec3& origin, const Vec3& du, const Vec3& dv, const Vec2& lmMin, const Vec2& lmMax) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  Vec3 n = glm::normalize(glm::cross(dv, du));  // faces away from the box for outward du, dv
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Vec2& c : corners) {
    m.vertices.push_back(origin + du * c.x + dv * c.y);
    m.normals.push_back(n);
    m.uv0.push_back(c);
    m.uv1.push_back(lmMin + (lmMax - lmMin) * c);
  }
  // Both triangles wind so that their cross product points along n, matching RecalculateNormals.
  // Swapping du and dv at the call flips normal and winding together.
  m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A grid of rings: `position(ringT, angle)` for ringT in [0, 1] from bottom to top.
template <class F>
void AddLatheGrid(Mesh& m, int rings, int segments, F position, const Vec2& lmMin, const Vec2& lmMax) {
  // Indices are offset by the vertices already present, so parts can be appended to one mesh. Both
  // rings and segments must be at least 1, as they are divisors below.
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    // Runs one step past the last segment: the seam column repeats the first position with u = 1
    // instead of 0, so the texture does not run backwards across the last cell. One ring of 24
    // segments makes 2 * 25 = 50 vertices.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n;
      // `position` also fills in n, so it has to run before the normal is stored.
      m.vertices.push_back(position(t, u * 2.f * kPi, n));
      m.normals.push_back(n);
      m.uv0.push_back({u, t});
      m.uv1.push_back(lmMin + (lmMax - lmMin) * Vec2(u, t));
    }
  }
  auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b lie on the lower ring, c and d above them. With 24 segments a row is 25 long, so
      // the first cell uses 0, 1, 25 and 26. This order faces outward for angles running from +X
      // to +Z.
      uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

// A fan around a centre vertex, with the first rim point repeated at the end. The rim is not
// shared with a cylinder's side, whose normals are horizontal where these are vertical.
void AddDisc(Mesh& m, float y, float radius, int segments, bool up, const Vec2& lmCentre, float lmRadius) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  Vec3 n(0, up ? 1.f : -1.f, 0);
  m.vertices.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uv0.push_back({0.5f, 0.5f});
  m.uv1.push_back(lmCentre);
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2.f * kPi;
    Vec2 dir(std::cos(a), std::sin(a));
    m.vertices.push_back({dir.x * radius, y, dir.y * radius});
    m.normals.push_back(n);
    m.uv0.push_back(Vec2(0.5f) + dir * 0.5f);
    m.uv1.push_back(lmCentre + dir * lmRadius);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    uint32_t a = base + 1 + s, b = a + 1;
    // Angles run from +X to +Z, so centre, b, a faces up and the reverse order faces down.
    if (up)
      m.indices.insert(m.indices.end(), {base, b, a});
    else
      m.indices.insert(m.indices.end(), {base, a, b});
  }
}
}  // namespace

// Exact, case-sensitive match; `shape` is untouched on failure. A new shape needs an entry here, a
// case in CreatePrimitive and a mention in LoadFile's error text.
bool Mesh::PrimitiveByName(const std::string& n, Primitive& shape) {
  static const std::pair<const char*, Primitive> names[] = {
      {"box", Primitive::Box},           {"quad", Primitive::Quad},       {"plane", Primitive::Plane},
      {"cylinder", Primitive::Cylinder}, {"capsule", Primitive::Capsule}, {"sphere", Primitive::Sphere}};
  for (auto& [name, p] : names)
    if (n == name) {
      shape = p;
      return true;
    }
  return false;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(Primitive shape) {
  auto m = std::make_shared<Mesh>();
  const int segments = 24;
  switch (shape) {
    case Primitive::Box: {
      m->name = "builtin/box";
      // Six faces in a 3 x 2 atlas of lightmap cells, with a margin so that filtering stays inside.
      const float pad = 0.02f, cw = 1.f / 3.f, ch = 0.5f;
      // Column is i % 3 and row is i / 3. Face 4 gets column 1, row 1: from (0.353, 0.52) to
      // (0.647, 0.98) after the margin.
      auto cell = [&](int i, Vec2& mn, Vec2& mx) {
        float x = static_cast<float>(i % 3) * cw, y = static_cast<float>(i / 3) * ch;
        mn = {x + pad, y + pad};
        mx = {x + cw - pad, y + ch - pad};
      };
      struct Face { Vec3 origin, du, dv; };
      // Each origin is the corner from which du and dv span the face; cross(dv, du) must point
      // along the axis noted beside it.
      const Face faces[6] = {
          {{0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0}},   // +X
          {{-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0}},  // -X
          {{-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1}},   // +Y
          {{-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}},  // -Y
          {{0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}},   // +Z
          {{-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}},  // -Z
      };
      for (int i = 0; i < 6; ++i) {
        Vec2 mn, mx;
        cell(i, mn, mx);
        AddQuad(*m, faces[i].origin, faces[i].du, faces[i].dv, mn, mx);
      }
      break;
    }
    case Primitive::Quad:
      m->name = "builtin/quad";
      // The only face in its lightmap, so it takes the whole square without a margin.
      AddQuad(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 1});
      break;
    case Primitive::Plane: {
      m->name = "builtin/plane";
      const int cells = 10;
      for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
          Vec2 uv(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
          // Maps 0 to 1 onto -5 to 5: column 3 lands at 0.3 * 10 - 5 = -2. Neighbouring cells
          // share these 11 x 11 vertices.
          m->vertices.push_back({uv.x * 10.f - 5.f, 0, uv.y * 10.f - 5.f});
          m->normals.push_back({0, 1, 0});
          m->uv0.push_back(uv);
          m->uv1.push_back(uv);
        }
      for (uint32_t z = 0; z < cells; ++z)
        for (uint32_t x = 0; x < cells; ++x) {
          // A row holds 11 vertices, so cell x = 2, z = 1 uses 13, 14, 24 and 25.
          uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
          m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
      break;
    }
    case Primitive::Cylinder:
      m->name = "builtin/cylinder";
      // The side takes the upper half of the lightmap, from 0.52 up, and leaves the lower half to
      // the two caps.
      AddLatheGrid(
          *m, 1, segments,
          [](float t, float a, Vec3& n) {
            n = {std::cos(a), 0, std::sin(a)};
            return Vec3(n.x * 0.5f, t * 2.f - 1.f, n.z * 0.5f);
          },
          {0.02f, 0.52f}, {0.98f, 0.98f});
      // A radius of 0.22 around 0.25 spans 0.03 to 0.47, clear of the side strip and of the other
      // cap, which starts at 0.53.
      AddDisc(*m, 1.f, 0.5f, segments, true, {0.25f, 0.25f}, 0.22f);
      AddDisc(*m, -1.f, 0.5f, segments, false, {0.75f, 0.25f}, 0.22f);
      break;
    case Primitive::Sphere:
      m->name = "builtin/sphere";
      AddLatheGrid(
          *m, 16, segments,
          [](float t, float a, Vec3& n) {
            // Latitude runs from -90 to 90 degrees: ring 12 of 16 has t = 0.75, so 45 degrees and
            // a height of 0.354. The end rings shrink to the poles.
            float lat = (t - 0.5f) * kPi;
            n = {std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a)};
            return n * 0.5f;
          },
          {0.02f, 0.02f}, {0.98f, 0.98f});
      break;
    case Primitive::Capsule:
      m->name = "builtin/capsule";
      // Two hemispheres of radius 0.5 whose centres sit 0.5 above and below the middle.
      AddLatheGrid(
          *m, 19, segments,
          [](float t, float a, Vec3& n) {
            // Rings 0..9 make the lower hemisphere, 10..19 the upper; the band between is the side.
            float r = std::round(t * 19.f);
            // Rounding recovers the whole ring number from t, which may be slightly off after the
            // division by 19.
            bool lower = r <= 9.f;
            // Rings 9 and 10 both come out at latitude 0, one at y = -0.5 and one at 0.5, so the
            // cells between them form a straight side 1 unit high.
            float lat = lower ? (r / 9.f - 1.f) * kPi * 0.5f : (r - 10.f) / 9.f * kPi * 0.5f;
            n = {std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a)};
            return n * 0.5f + Vec3(0, lower ? -0.5f : 0.5f, 0);
          },
          {0.02f, 0.02f}, {0.98f, 0.98f});
      break;
  }
  // The helpers fill in normals but not bounds, so this has to follow the last vertex added.
  m->RecalculateBounds();
  return m;
}

}  // namespace murkel
