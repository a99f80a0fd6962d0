#pragma once
// Where a user-interface element sits: anchors in its parent's rectangle, a pivot, an offset of
// the pivot from the anchors and a size beyond the anchors' span, as in every retained UI.
// The object's Transform scale applies (about the pivot); rotation does not affect layout or hits.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIRect.h"

namespace murkel {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;
class Selectable;
class UIBehaviour;
class UISystem;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& object);
  // The object's RectTransform or null; found by exact type, without casts (layout and hit
  // tests ask this for every element).
  static RectTransform* On(const GameObject& object) {
    const ComponentType* mine = &ComponentType::Of<RectTransform>();
    for (auto& c : object.components())
      if (&c->type() == mine) return static_cast<RectTransform*>(c.get());
    return nullptr;
  }

  // This element's rectangle in its own units, relative to its pivot (x = -pivot.x * width).
  UIRect rect() const;
  // The rectangle on screen, in pixels, as of now.
  UIRect screenRect() const;
  // Where the pivot sits relative to the parent's pivot, in the parent's units.
  Vec2 localPosition() const;
  // Moves the pivot there, keeping the anchors (adjusts anchoredPosition).
  void SetLocalPosition(const Vec2& p);
  void SetSizeWithCurrentAnchors(const Vec2& size);

  // The parts on this object (null when absent).
  Graphic* graphic() const { return graphic_; }
  Selectable* selectable() const { return selectable_; }
  CanvasGroup* canvasGroup() const { return group_; }
  RectMask* rectMask() const { return mask_; }
  Canvas* canvas() const { return canvas_; }
  // The nearest RectTransform above, or null.
  RectTransform* parentRect() const;

  void Fields(FieldVisitor& v) override;
  void OnDestroy() override;
  ~RectTransform() override;

  // Layout arithmetic: the frame maps an element's own units (relative to its pivot) to screen
  // pixels as offset + scale * p.
  struct Frame {
    Vec2 offset{0};
    Vec2 scale{1};
    UIRect Apply(const UIRect& r) const {
      Vec2 a = offset + scale * r.min(), b = offset + scale * r.max();
      return UIRect::MinMax(glm::min(a, b), glm::max(a, b));
    }
  };
  // Given the parent's rectangle (its own units) and frame: this element's rectangle and frame.
  void Place(const UIRect& parentLocal, const Frame& parentFrame, UIRect& local, Frame& frame) const;
  // The rectangle and frame of this element as of now (walks up to its canvas).
  void Resolve(UIRect& local, Frame& frame) const;

 private:
  friend class UIBehaviour;
  void Attach(UIBehaviour* part);
  void Detach(UIBehaviour* part);
  Graphic* graphic_ = nullptr;
  Selectable* selectable_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask* mask_ = nullptr;
  Canvas* canvas_ = nullptr;
  std::vector<UIBehaviour*> parts_;
};

}  // namespace murkel
