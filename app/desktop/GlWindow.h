#pragma once
// An SDL window with an OpenGL ES 3.0 context.
#include <SDL.h>

#include <string>

namespace murkel {

// Starts SDL's video (and, for the window, controllers and events). Headless runs without an X
// server use SDL's offscreen (EGL) driver; under Xvfb or a desktop the usual driver is used.
bool InitVideo(bool headless, std::string& error);

// Shuts SDL down when the program that started it leaves, whichever way it leaves.
struct SdlQuitGuard {
  SdlQuitGuard() = default;
  SdlQuitGuard(const SdlQuitGuard&) = delete;
  SdlQuitGuard& operator=(const SdlQuitGuard&) = delete;
  ~SdlQuitGuard() { SDL_Quit(); }
};

class GlWindow {
 public:
  ~GlWindow();
  // `flags`: SDL window flags beyond SDL_WINDOW_OPENGL.
  bool Open(const char* title, int width, int height, Uint32 flags, std::string& error);
  void Close();
  void DrawableSize(int& w, int& h) const;
  void WindowSize(int& w, int& h) const;
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace murkel
