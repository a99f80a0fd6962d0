#include "bot/BotRunRecord.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>

namespace murkel {

void BotRunRecord::Progress(double time) {
  longest_ = std::max(longest_, time - lastProgress_);
  lastProgress_ = time;
}

bool BotRunRecord::Observe(const BotFrameState& s, NightEnd* ended) {
  if (!started_) {
    started_ = true;
    last_ = s;
    lastProgress_ = s.time;
    return false;
  }
  if (last_.enemySeen) enemySeen_ += s.time - last_.time;
  bool nightEnded = false;
  NightEnd how = NightEnd::Clock;
  const bool sameScene = s.sceneLoads == last_.sceneLoads;
  if (sameScene && s.inNight && last_.inNight && s.night != last_.night) {
    // The clock ends a night in the frame it reaches the night's length; anything earlier was the
    // last chore.
    how = last_.elapsed >= last_.duration - 0.5f ? NightEnd::Clock : NightEnd::Chores;
    nightEnded = true;
  } else if (!sameScene && last_.inNight && last_.deathShown) {
    how = NightEnd::Death;  // restarted (or left) from the death screen
    nightEnded = true;
  }
  if (s.deathShown && !last_.deathShown) ++deaths_;
  if (nightEnded) {
    if (how == NightEnd::Chores) ++byChores_;
    if (how == NightEnd::Clock) ++byClock_;
    if (how == NightEnd::Death) ++byDeath_;
    if (ended) *ended = how;
  }
  const bool advanced = nightEnded || !sameScene || s.night != last_.night || s.elapsed > last_.elapsed ||
                        s.choresDone > last_.choresDone || s.deathShown != last_.deathShown;
  if (advanced) {
    Progress(s.time);
  } else if (!stuck_ && s.time - lastProgress_ >= stuckSeconds) {
    stuck_ = true;
    stuckFrame_ = s.frame;
    stuckNight_ = s.night;
  }
  if (!advanced) longest_ = std::max(longest_, s.time - lastProgress_);
  last_ = s;
  return nightEnded;
}

void BotRunRecord::PrintTable(std::ostream& out, const Figures& f) const {
  auto pct = [&](int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f %%", nightsEnded() ? 100.0 * n / nightsEnded() : 0.0);
    return std::string(b);
  };
  char line[160], value[64];
  auto row = [&](const char* what, const std::string& text) {
    std::snprintf(line, sizeof line, "| %-34s | %-22s |\n", what, text.c_str());
    out << line;
  };
  out << "bot run, seed " << f.seed << "\n";
  row("what", "figure");
  out << "|" << std::string(36, '-') << "|" << std::string(24, '-') << "|\n";
  row("nights ended", std::to_string(nightsEnded()));
  row("nights finished", std::to_string(nightsFinished()));
  row("  by their chores", std::to_string(byChores_) + " (" + pct(byChores_) + ")");
  row("  by the clock", std::to_string(byClock_) + " (" + pct(byClock_) + ")");
  row("  by a death (restarted)", std::to_string(byDeath_) + " (" + pct(byDeath_) + ")");
  row("deaths", std::to_string(deaths_));
  std::snprintf(value, sizeof value, "%.1f s", longest_);
  row("longest time without progress", value);
  std::snprintf(value, sizeof value, "%.0f s", enemySeen_);
  row("the enemy in the player's sight", value);
  row("stuck", stuck_ ? "night " + std::to_string(stuckNight_) + ", frame " + std::to_string(stuckFrame_) : "no");
  row("frames", std::to_string(f.frames));
  std::snprintf(value, sizeof value, "%.0f s", f.gameSeconds);
  row("game time", value);
  std::snprintf(value, sizeof value, "%.1f s", f.realSeconds);
  row("real time", value);
  row("peak memory (VmHWM) at the start", std::to_string(f.peakMemoryStartKB / 1024) + " MB");
  row("peak memory after the first night", std::to_string(f.peakMemoryFirstNightKB / 1024) + " MB");
  row("peak memory (VmHWM) at the end", std::to_string(f.peakMemoryEndKB / 1024) + " MB");
}

long PeakResidentKB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

}  // namespace murkel
