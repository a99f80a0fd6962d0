#pragma once
// Keys and the gamepad on the user interface: a focus that arrows and the d-pad move from
// selectable to selectable by their places on the screen, and a key that presses what is focused.
// Only what a press could reach now takes the focus: the selectables on the top-most full-screen
// panel (a menu screen, a pop-up's backdrop, the pause menu) that nothing covers and no mask clips,
// so a pop-up keeps the focus inside itself; with no such panel up (the game's own screen) the
// keys are not the interface's. The focus shows
// only once a key is used; the first key shows it, on the top-left selectable, without acting.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIRect.h"

namespace murkel {

class UISystem;

class UINavigation {
 public:
  explicit UINavigation(UISystem& ui) : ui_(&ui) {}

  enum class Direction { Up, Down, Left, Right };
  // The keys of one frame.
  struct Keys {
    bool up = false, down = false, left = false, right = false;
    bool submit = false;
    bool any() const { return up || down || left || right || submit; }
  };
  // One frame: shows the focus on the first key, then moves it, steps a focused slider or presses
  // what is focused; keeps the focus on something a press could reach (a new panel takes it).
  void Step(const Keys& keys);
  // The pointer took over, or nothing on screen wants keys: the focus goes away.
  void Hide();

  bool Move(Direction direction);
  // Presses what is focused: a button clicks, an input field takes typing, a drop-down opens.
  bool Submit();

  Selectable* focused() const { return focused_.Get(); }
  bool visible() const { return visible_ && focused_.Get(); }
  // What the keys can reach now, top-left first.
  std::vector<Selectable*> Reachable() const;
  // The top-most full-screen graphic that takes presses, or null.
  Graphic* TopPanel() const;

  // Panels that drive their own keys: while one of them is on top, the focus stays away from it.
  // Either the object itself (and what lies below it) or every object carrying a component of a type.
  void LeaveToOwnKeys(GameObject& panel);
  std::vector<std::string> ownKeyComponents;

 private:
  void Focus(Selectable* s);
  bool LeftToOwnKeys(const Selectable& s) const;
  UISystem* ui_;
  Ref<Selectable> focused_;
  bool visible_ = false;
  std::vector<ObjectRef> ownKeyPanels_;
};

}  // namespace murkel
