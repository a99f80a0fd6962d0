// murkel: the game. With a display it opens the window; --headless runs a scene without one;
// `murkel prefs ...` reads and writes the saved progress.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/desktop/Desktop.h"
#include "platform/services/PrefsCommand.h"

// Turns the command line into one of four runs: the prefs command, a screenshot, the window or a
// headless run. Options shared between the modes are parsed straight into one HeadlessOptions,
// which the screenshot and window branches copy into their own structures. The branches are tried
// in a fixed order and each returns the status of the run it starts, so exactly one mode runs.
int main(int argc, char** argv) {
  // Handled before the parser is built, because the words after prefs are not options the parser
  // knows. With nothing after prefs the list is empty.
  if (argc >= 2 && std::string(argv[1]) == "prefs") {
    std::vector<std::string> args(argv + 2, argv + argc);
    return murkel::RunPrefsCommand(args, std::cout, std::cerr);
  }
  CLI::App app{"Murkel: survive the nights in a lonely house.\n  murkel prefs list | get KEY | set KEY VALUE [--text|--float] | delete KEY [--data-dir DIR]"};
  murkel::HeadlessOptions headless;
  bool runHeadless = false;
  double seconds = 0;
  long long frames = 0;
  app.add_flag("--headless", runHeadless, "Run without a window, at a fixed step");
  app.add_option("--scene", headless.scene, "Scene to run")->capture_default_str();
  auto* secondsOpt = app.add_option("--seconds", seconds, "Seconds of game time to run")->check(CLI::PositiveNumber);
  auto* framesOpt = app.add_option("--frames", frames, "Frames to run")->check(CLI::PositiveNumber);
  // Giving both lengths is a parse error, so later code never has to choose between them.
  secondsOpt->excludes(framesOpt);
  // The lower bound keeps out zero and negative steps, with which game time would not advance.
  app.add_option("--dt", headless.dt, "Frame time in seconds")->check(CLI::Range(1e-4, 1.0))->capture_default_str();
  app.add_option("--seed", headless.seed, "Random seed")->capture_default_str();
  app.add_option("--data-dir", headless.dataDir, "Folder of the saved progress");
  app.add_option("--log-file", headless.logFile, "Write the log to this file");
  app.add_option("--script", headless.script, "Play a script of timed inputs")->check(CLI::ExistingFile);
  app.add_option("--ads", headless.adsConfig, "Settings of the local ad network (fill, latency, failures)")
      ->check(CLI::ExistingFile);
  app.add_flag("--quiet", headless.quiet, "Do not print the log");
  app.add_option("--date", headless.date, "The device's date for this run, YYYY-MM-DD (default: today)");
  app.add_option("--state-hash-every", headless.stateHashEvery,
                 "Log a hash of the world's state every N frames, for replay checks")
      ->check(CLI::PositiveNumber);
  app.add_flag("--no-tutorial", headless.noTutorial, "Headless: play the first night without its tutorial (the save is not marked)");
  auto* botFlag = app.add_flag("--bot", headless.bot, "The autoplay bot plays (from the title card, the menu or any scene)");
  // Without --bot this is a parse error.
  app.add_option("--nights", headless.nights, "Headless, with --bot: play this many nights, then print the run's table")
      ->check(CLI::PositiveNumber)
      ->needs(botFlag);
  app.add_flag("--bench-night", headless.benchNight, "Play one night headless and print what a frame costs");
  // The window, and the screenshot command that renders a scene headless into a PNG.
  std::string screenshot;
  // The -1 never reaches a renderer: quality is copied only when its option was given, and the
  // range check then holds it to 0 to 2.
  int width = 1280, height = 720, fps = 60, quality = -1;
  bool fullscreen = false, overlay = false;
  app.add_option("--screenshot", screenshot, "Render the last frame into this PNG and exit");
  app.add_option("--width", width, "Window or screenshot width")->check(CLI::Range(16, 8192))->capture_default_str();
  app.add_option("--height", height, "Window or screenshot height")->check(CLI::Range(16, 8192))->capture_default_str();
  // With only 30 and 60 let through, the window's mapping of the cap to one of these two rates
  // changes nothing.
  app.add_option("--fps", fps, "Frame-rate cap")->check(CLI::IsMember({30, 60}))->capture_default_str();
  auto* qualityOpt = app.add_option("--quality", quality, "Quality level: 0 low, 1 medium, 2 high")->check(CLI::Range(0, 2));
  app.add_flag("--fullscreen", fullscreen, "Start in full screen (F11 toggles)");
  app.add_flag("--overlay", overlay, "Show the developer overlay (F3 toggles)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives as an exception, with code 0. Every real parse error becomes 2,
    // the same status the window run gives for a bad scene or script.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // An option tests true only when it was given, so without it the default in HeadlessOptions
  // stays.
  if (*secondsOpt) headless.seconds = seconds;
  if (*framesOpt) headless.frames = frames;
  // Tested before the headless flag, so --screenshot wins when both are given.
  if (!screenshot.empty()) {
    murkel::ScreenshotOptions shot;
    shot.output = screenshot;
    shot.scene = headless.scene;
    // Frames are converted at 60 a second: --frames 90 gives 1.5 seconds. With neither option the
    // picture is taken after 1 second.
    shot.seconds = *secondsOpt ? seconds : *framesOpt ? static_cast<double>(frames) / 60.0 : 1.0;
    shot.script = headless.script;
    shot.width = width;
    shot.height = height;
    shot.seed = headless.seed;
    shot.dataDir = headless.dataDir;
    shot.adsConfig = headless.adsConfig;
    shot.date = headless.date;
    // Left unset when the option is absent, so that no choice can be told apart from level 0.
    if (*qualityOpt) shot.quality = quality;
    shot.overlay = overlay;
    shot.quiet = headless.quiet;
    return murkel::RunScreenshot(shot);
  }
  if (!runHeadless) {
    murkel::WindowOptions window;
    window.scene = headless.scene;
    // The count tells a given seed from the default one. Without --seed the window gets 0 and
    // seeds itself from the clock, while the screenshot and headless runs keep the fixed default
    // and can be repeated.
    window.seed = app.count("--seed") ? headless.seed : 0;
    window.dataDir = headless.dataDir;
    window.adsConfig = headless.adsConfig;
    window.date = headless.date;
    window.script = headless.script;
    window.width = width;
    window.height = height;
    window.fullscreen = fullscreen;
    window.frameRateCap = fps;
    if (*qualityOpt) window.quality = quality;
    window.overlay = overlay;
    window.bot = headless.bot;
    return murkel::RunWindow(window);
  }
  return murkel::RunHeadless(headless);
}
