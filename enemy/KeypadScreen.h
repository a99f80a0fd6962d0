#pragma once
// What a hunt needs from the safe's keypad: its screen closes when the enemy comes, so that the
// player can run. The keypad publishes itself as `KeypadScreen::Instance` while it lives.
namespace murkel {

class KeypadScreen {
 public:
  static inline KeypadScreen* Instance = nullptr;
  virtual ~KeypadScreen() = default;
  virtual void CloseSafeUI() = 0;
};

}  // namespace murkel
