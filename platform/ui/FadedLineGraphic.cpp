/*
 * Draws a line as up to three quads whose vertex colours make the ends fade. SetEdgeFade keeps the
 * fade share within its limits and marks the mesh dirty on a real change, and PopulateMesh turns
 * that share into widths.
 */
#include "platform/ui/FadedLineGraphic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace murkel {

void FadedLineGraphic::SetEdgeFade(float value) {
  value = std::clamp(value, kMinEdgeFade, kMaxEdgeFade);
  // About equal: within a millionth of the larger magnitude, or a few of the smallest floats.
  float diff = std::fabs(value - edgeFade_);
  float scale = std::max(std::fabs(value), std::fabs(edgeFade_));
  // The tiny absolute floor keeps the limit above zero even when the relative part vanishes.
  if (diff < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8)) return;
  edgeFade_ = value;
  SetVerticesDirty();
}

void FadedLineGraphic::AddQuad(VertexHelper& vh, float left, float right, float bottom, float top, Color32 leftColor,
                               Color32 rightColor) const {
  int n = vh.currentVertCount();
  vh.AddVert({left, bottom, 0}, leftColor, {0, 0});
  vh.AddVert({left, top, 0}, leftColor, {0, 0});
  vh.AddVert({right, top, 0}, rightColor, {0, 0});
  vh.AddVert({right, bottom, 0}, rightColor, {0, 0});
  vh.AddTriangle(n, n + 1, n + 2);
  vh.AddTriangle(n + 2, n + 3, n);
}

void FadedLineGraphic::PopulateMesh(VertexHelper& vh) {
  vh.Clear();
  UIRect r = GetPixelAdjustedRect();
  if (r.width <= 0 || r.height <= 0) return;
  Color32 solid = Color32::From(color), clear = solid;
  // Only alpha differs from the solid colour, so the ends fade without shifting hue.
  clear.a = 0;
  float fade = std::min(r.width * edgeFade_, r.width * 0.5f);
  float top = r.y + r.height, a = r.x + fade, b = r.x + r.width - fade;
  AddQuad(vh, r.x, a, r.y, top, clear, solid);
  // At width 100 and a fade of 0.22 the ends take 22 each and this middle quad spans 22 to 78.
  if (b > a) AddQuad(vh, a, b, r.y, top, solid, solid);
  AddQuad(vh, b, r.x + r.width, r.y, top, solid, clear);
}

void FadedLineGraphic::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  float fade = edgeFade_;
  v("EdgeFade", fade);
  // A value changed by the visitor goes through the setter, which clamps it and asks for a new
  // mesh.
  if (fade != edgeFade_) SetEdgeFade(fade);
}

}  // namespace murkel
