// The record of a bot run: how nights end, deaths, the longest time without progress, and a stuck
// run caught with its frame.
#include <gtest/gtest.h>

#include <sstream>

#include "bot/BotRunRecord.h"

using namespace murkel;
using NightEnd = BotRunRecord::NightEnd;

namespace {

// A night of the gameplay scene, stepped a second at a time.
struct Night {
  BotRunRecord record;
  BotFrameState s;
  Night() {
    s.inNight = true;
    s.night = 1;
    s.duration = 140;
    s.sceneLoads = 1;
    record.Observe(s);
  }
  // Seconds pass; the clock runs along when `clock` is set.
  bool Pass(double seconds, bool clock, NightEnd* how = nullptr) {
    bool ended = false;
    for (int i = 0; i < static_cast<int>(seconds); ++i) {
      s.time += 1;
      s.frame += 60;
      if (clock) s.elapsed += 1;
      ended |= record.Observe(s, how);
    }
    return ended;
  }
  bool Step(NightEnd* how) {
    s.time += 1;
    s.frame += 60;
    return record.Observe(s, how);
  }
};

TEST(BotRunRecord, ANightEndsByTheClockAtItsLengthAndByItsChoresBefore) {
  Night n;
  n.Pass(139, true);
  n.s.elapsed = 140;  // the frame the clock reaches the night's length
  n.record.Observe(n.s);
  n.s.night = 2;
  n.s.elapsed = 0;
  NightEnd how{};
  ASSERT_TRUE(n.Step(&how));
  EXPECT_EQ(how, NightEnd::Clock);

  n.Pass(60, true);
  n.s.choresDone = 3;
  n.record.Observe(n.s);
  n.s.night = 3;
  n.s.elapsed = 0;
  n.s.choresDone = 0;
  ASSERT_TRUE(n.Step(&how));
  EXPECT_EQ(how, NightEnd::Chores);
  EXPECT_EQ(n.record.byClock(), 1);
  EXPECT_EQ(n.record.byChores(), 1);
  EXPECT_EQ(n.record.nightsFinished(), 2);
  EXPECT_EQ(n.record.deaths(), 0);
}

TEST(BotRunRecord, ADeathCountsAlwaysAndEndsTheNightOnlyWhenTheSceneStartsAgain) {
  Night n;
  n.Pass(30, true);
  n.s.deathShown = true;
  EXPECT_FALSE(n.Step(nullptr));
  n.Pass(10, false);  // the death screen pauses the clock
  n.s.deathShown = false;  // revived: the night goes on
  EXPECT_FALSE(n.Step(nullptr));
  EXPECT_EQ(n.record.deaths(), 1);
  EXPECT_EQ(n.record.nightsEnded(), 0);

  n.s.deathShown = true;
  n.Step(nullptr);
  n.s.sceneLoads = 2;  // restarted from the death screen: the same night from its start
  n.s.deathShown = false;
  n.s.elapsed = 0;
  NightEnd how{};
  ASSERT_TRUE(n.Step(&how));
  EXPECT_EQ(how, NightEnd::Death);
  EXPECT_EQ(n.record.deaths(), 2);
  EXPECT_EQ(n.record.byDeath(), 1);
  EXPECT_EQ(n.record.nightsFinished(), 0);
}

TEST(BotRunRecord, TheTimeWithTheEnemyInSightAddsUpOverSightings) {
  Night n;
  n.Pass(10, true);
  n.s.enemySeen = true;
  n.Pass(3, true);
  n.s.enemySeen = false;
  n.Pass(10, true);
  n.s.enemySeen = true;
  n.Pass(2, true);
  n.s.enemySeen = false;
  n.Pass(1, true);
  EXPECT_NEAR(n.record.enemySeenSeconds(), 5, 1e-9);
}

TEST(BotRunRecord, NothingAdvancingFor600SecondsIsStuckAtThatFrame) {
  Night n;
  n.Pass(50, true);
  n.Pass(599, false);  // a clock stopped (a conversation, a fill) that never starts again
  EXPECT_FALSE(n.record.stuck());
  EXPECT_NEAR(n.record.longestWithoutProgress(), 599, 1e-9);
  n.Pass(1, false);
  ASSERT_TRUE(n.record.stuck());
  EXPECT_EQ(n.record.stuckFrame(), 650 * 60);
  EXPECT_EQ(n.record.stuckNight(), 1);
  std::ostringstream table;
  n.record.PrintTable(table, {});
  EXPECT_NE(table.str().find("night 1, frame 39000"), std::string::npos) << table.str();

  Night moving;
  for (int i = 0; i < 20; ++i) {
    moving.Pass(500, false);
    moving.Pass(1, true);  // a second of clock now and then is progress
  }
  EXPECT_FALSE(moving.record.stuck());
  EXPECT_NEAR(moving.record.longestWithoutProgress(), 501, 1e-9);
}

}  // namespace
