// `murkel --screenshot FILE.png`: runs a scene headless at a fixed step and writes the last frame.
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/desktop/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/GlWindow.h"
#include "platform/core/Log.h"

namespace murkel {

namespace {
// Deletes the folder and its contents on every way out. The path is set only for a folder made
// here, so one given by the user is left alone. The error_code form keeps a failed removal from
// throwing out of the destructor.
struct TempDir {
  std::filesystem::path path;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

// Returns 0 once the picture is written, 2 for bad options or input, and 1 when the GL context,
// session, renderer, framebuffer, read-back or file fails.
int RunScreenshot(const ScreenshotOptions& options) {
  std::shared_ptr<ConsoleSink> console;
  if (!options.quiet) {
    console = std::make_shared<ConsoleSink>();
    Log::AddSink(console);
  }
  // Takes the console sink out of the log on each return below; with quiet set the pointer is null
  // and nothing is removed.
  struct Guard {
    std::shared_ptr<ConsoleSink>& c;
    ~Guard() {
      if (c) Log::RemoveSink(c);
    }
  } guard{console};
  if (options.output.empty() || options.width <= 0 || options.height <= 0) {
    std::fprintf(stderr, "murkel: --screenshot needs a file name and a positive size\n");
    return 2;
  }
  std::string error;
  if (!InitVideo(true, error)) {
    std::fprintf(stderr, "murkel: no GL context can be made here: %s\n", error.c_str());
    return 1;
  }
  // Declared before the window so that it is destroyed after it: the window closes, then SDL
  // quits.
  SdlQuitGuard sdl;
  GlWindow window;
  if (!window.Open("Murkel screenshot", options.width, options.height, SDL_WINDOW_HIDDEN, error)) {
    std::fprintf(stderr, "murkel: no GL context can be made here: %s\n", error.c_str());
    return 1;
  }

  // A shot shows the game as a new player sees it: a fresh save unless a data folder is given.
  TempDir temp;
  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    // mkdtemp fills in the X's in place, so this must be a writable array. The path and dataDir
    // both copy the result before the array goes out of scope.
    char pattern[] = "/tmp/murkel-shot-XXXXXX";
    if (char* made = mkdtemp(pattern)) {
      temp.path = made;
      dataDir = made;
    }
  }
  int code = 0;
  {
    // The inner block ends the session and overlay while the GL context and the temporary folder
    // still exist.
    DesktopSession session;
    SessionOptions so;
    so.scene = options.scene;
    so.script = options.script;
    so.dataDir = dataDir;
    so.adsConfig = options.adsConfig;
    so.date = options.date;
    so.seed = options.seed;
    so.headless = true;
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
    unsigned target = session.renderer().CreateOffscreenTarget(options.width, options.height);
    if (!target) {
      std::fprintf(stderr, "murkel: cannot make a %d x %d framebuffer\n", options.width, options.height);
      return 1;
    }
    DevOverlay overlay;
    if (options.overlay) {
      // A failed start only warns: the overlay's Draw then returns at once and the shot is taken
      // without it.
      if (!overlay.Init(window.window(), window.context(), error)) Log::Warning("screenshot: " + error);
      overlay.visible = true;
    }
    const double dt = 1.0 / 60.0;
    // One second gives 60 frames; 0.001 s rounds to 0 and is raised to 1, so at least one frame is
    // planned.
    int64_t frames = std::max<int64_t>(1, static_cast<int64_t>(std::llround(options.seconds / dt)));
    for (int64_t i = 0; i < frames && !session.engine().quitRequested(); ++i)
      session.Frame(dt, target, options.width, options.height, i == frames - 1);
    // A quit can end the loop before the planned last frame, the only one passed true, so the
    // picture is drawn separately here.
    if (session.engine().quitRequested()) session.Draw(target, options.width, options.height);
    if (options.overlay) overlay.Draw(session, dt, options.width, options.height);
    std::vector<uint8_t> rgba;
    if (!session.renderer().ReadPixels(target, options.width, options.height, rgba)) {
      std::fprintf(stderr, "murkel: the frame could not be read back\n");
      return 1;
    }
    // GL rows start at the bottom; PNG rows at the top.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(options.output.c_str(), options.width, options.height, 4, rgba.data(), options.width * 4)) {
      std::fprintf(stderr, "murkel: cannot write %s\n", options.output.c_str());
      // Sets the code instead of returning, so that Shutdown below still runs.
      code = 1;
    } else {
      Log::Info("screenshot: " + options.output + " (" + std::to_string(options.width) + " x " +
                std::to_string(options.height) + ") after " + std::to_string(session.engine().time.frameCount) +
                " frames; " + session.renderer().contextDescription());
    }
    session.Shutdown();
  }
  return code;
}

}  // namespace murkel
