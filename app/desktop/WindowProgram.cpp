// `murkel` with a display: the game in a window, driven by real time.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/desktop/Desktop.h"
#include "app/desktop/DesktopInput.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/GlWindow.h"
#include "platform/core/Log.h"

namespace murkel {

namespace {
struct SinkGuard {
  std::shared_ptr<LogSink> sink;
  explicit SinkGuard(std::shared_ptr<LogSink> s) : sink(std::move(s)) {
    if (sink) Log::AddSink(sink);
  }
  ~SinkGuard() {
    if (sink) Log::RemoveSink(sink);
  }
};
}  // namespace

int RunWindow(const WindowOptions& options) {
  SinkGuard console(std::make_shared<ConsoleSink>());
  std::string error;
  if (!InitVideo(false, error)) {
    std::fprintf(stderr, "murkel: %s\n", error.c_str());
    return 1;
  }
  SdlQuitGuard sdl;
  GlWindow window;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!window.Open("Murkel", options.width, options.height, flags, error)) {
    std::fprintf(stderr, "murkel: %s\n", error.c_str());
    return 1;
  }
  // Vsync where the display allows; the frame-rate cap holds either way.
  if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("window: no vsync (" + std::string(SDL_GetError()) + ")");

  int exitCode = 0;
  {
    DesktopSession session;
    SessionOptions so;
    so.scene = options.scene;
    so.script = options.script;
    so.dataDir = options.dataDir;
    so.seed = options.seed ? options.seed
                           : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    bool badInput = false;
    if (!session.Start(so, error, badInput)) {
      std::fprintf(stderr, "murkel: %s\n", error.c_str());
      return badInput ? 2 : 1;
    }
    if (options.quality) session.engine().qualityLevel = *options.quality;
    if (!session.InitRenderer(error)) {
      std::fprintf(stderr, "murkel: %s\n", error.c_str());
      return 1;
    }
    DesktopInput input(session.engine(), *session.input(), session.ui());
    DevOverlay overlay;
    if (!overlay.Init(window.window(), window.context(), error)) Log::Warning("window: " + error);
    overlay.visible = options.overlay;

    const double cap = options.frameRateCap <= 30 ? 1.0 / 30.0 : 1.0 / 60.0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now(), started = last;
    double frameSeconds = 1.0 / 60.0;
    bool running = true;
    while (running && !session.engine().quitRequested()) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
          SDL_Keycode k = e.key.keysym.sym;
          bool altEnter = k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
          if (k == SDLK_F11 || altEnter) {
            window.SetFullscreen(!window.fullscreen());
            continue;
          }
          if (k == SDLK_F3) {
            overlay.visible = !overlay.visible;
            continue;
          }
          if (k == SDLK_F4) {  // the next quality level, round the list
            Engine& engine = session.engine();
            engine.qualityLevel = (session.renderer().qualityLevel() + 1) %
                                  static_cast<int>(GlesRenderer::QualityLevels().size());
            continue;
          }
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input.cursorLocked()) {
          session.input()->SetCursorLockState(CursorLockMode::None);
          session.input()->SetCursorVisible(true);
        }
        if (overlay.HandleEvent(e)) continue;
        input.HandleEvent(e);
      }
      int ww = 0, wh = 0, dw = 0, dh = 0;
      window.WindowSize(ww, wh);
      window.DrawableSize(dw, dh);
      input.SetScreen(ww, wh, dw, dh);

      Clock::time_point now = Clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      frameSeconds = dt;
      session.Frame(std::min(dt, 0.25), 0, dw, dh);
      overlay.Draw(session, frameSeconds);
      SDL_GL_SwapWindow(window.window());

      // The cap: sleep off what is left of the frame's share.
      double spent = std::chrono::duration<double>(Clock::now() - now).count();
      if (spent < cap) std::this_thread::sleep_for(std::chrono::duration<double>(cap - spent));
    }
    double wall = std::chrono::duration<double>(Clock::now() - started).count();
    int64_t frames = session.engine().time.frameCount;
    Log::Info("window: closed after " + std::to_string(frames) + " frames in " + std::to_string(wall) + " s");
    session.Shutdown();
  }
  return exitCode;
}

}  // namespace murkel
