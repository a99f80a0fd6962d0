#pragma once
// The root of a user interface drawn over the screen. Its rectangle is the screen, measured in
// canvas units: with ScaleWithScreenSize a layout made for `referenceResolution` keeps its
// proportions on any screen. Canvases draw in order of `sortingOrder` (higher on top).
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace murkel {

class Canvas : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  int sortingOrder = 0;
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                 // ConstantPixelSize
  Vec2 referenceResolution{800, 600};    // ScaleWithScreenSize
  float matchWidthOrHeight = 0;          // 0: follow the width, 1: the height, between: a blend

  // Screen pixels per canvas unit on a screen of this size.
  float ScaleFor(Vec2 screenSize) const;
  float effectiveScale() const { return ScaleFor(screenSize()); }
  // The screen size of the UI system (1920 x 1080 without one).
  Vec2 screenSize() const;
  // A canvas with no canvas above it.
  bool isRootCanvas() const;
  // The root canvas's rectangle (own units) and frame.
  void RootPlacement(UIRect& local, RectTransform::Frame& frame) const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  ~Canvas() override;

 private:
  friend class UISystem;
  UISystem* system_ = nullptr;
};

// Alpha, interactivity and hit blocking for a subtree. Nested groups multiply their alpha and
// combine their flags with AND, up to a group that ignores its parents.
class CanvasGroup : public UIBehaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // What the groups on `object` and above it allow.
  static State Effective(GameObject& object);

  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

// Clips the elements below it to its rectangle: outside it they are neither drawn nor hit.
class RectMask : public UIBehaviour {
 public:
  void Fields(FieldVisitor&) override {}
};

}  // namespace murkel
