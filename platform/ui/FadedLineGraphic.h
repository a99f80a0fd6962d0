#pragma once
// A thin horizontal line whose two ends fade out: three quads across its rectangle, clear at the
// outer edges and solid in between. Scratches over a damaged picture are drawn with it.
#include "platform/ui/Graphic.h"

namespace murkel {

class FadedLineGraphic : public MeshGraphic {
 public:
  static constexpr float kMinEdgeFade = 0.05f, kMaxEdgeFade = 0.45f;

  // The share of the line's width over which each end fades, 0.05 to 0.45. Setting a value that
  // is about the same as the current one changes nothing; any other asks for a new mesh.
  float EdgeFade() const { return edgeFade_; }
  void SetEdgeFade(float value);

  void PopulateMesh(VertexHelper& vh) override;
  void Fields(FieldVisitor& v) override;

 private:
  void AddQuad(VertexHelper& vh, float left, float right, float bottom, float top, Color32 leftColor,
               Color32 rightColor) const;
  float edgeFade_ = 0.22f;
};

}  // namespace murkel
