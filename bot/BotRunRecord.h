#pragma once
// What a bot run has done: the nights it ended and how each ended (its chores done, its clock run
// out, a death that sent the player back to the night's start), the deaths, and the longest time
// in which nothing advanced. A run is stuck when nothing advances for `stuckSeconds` of game time
// (the headless step's time, which runs on under the death screen's pause).
#include <cstdint>
#include <iosfwd>
#include <string>

namespace murkel {

// One frame of the game as the record sees it.
struct BotFrameState {
  int64_t frame = 0;
  double time = 0;          // unscaled game time, seconds
  uint64_t sceneLoads = 0;  // counts every scene that loaded
  bool inNight = false;     // a night controller is in the scene
  int night = 0;
  float elapsed = 0, duration = 0;
  int choresDone = 0;
  bool deathShown = false;
  bool enemySeen = false;  // the enemy is in the player's sight
};

class BotRunRecord {
 public:
  enum class NightEnd { Chores, Clock, Death };
  double stuckSeconds = 600;

  // Takes the frame; returns the way a night ended in it, if one did.
  bool Observe(const BotFrameState& state, NightEnd* ended = nullptr);

  int nightsEnded() const { return byChores_ + byClock_ + byDeath_; }
  int nightsFinished() const { return byChores_ + byClock_; }
  int byChores() const { return byChores_; }
  int byClock() const { return byClock_; }
  int byDeath() const { return byDeath_; }
  int deaths() const { return deaths_; }
  double longestWithoutProgress() const { return longest_; }
  double enemySeenSeconds() const { return enemySeen_; }
  bool stuck() const { return stuck_; }
  int64_t stuckFrame() const { return stuckFrame_; }
  int stuckNight() const { return stuckNight_; }

  struct Figures {
    uint64_t seed = 0;
    int64_t frames = 0;
    double gameSeconds = 0, realSeconds = 0;
    long peakMemoryStartKB = 0, peakMemoryFirstNightKB = 0, peakMemoryEndKB = 0;
  };
  void PrintTable(std::ostream& out, const Figures& figures) const;

 private:
  void Progress(double time);
  bool started_ = false;
  BotFrameState last_;
  double lastProgress_ = 0;
  double longest_ = 0;
  double enemySeen_ = 0;
  int byChores_ = 0, byClock_ = 0, byDeath_ = 0, deaths_ = 0;
  bool stuck_ = false;
  int64_t stuckFrame_ = 0;
  int stuckNight_ = 0;
};

// The process's peak resident memory (VmHWM) in kB; 0 where it cannot be read.
long PeakResidentKB();

}  // namespace murkel
