/*
 * Starts SDL video and owns one window with its OpenGL ES context. InitVideo has to succeed before
 * Open, and Close undoes Open, both when context creation fails and from the destructor. The
 * window must be gone before SDL_Quit runs, so callers declare their quit guard ahead of it.
 */
#include "app/desktop/GlWindow.h"

#include <cstdlib>

namespace murkel {

bool InitVideo(bool headless, std::string& error) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  // Offscreen is picked only when neither a driver nor a display is named in the environment.
  if (headless && !chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (headless ? 0 : SDL_INIT_GAMECONTROLLER);
  if (SDL_Init(systems) == 0) return true;
  // This text stays in error even if the retry below succeeds, so go by the return value.
  error = std::string("SDL video: ") + SDL_GetError();
  // A display that is set but gone (a stale DISPLAY) should not stop a headless shot.
  if (headless && !chosen) {
    // Clears the failed start first; the hint is set afterwards so that quitting cannot undo it.
    SDL_Quit();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(systems) == 0) return true;
    error += std::string("; offscreen: ") + SDL_GetError();
  }
  return false;
}

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const char* title, int width, int height, Uint32 flags, std::string& error) {
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  return true;
}

void GlWindow::Close() {
  // The context goes before its window. Clearing both pointers lets Close run again harmlessly.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

void GlWindow::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void GlWindow::WindowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void GlWindow::SetFullscreen(bool on) {
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  fullscreen_ = on;
}

}  // namespace murkel
