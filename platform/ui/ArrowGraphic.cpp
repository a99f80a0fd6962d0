/*
 * Builds a four-vertex arrow mesh from the element's rectangle, with the angle worked into the
 * vertices, so SetAngle has to mark them dirty before a turn can show.
 */
#include "platform/ui/ArrowGraphic.h"

#include <algorithm>
#include <cmath>

namespace murkel {

void ArrowGraphic::SetAngle(float degrees) {
  if (degrees == angle) return;
  angle = degrees;
  SetVerticesDirty();
}

void ArrowGraphic::PopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const UIRect r = GetPixelAdjustedRect();
  const Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const float half = std::min(r.width, r.height) * 0.5f;
  const float rad = angle * 3.14159265f / 180.f;
  const Vec2 along{std::cos(rad), std::sin(rad)}, across{-along.y, along.x};
  // Here a runs along the pointing direction and b to its left, in units of half the shorter side.
  // In a 100 x 40 rectangle half is 20, so the tip stays 20 from the centre at any angle.
  auto at = [&](float a, float b) {
    Vec2 p = c + along * (a * half) + across * (b * half);
    return Vec3(p.x, p.y, 0);
  };
  // A chevron: the tip, two barbs and a notch at the back.
  const Color32 col = Color32::From(color);
  vh.AddVert(at(1, 0), col, {1, 0.5f});
  vh.AddVert(at(-0.8f, 0.8f), col, {0, 1});
  vh.AddVert(at(-0.35f, 0), col, {0.3f, 0.5f});
  vh.AddVert(at(-0.8f, -0.8f), col, {0, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(0, 2, 3);
}

void ArrowGraphic::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("angle", angle);
}

}  // namespace murkel
