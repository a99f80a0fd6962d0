#pragma once
// Elements the pointer operates: buttons, sliders, drop-downs and input fields. A press reaches
// one when its graphic (or a child's) is the top-most hit under the pointer, and it acts only
// while it and every canvas group above it are interactable.
#include <string>
#include <vector>

#include "platform/core/SceneEvent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace murkel {

class Selectable : public UIBehaviour {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the colours below
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable itself, enabled on an active object, and allowed by the canvas groups above.
  bool IsInteractable() const;
  // The tint for the current state (disabled, pressed this frame, focused by the keys, or normal).
  Color stateColor() const;
  // The keys' focus is on it (UINavigation).
  bool hasKeyFocus() const { return keyFocus_; }
  // Why a press would do nothing now, or empty when it would act.
  std::string WhyNotInteractable() const;

  // A press at `screenPoint` (pixels), already known to be interactable.
  virtual void OnPointerClick(const Vec2& screenPoint) = 0;

  void Fields(FieldVisitor& v) override;

 protected:
  friend class UINavigation;
  int64_t pressedFrame_ = -1;
  bool keyFocus_ = false;
};

class Button : public Selectable {
 public:
  SceneEvent onClick;
  // Presses the button as the pointer would: nothing when it is not interactable.
  bool Press();
  void OnPointerClick(const Vec2&) override { Press(); }
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  SceneEvent onValueChanged;  // invoked with the new value (float)
  // Stretched over the part of the slider up to the value (its anchors), so the value shows.
  Ref<RectTransform> fillRect;

  float value() const { return value_; }
  // Clamps (and rounds with wholeNumbers); notifies when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
  // A press sets the value where the pointer is along the slider.
  void OnPointerClick(const Vec2& screenPoint) override;

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  float Constrain(float v) const;
  void ShowFill();
  float value_ = 0;
};

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;       // shows the chosen option
  SceneEvent onValueChanged;   // invoked with the new index (int)

  int value() const { return value_; }
  // Chooses an option (clamped to the list); notifies when it changed; closes the list.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  void RefreshShownValue();
  // A press opens the list (or closes it again); while it is open, the UI system gives presses
  // on its rows to SetValue and closes it on any other press (see DropdownList).
  bool isExpanded() const { return expanded_; }
  void OnPointerClick(const Vec2&) override {
    if (expanded_)
      Close();
    else
      Open();
  }
  // Shows the list with the current choice highlighted and in view.
  void Open();
  void Close() { expanded_ = false; }
  // A longer list shows this many rows and scrolls.
  int maxVisibleRows = 6;
  int firstVisibleRow() const { return firstVisible_; }
  int visibleRows() const;
  // Keys and gamepad: the highlight moves through the list, which scrolls to keep it in view;
  // Submit picks the highlighted row.
  int highlightedRow() const { return highlighted_; }
  void MoveHighlight(int rows);
  void Submit();
  // The wheel or a drag: moves the view only, within the list.
  void Scroll(int rows);

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  int Constrain(int index) const;
  void KeepInView(int row);
  int value_ = 0;
  bool expanded_ = false;
  int firstVisible_ = 0;
  int highlighted_ = 0;
};

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, Pin, Password };
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;       // 0: no limit
  Ref<Text> textComponent;      // shows the text (masked for passwords and pins)
  SceneEvent onValueChanged;    // invoked with the text
  SceneEvent onEndEdit;         // invoked with the text

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit; characters the content type refuses are dropped).
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // Typing: appends what the content type and the limit accept.
  void Type(const std::string& typed);
  void Backspace();
  // Ends editing: onEndEdit with the text.
  void EndEdit();
  bool isFocused() const { return focused_; }
  // Typing goes to this field until editing ends (Return, a click elsewhere).
  void Focus() { focused_ = true; }
  void OnPointerClick(const Vec2&) override { Focus(); }

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  std::string Filter(const std::string& current, const std::string& added) const;
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace murkel
