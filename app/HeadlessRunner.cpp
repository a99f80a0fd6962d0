/*
 * Runs the game without a window and returns an exit status. Log sinks come first, then a header
 * line, then the runtime, the optional script and the first scene; a failure in any of these steps
 * returns 2. After that either the night benchmark runs and supplies the status, or a loop steps
 * the engine by a fixed dt.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/GameRuntime.h"
#include "app/NightBench.h"
#include "app/StateHash.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace murkel {

int RunHeadless(const HeadlessOptions& options) {
  std::shared_ptr<FileSink> file;
  if (!options.logFile.empty()) {
    file = std::make_shared<FileSink>(options.logFile);
    if (!file->ok()) {
      std::fprintf(stderr, "murkel: cannot write the log file '%s'\n", options.logFile.c_str());
      return 2;
    }
    Log::AddSink(file);
  }
  std::shared_ptr<ConsoleSink> console;
  if (!options.quiet) {
    console = std::make_shared<ConsoleSink>();
    Log::AddSink(console);
  }
  // Removes the sinks on every return path. It is declared before the runtime and so destroyed
  // after it, which lets messages from the runtime's destructor still reach the log.
  struct SinkGuard {
    std::shared_ptr<FileSink>& f;
    std::shared_ptr<ConsoleSink>& c;
    ~SinkGuard() {
      if (f) Log::RemoveSink(f);
      if (c) Log::RemoveSink(c);
    }
  } guard{file, console};

  // The header names everything a replay needs to repeat this run.
  std::string scriptHash = "none";
  if (!options.script.empty()) {
    std::string text, why;
    // An unreadable script is only noted here; LoadScript below decides whether the run stops.
    scriptHash = ReadRegularFile(options.script, kMaxTextFileBytes, text, why) ? HashText(HashBytes(text)) : "unreadable";
  }
  char step[32];
  // Nine significant digits: a step of 1/60 is logged as 0.0166666667.
  std::snprintf(step, sizeof step, "%.9g", options.dt);
  Log::Info("headless run: scene " + options.scene + ", seed " + std::to_string(options.seed) + ", step " + step +
            " s, script " + (options.script.empty() ? std::string("none") : options.script) + " (hash " + scriptHash +
            ")");

  RuntimeOptions ro;
  ro.seed = options.seed;
  ro.dataDir = options.dataDir;
  ro.adsConfig = options.adsConfig;
  ro.date = options.date;
  ro.headless = true;
  ro.skipTutorial = options.noTutorial;
  GameRuntime runtime(ro);
  std::string error;
  if (!runtime.Start(error)) {
    std::fprintf(stderr, "murkel: %s\n", error.c_str());
    return 2;
  }
  if (!options.script.empty() && !runtime.LoadScript(options.script, error)) {
    std::fprintf(stderr, "murkel: %s\n", error.c_str());
    return 2;
  }
  if (!runtime.LoadFirstScene(options.scene, error)) {
    std::fprintf(stderr, "murkel: %s\n", error.c_str());
    return 2;
  }
  if (options.benchNight) {
    int status = RunNightBench(runtime.engine(), std::cout);
    runtime.Shutdown();
    return status;
  }
  int64_t frames = 0;
  // A frame count takes precedence over seconds; with neither given, the run lasts 10 s of game
  // time.
  if (options.frames) {
    frames = *options.frames;
  } else {
    double seconds = options.seconds.value_or(10.0);
    // Adding 0.5 rounds to the nearest frame: 10 s at 1/60 gives 600, even if the division lands
    // just below it.
    frames = static_cast<int64_t>(seconds / options.dt + 0.5);
  }
  auto t0 = std::chrono::steady_clock::now();
  Engine& engine = runtime.engine();
  const int64_t every = options.stateHashEvery;
  auto logHash = [&] {
    Log::Info("state hash at frame " + std::to_string(engine.time.frameCount) + ": " + HashText(HashWorldState(engine)));
  };
  for (int64_t i = 0; i < frames && !engine.quitRequested(); ++i) {
    engine.Frame(options.dt);
    if (every > 0 && engine.time.frameCount % every == 0) logHash();
  }
  // Covers a last frame that is off the interval: with every = 100 and an end at frame 250, hashes
  // appear at 100, 200 and 250; an end at 300 adds no second one.
  if (every > 0 && engine.time.frameCount % every != 0) logHash();
  // Taken before Shutdown, so the time excludes writing the settings.
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  runtime.Shutdown();
  Log::Info("headless run finished: " + std::to_string(engine.time.frameCount) + " frames, " +
            std::to_string(engine.time.time) + " s of game time in " + std::to_string(wall) + " s");
  return 0;
}

}  // namespace murkel
