/*
 * Walks the canvases to find what is drawn and what lies under a point, and turns presses and keys
 * into calls on selectables. Rendering and hit testing share one traversal, Traverse into Visit,
 * so both follow the same order, masks and groups. A render stores that order in drawOrder_, which
 * key navigation reads between renders, while Raycast walks the hierarchy afresh. An open
 * drop-down list gets presses and navigation steps before anything else.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace murkel {

UISystem::UISystem(Engine& engine) : engine_(&engine) {
  engine.AddSystem(this);
  engine.Provide<UISystem>(this);
  // Canvases enabled before this system existed are picked up here; one that already has a system
  // stays with it.
  for (Canvas* c : engine.scene().FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && !c->system_) Add(c);
}

UISystem::~UISystem() {
  // A canvas may outlive the system, so its back pointer is cleared.
  for (Canvas* c : canvases_) c->system_ = nullptr;
  // Withdrawn only while this is still the registered system, so that a later one keeps its place.
  if (engine_->Get<UISystem>() == this) engine_->Provide<UISystem>(nullptr);
  engine_->RemoveSystem(this);
}

void UISystem::Add(Canvas* c) {
  c->system_ = this;
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::Remove(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
  c->system_ = nullptr;
}

// What one traversal is for and what it found: hitTest needs point and fills hit, collect needs
// order to be set.
struct UISystem::Walk {
  bool hitTest = false;
  bool collect = false;
  Vec2 point{0};
  Graphic* hit = nullptr;
  std::vector<Graphic*>* order = nullptr;
};

// What an object hands down to its children. Each Visit works on its own copy, so a mask or group
// never affects siblings. The clip has meaning only while clipped is true.
struct UISystem::Context {
  UIRect local;
  RectTransform::Frame frame;
  bool clipped = false;
  UIRect clip;
  CanvasGroup::State group;
};

// `root`: the object of a root canvas, whose rectangle is the screen's.
void UISystem::Visit(Transform& t, const Context& parent, Walk& walk, bool root) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  // An object without a RectTransform passes its parent's placement, clip and group on unchanged.
  Context ctx = parent;
  RectTransform* rt = RectTransform::On(go);
  if (rt) {
    if (!root) rt->Place(parent.local, parent.frame, ctx.local, ctx.frame);
    if (CanvasGroup* g = rt->canvasGroup(); g && g->isActiveAndEnabled()) {
      // The reset comes first, so the group's own values still apply. Alphas multiply: 0.5 inside
      // 0.5 gives 0.25.
      if (g->ignoreParentGroups) ctx.group = {};
      ctx.group.alpha *= g->alpha;
      ctx.group.interactable = ctx.group.interactable && g->interactable;
      ctx.group.blocksRaycasts = ctx.group.blocksRaycasts && g->blocksRaycasts;
    }
    UIRect screen = ctx.frame.Apply(ctx.local);
    if (Graphic* g = rt->graphic(); g && g->isActiveAndEnabled()) {
      // Tested against the parent's clip, because a mask does not clip the graphic on its own
      // object. Touching is not overlapping: with a mask from x 0 to 100, a graphic starting at
      // 100 is culled. One partly inside is kept, and the hit test below then checks the point
      // against the clip as well.
      bool culled = g->maskable && parent.clipped && !parent.clip.Overlaps(screen);
      g->culled_ = culled;
      // Culled graphics are listed too, so readers of the order must check culled() themselves.
      if (walk.collect) walk.order->push_back(g);
      if (walk.hitTest && g->raycastTarget && ctx.group.blocksRaycasts && !culled && screen.Contains(walk.point) &&
          (!g->maskable || !parent.clipped || parent.clip.Contains(walk.point)))
        walk.hit = g;  // later in draw order: on top
    }
    if (RectMask* m = rt->rectMask(); m && m->isActiveAndEnabled()) {
      // Nested masks narrow the clip: 0 to 100 with 60 to 200 inside it leaves 60 to 100.
      ctx.clip = ctx.clipped ? ctx.clip.Intersection(screen) : screen;
      ctx.clipped = true;
    }
  }
  // Children come after their parent and later siblings after earlier ones, so the last hit
  // recorded is the top-most.
  for (Transform* child : t.children()) Visit(*child, ctx, walk, false);
}

void UISystem::Traverse(Walk& walk) {
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
  // Stable, so canvases with equal sortingOrder keep the order in which they were added.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : sorted_) {
    Context root;
    c->RootPlacement(root.local, root.frame);
    // Groups above a canvas placed under plain objects still count.
    if (Transform* above = c->transform().parent()) root.group = CanvasGroup::Effective(above->gameObject());
    Visit(c->transform(), root, walk, true);
  }
}

UISystem::Hit UISystem::Raycast(const Vec2& screenPoint) {
  Walk walk;
  walk.hitTest = true;
  walk.point = screenPoint;
  Traverse(walk);
  Hit hit;
  hit.graphic = walk.hit;
  if (!hit.graphic) {
    hit.reason = "nothing under the pointer";
    return hit;
  }
  // The press goes to the nearest selectable at or above the hit graphic.
  for (Transform* t = &hit.graphic->transform(); t; t = t->parent()) {
    RectTransform* rt = RectTransform::On(t->gameObject());
    if (!rt) continue;
    // A disabled selectable is passed over for one further up. One that is enabled but not
    // interactable is still returned, so it stops the press from reaching anything above it.
    if (Selectable* s = rt->selectable(); s && s->isActiveAndEnabled()) {
      hit.selectable = s;
      break;
    }
    if (rt->canvas() && rt->canvas()->isRootCanvas()) break;
  }
  if (!hit.selectable) hit.reason = "\"" + hit.graphic->gameObject().name + "\" is on top and takes no presses";
  return hit;
}

Dropdown* UISystem::openDropdown() const {
  for (Dropdown* d : engine_->scene().FindObjectsOfType<Dropdown>())
    if (d->isExpanded() && d->isActiveAndEnabled()) return d;
  return nullptr;
}

// True means a list was open and took the step, even if the highlight had nowhere to go.
bool UISystem::Navigate(Navigation step) {
  Dropdown* open = openDropdown();
  if (!open) return false;
  switch (step) {
    case Navigation::Up: open->MoveHighlight(-1); break;
    case Navigation::Down: open->MoveHighlight(1); break;
    case Navigation::Submit: open->Submit(); break;
    case Navigation::Cancel: open->Close(); break;
  }
  return true;
}

bool UISystem::ScrollOpenList(int rows) {
  Dropdown* open = openDropdown();
  if (!open) return false;
  open->Scroll(rows);
  return true;
}

UISystem::Hit UISystem::PressAt(const Vec2& screenPoint) {
  navigation_.Hide();  // the pointer player never sees the keys' focus
  if (Dropdown* open = openDropdown()) {
    Hit hit;
    hit.selectable = open;
    hit.pressed = true;
    // While a list is open the press ends here, whatever lies beneath. A negative row means the
    // point is on none of the rows. The returned hit has no graphic, though pressed is true.
    if (int row = DropdownList::For(*open).RowAt(screenPoint); row >= 0)
      open->SetValue(row);
    else
      open->Close();
    return hit;
  }
  Hit hit = Raycast(screenPoint);
  if (!hit.selectable) return hit;
  std::string why = hit.selectable->WhyNotInteractable();
  if (!why.empty()) {
    hit.reason = "\"" + hit.selectable->gameObject().name + "\" is on top but " + why;
    return hit;
  }
  hit.selectable->OnPointerClick(screenPoint);
  hit.pressed = true;
  return hit;
}

// Presses by object instead of by point, so graphics covering the button are not considered;
// interactability, groups and masks are.
bool UISystem::PressButton(GameObject& object) {
  auto refuse = [&](const std::string& why) {
    Log::Warning("PressButton: \"" + object.name + "\" cannot be pressed: " + why);
    return false;
  };
  Button* button = object.GetComponent<Button>();
  if (!button) return refuse("it has no Button");
  std::string why = button->WhyNotInteractable();
  if (!why.empty()) return refuse(why);
  if (!CanvasGroup::Effective(object).blocksRaycasts) return refuse("a canvas group above it lets presses through");
  // A button that a mask clips away entirely cannot be reached by the pointer.
  UIRect screen = button->rectTransform().screenRect();
  for (Transform* t = object.transform().parent(); t; t = t->parent()) {
    RectTransform* rt = RectTransform::On(t->gameObject());
    if (!rt || !rt->rectMask() || !rt->rectMask()->isActiveAndEnabled()) continue;
    UIRect clip = rt->screenRect();
    if (!clip.Overlaps(screen)) return refuse("the mask on \"" + t->gameObject().name + "\" clips it away");
    // The visible part shrinks mask by mask. A button from 0 to 100 under a mask from 50 to 200
    // leaves 50 to 100; an outer mask from 0 to 40 then refuses it, though each mask alone
    // overlaps the button.
    screen = screen.Intersection(clip);
  }
  return button->Press();
}

void UISystem::OnAfterUpdate(Engine& engine) {
  const TouchInput* input = engine.Get<TouchInput>();
  if (!input) return;
  // With the cursor locked, the keys do not drive the interface.
  if (input->cursorLockState() == CursorLockMode::Locked) {
    navigation_.Hide();
    return;
  }
  auto down = [input](KeyCode a, KeyCode b) { return input->GetKeyDown(a) || input->GetKeyDown(b); };
  UINavigation::Keys keys;
  keys.up = down(KeyCode::UpArrow, KeyCode::DPadUp);
  keys.down = down(KeyCode::DownArrow, KeyCode::DPadDown);
  keys.left = down(KeyCode::LeftArrow, KeyCode::DPadLeft);
  keys.right = down(KeyCode::RightArrow, KeyCode::DPadRight);
  keys.submit = input->GetKeyDown(KeyCode::Return);
  // Called even with no key down, so that a visible focus can follow panels that open or close.
  navigation_.Step(keys);
}

// The order holds plain pointers between renders, so a graphic that goes away has to be taken out.
void UISystem::Forget(const Graphic* g) {
  drawOrder_.erase(std::remove(drawOrder_.begin(), drawOrder_.end(), g), drawOrder_.end());
}

void UISystem::OnSceneUnloading(Engine&) { drawOrder_.clear(); }

// Fills the draw order at once, so that navigation finds the new scene's panels before the first
// render.
void UISystem::OnSceneLoaded(Engine& engine) { OnRender(engine); }

void UISystem::OnRender(Engine&) {
  drawOrder_.clear();
  Walk walk;
  walk.collect = true;
  walk.order = &drawOrder_;
  Traverse(walk);
  // What a drawing backend would ask for every frame: the meshes of what is drawn.
  for (Graphic* g : drawOrder_)
    if (!g->culled()) g->mesh();
}

}  // namespace murkel
