/*
 * Runs the behaviour of buttons, sliders, drop-downs and text fields on top of a shared base that
 * decides whether a control accepts input and which colour it shows. The controls that hold a
 * value follow one path: constrain or filter the input, store it, update the linked element, then
 * raise the event, so listeners find the control already up to date. The setters named
 * WithoutNotify stop before the event. Fields exposes the stored values directly, past that path,
 * so Awake constrains and shows them once without raising anything.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace murkel {

// --- Selectable ----------------------------------------------------------------------------------
std::string Selectable::WhyNotInteractable() const {
  // The first failing check gives the reason, and an empty string means the control is
  // interactable. IsInteractable relies on that, so any new condition added here must return some
  // text.
  if (!gameObject().activeInHierarchy()) return "its object is inactive";
  if (!enabled()) return "it is disabled";
  if (!interactable) return "it is not interactable";
  CanvasGroup::State g = CanvasGroup::Effective(gameObject());
  if (!g.interactable) return "a canvas group above it is not interactable";
  return {};
}

bool Selectable::IsInteractable() const { return WhyNotInteractable().empty(); }

Color Selectable::stateColor() const {
  // Disabled wins over pressed, and pressed over key focus. The pressed colour holds only while
  // the frame counter equals the frame of the press, so nothing has to reset it.
  if (!IsInteractable()) return disabledColor;
  if (pressedFrame_ == engine().time.frameCount) return pressedColor;
  return keyFocus_ ? highlightedColor : normalColor;
}

void Selectable::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("highlightedColor", highlightedColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
}

// --- Button --------------------------------------------------------------------------------------
bool Button::Press() {
  if (!IsInteractable()) return false;
  // Recorded before the event, so a listener that reads the colour already sees the press.
  pressedFrame_ = engine().time.frameCount;
  onClick.Invoke();
  return true;
}

void Button::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("onClick", onClick);
}

void Button::Operations(OperationBinder& b) {
  b("Press", [this] { Press(); });
  b("SetInteractable", [this](bool on) { interactable = on; });
}

// --- Slider --------------------------------------------------------------------------------------
float Slider::Constrain(float v) const {
  // The two limits may be given in either order; sorting them keeps the clamp valid.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = math::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Awake() {
  Selectable::Awake();
  value_ = Constrain(value_);
  ShowFill();
}

void Slider::ShowFill() {
  // Only the anchors are moved, so the fill follows the value as a share of its parent's
  // rectangle, and its own offset and size still add to that. At a quarter full, RightToLeft
  // anchors it from x = 0.75 to 1.
  RectTransform* fill = fillRect.Get();
  if (!fill) return;
  const float t = normalizedValue();
  Vec2 lo{0, 0}, hi{1, 1};
  switch (direction) {
    case Direction::LeftToRight: hi.x = t; break;
    case Direction::RightToLeft: lo.x = 1 - t; break;
    case Direction::BottomToTop: hi.y = t; break;
    case Direction::TopToBottom: lo.y = 1 - t; break;
  }
  fill->anchorMin = lo;
  fill->anchorMax = hi;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  ShowFill();
}

void Slider::SetValue(float v) {
  float c = Constrain(v);
  // Compared after constraining: pushing a slider that is already at its maximum further up raises
  // no event.
  const bool changed = c != value_;
  value_ = c;
  ShowFill();  // the range may have changed even when the value did not
  if (changed) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed range works: from 10 to 0, a value of 7.5
  // gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::OnPointerClick(const Vec2& p) {
  UIRect r = rectTransform().screenRect();
  float t = 0;
  switch (direction) {
    // The share is measured from the end where the slider is empty. With the left edge at 100 and
    // a width of 200, a click at 150 gives 0.25. A rectangle without extent gives 0.
    case Direction::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case Direction::RightToLeft: t = r.width > 0 ? (r.xMax() - p.x) / r.width : 0; break;
    case Direction::BottomToTop: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
    case Direction::TopToBottom: t = r.height > 0 ? (r.yMax() - p.y) / r.height : 0; break;
  }
  pressedFrame_ = engine().time.frameCount;
  SetNormalizedValue(math::Clamp01(t));
}

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("minValue", minValue);
  v("maxValue", maxValue);
  v("wholeNumbers", wholeNumbers);
  v("value", value_);
  v("fillRect", fillRect);
  v.Enum("direction", direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  v("onValueChanged", onValueChanged);
}

void Slider::Operations(OperationBinder& b) {
  b("SetValue", [this](float x) { SetValue(x); });
  b("SetInteractable", [this](bool on) { interactable = on; });
}

// --- Dropdown ------------------------------------------------------------------------------------
int Dropdown::Constrain(int index) const {
  if (options.empty()) return 0;
  // The empty case is handled first because the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Awake() {
  Selectable::Awake();
  value_ = Constrain(value_);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The index is constrained again because the options can change without value_ being updated. No
  // options gives an empty caption.
  if (Text* caption = captionText.Get())
    caption->SetText(options.empty() ? std::string() : options[static_cast<size_t>(Constrain(value_))]);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Constrain(index);
  expanded_ = false;
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  int c = Constrain(index);
  // Closes the list before the comparison, so choosing the current option again still closes it,
  // without an event.
  expanded_ = false;
  if (c == value_) return;
  value_ = c;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

int Dropdown::visibleRows() const {
  const int rows = static_cast<int>(options.size());
  return maxVisibleRows > 0 ? std::min(rows, maxVisibleRows) : rows;
}

void Dropdown::KeepInView(int row) {
  // At least one row is assumed, so an empty list ends with the first row at 0.
  const int shown = std::max(visibleRows(), 1);
  if (row < firstVisible_) firstVisible_ = row;
  // Scrolls just far enough to make the row the last one shown. With 10 options, 4 shown and the
  // top at 0, row 6 moves the top to 3, showing rows 3 to 6.
  if (row >= firstVisible_ + shown) firstVisible_ = row - shown + 1;
  firstVisible_ = std::clamp(firstVisible_, 0, std::max(static_cast<int>(options.size()) - shown, 0));
}

void Dropdown::Open() {
  expanded_ = true;
  highlighted_ = Constrain(value_);
  KeepInView(highlighted_);
}

void Dropdown::MoveHighlight(int rows) {
  if (!expanded_ || options.empty()) return;
  // Stops at the first and last option instead of wrapping round.
  highlighted_ = Constrain(highlighted_ + rows);
  KeepInView(highlighted_);
}

void Dropdown::Submit() {
  if (expanded_) SetValue(highlighted_);
}

void Dropdown::Scroll(int rows) {
  if (!expanded_) return;
  const int shown = std::max(visibleRows(), 1);
  // Moves the view only. The highlight may leave it, and the next MoveHighlight brings it back.
  firstVisible_ = std::clamp(firstVisible_ + rows, 0, std::max(static_cast<int>(options.size()) - shown, 0));
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  // The first options added to an empty list make option 0 appear in the caption, though value_
  // stays 0 and no event is raised.
  RefreshShownValue();
}

void Dropdown::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("options", options);
  v("value", value_);
  v("captionText", captionText);
  v("onValueChanged", onValueChanged);
  v("maxVisibleRows", maxVisibleRows);
}

void Dropdown::Operations(OperationBinder& b) {
  b("SetValue", [this](int i) { SetValue(i); });
  b("SetInteractable", [this](bool on) { interactable = on; });
}

// --- InputField ----------------------------------------------------------------------------------
std::string InputField::Filter(const std::string& current, const std::string& added) const {
  std::string out;
  size_t room = characterLimit > 0 ? static_cast<size_t>(characterLimit) : std::string::npos;
  size_t length = current.size();
  for (char ch : added) {
    // Counts the existing text plus what was accepted so far, so rejected characters use no room.
    // For a Pin with limit 4 holding "12", typing "a345" adds "34".
    if (room != std::string::npos && length + out.size() >= room) break;
    // std::isdigit is undefined for negative values, which a plain char can hold.
    auto u = static_cast<unsigned char>(ch);
    bool ok = true;
    switch (contentType) {
      case ContentType::Standard:
      case ContentType::Password: ok = ch != '\n'; break;
      case ContentType::Pin: ok = std::isdigit(u) != 0; break;
      case ContentType::IntegerNumber:
        // A minus sign is accepted only as the very first character of the whole text.
        ok = std::isdigit(u) != 0 || (ch == '-' && length + out.size() == 0);
        break;
    }
    if (ok) out.push_back(ch);
  }
  return out;
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) {
    bool hide = contentType == ContentType::Password || contentType == ContentType::Pin;
    t->SetText(hide ? std::string(text_.size(), '*') : text_);
  }
}

void InputField::Awake() {
  Selectable::Awake();
  text_ = Filter("", text_);
  Show();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Filter("", t);
  Show();
}

void InputField::SetText(const std::string& t) {
  // Filtered against an empty text because it replaces the old one, whose length must not count
  // towards the limit.
  std::string filtered = Filter("", t);
  if (filtered == text_) return;
  text_ = filtered;
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Type(const std::string& typed) {
  std::string add = Filter(text_, typed);
  // When every typed character was rejected, the text is unchanged and no event is raised.
  if (add.empty()) return;
  text_ += add;
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  text_.pop_back();
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::EndEdit() {
  // Focus is dropped before the event, which is raised even when the text did not change.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("text", text_);
  v.Enum("contentType", contentType, {"Standard", "IntegerNumber", "Pin", "Password"});
  v("characterLimit", characterLimit);
  v("textComponent", textComponent);
  v("onValueChanged", onValueChanged);
  v("onEndEdit", onEndEdit);
}

void InputField::Operations(OperationBinder& b) {
  b("SetText", [this](const std::string& t) { SetText(t); });
  b("Type", [this](const std::string& t) { Type(t); });
  b("EndEdit", [this] { EndEdit(); });
  b("SetInteractable", [this](bool on) { interactable = on; });
}

}  // namespace murkel
