#pragma once
// One frame of the game in its window, as the player gets it: the window's own keys, the events
// to the game's input, one engine frame of real time, the game and the overlay drawn, the picture
// shown. The window program runs it until the game quits; the window tests run it frame by frame.
#include <SDL.h>

#include "app/desktop/DesktopInput.h"

namespace murkel {

class DesktopSession;
class DevOverlay;
class GlWindow;

class WindowLoop {
 public:
  WindowLoop(GlWindow& window, DesktopSession& session, DevOverlay& overlay);
  // Takes the waiting events, then runs and shows one frame `realDelta` seconds after the last.
  // False once the window was closed or the game asked to quit.
  bool Step(double realDelta);
  DesktopInput& input() { return input_; }

 private:
  // F11 / Alt+Enter, F3 and F4 belong to the window, not the game.
  bool WindowKey(const SDL_Event& e);

  GlWindow& window_;
  DesktopSession& session_;
  DevOverlay& overlay_;
  DesktopInput input_;
  bool closed_ = false;
};

}  // namespace murkel
