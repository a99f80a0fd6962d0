/*
 * Runs the game's window one frame per Step: it empties SDL's event queue, advances the game, then
 * draws and shows the picture. An event goes to WindowKey, then the overlay, then the game's
 * input, and stops at the first that takes it. Full screen and quality keys only change the
 * engine's settings; Step compares the full screen setting with the window, so keys and menus
 * share one path.
 */
#include "app/desktop/WindowLoop.h"

#include <algorithm>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/GlWindow.h"

namespace murkel {

WindowLoop::WindowLoop(GlWindow& window, DesktopSession& session, DevOverlay& overlay)
    : window_(window), session_(session), overlay_(overlay), input_(session.engine(), *session.input(), session.ui()) {}

bool WindowLoop::WindowKey(const SDL_Event& e) {
  // Key repeats are skipped, so holding F11 or F3 toggles once.
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  SDL_Keycode k = e.key.keysym.sym;
  bool altEnter = k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
  if (k == SDLK_F11 || altEnter) {
    session_.engine().fullScreen = !window_.fullscreen();  // the step below follows it
    return true;
  }
  if (k == SDLK_F3) {
    overlay_.visible = !overlay_.visible;
    return true;
  }
  if (k == SDLK_F4) {  // the next quality level, round the list
    session_.engine().qualityLevel =
        (session_.renderer().qualityLevel() + 1) % static_cast<int>(GlesRenderer::QualityLevels().size());
    return true;
  }
  return false;
}

bool WindowLoop::Step(double realDelta) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) closed_ = true;
    if (WindowKey(e)) continue;
    // Losing focus frees the pointer for other programs. The event is not used up and still goes
    // on below.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input_.cursorLocked()) {
      session_.input()->SetCursorLockState(CursorLockMode::None);
      session_.input()->SetCursorVisible(true);
    }
    if (overlay_.HandleEvent(e)) continue;
    input_.HandleEvent(e);
  }
  if (closed_ || session_.engine().quitRequested()) return false;
  // The options screen may switch full screen at any time.
  if (session_.engine().fullScreen != window_.fullscreen()) window_.SetFullscreen(session_.engine().fullScreen);
  int ww = 0, wh = 0, dw = 0, dh = 0;
  // Sizes are read after any full screen switch. On a high-DPI display the drawable can have more
  // pixels than the window has units.
  window_.WindowSize(ww, wh);
  window_.DrawableSize(dw, dh);
  input_.SetScreen(ww, wh, dw, dh);
  // After a 3 s stall the game moves on by only 0.25 s, while the overlay still reports the real 3
  // s.
  session_.Frame(std::min(realDelta, 0.25), 0, dw, dh);
  overlay_.Draw(session_, realDelta);
  SDL_GL_SwapWindow(window_.window());
  return !session_.engine().quitRequested();
}

}  // namespace murkel
