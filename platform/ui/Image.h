#pragma once
// A picture in the user interface: a sprite tinted by a colour, drawn whole or filled in part
// (a progress bar, a cover that uncovers an icon, a radial timer).
#include "platform/core/Asset.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace murkel {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 the corner
  // 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 the edge 0 bottom, 1 left,
  // 2 top, 3 right; Radial360 the direction 0 bottom, 1 right, 2 top, 3 left.
  Asset<Texture> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // The share drawn when filled, 0 to 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  void SetSprite(std::shared_ptr<Texture> texture) {
    sprite = Asset<Texture>(std::move(texture));
    SetVerticesDirty();
  }

  void Awake() override;
  void PopulateMesh(VertexHelper& vh) override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace murkel
