/*
 * Rebuilds a graphic's mesh on demand: mesh() compares the current rectangle and colour with those
 * of the last build, so neither has to announce a change. The alpha of canvas groups is applied in
 * drawColor() instead, so a fading group causes no rebuild.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace murkel {

Color32 Color32::From(const Color& c) {
  // Clamping first keeps the cast within a byte; lround then takes the nearest step, so 0.5
  // becomes 127.5 and is stored as 128.
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

UIRect Graphic::GetPixelAdjustedRect() const {
  // The cast is needed because rectTransform() may add and attach a RectTransform on first use.
  return const_cast<Graphic*>(this)->rectTransform().rect();
}

const VertexHelper& Graphic::mesh() {
  UIRect r = GetPixelAdjustedRect();
  if (verticesDirty_ || !(r == builtRect_) || !(color == builtColor_)) {
    builtRect_ = r;
    builtColor_ = color;
    // Cleared before PopulateMesh, so a SetVerticesDirty made while building still causes a
    // rebuild on the next call.
    verticesDirty_ = false;
    mesh_.Clear();
    PopulateMesh(mesh_);
    ++rebuilds_;
  }
  return mesh_;
}

Color Graphic::drawColor() const {
  Color c = color;
  c.a *= CanvasGroup::Effective(gameObject()).alpha;
  return c;
}

void Graphic::PopulateMesh(VertexHelper& vh) {
  UIRect r = GetPixelAdjustedRect();
  Color32 c = Color32::From(color);
  UIVertex quad[4] = {{{r.xMin(), r.yMin(), 0}, c, {0, 0}},
                      {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                      {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
                      {{r.xMax(), r.yMin(), 0}, c, {1, 0}}};
  vh.AddUIVertexQuad(quad);
}

void Graphic::OnDestroy() {
  UIBehaviour::OnDestroy();
  if (UISystem* ui = engine().Get<UISystem>()) ui->Forget(this);
}

void Graphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
  v("maskable", maskable);
}

}  // namespace murkel
