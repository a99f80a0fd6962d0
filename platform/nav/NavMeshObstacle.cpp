#include "platform/nav/NavMeshObstacle.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/nav/NavSystem.h"

namespace murkel {

void NavMeshObstacle::OnEnable() {
  if (NavSystem* s = engine().Get<NavSystem>()) s->Add(this);
}

void NavMeshObstacle::OnDisable() {
  // The system lifts the hole when it drops the obstacle.
  if (NavSystem* s = engine().Get<NavSystem>()) s->Remove(this);
}

void NavMeshObstacle::Fields(FieldVisitor& v) {
  v("center", center);
  v("size", size);
  v("carving", carving);
  v("carvingMoveThreshold", carvingMoveThreshold);
}

void NavMeshObstacle::Operations(OperationBinder& b) {
  b("SetCarving", [this](bool on) { SetCarving(on); });
}

NavMeshObstacle::Shape NavMeshObstacle::WorldShape() const {
  const Transform& t = transform();
  const Quat r = t.rotation();
  Shape shape;
  shape.center = t.TransformPoint(center);
  const Vec3 half = glm::abs(size * t.lossyScale()) * 0.5f;
  const Vec3 up = r * math::kUp;
  if (std::abs(up.y) > 0.999f) {
    const Vec3 f = r * math::kForward;
    shape.halfExtents = half;
    shape.yaw = std::atan2(f.x, f.z);
  } else {
    // Tilted: the tile cache only turns boxes about the vertical, so carve the box's bounds.
    const Vec3 ax = r * Vec3(half.x, 0, 0), ay = r * Vec3(0, half.y, 0), az = r * Vec3(0, 0, half.z);
    shape.halfExtents = glm::abs(ax) + glm::abs(ay) + glm::abs(az);
    shape.yaw = 0;
  }
  return shape;
}

void NavMeshObstacle::Uncarve(NavMesh& mesh) {
  if (carvedId_) mesh.RemoveObstacle(carvedId_);
  carvedId_ = 0;
  carveFailed_ = false;
}

bool NavMeshObstacle::Sync(NavMesh& mesh) {
  if (!carving || !mesh.isBuilt()) {
    carveFailed_ = false;
    if (!carvedId_) return false;
    Uncarve(mesh);
    return true;
  }
  const uint64_t version = transform().version();
  if ((carvedId_ || carveFailed_) && version == carvedVersion_ && center == carvedLocalCenter_ && size == carvedLocalSize_) return false;
  Shape shape = WorldShape();
  if (carvedId_) {
    // Small moves keep the old hole: a corner of the box moves by about this much.
    const float reach = std::max(shape.halfExtents.x, shape.halfExtents.z);
    float dyaw = std::remainder(shape.yaw - carvedShape_.yaw, 2.f * static_cast<float>(M_PI));
    float moved = glm::distance(shape.center, carvedShape_.center) + std::abs(dyaw) * reach +
                  glm::length(shape.halfExtents - carvedShape_.halfExtents);
    if (moved < carvingMoveThreshold) {
      carvedVersion_ = version;
      carvedLocalCenter_ = center;
      carvedLocalSize_ = size;
      return false;
    }
    Uncarve(mesh);
  }
  // Agents keep their radius from the box, and a box hanging above the floor still blocks
  // anyone who could not walk under it.
  const NavMeshBuildSettings& s = mesh.settings();
  Vec3 c = shape.center, h = shape.halfExtents;
  h.x += s.agentRadius;
  h.z += s.agentRadius;
  c.y -= s.agentHeight * 0.5f;
  h.y += s.agentHeight * 0.5f;
  carvedId_ = mesh.AddBoxObstacle(c, h, shape.yaw);
  carveFailed_ = carvedId_ == 0;  // logged once; tried again when the box moves
  carvedShape_ = shape;
  carvedVersion_ = version;
  carvedLocalCenter_ = center;
  carvedLocalSize_ = size;
  return true;
}

}  // namespace murkel
