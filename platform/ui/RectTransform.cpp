/*
 * Computes where elements sit and keeps the links between an object's RectTransform and its
 * interface parts. A part attaches itself on first use of rectTransform(), which fills the typed
 * slots that graphic(), canvas() and the others return. Layout is not stored: rect() and
 * screenRect() call Resolve, which climbs to a root canvas or the screen and applies Place at each
 * level on the way back down. Parts and RectTransform hold raw pointers to each other, so
 * whichever goes first must clear the other's.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace murkel {

// --- UIBehaviour ---------------------------------------------------------------------------------
RectTransform& UIBehaviour::rectTransform() {
  if (!rect_) RectTransform::Of(gameObject()).Attach(this);
  return *rect_;
}
void UIBehaviour::Awake() { rectTransform(); }
// Detaching while the part still has its full derived type lets the casts in Detach recognise
// which slot it holds.
void UIBehaviour::OnDestroy() {
  if (rect_) rect_->Detach(this);
}
UIBehaviour::~UIBehaviour() {
  if (rect_) rect_->Detach(this);
}

// --- RectTransform -------------------------------------------------------------------------------
RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = On(object)) return *rt;
  return *object.AddComponent<RectTransform>();
}

void RectTransform::Attach(UIBehaviour* part) {
  // A second Attach is a no-op, so parts_ holds no duplicates. In the slots below, the first part
  // of a kind keeps its place.
  if (std::find(parts_.begin(), parts_.end(), part) != parts_.end()) return;
  parts_.push_back(part);
  part->rect_ = this;
  if (auto* g = dynamic_cast<Graphic*>(part); g && !graphic_) graphic_ = g;
  if (auto* s = dynamic_cast<Selectable*>(part); s && !selectable_) selectable_ = s;
  if (auto* c = dynamic_cast<CanvasGroup*>(part); c && !group_) group_ = c;
  if (auto* m = dynamic_cast<RectMask*>(part); m && !mask_) mask_ = m;
  if (auto* c = dynamic_cast<Canvas*>(part); c && !canvas_) canvas_ = c;
}

void RectTransform::Detach(UIBehaviour* part) {
  parts_.erase(std::remove(parts_.begin(), parts_.end(), part), parts_.end());
  part->rect_ = nullptr;
  // For a part of another kind the cast gives null, which matches only a slot that is already
  // empty, so the other slots survive.
  if (graphic_ == dynamic_cast<Graphic*>(part)) graphic_ = nullptr;
  if (selectable_ == dynamic_cast<Selectable*>(part)) selectable_ = nullptr;
  if (group_ == dynamic_cast<CanvasGroup*>(part)) group_ = nullptr;
  if (mask_ == dynamic_cast<RectMask*>(part)) mask_ = nullptr;
  if (canvas_ == dynamic_cast<Canvas*>(part)) canvas_ = nullptr;
  // Another part of the same kind may take over the slot.
  std::vector<UIBehaviour*> rest = parts_;
  // Each remaining part is removed and attached again, because Attach ignores parts already
  // listed. The loop runs over a copy since both steps change parts_; the original order is
  // restored by the end.
  for (UIBehaviour* p : rest) {
    parts_.erase(std::remove(parts_.begin(), parts_.end(), p), parts_.end());
    Attach(p);
  }
}

void RectTransform::OnDestroy() {
  // Clearing the back pointers keeps parts that outlive this component from detaching through a
  // dead pointer. Running it again from the destructor finds an empty list.
  for (UIBehaviour* p : parts_) p->rect_ = nullptr;
  parts_.clear();
  graphic_ = nullptr, selectable_ = nullptr, group_ = nullptr, mask_ = nullptr, canvas_ = nullptr;
}

RectTransform::~RectTransform() { OnDestroy(); }

RectTransform* RectTransform::parentRect() const {
  // Ancestors without a RectTransform are passed over, and their scale plays no part in the
  // layout.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* rt = On(t->gameObject())) return rt;
  return nullptr;
}

void RectTransform::Place(const UIRect& parentLocal, const Frame& parentFrame, UIRect& local, Frame& frame) const {
  // In a 200 by 100 parent with a central pivot, anchors (0, 0) to (1, 1) span (-100, -50) to
  // (100, 50); a sizeDelta of (-20, -20) leaves 180 by 80. With equal anchors the span is zero and
  // sizeDelta is the whole size.
  Vec2 amin = parentLocal.min() + anchorMin * parentLocal.size();
  Vec2 amax = parentLocal.min() + anchorMax * parentLocal.size();
  Vec2 size = (amax - amin) + sizeDelta;
  Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  const Vec3& s = transform().localScale();
  frame.offset = parentFrame.offset + parentFrame.scale * pivotPos;
  // The element's own scale goes into its frame only, so it acts about the pivot and leaves
  // `local` unscaled.
  frame.scale = parentFrame.scale * Vec2(s.x, s.y);
}

namespace {
Vec2 ScreenOf(const Component& c) {
  if (const UISystem* ui = c.engine().Get<UISystem>())
    return {static_cast<float>(ui->screenWidth), static_cast<float>(ui->screenHeight)};
  return {1920, 1080};
}
}  // namespace

void RectTransform::Resolve(UIRect& local, Frame& frame) const {
  if (canvas_ && canvas_->isRootCanvas()) {
    canvas_->RootPlacement(local, frame);
    return;
  }
  UIRect parentLocal;
  Frame parentFrame;
  if (RectTransform* p = parentRect()) {
    p->Resolve(parentLocal, parentFrame);
  } else {
    Vec2 screen = ScreenOf(*this);
    // The screen stands in as a parent with a central pivot; the half-screen offset maps its
    // minimum corner to pixel (0, 0).
    parentLocal = {-screen.x * 0.5f, -screen.y * 0.5f, screen.x, screen.y};
    parentFrame.offset = screen * 0.5f;
  }
  Place(parentLocal, parentFrame, local, frame);
}

UIRect RectTransform::rect() const {
  UIRect local;
  Frame frame;
  Resolve(local, frame);
  return local;
}

UIRect RectTransform::screenRect() const {
  UIRect local;
  Frame frame;
  Resolve(local, frame);
  return frame.Apply(local);
}

Vec2 RectTransform::localPosition() const {
  UIRect parentLocal = parentRect() ? parentRect()->rect() : UIRect{};
  Vec2 amin = parentLocal.min() + anchorMin * parentLocal.size();
  Vec2 amax = parentLocal.min() + anchorMax * parentLocal.size();
  return amin + (amax - amin) * pivot + anchoredPosition;
}

// The position moves one for one with anchoredPosition, so adding the difference lands exactly on
// `p`, wherever the anchors are.
void RectTransform::SetLocalPosition(const Vec2& p) { anchoredPosition += p - localPosition(); }

// With a span of 200 and a sizeDelta of -20 the width is 180; asking for 100 adds -80, giving a
// sizeDelta of -100.
void RectTransform::SetSizeWithCurrentAnchors(const Vec2& size) { sizeDelta += size - rect().size(); }

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

}  // namespace murkel
