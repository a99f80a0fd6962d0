/*
 * Runs one headless game from options to exit status. It attaches the log sinks, logs a header,
 * starts a GameRuntime and loads the script, the bot and the first scene in that order. It then
 * steps the engine by a fixed `dt` until the frame budget is spent or the engine asks to quit. The
 * progress is flushed after the last frame, and a bot run with a night target then prints its
 * table and is judged by its record. Failures before the first frame go to stderr and return 2.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/GameRuntime.h"
#include "app/NightBench.h"
#include "app/StateHash.h"
#include "bot/AutoPlayer.h"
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
  // A run of many nights prints its table; its log goes to the log file only.
  if (!options.quiet && options.nights <= 0) {
    console = std::make_shared<ConsoleSink>();
    Log::AddSink(console);
  }
  // Takes the sinks out on every return path below. It is declared before `runtime`, so it is
  // destroyed after it, and a message logged while the runtime shuts down still reaches the sinks.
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
    // An unreadable script only changes the header here; whether the run goes on is decided by
    // LoadScript below.
    scriptHash = ReadRegularFile(options.script, kMaxTextFileBytes, text, why) ? HashText(HashBytes(text)) : "unreadable";
  }
  char step[32];
  // Nine significant digits write 1/60 as 0.0166666667, where std::to_string would cut it to
  // 0.016667.
  std::snprintf(step, sizeof step, "%.9g", options.dt);
  Log::Info("headless run: scene " + options.scene + ", seed " + std::to_string(options.seed) + ", step " + step +
            " s, script " + (options.script.empty() ? std::string("none") : options.script) + " (hash " + scriptHash +
            ")" + (options.bot ? ", bot" : ""));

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
  // The bot joins before the first scene, so that it sees every scene of the run load.
  AutoPlayer* bot = options.bot ? &runtime.EnableBot(options.seed) : nullptr;
  if (bot) bot->nightsWanted = options.nights;
  // Taken after the systems have started but before the scene loads, so that the table can set the
  // later peaks against it.
  const long memoryAtStart = PeakResidentKB();
  if (!runtime.LoadFirstScene(options.scene, error)) {
    std::fprintf(stderr, "murkel: %s\n", error.c_str());
    return 2;
  }
  // The benchmark steps the engine itself, so the frame budget and the loop below do not apply to
  // it.
  if (options.benchNight) {
    int status = RunNightBench(runtime.engine(), std::cout);
    runtime.Shutdown();
    return status;
  }
  int64_t frames = 0;
  // An explicit frame count wins over seconds, and seconds win over the bot's open-ended run; with
  // none of these the run lasts 10 s. Adding 0.5 rounds to the nearest frame, so 10 s at 1/60
  // gives 600 even if the division lands just under it.
  if (options.frames) {
    frames = *options.frames;
  } else if (options.seconds || !bot || options.nights <= 0) {
    double seconds = options.seconds.value_or(10.0);
    frames = static_cast<int64_t>(seconds / options.dt + 0.5);
  } else {
    frames = INT64_MAX;  // the bot stops the run once its nights are played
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
  // Logs the end state unless the loop has just done so: with a hash every 100 frames and a last
  // frame of 250, this adds the one for 250.
  if (every > 0 && engine.time.frameCount % every != 0) logHash();
  // Read before Shutdown, so that writing the save does not count as frame time.
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  runtime.Shutdown();
  Log::Info("headless run finished: " + std::to_string(engine.time.frameCount) + " frames, " +
            std::to_string(engine.time.time) + " s of game time in " + std::to_string(wall) + " s");
  if (!bot || options.nights <= 0) return 0;
  BotRunRecord::Figures figures;
  figures.seed = options.seed;
  figures.frames = engine.time.frameCount;
  figures.gameSeconds = engine.time.unscaledTime;
  figures.realSeconds = wall;
  figures.peakMemoryStartKB = memoryAtStart;
  figures.peakMemoryFirstNightKB = bot->firstNightPeakKB();
  figures.peakMemoryEndKB = PeakResidentKB();
  bot->record().PrintTable(std::cout, figures);
  const BotRunRecord& record = bot->record();
  // Checked before the night count, because a stuck run usually falls short of its nights too and
  // this message tells where it stopped.
  if (record.stuck()) {
    std::fprintf(stderr, "murkel: the bot got stuck: nothing advanced for %.0f s in night %d, at frame %lld (seed %llu)\n",
                 record.stuckSeconds, record.stuckNight(), static_cast<long long>(record.stuckFrame()),
                 static_cast<unsigned long long>(options.seed));
    return 1;
  }
  // Reached when a frame or seconds limit, or a quit, ended the run before the bot had its nights.
  if (record.nightsEnded() < options.nights) {
    std::fprintf(stderr, "murkel: the run ended after %d of %d nights\n", record.nightsEnded(), options.nights);
    return 1;
  }
  return 0;
}

}  // namespace murkel
