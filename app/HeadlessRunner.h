#pragma once
// `murkel --headless`: runs a scene at a fixed step with a seed, for a number of frames or seconds
// of game time, and writes the log with frame, game time and real time on every line.
#include <cstdint>
#include <optional>
#include <string>

namespace murkel {

struct HeadlessOptions {
  std::string scene = "Startup";  // the game opens on its start-up scene
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  double dt = 1.0 / 60.0;
  uint64_t seed = 1;
  std::string dataDir;
  std::string logFile;
  std::string script;
  std::string adsConfig;  // the local ad network's settings; empty: the built-in ones
  std::string date;  // "YYYY-MM-DD": the device's date for this run; empty: the real one
  bool quiet = false;
  // Logs the world's state hash every N frames (and after the last one); 0 for none.
  int64_t stateHashEvery = 0;
  // Plays one night of the loaded scene and prints what a frame costs, instead of a timed run.
  bool benchNight = false;
  // Plays without the first night's tutorial (the save is not marked).
  bool noTutorial = false;
  // The autoplay bot plays; with `nights` above 0 the run ends once it has played that many nights
  // and prints the run's table (1 as the exit status when a night got stuck).
  bool bot = false;
  int nights = 0;
};

// Returns the process exit status: 0 when the run finished, 1 when the bot got stuck, 2 for bad
// input (scene, script).
int RunHeadless(const HeadlessOptions& options);

}  // namespace murkel
