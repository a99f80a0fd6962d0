#pragma once
// The desktop's input for the game's input layer: keyboard, mouse, game controllers and touch,
// read from SDL events. The mouse looks around while the game locks the cursor and presses the
// UI while it is free; a touch on the left half of the screen is a virtual stick, on the right
// half it looks around, and on a UI button it presses the button. A few keys press the
// on-screen buttons a phone player would tap (E: use).
#include <SDL.h>

#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "platform/services/TouchInput.h"
#include "platform/ui/Selectable.h"

namespace murkel {

class Engine;
class UISystem;

class DesktopInput : public InputSource {
 public:
  DesktopInput(Engine& engine, TouchInput& input, UISystem* ui);
  ~DesktopInput() override;

  // Window pixels to drawable pixels (high-density displays) and the drawable's height.
  void SetScreen(int windowW, int windowH, int drawableW, int drawableH);
  // Takes one event; true when it was input.
  bool HandleEvent(const SDL_Event& e);
  void Sample(const Time& time, InputSample& sample) override;

  float stickRadius = 0.12f;       // of the screen height, for the virtual stick
  float touchLookScale = 1.0f;     // touch look per pixel, relative to the mouse
  float controllerLookSpeed = 900; // device units per second at full stick
  float deadZone = 0.18f;

  // The cursor as the game wants it (locked while playing).
  void ApplyCursor(bool visible, CursorLockMode mode);
  bool cursorLocked() const { return locked_; }

 private:
  void Key(SDL_Scancode code, bool down);
  void SetKey(KeyCode key, bool down);
  void PressBoundButton(KeyCode key);
  void PointerPress(float x, float y);
  Vec2 ToScreen(float windowX, float windowY) const;
  bool UiTakes(const Vec2& screenPoint);

  Engine* engine_;
  TouchInput* input_;
  UISystem* ui_;
  std::bitset<kKeyCount> held_, tapped_, sinceSample_;
  Vec2 pointerDelta_{0};
  Ref<Slider> dragging_;  // a slider follows the held mouse button
  bool locked_ = false;
  int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;

  struct Finger {
    enum class Role { Stick, Look, Ui, List } role = Role::Look;  // List: on an open drop-down list
    Vec2 origin{0}, last{0};
    float scrolled = 0;    // List: where the drag last scrolled a row, from the origin
    bool dragged = false;  // List: moved too far to be a tap
  };
  std::map<SDL_FingerID, Finger> fingers_;
  Vec2 stick_{0};

  std::vector<SDL_GameController*> controllers_;
  std::bitset<kKeyCount> padHeld_;
  Vec2 padMove_{0}, padLook_{0};
};

}  // namespace murkel
