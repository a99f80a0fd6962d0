// `murkel` with a display: the game in a window, driven by real time.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/desktop/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/GlWindow.h"
#include "app/desktop/WindowLoop.h"
#include "platform/core/Log.h"

namespace murkel {

namespace {
// Opens the video, the window, the session, the renderer and the overlay in that order, because
// each step needs the ones before it, and then steps the loop until it reports the end. Guard
// objects undo the setup on every return, in reverse order of declaration, with the log sink
// removed last. Bad scene or script input returns 2, other startup failures 1 and a normal close
// 0.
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
    // Declared after the window, so that on any return the session and its renderer are destroyed
    // before the window and before SDL_Quit runs.
    DesktopSession session;
    SessionOptions so;
    so.scene = options.scene;
    so.script = options.script;
    so.dataDir = options.dataDir;
    so.adsConfig = options.adsConfig;
    so.date = options.date;
    so.bot = options.bot;
    // A seed of 0 means none was chosen: the clock's tick count then makes each run differ.
    so.seed = options.seed ? options.seed
                           : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    bool badInput = false;
    if (!session.Start(so, error, badInput)) {
      std::fprintf(stderr, "murkel: %s\n", error.c_str());
      return badInput ? 2 : 1;
    }
    // Only stored here; the session hands it to the renderer at the first drawn frame, when it
    // differs from the last applied level.
    if (options.quality) session.engine().qualityLevel = *options.quality;
    // The options screen may change these while the game runs; the loop follows them.
    session.engine().hasWindow = true;
    session.engine().fullScreen = options.fullscreen;
    session.engine().targetFrameRate = options.frameRateCap <= 30 ? 30 : 60;
    if (!session.InitRenderer(error)) {
      std::fprintf(stderr, "murkel: %s\n", error.c_str());
      return 1;
    }
    DevOverlay overlay;
    // The overlay is optional: a failure here is logged and the game still runs.
    if (!overlay.Init(window.window(), window.context(), error)) Log::Warning("window: " + error);
    overlay.visible = options.overlay;
    WindowLoop loop(window, session, overlay);

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now(), started = last;
    for (;;) {
      Clock::time_point now = Clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      // Taken from the start of the frame, so the next delta includes this frame's work and its
      // sleep.
      last = now;
      if (!loop.Step(dt)) break;
      // Read again every frame, so a changed target takes effect at once.
      const double cap = session.engine().targetFrameRate <= 30 ? 1.0 / 30.0 : 1.0 / 60.0;
      // The cap: sleep off what is left of the frame's share.
      double spent = std::chrono::duration<double>(Clock::now() - now).count();
      // At 60 frames a second the share is about 16.7 ms: a frame that took 10 ms sleeps about 6.7
      // ms, and one that took 20 ms does not sleep.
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
