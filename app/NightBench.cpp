/*
 * Steps the engine through a night at a fixed 1/60 s, times each frame with a steady clock and
 * prints a summary. The loop ends when the controller's night number changes, when another
 * controller takes its place, or at a frame cap. Frame costs are kept in seconds and turned into
 * milliseconds for output. The goals affect only the printed text; the exit status depends on
 * whether the night ended.
 */
#include "app/NightBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameManagerNew.h"
#include "core/TutorialManager.h"

namespace murkel {

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kMedianGoalMs = 0.25;
// At 1/60 s a frame, 500 times real time leaves about 0.033 ms of wall time per frame on average.
constexpr double kRealTimeGoal = 500;

// Nearest-rank percentile; the input must be sorted in ascending order. For 5 samples and p 0.5,
// ceil(2.5) - 1 gives index 2, the middle one.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

std::string Ms(double seconds) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f ms", seconds * 1000);
  return b;
}
}  // namespace

int RunNightBench(Engine& engine, std::ostream& out) {
  GameManagerNew* night = GameManagerNew::instance;
  if (!night) {
    out << "bench-night: the scene '" << engine.activeSceneName() << "' has no night controller\n";
    return 2;
  }
  // A first night on a fresh save starts with the tutorial, whose clock waits for the player to
  // look and walk; the bench plays the night without it (the save is not marked).
  for (TutorialManager* tutorial : engine.scene().FindObjectsOfType<TutorialManager>(true)) {
    if (tutorial->started() || tutorial->didTutorial) continue;
    tutorial->didTutorial = true;
    out << "bench-night: played without the first night's tutorial\n";
  }
  const int firstNight = night->currentNight;
  // The length is set on the first frame; the factor is known since the scene was created.
  const double length = night->difficultyMultiplier * 140.0;
  // Twice the night's length in frames, so a night that never ends cannot loop forever. A
  // multiplier of 1 gives 140 s and a cap of about 16,800 frames.
  const int64_t limit = static_cast<int64_t>(std::ceil(2 * length / kFrame)) + 1;

  std::vector<double> costs;
  // Reserved up front so that growing the vector does not add to the measured wall time.
  costs.reserve(static_cast<size_t>(limit));
  using Clock = std::chrono::steady_clock;
  bool ended = false;
  const auto start = Clock::now();
  for (int64_t i = 0; i < limit; ++i) {
    const auto t0 = Clock::now();
    engine.Frame(kFrame);
    costs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    if (GameManagerNew::instance != night || night->currentNight != firstNight) {
      // A changed night number on the same controller is a finished night; a replaced controller
      // stops the loop but does not count as one.
      ended = GameManagerNew::instance == night;
      break;
    }
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double gameSeconds = static_cast<double>(costs.size()) * kFrame;
  std::vector<double> sorted = costs;
  std::sort(sorted.begin(), sorted.end());
  const double median = Percentile(sorted, 0.5);
  const double p99 = Percentile(sorted, 0.99);
  const double factor = wall > 0 ? gameSeconds / wall : 0;

  char line[160];
  out << "bench-night: night " << firstNight << ", " << night->nightDurationInSeconds << " s of clock, " << costs.size()
      << " frames of 1/60 s\n";
  out << "  frame median " << Ms(median) << ", p99 " << Ms(p99) << ", max " << Ms(sorted.empty() ? 0 : sorted.back())
      << "\n";
  std::snprintf(line, sizeof line, "  total %.3f s for %.1f s of game time: %.0f times faster than real time\n", wall,
                gameSeconds, factor);
  out << line;
  std::snprintf(line, sizeof line, "  goals: median <= %.2f ms %s, real-time factor >= %.0f %s\n", kMedianGoalMs,
                median * 1000 <= kMedianGoalMs ? "met" : "MISSED", kRealTimeGoal,
                factor >= kRealTimeGoal ? "met" : "MISSED");
  out << line;
  if (!ended) {
    out << "bench-night: the night did not end within " << costs.size() << " frames\n";
    return 1;
  }
  return 0;
}

}  // namespace murkel
