/*
 * Maps canvas units to screen pixels and works out what nested groups allow. A canvas registers
 * with the UI system while enabled, and system_ records that. ScaleFor turns a screen size into
 * pixels per unit, and RootPlacement uses it to give the root rectangle and its frame. Group state
 * is computed afresh on each call by walking up the parents.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/UISystem.h"

namespace murkel {

Canvas::~Canvas() {
  if (system_) system_->Remove(this);
}

float Canvas::ScaleFor(Vec2 screen) const {
  // RootPlacement divides by this result, so a zero or negative factor falls back to 1.
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
  // Blending in log space keeps a wide and a tall screen symmetric about the reference.
  float w = std::log2(screen.x / referenceResolution.x), h = std::log2(screen.y / referenceResolution.y);
  // With an 800 x 600 reference, a 1600 x 600 screen and a match of 0.5, w is 1 and h is 0, giving
  // 2^0.5, about 1.41.
  return std::exp2(math::Lerp(w, h, math::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::screenSize() const {
  if (const UISystem* ui = engine().Get<UISystem>())
    return {static_cast<float>(ui->screenWidth), static_cast<float>(ui->screenHeight)};
  return {1920, 1080};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::RootPlacement(UIRect& local, RectTransform::Frame& frame) const {
  Vec2 screen = screenSize();
  float k = ScaleFor(screen);
  Vec2 size = screen / k;
  local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  // The local rectangle is centred on its origin, so the origin goes to mid-screen. At scale 2 a
  // 1920 x 1080 screen is 960 x 540 units, from (-480, -270).
  frame.offset = screen * 0.5f;
  frame.scale = Vec2(k);
}

void Canvas::OnEnable() {
  if (!system_)
    if (UISystem* ui = engine().Get<UISystem>()) ui->Add(this);
}

void Canvas::OnDisable() {
  if (system_) system_->Remove(this);
}

void Canvas::Fields(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v.Enum("scaleMode", scaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
  v("scaleFactor", scaleFactor);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
}

CanvasGroup::State CanvasGroup::Effective(GameObject& object) {
  State s;
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    auto* g = t->gameObject().GetComponent<CanvasGroup>();
    // A disabled group is passed over whole, so its ignoreParentGroups does not end the walk
    // either.
    if (!g || !g->isActiveAndEnabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    // Tested last, so the group that ignores its parents still contributes its own values.
    if (g->ignoreParentGroups) break;
  }
  return s;
}

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
  v("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::Operations(OperationBinder& b) {
  b("SetAlpha", [this](float a) { alpha = a; });
  b("SetInteractable", [this](bool on) { interactable = on; });
  b("SetBlocksRaycasts", [this](bool on) { blocksRaycasts = on; });
}

}  // namespace murkel
