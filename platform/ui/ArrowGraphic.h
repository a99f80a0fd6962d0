#pragma once
// An arrow head drawn over the element's rectangle, turned to point at an angle on the screen
// (0 degrees points right, 90 up). Indicators that point at something off screen use it.
#include "platform/ui/Graphic.h"

namespace murkel {

class ArrowGraphic : public MeshGraphic {
 public:
  float angle = 0;  // degrees, counter-clockwise from the right

  void SetAngle(float degrees);
  void PopulateMesh(VertexHelper& vh) override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
