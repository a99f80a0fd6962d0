#pragma once
// The developer overlay (Dear ImGui; off by default, F3 toggles it): frame time, the quality
// level, the enemy's state and anger, the night clock, the room the player is in, the log tail.
#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

namespace murkel {

class DesktopSession;

class DevOverlay {
 public:
  DevOverlay();
  ~DevOverlay();
  bool Init(SDL_Window* window, SDL_GLContext context, std::string& error);
  // True when the overlay wants the event (it is shown and the pointer is over it).
  bool HandleEvent(const SDL_Event& e);
  // Draws over what is bound; `width` x `height` is the drawable (0: the window's).
  void Draw(DesktopSession& session, double frameSeconds, int width = 0, int height = 0);
  bool visible = false;

 private:
  struct Tail;
  std::shared_ptr<Tail> tail_;
  bool ready_ = false;
  float frameTimes_[120] = {};
  int frameIndex_ = 0;
};

// The room volume the player stands in ("" when none): the level's room triggers, by name.
std::string CurrentRoom(DesktopSession& session);

}  // namespace murkel
