#pragma once
// The desktop game: the SDL2 window with an OpenGL ES 3.0 context, and the headless screenshot
// command that renders a scene into a PNG. Both start the game through GameRuntime.
#include <cstdint>
#include <optional>
#include <string>

namespace murkel {

struct WindowOptions {
  std::string scene = "Startup";  // the game opens on its start-up scene
  uint64_t seed = 0;          // 0: from the clock
  std::string dataDir;
  std::string script;
  std::string adsConfig;
  std::string date;  // "YYYY-MM-DD": the device's date for this run; empty: the real one
  int width = 1280, height = 720;
  bool fullscreen = false;
  int frameRateCap = 60;      // 30 or 60; vsync stays on when the display allows
  std::optional<int> quality; // the engine's quality level otherwise
  bool overlay = false;       // the developer overlay at start (F3 toggles it)
  bool bot = false;           // the autoplay bot plays
};

struct ScreenshotOptions {
  std::string output;         // the PNG to write
  std::string scene = "MurkelGameplay";
  double seconds = 1.0;       // of game time at 60 frames per second before the shot
  std::string script;
  int width = 1280, height = 720;
  uint64_t seed = 1;
  std::string dataDir;
  std::string adsConfig;
  std::string date;  // "YYYY-MM-DD": the device's date for this run; empty: the real one
  std::optional<int> quality;
  bool overlay = false;       // draw the developer overlay into the shot
  bool quiet = false;
};

// Exit status: 0 after a normal quit, 1 when no window or context could be made, 2 for bad input.
int RunWindow(const WindowOptions& options);
// Exit status: 0 with the PNG written, 1 when no GL context could be made (or the image could not
// be written), 2 for bad input (scene, script).
int RunScreenshot(const ScreenshotOptions& options);

}  // namespace murkel
