// What the enemy does in each state: where the stalking and the hunt place it (the nearest and
// the furthest point the player does not see), the three ways a hunt ends, the talk, and the safe
// rooms a hunt names.
#include <gtest/gtest.h>

#include <set>

#include "tests/enemy/HuntWorld.h"

namespace murkel::test {
namespace {

using State = MurkelAI::AIState;

// North of the player is in view; south, east and west are not.
TEST(EnemySpawnSearch, StalkingTakesTheNearestUnseenPointAtLeastTwoAway) {
  // Points are plain data here because the objects can be built only inside the HuntWorld that
  // each case creates afresh. The player stands at the origin, so the length of a position is its
  // distance: {0, 0, -1.99} falls just inside the minimum of 2.
  struct PointSpec {
    const char* name;
    Vec3 position;
    bool probe = true;
  };
  struct Case {
    const char* what;
    std::vector<PointSpec> points;
    // Has to equal the name of a point in the same case. The loop below looks the object up by
    // name, and without a match `chosen` would still be null when it is dereferenced.
    const char* chosen;
    std::vector<std::string> logs;
  };
  // In the fallback case the running choice goes North 6 first, then past North 1 (closer than 2),
  // then to North 2.5 because 2.5 < 6, and stays there because 4 > 2.5. That is why exactly those
  // two points are expected in the log.
  const Case cases[] = {
      {"1.99 is too close, 2 is not",
       {{"South 1.99", {0, 0, -1.99f}}, {"East 2", {2, 0, 0}}, {"South 3", {0, 0, -3}}},
       "East 2",
       {"Setting new nearest spawn point: East 2 at distance 2", "Selected spawn point: East 2 which is not visible."}},
      {"a tie goes to the earlier point",
       {{"West 3", {-3, 0, 0}}, {"South 3", {0, 0, -3}}},
       "West 3",
       {"Selected spawn point: West 3 which is not visible."}},
      {"seen points are passed over",
       {{"North 2.5", {0, 0, 2.5f}}, {"South 6", {0, 0, -6}}},
       "South 6",
       {"Selected spawn point: South 6 which is not visible."}},
      {"every point seen: the nearest seen one at least 2 away",
       {{"North 6", {0, 0, 6}}, {"North 1", {0, 0, 1}}, {"North 2.5", {0, 0, 2.5f}}, {"North 4", {0, 0, 4}}},
       "North 2.5",
       {"All spawn points are visible, falling back to closest visible point.",
        "Fallback nearest point: North 6 at distance 6", "Fallback nearest point: North 2.5 at distance 2.5"}},
      {"a point without a probe is skipped, and counts only when every probe is seen",
       {{"Bare south 2.5", {0, 0, -2.5f}, false}, {"North 3", {0, 0, 3}}},
       "Bare south 2.5",
       {"No mesh renderer found among the children of the spawn point: Bare south 2.5",
        "Fallback nearest point: Bare south 2.5 at distance 2.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedLogCapture log;
    HuntWorld w;
    GameObject* chosen = nullptr;
    for (const PointSpec& p : c.points) {
      GameObject& o = w.Point(p.name, p.position, p.probe);
      if (std::string(p.name) == c.chosen) chosen = &o;
    }
    w.Frame();  // the camera looks once: the probes know whether they were seen
    // The placement happens inside this call: no frame runs before the position is checked.
    w.enemy->TransitionToState(State::Stalking);
    EXPECT_TRUE(w.At(*chosen));
    for (const std::string& line : c.logs) EXPECT_TRUE(log->Contains(line)) << line;
  }
}

// One point is in view and one is not, both at distance 1. So neither the search for unseen points
// nor the fallback to seen ones finds a candidate, and the position must stay exactly equal.
TEST(EnemySpawnSearch, StalkingStaysPutWhenEveryPointIsTooClose) {
  HuntWorld w;
  w.Point("North 1", {0, 0, 1});
  w.Point("South 1", {0, 0, -1});
  w.Frame();
  const Vec3 before = w.enemy->transform().position();
  w.enemy->TransitionToState(State::Stalking);
  EXPECT_EQ(w.enemy->transform().position(), before);
  w.Run(1);  // and the frame loop goes on
}

TEST(EnemySpawnSearch, TheHuntAppearsAtTheFurthestUnseenPoint) {
  {
    ScopedLogCapture log;
    HuntWorld w;
    w.Point("South 3", {0, 0, -3});
    GameObject& first = w.Point("South 8", {0, 0, -8});
    w.Point("West 8", {-8, 0, 0});  // as far: the earlier one wins
    w.Point("North 20", {0, 0, 20});  // further, but in view
    w.Frame();
    w.enemy->TransitionToState(State::Hunting);
    // The enemy appears only after the warning of about 3 s, not in the transition itself, so the
    // position can be checked only once that has passed.
    w.Run(3.05);
    EXPECT_TRUE(w.At(first));
    EXPECT_TRUE(log->Contains("Selected furthest spawn point: South 8 which is not visible."));
    // North 20 comes last and is the furthest of all, so it would have replaced South 8 if
    // distance alone counted. The missing line shows that it was not even a passing candidate.
    EXPECT_FALSE(log->Contains("Setting new furthest spawn point: North 20"));
  }
  {
    ScopedLogCapture log;
    // The first world has ended with its block. MurkelAI::instance holds one enemy, and another
    // that is created beside it removes itself.
    HuntWorld w;
    w.Point("North 3", {0, 0, 3});
    GameObject& furthest = w.Point("North 9", {0, 0, 9});
    w.Frame();
    w.enemy->TransitionToState(State::Hunting);
    w.Run(3.05);
    EXPECT_TRUE(w.At(furthest));
    EXPECT_TRUE(log->Contains("All spawn points are visible, falling back to furthest visible point."));
    EXPECT_TRUE(log->Contains("Fallback furthest point: North 9 at distance 9"));
  }
}

// The game time of the first log line containing `text`, or -1.
double TimeOf(const CaptureSink& log, const std::string& text) {
  for (const LogEntry& e : log.entries)
    if (e.text.find(text) != std::string::npos) return e.gameTime;
  // A missing line gives -1, which the callers' ASSERT_GT(..., 0) reports before a time difference
  // is computed from it.
  return -1;
}

TEST(EnemyHunt, EndsInTheSafeRoomAtTheFirstChaseTestOrByInterruptionOrAfterThirtySeconds) {
  enum class How { SafeRoomDuringWarning, Paused, TimeOut };
  struct Case {
    How how;
    const char* ending;
    double after;  // when the hunt is over, counted from what ended it
  };
  const Case cases[] = {
      {How::SafeRoomDuringWarning, "Hunt over: the player reached ", 0.2},  // from the appearance
      {How::Paused, "Hunt over: the enemy is Stalking now", 0.2},           // from the pause
      {How::TimeOut, "Hunt over: the chase ran out of time", 30.2},         // from the appearance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    ScopedLogCapture log;
    HuntWorld w;
    Text& label = w.Label("Safe place");
    w.zones->safePlaceText = &label;
    w.Point("South 4", {0, 0, -4});
    w.Point("South 9", {0, 0, -9});
    w.Frame();
    w.enemy->anger = 90;
    w.enemy->TransitionToState(State::Hunting);
    EXPECT_TRUE(log->Contains("Starting Hunt"));
    const std::string room = w.zones->safePlaceToGo;
    // Must stop the case here: the room is passed to SetSafeZone below, and an empty name would
    // make that step meaningless. The name is already set by the transition, before any frame has
    // run.
    ASSERT_FALSE(room.empty());
    EXPECT_NE(room, "Main Room");  // the player's room when the hunt began
    EXPECT_EQ(label.text, room);   // the English name is the room's own
    EXPECT_FALSE(w.killVolume->activeSelf());  // the warning: no chase yet

    // The room is reported 1 s into the warning and counts a tenth of a second later, so it is
    // current well before the chase begins at about 3 s. The hunt still reaches "Chasing the
    // player" and ends only at the first test after that.
    if (c.how == How::SafeRoomDuringWarning) {
      w.Run(1);
      w.zones->SetSafeZone(room);
    }
    w.Run(3.05);
    double cause = TimeOf(*log, "Chasing the player");
    ASSERT_GT(cause, 0);
    // In the safe-room case the chase may already be over by now, since 4.05 s have passed, so the
    // chasing state is checked for the other two only.
    if (c.how != How::SafeRoomDuringWarning) {
      EXPECT_TRUE(w.killVolume->activeSelf());
      EXPECT_EQ(w.enemy->currentPlayerToChase.Get(), w.player);
    }
    // The pause replaces the appearance as the moment to count from. The kill volume goes off
    // within the call, while the hunt itself notices the new state at its next test, up to 0.2 s
    // later.
    if (c.how == How::Paused) {
      w.Run(5);
      cause = w.engine->time.time;
      w.enemy->PauseEnemy();
      EXPECT_FALSE(w.killVolume->activeSelf());  // at once
    }
    w.Run(31);
    const double over = TimeOf(*log, c.ending);
    ASSERT_GT(over, 0);
    // The chase tests its end every 0.2 s, so the end may fall anywhere within one such step. The
    // time-out must come 29.99 to 30.2 s after the appearance, the other two at most 0.2 s after
    // their cause.
    EXPECT_LE(over - cause, c.after + 1e-6);
    EXPECT_GE(over - cause, c.after - 0.21);
    // In the paused case 5 + 31 = 36 s pass after the appearance, longer than a full chase. A
    // chase that ran on after the pause would log a time-out as a second ending.
    EXPECT_EQ(log->Count("Hunt over:"), 1);
    EXPECT_EQ(w.enemy->currentState(), State::Stalking);
    EXPECT_FALSE(w.killVolume->activeSelf());
    // Only the time-out leaves the target set: the stalking places the enemy at once anyway.
    EXPECT_EQ(w.enemy->currentPlayerToChase.Get() == nullptr, c.how != How::TimeOut);
    EXPECT_EQ(w.zones->safePlaceToGo, room);  // kept after the hunt
  }
}

TEST(EnemyHunt, EndsWithAngerFiftyBelowTheHuntingThreshold) {
  HuntWorld w;
  w.Point("South 4", {0, 0, -4});
  w.Frame();
  w.enemy->anger = 120;
  w.enemy->TransitionToState(State::Hunting);
  // About 3 s of warning and at most 30.2 s of chase make 33.2 s, so the hunt has just ended. The
  // anger is set to 50 whatever it was: 120 here and 90 in the talk test below give the same
  // value.
  w.Run(33.5);
  // One anger step of night 1 may have come since.
  EXPECT_GE(w.enemy->anger, 50);
  EXPECT_LE(w.enemy->anger, 52);
  EXPECT_EQ(w.enemy->currentState(), State::Stalking);
}

TEST(EnemyHunt, NeedsStalkingPointsAndChangesNothingWithout) {
  ScopedLogCapture log;
  HuntWorld w;
  w.Frame();
  w.enemy->TransitionToState(State::Hunting);
  w.Run(5);
  // The start is logged before the points matter. Without any, no room is announced and the state
  // is still Hunting after 5 s.
  EXPECT_TRUE(log->Contains("Starting Hunt"));
  EXPECT_FALSE(log->Contains("Current main safe:"));
  EXPECT_EQ(w.enemy->currentState(), State::Hunting);
  EXPECT_TRUE(w.zones->safePlaceToGo.empty());
}

TEST(EnemyStalking, HuntsAtTheEndOfAStalkingWaitOnceAngerIsPastEighty) {
  ScopedLogCapture log;
  HuntWorld w;
  GameObject& near = w.Point("South 3", {0, 0, -3});
  w.Point("South 8", {0, 0, -8});
  w.Frame();
  w.enemy->anger = 85;
  w.enemy->TransitionToState(State::Stalking);
  EXPECT_TRUE(w.At(near));
  // HuntWorld sets the shortest and longest wait both to 20, so the drawn wait is fixed and the
  // two runs below can bracket it: 19.9 s is too early, 20.1 s is past it.
  EXPECT_EQ(w.enemy->currentStalkTime, 20);
  w.Run(19.9);
  EXPECT_FALSE(log->Contains("Starting Hunt"));
  w.Run(0.2);
  EXPECT_TRUE(log->Contains("Starting Hunt"));
  EXPECT_EQ(w.enemy->currentState(), State::Hunting);
}

// A seed under which the engine's next draw from [1, 101) is `wanted`.
uint64_t SeedDrawing(int wanted) {
  // The search has no upper limit, so `wanted` must lie in 1 to 100 or it never returns. Callers
  // seed the engine directly before TryTalk, with no frame between, because any other draw would
  // use up the wanted number.
  for (uint64_t seed = 1;; ++seed) {
    Random r(seed);
    if (r.Range(1, 101) == wanted) return seed;
  }
}

TEST(EnemyTalk, FortyNineDoesNothingFiftyTalksForThirtyThreeSeconds) {
  {
    ScopedLogCapture log;
    HuntWorld w;
    w.SomethingInView();
    w.Frame();
    w.engine->random.Seed(SeedDrawing(49));
    w.enemy->TryTalk();
    EXPECT_TRUE(log->Contains("Attempting Talk"));
    EXPECT_TRUE(log->Contains("Random number is : 49"));
    EXPECT_FALSE(log->Contains("Will Talk"));
    EXPECT_EQ(w.enemy->currentState(), State::Observing);
  }
  {
    ScopedLogCapture log;
    HuntWorld w;  // nothing in the player's view
    w.Frame();
    w.engine->random.Seed(SeedDrawing(50));
    w.enemy->TryTalk();
    EXPECT_TRUE(log->Contains("Will Talk"));
    // "Attempting Talk" and "Will Talk" do not contain "Talking", so this shows that the talk was
    // decided on but not begun: the draw of 50 is enough, yet the eyes detect nothing.
    EXPECT_FALSE(log->Contains("Talking"));
    EXPECT_EQ(w.enemy->currentState(), State::Observing);
  }
  ScopedLogCapture log;
  HuntWorld w;
  w.SomethingInView();
  w.Run(1);
  ASSERT_GT(w.eyes->detectedCount(), 0);
  w.engine->random.Seed(SeedDrawing(50));
  w.enemy->TryTalk();
  EXPECT_TRUE(log->Contains("Talking"));
  EXPECT_EQ(w.enemy->currentState(), State::Talking);
  EXPECT_TRUE(w.enemy->isTalking);
  w.Run(32.9);
  EXPECT_TRUE(w.enemy->isTalking);
  // Taken just before the end so that the difference is the talk's 20 alone. The runs reach from
  // 33.9 s to 34.05 s, between the anger steps at 30 s and 45 s.
  const float before = w.enemy->anger;
  w.Run(0.15);
  EXPECT_FALSE(w.enemy->isTalking);
  EXPECT_FLOAT_EQ(w.enemy->anger, before + 20);
  EXPECT_EQ(w.enemy->currentState(), State::Stalking);
}

TEST(EnemyTalk, ATalkDuringAHuntEndsTheHuntAndStillAddsItsAnger) {
  ScopedLogCapture log;
  HuntWorld w;
  w.Point("South 4", {0, 0, -4});
  w.SomethingInView();
  w.Run(1);
  w.enemy->anger = 90;
  w.enemy->TransitionToState(State::Hunting);
  w.Run(4);  // chasing
  w.engine->random.Seed(SeedDrawing(77));
  w.enemy->TryTalk();
  // One test of the chase, every 0.2 s, falls within this run. It finds the state changed to
  // Talking and ends the hunt, which moves the state on to Stalking without stopping the talk.
  w.Run(0.25);
  EXPECT_TRUE(log->Contains("Hunt over: the enemy is Talking now"));
  EXPECT_EQ(w.enemy->currentState(), State::Stalking);
  EXPECT_TRUE(w.enemy->isTalking);  // the line plays on
  const float afterHunt = w.enemy->anger;
  EXPECT_FLOAT_EQ(afterHunt, 50);
  // The talk began at 5 s and ends at 38 s. With anger steps of 1 at 15 s and 30 s this gives 50 +
  // 2 + 20 = 72.
  w.Run(33);
  EXPECT_FALSE(w.enemy->isTalking);
  EXPECT_GE(w.enemy->anger, 70);
  EXPECT_LE(w.enemy->anger, 73);  // plus the night's anger steps meanwhile
}

TEST(SafeZones, TheAnnouncedRoomIsNeverThePlayersOwn) {
  HuntWorld w;
  w.Frame();
  EXPECT_EQ(w.zones->currentSafeZone, "Main Room");
  w.zones->currentSafeZone = "Kitchen";
  std::set<std::string> named;
  for (int i = 0; i < 300; ++i) {
    w.zones->ShowRandomSafePlace();
    named.insert(w.zones->safePlaceToGo);
  }
  EXPECT_EQ(named.count("Kitchen"), 0u);
  // Ten rooms can be announced, and the player's own drops out. "Misc" is not one of the ten, so
  // from there all of them can come up, Kitchen included.
  EXPECT_EQ(named.size(), 9u);
  w.zones->SetSafeZone("Misc");
  EXPECT_EQ(w.zones->currentSafeZone, "Misc");  // at once
  named.clear();
  for (int i = 0; i < 300; ++i) {
    w.zones->ShowRandomSafePlace();
    named.insert(w.zones->safePlaceToGo);
  }
  EXPECT_EQ(named.size(), 10u);
}

TEST(SafeZones, ARoomCountsATenthOfASecondAfterTheVolumeReportsIt) {
  HuntWorld w;
  w.Frame();
  w.zones->SetSafeZone("Office");
  w.zones->SetSafeZone("Toilet");  // both pending: each writes its own when its wait ends
  EXPECT_EQ(w.zones->currentSafeZone, "Main Room");
  // At 0.07 s neither wait of 0.1 s is over, at 0.12 s both are. Toilet was reported last, so it
  // is written last and stays.
  w.Run(0.07);
  EXPECT_EQ(w.zones->currentSafeZone, "Main Room");
  w.Run(0.05);
  EXPECT_EQ(w.zones->currentSafeZone, "Toilet");
}

TEST(SafeZones, AnAnnouncementIsClearedSixSecondsAfterItWasMadeNotAfterTheLastOne) {
  HuntWorld w;
  Text& label = w.Label("Safe place");
  w.zones->safePlaceText = &label;
  w.Frame();
  w.zones->ShowRandomSafePlace();
  w.Run(4);
  w.zones->ShowRandomSafePlace();
  const std::string second = w.zones->safePlaceToGo;
  EXPECT_EQ(label.text, second);
  // This is 6.05 s after the first announcement but only 2.05 s after the second. The first one's
  // clearing empties the label although it shows the second room by then; the room's name itself
  // is kept.
  w.Run(2.05);
  EXPECT_EQ(label.text, "");
  EXPECT_EQ(w.zones->safePlaceToGo, second);
}

}  // namespace
}  // namespace murkel::test
