#include "platform/ui/UINavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace murkel {

namespace {

// The selectables at and below `t`, in hierarchy order.
void Collect(Transform& t, std::vector<Selectable*>& out) {
  if (!t.gameObject().activeInHierarchy()) return;
  if (RectTransform* rt = RectTransform::On(t.gameObject()))
    if (Selectable* s = rt->selectable()) out.push_back(s);
  for (Transform* child : t.children()) Collect(*child, out);
}

// Two spans along one axis share some of it.
bool Overlap(float aMin, float aMax, float bMin, float bMax) { return bMin < aMax && bMax > aMin; }

}  // namespace

void UINavigation::LeaveToOwnKeys(GameObject& panel) {
  for (const ObjectRef& r : ownKeyPanels_)
    if (r.Get() == &panel) return;
  ownKeyPanels_.emplace_back(&panel);
}

bool UINavigation::LeftToOwnKeys(const Selectable& s) const {
  for (const Transform* t = &s.transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    for (const ObjectRef& r : ownKeyPanels_)
      if (r.Get() == &o) return true;
    if (!ownKeyComponents.empty())
      for (const auto& c : o.components())
        if (c->enabled() && std::find(ownKeyComponents.begin(), ownKeyComponents.end(), c->typeName()) != ownKeyComponents.end())
          return true;
  }
  return false;
}

Graphic* UINavigation::TopPanel() const {
  const float w = static_cast<float>(ui_->screenWidth), h = static_cast<float>(ui_->screenHeight);
  const auto& order = ui_->drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Graphic* g = *it;
    if (!g || g->culled() || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    const UIRect r = g->rectTransform().screenRect();
    if (r.x > 1 || r.y > 1 || r.xMax() < w - 1 || r.yMax() < h - 1) continue;
    if (!CanvasGroup::Effective(g->gameObject()).blocksRaycasts) continue;
    return g;
  }
  return nullptr;
}

std::vector<Selectable*> UINavigation::Reachable() const {
  std::vector<Selectable*> out;
  Graphic* panel = TopPanel();
  if (!panel) return out;
  std::vector<Selectable*> below;
  Collect(panel->transform(), below);
  std::vector<UIRect> rects;
  for (Selectable* s : below) {
    if (!s->IsInteractable()) continue;
    const UIRect r = s->rectTransform().screenRect();
    if (r.width <= 0 || r.height <= 0) continue;
    // A press at its middle must reach it: nothing covers it, no mask clips it, its groups block hits.
    if (ui_->Raycast(r.center()).selectable != s) continue;
    out.push_back(s);
    rects.push_back(r);
  }
  // Top-left first: rows from the top (what shares a top edge within half a height), then left to right.
  std::vector<size_t> index(out.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::stable_sort(index.begin(), index.end(), [&rects](size_t i, size_t j) {
    const UIRect &a = rects[i], &b = rects[j];
    const float rowTolerance = std::min(a.height, b.height) * 0.5f;
    if (std::abs(a.yMax() - b.yMax()) > rowTolerance) return a.yMax() > b.yMax();
    return a.x < b.x;
  });
  std::vector<Selectable*> sorted;
  for (size_t i : index) sorted.push_back(out[i]);
  return sorted;
}

void UINavigation::Focus(Selectable* s) {
  if (Selectable* old = focused_.Get()) old->keyFocus_ = false;
  focused_ = s;
  if (s) s->keyFocus_ = true;
}

void UINavigation::Hide() {
  if (!visible_ && !focused_.Get()) return;  // the usual case, every frame of walking
  Focus(nullptr);
  visible_ = false;
}

bool UINavigation::Move(Direction direction) {
  Selectable* from = focused();
  if (!from) return false;
  const UIRect a = from->rectTransform().screenRect();
  const Vec2 c = a.center();
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : Reachable()) {
    if (s == from) continue;
    const UIRect b = s->rectTransform().screenRect();
    const Vec2 d = b.center() - c;
    // Across: 0 for one in line (their spans overlap), else how far its middle lies to the side.
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const float along = horizontal ? (direction == Direction::Right ? d.x : -d.x) : (direction == Direction::Up ? d.y : -d.y);
    const bool inLine = horizontal ? Overlap(a.y, a.yMax(), b.y, b.yMax()) : Overlap(a.x, a.xMax(), b.x, b.xMax());
    const float across = inLine ? 0.f : std::abs(horizontal ? d.y : d.x);
    if (along < 1) continue;  // not that way
    // Straight on beats a shorter step off to the side, and anything within 45 degrees of the
    // way beats what lies further aside (which is taken only when nothing else is that way).
    const float score = along + 2 * across + (across > along ? 1e6f : 0.f);
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (!best) return false;
  Focus(best);
  return true;
}

bool UINavigation::Submit() {
  Selectable* s = focused();
  if (!s || !s->IsInteractable()) return false;
  if (auto* b = dynamic_cast<Button*>(s)) return b->Press();
  if (auto* field = dynamic_cast<InputField*>(s)) {
    field->Focus();
    return true;
  }
  if (auto* d = dynamic_cast<Dropdown*>(s)) {
    d->Open();
    return true;
  }
  return false;  // a slider takes left and right, not a press
}

namespace {

// Left and right (up and down on an upright slider) move a slider by a tenth of its range, or by
// one with whole numbers. False when the key is not along the slider.
bool StepSlider(Slider& s, const UINavigation::Keys& keys) {
  const bool upright = s.direction == Slider::Direction::BottomToTop || s.direction == Slider::Direction::TopToBottom;
  int way = upright ? (keys.up ? 1 : keys.down ? -1 : 0) : (keys.right ? 1 : keys.left ? -1 : 0);
  if (way == 0) return false;
  if (s.direction == Slider::Direction::RightToLeft || s.direction == Slider::Direction::TopToBottom) way = -way;
  const float step = s.wholeNumbers ? 1.f : (s.maxValue - s.minValue) / 10.f;
  s.SetValue(s.value() + static_cast<float>(way) * step);
  return true;
}

}  // namespace

void UINavigation::Step(const Keys& keys) {
  if (!keys.any() && !visible_) return;  // nothing to do for the pointer and touch player
  // An open drop-down list takes up, down and the press.
  if (ui_->openDropdown()) {
    if (keys.up) ui_->Navigate(UISystem::Navigation::Up);
    if (keys.down) ui_->Navigate(UISystem::Navigation::Down);
    if (keys.submit) ui_->Navigate(UISystem::Navigation::Submit);
    return;
  }
  const std::vector<Selectable*> reachable = Reachable();
  if (reachable.empty() || std::any_of(reachable.begin(), reachable.end(), [this](Selectable* s) { return LeftToOwnKeys(*s); })) {
    // Nothing for the keys here (a panel between two others, or one that runs its own keys): the
    // focus waits for the next panel, still shown to the player who uses keys.
    Focus(nullptr);
    if (keys.any()) visible_ = true;
    return;
  }
  Selectable* now = focused();
  if (!visible_ || !now || std::find(reachable.begin(), reachable.end(), now) == reachable.end()) {
    // The first key shows the focus; a panel that opened (or a focused object that went away)
    // hands it to the top-left selectable, and the key of that frame does nothing more.
    Focus(reachable.front());
    visible_ = true;
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(now); slider && StepSlider(*slider, keys)) return;
  if (keys.up) Move(Direction::Up);
  if (keys.down) Move(Direction::Down);
  if (keys.left) Move(Direction::Left);
  if (keys.right) Move(Direction::Right);
  if (keys.submit) {
    // A key that something on the panel already answered this frame is not pressed twice.
    const int64_t frame = ui_->engine().time.frameCount;
    if (std::none_of(reachable.begin(), reachable.end(), [frame](Selectable* s) { return s->pressedFrame_ == frame; }))
      Submit();
  }
}

}  // namespace murkel
