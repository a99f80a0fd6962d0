/*
 * Builds figure meshes by turning each part into a stack of point rings and stitching the rings
 * into triangles. Ellipsoid makes its rings directly, while Limb makes a profile that Lathe spins
 * into rings; both routes end in Surface, which appends vertices, colours, regions and indices to
 * the shared fig_. SetRegion and SetDetail affect parts added after them. Blend shapes sample
 * positions as they stand at the call, so parts are added and placed first, then shapes, then
 * Finish computes the normals.
 */
#include "tools/figuregen/FigureBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace murkel::figures {

namespace {
constexpr float kPi = 3.14159265358979f;

// Powers the magnitude and puts the sign back, because pow of a negative base with a fractional
// exponent is NaN: v = -0.25, e = 0.5 gives -0.5.
float SignedPow(float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); }

// Two unit vectors across a unit axis; across an upright axis they are x and z.
void Across(const Vec3& axis, Vec3& u, Vec3& w) {
  // The helper must not be parallel to the axis, or the cross product is zero and cannot be
  // normalised. An axis of (0, 1, 0) takes the z helper and yields u = (-1, 0, 0), w = (0, 0, 1).
  Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  u = glm::normalize(glm::cross(helper, axis));
  w = glm::cross(axis, u);
}

// Each glm::rotate multiplies on the right, so the point turns about z first, then x, then y.
Vec3 Rotate(const Vec3& p, const Vec3& degrees) {
  glm::mat4 m(1.f);
  m = glm::rotate(m, glm::radians(degrees.y), Vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(degrees.x), Vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(degrees.z), Vec3(0, 0, 1));
  return Vec3(m * Vec4(p, 0));
}
}  // namespace

FigureBuilder::FigureBuilder(std::string name) {
  fig_.name = std::move(name);
  fig_.regionNames.push_back("body");
}

// An unknown name is appended, never rejected, so indices already stored in fig_.regions stay
// valid. "body" is index 0, matching the initial region_.
int FigureBuilder::RegionIndex(const std::string& region) {
  auto it = std::find(fig_.regionNames.begin(), fig_.regionNames.end(), region);
  if (it != fig_.regionNames.end()) return static_cast<int>(it - fig_.regionNames.begin());
  fig_.regionNames.push_back(region);
  return static_cast<int>(fig_.regionNames.size()) - 1;
}

void FigureBuilder::SetRegion(const std::string& region) { region_ = RegionIndex(region); }

void FigureBuilder::SetDetail(int segments, int rings) {
  // Three segments are the fewest that enclose a volume, and two rings leave one full ring between
  // the poles.
  segments_ = std::max(3, segments);
  rings_ = std::max(2, rings);
}

// Needs at least three rings: a single point, full rings of equal size, a single point. The
// pattern is evaluated here, so a later Transform moves the vertices but keeps their colours.
void FigureBuilder::Surface(const std::vector<std::vector<Vec3>>& rings, const Paint& paint) {
  const auto base = static_cast<uint32_t>(fig_.positions.size());
  const size_t first = fig_.indices.size();
  for (const auto& ring : rings)
    for (const Vec3& p : ring) {
      fig_.positions.push_back(p);
      Vec3 c = paint.pattern ? paint.pattern(p) : paint.color;
      fig_.colors.emplace_back(c, paint.glow);
      fig_.regions.push_back(region_);
    }
  const auto seg = static_cast<uint32_t>(rings[1].size());
  const auto middle = static_cast<uint32_t>(rings.size() - 2);  // rings that are not poles
  // Rings count from 1 after the south pole, and s % seg joins the last segment to the first. With
  // 3 segments and 2 full rings, the rings start at base + 1 and base + 4, and north is base + 7.
  auto at = [&](uint32_t ring, uint32_t s) { return base + 1 + (ring - 1) * seg + s % seg; };
  const uint32_t south = base, north = base + 1 + middle * seg;
  for (uint32_t s = 0; s < seg; ++s) {
    fig_.indices.insert(fig_.indices.end(), {south, at(1, s + 1), at(1, s)});
    for (uint32_t r = 1; r < middle; ++r)
      fig_.indices.insert(fig_.indices.end(),
                          {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)});
    fig_.indices.insert(fig_.indices.end(), {north, at(middle, s), at(middle, s + 1)});
  }
  // Whichever way the rings turned, the part faces outward: a negative enclosed volume means the
  // triangles wind inward, and they are turned over.
  Vec3 centre(0);
  for (uint32_t i = base; i < fig_.positions.size(); ++i) centre += fig_.positions[i];
  centre /= static_cast<float>(fig_.positions.size() - base);
  float volume = 0;
  for (size_t t = first; t < fig_.indices.size(); t += 3) {
    Vec3 a = fig_.positions[fig_.indices[t]] - centre, b = fig_.positions[fig_.indices[t + 1]] - centre,
         c = fig_.positions[fig_.indices[t + 2]] - centre;
    // Sums six times the signed volume; just the sign matters.
    volume += glm::dot(a, glm::cross(b, c));
  }
  if (volume < 0)
    for (size_t t = first; t < fig_.indices.size(); t += 3) std::swap(fig_.indices[t + 1], fig_.indices[t + 2]);
}

void FigureBuilder::Ellipsoid(Vec3 center, Vec3 radii, const Paint& paint, Vec3 rotation, float squareness) {
  std::vector<std::vector<Vec3>> rings;
  for (int r = 0; r <= rings_; ++r) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings_);
    // Exponents below 1 push sines and cosines towards ±1, which squares the form: 0.5 at
    // squareness 0.5 becomes about 0.71.
    const float y = SignedPow(std::sin(phi), squareness), rad = SignedPow(std::cos(phi), squareness);
    std::vector<Vec3> ring;
    const int n = (r == 0 || r == rings_) ? 1 : segments_;
    for (int s = 0; s < n; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments_);
      Vec3 local(SignedPow(std::cos(th), squareness) * rad * radii.x, y * radii.y,
                 SignedPow(std::sin(th), squareness) * rad * radii.z);
      // Cosine at the rounded ±pi/2 is not exactly zero, and a small exponent would magnify the
      // remainder, so the pole is set on the axis.
      if (n == 1) local = Vec3(0, y * radii.y, 0);
      ring.push_back(center + Rotate(local, rotation));
    }
    rings.push_back(std::move(ring));
  }
  Surface(rings, paint);
}

void FigureBuilder::Limb(Vec3 a, Vec3 b, float ra, float rb, const Paint& paint) {
  const float length = glm::length(b - a);
  // Hemispheres of the end radii, joined by the taper: a profile for the lathe.
  std::vector<Vec2> profile;
  // With 10 rings, cap is 3 and mid is 4: 4 + 3 + 4 = 11 profile points, running from -ra to
  // length + rb.
  const int cap = std::max(2, rings_ / 3);
  for (int i = 0; i <= cap; ++i) {
    const float phi = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
    profile.emplace_back(ra * std::sin(phi), ra * std::cos(phi));
  }
  const int mid = std::max(1, rings_ - 2 * cap);
  // Skips both ends of the taper, since the caps already supply the rings at 0 and length.
  for (int i = 1; i < mid; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(mid);
    profile.emplace_back(length * t, ra + (rb - ra) * t);
  }
  for (int i = 0; i <= cap; ++i) {
    const float phi = (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
    profile.emplace_back(length + rb * std::sin(phi), rb * std::cos(phi));
  }
  // Coinciding ends have no direction, so an upright axis stands in and avoids a division by zero.
  Lathe(a, length > 1e-6f ? (b - a) / length : Vec3(0, 1, 0), profile, paint);
}

// The profile must not be empty and the axis must have length.
void FigureBuilder::Lathe(Vec3 base, Vec3 axis, const std::vector<Vec2>& profile, const Paint& paint, Vec2 squash) {
  axis = glm::normalize(axis);
  Vec3 u, w;
  Across(axis, u, w);
  std::vector<std::vector<Vec3>> rings;
  // The ends close on the axis whatever radius the profile ends with.
  rings.push_back({base + axis * profile.front().x});
  for (const Vec2& p : profile) {
    // Points on the axis would give rings of coincident vertices; the poles close the ends
    // instead.
    if (p.y <= 1e-5f) continue;
    std::vector<Vec3> ring;
    for (int s = 0; s < segments_; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments_);
      ring.push_back(base + axis * p.x + u * (std::cos(th) * p.y * squash.x) + w * (std::sin(th) * p.y * squash.y));
    }
    rings.push_back(std::move(ring));
  }
  rings.push_back({base + axis * profile.back().x});
  // A profile with no radius leaves two poles and adds nothing.
  if (rings.size() >= 3) Surface(rings, paint);
}

void FigureBuilder::AddShape(const std::string& shapeName, const std::string& region,
                             const std::function<Vec3(const Vec3& position)>& delta) {
  const int r = RegionIndex(region);
  // Vertices outside the region keep a zero delta.
  BlendShapeData shape{shapeName, std::vector<Vec3>(fig_.positions.size(), Vec3(0))};
  for (size_t i = 0; i < fig_.positions.size(); ++i)
    if (fig_.regions[i] == r) shape.deltas[i] = delta(fig_.positions[i]);
  fig_.shapes.push_back(std::move(shape));
}

void FigureBuilder::AddShape(const std::string& shapeName, const std::vector<RegionMove>& moves) {
  BlendShapeData shape{shapeName, std::vector<Vec3>(fig_.positions.size(), Vec3(0))};
  for (const RegionMove& m : moves) {
    const int r = RegionIndex(m.region);
    // If two moves name the same region, the later one replaces the earlier; they do not add up.
    for (size_t i = 0; i < fig_.positions.size(); ++i)
      if (fig_.regions[i] == r) shape.deltas[i] = m.delta(fig_.positions[i]);
  }
  fig_.shapes.push_back(std::move(shape));
}

// Take firstVertex from vertexCount() before adding the parts. Winding is settled in Surface, so f
// should not mirror them; deltas of existing shapes are not transformed.
void FigureBuilder::Transform(size_t firstVertex, const std::function<Vec3(const Vec3&)>& f) {
  for (size_t i = firstVertex; i < fig_.positions.size(); ++i) fig_.positions[i] = f(fig_.positions[i]);
}

Figure FigureBuilder::Finish() {
  // Works on a copy, so the builder can go on and be finished again.
  Figure out = fig_;
  // Smooth normals: parts share no vertices, so each part is smoothed on its own.
  out.normals.assign(out.positions.size(), Vec3(0));
  for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
    uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in the vertex normal.
    Vec3 n = glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
    out.normals[a] += n, out.normals[b] += n, out.normals[c] += n;
  }
  // A vertex whose triangles have no area, or cancel out, gets an upward normal instead of NaN.
  for (Vec3& n : out.normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
  // Parts added after a shape was made lie beyond its deltas; zeros make them stay still.
  for (auto& s : out.shapes) s.deltas.resize(out.positions.size(), Vec3(0));
  return out;
}

}  // namespace murkel::figures
