// What the navigation mesh is baked from: the scene's level geometry, as the physics module sees it.
#include "platform/core/GameObject.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"

namespace murkel {

NavGeometry NavSystem::GatherSceneGeometry() const {
  NavGeometry geometry;
  // Static objects only: anything that may move at run time would leave a stale mesh behind;
  // doors and other movers carve with NavMeshObstacle instead.
  for (Collider* c : engine_->scene().FindObjectsOfType<Collider>())
    if (c->gameObject().isStatic && c->isStaticGeometry()) c->AppendWorldTriangles(geometry.vertices, geometry.indices);
  return geometry;
}

}  // namespace murkel
