// murkel: the game. With a display it opens the window; --headless runs a scene without one;
// `murkel prefs ...` reads and writes the saved progress.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "platform/services/PrefsCommand.h"

int main(int argc, char** argv) {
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
  secondsOpt->excludes(framesOpt);
  app.add_option("--dt", headless.dt, "Frame time in seconds")->check(CLI::Range(1e-4, 1.0))->capture_default_str();
  app.add_option("--seed", headless.seed, "Random seed")->capture_default_str();
  app.add_option("--data-dir", headless.dataDir, "Folder of the saved progress");
  app.add_option("--log-file", headless.logFile, "Write the log to this file");
  app.add_option("--script", headless.script, "Play a script of timed inputs")->check(CLI::ExistingFile);
  app.add_flag("--quiet", headless.quiet, "Do not print the log");
  app.add_flag("--bench-night", headless.benchNight, "Play one night headless and print what a frame costs");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (*secondsOpt) headless.seconds = seconds;
  if (*framesOpt) headless.frames = frames;
  if (!runHeadless) {
    std::fprintf(stderr, "murkel: no window in this build yet; running headless\n");
  }
  return murkel::RunHeadless(headless);
}
