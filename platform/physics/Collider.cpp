/*
 * Turns each collider's fields and transform into the forms physics and navigation work with.
 * World triangles and bounds are computed on request with the transform's scale applied, while the
 * local shape stays unscaled. Enabling a collider registers it with the engine's PhysicsWorld, and
 * disabling or destroying it unregisters it. Edits to fields show up as a different fingerprint. A
 * mesh collider reads from triangles set in code or, failing that, from a file it loads on first
 * use and caches.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/ColliderGeometry.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace murkel {

namespace {

// Folds the float's bit pattern into the hash, not its numeric value, so 0 and -0 give different
// results. The order of the calls matters too: swapping two fields changes the fingerprint.
uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}
uint64_t Mix(uint64_t h, const Vec3& v) { return Mix(Mix(Mix(h, v.x), v.y), v.z); }

}  // namespace

// Appends a closed convex surface: a capsule of radius r whose cap centres are `halfSegment` above
// and below `c` (a sphere when halfSegment is 0), in local space, then moved to world space.
void AppendCapsule(const Vec3& worldCenter, const Quat& rotation, float r, float halfSegment,
                   std::vector<Vec3>& vertices, std::vector<int>& indices) {
  // The surface is built around the local origin, and worldCenter and rotation are applied once at
  // the end, so the winding test can work along a plain Y axis.
  const Vec3 c(0);
  constexpr int kSegments = 12, kRingsPerCap = 4;
  const int base = static_cast<int>(vertices.size());
  const float pi = 3.14159265f;
  std::vector<Vec3> local;
  // Rings from the top pole to the bottom pole; the equator is doubled when there is a cylinder.
  std::vector<std::pair<float, float>> rings;  // (y, ring radius)
  for (int i = 0; i <= kRingsPerCap; ++i) {
    float phi = 0.5f * pi * i / kRingsPerCap;
    rings.push_back({halfSegment + r * std::cos(phi), r * std::sin(phi)});
  }
  // A capsule starts at 0 and repeats the equator, once at +halfSegment and once at -halfSegment,
  // and the band between the two is the cylinder. A sphere skips the repeat, which gives 9 rings
  // instead of 10.
  for (int i = halfSegment > 0 ? 0 : 1; i <= kRingsPerCap; ++i) {
    float phi = 0.5f * pi + 0.5f * pi * i / kRingsPerCap;
    rings.push_back({-halfSegment + r * std::cos(phi), r * std::sin(phi)});
  }
  // The pole rings have almost no radius, but they still get 12 points each, so that ring *
  // kSegments + s finds every point.
  for (auto [y, rr] : rings)
    for (int s = 0; s < kSegments; ++s) {
      float a = 2 * pi * s / kSegments;
      local.push_back(c + Vec3(rr * std::cos(a), y, rr * std::sin(a)));
    }
  for (const Vec3& p : local) vertices.push_back(worldCenter + rotation * p);
  auto emit = [&](int a, int b, int d) {
    // Wind outward: the triangle's normal must point away from the capsule's axis.
    Vec3 pa = local[size_t(a)], pb = local[size_t(b)], pd = local[size_t(d)];
    Vec3 n = glm::cross(pb - pa, pd - pa);
    if (glm::length2(n) < 1e-12f) return;  // degenerate at the poles
    Vec3 mid = (pa + pb + pd) / 3.f;
    // The nearest point on the segment between the cap centres: level with the triangle along the
    // cylinder, the cap's own centre beyond it. The direction from there to the triangle is
    // outward in both cases.
    Vec3 axisPoint = c + Vec3(0, math::Clamp(mid.y - c.y, -halfSegment, halfSegment), 0);
    if (glm::dot(n, mid - axisPoint) < 0) std::swap(b, d);
    indices.insert(indices.end(), {base + a, base + b, base + d});
  };
  const int ringCount = static_cast<int>(rings.size());
  for (int ring = 0; ring + 1 < ringCount; ++ring)
    for (int s = 0; s < kSegments; ++s) {
      // The modulo closes the seam: the last segment, 11, joins back to 0.
      int a = ring * kSegments + s, b = ring * kSegments + (s + 1) % kSegments;
      int d = (ring + 1) * kSegments + s, e = (ring + 1) * kSegments + (s + 1) % kSegments;
      emit(a, b, e);
      emit(a, e, d);
    }
}

namespace {

// Transforms the points before taking the extremes, so a turned shape still gets an enclosing
// axis-aligned box. Without points the result is a zero-sized box at the object's position.
Bounds BoundsOfPoints(const Transform& t, const Vec3* points, size_t n) {
  if (n == 0) return Bounds::FromCenterSize(t.position(), Vec3(0));
  Vec3 lo = t.TransformPoint(points[0]), hi = lo;
  for (size_t i = 1; i < n; ++i) {
    Vec3 p = t.TransformPoint(points[i]);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

// --- Collider -------------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object, so the nearest Rigidbody wins over those
  // further up.
  for (Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>()) return b;
  return nullptr;
}

bool Collider::isStaticGeometry() const {
  // The walk up the parents comes last, so it runs only for colliders that passed the cheaper
  // tests.
  return isActiveAndEnabled() && !isTrigger && !isCharacter() && attachedRigidbody() == nullptr;
}

void Collider::OnEnable() {
  if (auto* w = engine().Get<PhysicsWorld>()) w->Register(*this);
}
void Collider::OnDisable() {
  if (auto* w = engine().Get<PhysicsWorld>()) w->Unregister(*this);
}
// Unregisters here as well, so the world is told to drop the collider even if no OnDisable came
// before.
void Collider::OnDestroy() {
  if (auto* w = engine().Get<PhysicsWorld>()) w->Unregister(*this);
}

void Collider::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger);
  v("center", center);
  v("material", material);
}

// --- BoxCollider ----------------------------------------------------------------------------------

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = transform();
  const Vec3 e = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.f, -1.f}) {
      // n reaches from the box's centre to the face, u and w span half of it. For size 2, axis 0
      // and sign 1 the corners start (1,-1,-1), (1,1,-1), (1,1,1), whose cross product points
      // along +X. Corners are not shared between faces, so a box adds 24 vertices.
      Vec3 n(0), u(0), w(0);
      n[axis] = sign * e[axis];
      u[(axis + 1) % 3] = e[(axis + 1) % 3];
      w[(axis + 2) % 3] = e[(axis + 2) % 3];
      if (sign < 0) u = -u;  // keeps u × w pointing along n
      const int base = static_cast<int>(vertices.size());
      for (Vec3 p : {n - u - w, n + u - w, n + u + w, n - u + w}) vertices.push_back(t.TransformPoint(center + p));
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

Bounds BoxCollider::worldBounds() const {
  Vec3 e = size * 0.5f, corners[8];
  // The three low bits of i pick the signs: i = 5 is +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    corners[i] = center + Vec3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
  return BoundsOfPoints(transform(), corners, 8);
}

Collider::LocalShape BoxCollider::localShape() const {
  LocalShape s;
  s.kind = LocalShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

// Covers the fields that localShape hands out. A new shape field has to be mixed in here too, or
// editing it leaves the fingerprint unchanged.
uint64_t BoxCollider::shapeFingerprint() const { return Mix(Mix(14695981039346656037ull, center), size); }

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("size", size);
}

// --- SphereCollider -------------------------------------------------------------------------------

void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  // The same sphere physics uses: scaled by the largest axis.
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  // The absolute values keep the radius positive under a mirrored scale: radius 0.5 with scale (1,
  // -3, 2) gives 1.5. worldBounds repeats this formula, and the two must agree.
  float r = radius * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
  AppendCapsule(t.TransformPoint(center), t.rotation(), r, 0, vertices, indices);
}

Bounds SphereCollider::worldBounds() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  float r = radius * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
  return Bounds::FromCenterSize(t.TransformPoint(center), Vec3(2 * r));
}

Collider::LocalShape SphereCollider::localShape() const {
  LocalShape s;
  s.kind = LocalShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

uint64_t SphereCollider::shapeFingerprint() const { return Mix(Mix(14695981039346656037ull, center), radius); }

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius);
}

// --- CapsuleCollider ------------------------------------------------------------------------------

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  // Width follows the larger of the X and Z scales, length follows Y. With radius 0.5 and height
  // 2, scale (1, 2, 1) gives r 0.5 and half 1.5; scale (3, 1, 1) gives r 1.5 and half 0, a sphere.
  float r = radius * MaxAbs(s.x, s.z);
  float half = std::max(0.f, height * std::abs(s.y) * 0.5f - r);
  AppendCapsule(t.TransformPoint(center), t.rotation(), r, half, vertices, indices);
}

Bounds CapsuleCollider::worldBounds() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  float r = radius * MaxAbs(s.x, s.z);
  float half = std::max(0.f, height * std::abs(s.y) * 0.5f - r);
  // half is already in world units, so the axis is only rotated; passing it through TransformPoint
  // would scale it twice.
  Vec3 c = t.TransformPoint(center), axis = t.rotation() * Vec3(0, half, 0);
  Vec3 a = c + axis, b = c - axis;
  // A capsule is bounded exactly by the boxes of its two cap spheres, whichever way it is turned.
  return Bounds::FromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
}

Collider::LocalShape CapsuleCollider::localShape() const {
  LocalShape s;
  s.kind = LocalShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  // Height 0.6 with radius 0.5 becomes 1, the shortest capsule whose caps still fit.
  s.height = std::max(height, 2 * radius);
  return s;
}

uint64_t CapsuleCollider::shapeFingerprint() const {
  // direction is left out because none of the shape methods read it.
  return Mix(Mix(Mix(14695981039346656037ull, center), radius), height);
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius);
  v("height", height);
  v("direction", direction);
}

// --- MeshCollider ---------------------------------------------------------------------------------

bool LoadObjTriangles(const std::string& absolutePath, std::vector<Vec3>& vertices, std::vector<int>& indices,
                      std::string& error) {
  std::ifstream in(absolutePath);
  if (!in) {
    error = absolutePath + ": cannot open the mesh file";
    return false;
  }
  // The outputs are emptied only once the file is open, so a failed open leaves them as they were.
  vertices.clear();
  indices.clear();
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    // Lines of other kinds, such as normals, texture coordinates and comments, are skipped.
    if (kind == "v") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z)) {
        error = absolutePath + ":" + std::to_string(lineNo) + ": a vertex needs three numbers";
        return false;
      }
      vertices.push_back(p);
    } else if (kind == "f") {
      std::vector<int> face;
      std::string corner;
      while (ls >> corner) {
        int i = std::atoi(corner.c_str());  // "7", "7/1" and "7/1/3" all start with the vertex
        // Negative numbers count back from the latest vertex read so far: after 8 vertices, -1
        // means vertex 8.
        if (i < 0) i = static_cast<int>(vertices.size()) + i + 1;
        // Text that is not a number reads as 0 and is refused here. Vertices must come before the
        // faces that use them.
        if (i < 1 || i > static_cast<int>(vertices.size())) {
          error = absolutePath + ":" + std::to_string(lineNo) + ": face refers to vertex " + corner +
                  " that does not exist";
          return false;
        }
        face.push_back(i - 1);
      }
      // Four corners give (0, 1, 2) and (0, 2, 3); fewer than three give nothing.
      for (size_t k = 2; k < face.size(); ++k) indices.insert(indices.end(), {face[0], face[k - 1], face[k]});
    }
  }
  return true;
}

void MeshCollider::SetTriangles(std::vector<Vec3> localVertices, std::vector<int> triangleIndices) {
  vertices = std::move(localVertices);
  indices = std::move(triangleIndices);
  // The fingerprint sees only the counts and the end vertices, so a change in between needs the
  // version to move.
  MarkShapeChanged();
}

void MeshCollider::EnsureLoaded() const {
  if (mesh == loadedMesh_) return;
  // Recorded before loading, so a file that fails is logged once and not retried until the path
  // changes.
  loadedMesh_ = mesh;
  fileVertices_.clear();
  fileIndices_.clear();
  if (mesh.empty()) return;
  std::string error;
  if (!LoadObjTriangles(ContentPath(mesh), fileVertices_, fileIndices_, error))
    Log::Error("MeshCollider on '" + gameObject().name + "': " + error);
}

const std::vector<Vec3>& MeshCollider::usedVertices() const {
  if (!vertices.empty()) return vertices;
  EnsureLoaded();
  return fileVertices_;
}
const std::vector<int>& MeshCollider::usedIndices() const {
  // Tests vertices, not indices, so that both getters pick the same source.
  if (!vertices.empty()) return indices;
  EnsureLoaded();
  return fileIndices_;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& out, std::vector<int>& outIndices) const {
  const Transform& t = transform();
  const auto& vs = usedVertices();
  const auto& is = usedIndices();
  const int base = static_cast<int>(out.size());
  for (const Vec3& v : vs) out.push_back(t.TransformPoint(center + v));
  // Indices left over after the last full triple are ignored: 7 indices make two triangles.
  for (size_t i = 0; i + 2 < is.size(); i += 3)
    outIndices.insert(outIndices.end(), {base + is[i], base + is[i + 1], base + is[i + 2]});
}

Bounds MeshCollider::worldBounds() const {
  const auto& vs = usedVertices();
  std::vector<Vec3> shifted(vs.size());
  // The offset is added in local space, so the transform scales and rotates it along with the
  // vertex.
  for (size_t i = 0; i < vs.size(); ++i) shifted[i] = center + vs[i];
  return BoundsOfPoints(transform(), shifted.data(), shifted.size());
}

Collider::LocalShape MeshCollider::localShape() const {
  LocalShape s;
  s.kind = LocalShape::Kind::Mesh;
  s.center = center;
  // These point into the collider's own vectors, so the shape must not be used after the triangles
  // are replaced or the collider is gone.
  s.vertices = &usedVertices();
  s.indices = &usedIndices();
  return s;
}

uint64_t MeshCollider::shapeFingerprint() const {
  uint64_t h = Mix(14695981039346656037ull, center);
  const auto& vs = usedVertices();
  h = Mix(h, static_cast<float>(vs.size()));
  h = Mix(h, static_cast<float>(usedIndices().size()));
  // Hashing only the first and last vertex keeps the cost the same for any mesh size.
  if (!vs.empty()) h = Mix(Mix(h, vs.front()), vs.back());
  return h;
}

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("mesh", mesh);
}

}  // namespace murkel
