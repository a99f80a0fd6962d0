/*
 * Looks the drawing object up afresh on each call and yields null when it or its MeshRenderer is
 * absent.
 */
#include "platform/render/MergedMeshPart.h"

#include "platform/render/Renderer.h"

namespace murkel {

const MeshRenderer* MergedMeshPart::renderer() const {
  GameObject* o = drawnBy.Get();
  return o ? o->GetComponent<MeshRenderer>() : nullptr;
}

void MergedMeshPart::Fields(FieldVisitor& v) {
  v("drawnBy", drawnBy);
  v("firstTriangle", firstTriangle);
  v("triangleCount", triangleCount);
}

}  // namespace murkel
