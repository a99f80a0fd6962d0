#pragma once
// The level's static walls and furniture are drawn merged, one mesh per material and neighbourhood:
// each merged object keeps its collider and names here the renderer that draws it and its
// triangles in that renderer's mesh, so that a ray hit on its collider finds its baked light.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace murkel {

class MeshRenderer;

class MergedMeshPart : public Component {
 public:
  Ref<GameObject> drawnBy;  // the object whose MeshRenderer draws this one
  int firstTriangle = 0;
  int triangleCount = 0;

  // The renderer that draws this part, or nullptr.
  const MeshRenderer* renderer() const;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
