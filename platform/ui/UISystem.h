#pragma once
// The user interface as a whole: the canvases, their layout on the screen, and where pointer
// presses go. A press goes to the top-most pointer target under it (canvases by sorting order,
// then hierarchy order: later draws on top), skipping what canvas groups make transparent to
// hits and what masks clip away; the selectable on that target or above it then acts if it is
// interactable. Screen points are pixels from the bottom-left corner.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UINavigation.h"
#include "platform/ui/UIRect.h"

namespace murkel {

class Canvas;
class Dropdown;
class Graphic;
class Selectable;
class Transform;

class UISystem : public EngineSystem {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  int screenWidth = 1920;
  int screenHeight = 1080;

  struct Hit {
    Graphic* graphic = nullptr;        // the top-most target under the point
    Selectable* selectable = nullptr;  // what would take the press
    bool pressed = false;              // the press acted
    std::string reason;                // why it did not, when it did not
  };
  // The top-most target under the point and its selectable, without pressing.
  Hit Raycast(const Vec2& screenPoint);
  // A pointer press at the point. While a drop-down's list is open the press belongs to it: a
  // row picks that option, anywhere else closes the list.
  Hit PressAt(const Vec2& screenPoint);
  // The drop-down whose list is open, if any.
  Dropdown* openDropdown() const;
  // Keys and gamepad buttons for an open drop-down list: up and down move the highlight, submit
  // picks it, cancel closes the list. False (nothing done) when no list is open.
  enum class Navigation { Up, Down, Submit, Cancel };
  bool Navigate(Navigation step);
  // The wheel over an open list scrolls it by whole rows (positive: further down the list).
  bool ScrollOpenList(int rows);
  // Presses the button on `object` as a player would (scripts, tests): false, with the reason
  // in the log, when it is inactive, not interactable, under a group that is not interactable or
  // lets hits through, or clipped away by a mask.
  bool PressButton(GameObject& object);

  // Keys and the gamepad over the whole interface (arrows and the d-pad move a focus, Return
  // presses), read from the input layer after the frame's updates. Nothing happens while the game
  // holds the cursor locked for looking around: the arrows and the d-pad are the player's then.
  UINavigation& navigation() { return navigation_; }
  const UINavigation& navigation() const { return navigation_; }
  void OnAfterUpdate(Engine& engine) override;

  // Layout, clipping and meshes, every frame.
  void OnRender(Engine& engine) override;
  // A drawing backend draws after the frame, from the last layout: a scene replaced at the end of
  // the frame takes its graphics out of the draw order, and the new scene is laid out at once.
  void OnSceneUnloading(Engine& engine) override;
  void OnSceneLoaded(Engine& engine) override;
  // The graphics in draw order as of the last layout (bottom first), culled ones included.
  const std::vector<Graphic*>& drawOrder() const { return drawOrder_; }
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  Engine& engine() const { return *engine_; }

 private:
  friend class Canvas;
  friend class Graphic;
  // A graphic destroyed after the layout (at the end of the frame) leaves the draw order.
  void Forget(const Graphic* g);
  void Add(Canvas* c);
  void Remove(Canvas* c);
  struct Walk;
  struct Context;
  void Traverse(Walk& walk);
  static void Visit(Transform& t, const Context& parent, Walk& walk, bool root);
  Engine* engine_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Graphic*> drawOrder_;
  UINavigation navigation_{*this};
};

}  // namespace murkel
