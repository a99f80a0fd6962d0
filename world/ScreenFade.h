#pragma once
// The black overlay that hides a move from one place to another: its alpha runs linearly from one
// value to another over a time, and it catches screen touches while it fades so that nothing
// behind it is pressed meanwhile. A routine steps it once a frame:
//   ScreenFade fade(overlay, 0, 1, 0.5f);
//   while (fade.running()) { co_await NextFrame(); fade.Step(engine().time.deltaTime); }
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace murkel {

class ScreenFade {
 public:
  // Without an overlay, or with no time, the end alpha is set at once (when there is an overlay).
  ScreenFade(Ref<CanvasGroup> overlay, float from, float to, float seconds);
  bool running() const { return running_; }
  void Step(float deltaTime);

 private:
  Ref<CanvasGroup> overlay_;
  float from_, to_, seconds_, elapsed_ = 0;
  bool running_ = false;
};

// Moves the player's root object to `position` (and `rotation` when given): the character
// controller is switched off for the move, since an enabled one would undo it.
void MovePlayer(GameObject& player, const Vec3& position, const Quat* rotation = nullptr);

}  // namespace murkel
