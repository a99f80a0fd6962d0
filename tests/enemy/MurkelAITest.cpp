// The enemy's brain: anger growth by night and difficulty, the starting anger, the strict
// thresholds, and what pausing, resetting and changing area do.
#include <gtest/gtest.h>

#include "core/DecimalText.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

// An enemy alone (no night controller), on a stored night and difficulty.
struct EnemyOnly : NightWorld {
  explicit EnemyOnly(int night, const char* difficulty = "normal") {
    // Stored before Build creates the enemy, so its first frame already works with this night and
    // difficulty.
    store.SetInt(SaveKeys::Night, night);
    store.SetString(SaveKeys::Difficulty, difficulty);
    Build(false, true);
  }
};

TEST(MurkelAIAnger, IncrementPerNightAndDifficulty) {
  struct Case {
    const char* difficulty;
    int night;
    float increment;
  };
  // At night 10 the normal step is 6; easy and ghost take 1 off, madness adds 10 and impossible
  // adds 20. "Madness" with a capital gives the normal 6, so the names are matched by case. Nights
  // 13 and 14, and 20 and 21, stand on either side of a change.
  const Case cases[] = {
      {"normal", 1, 1},     {"normal", 5, 3},       {"normal", 10, 6},   {"normal", 11, 6},
      {"normal", 13, 6},    {"normal", 14, 7},      {"normal", 20, 8},   {"normal", 21, 8.5f},
      {"normal", 28, 9.5f}, {"impossible", 10, 26}, {"madness", 10, 16}, {"hard", 14, 7.5f},
      {"easy", 10, 5},      {"ghost", 10, 5},       {"Madness", 10, 6},  {"hard", 29, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.difficulty) + " night " + std::to_string(c.night));
    ScopedLogCapture log;
    EnemyOnly w(c.night, c.difficulty);
    w.Frame();  // the first increment comes at once
    EXPECT_FLOAT_EQ(w.enemy->angerPerSecond, c.increment);
    EXPECT_FLOAT_EQ(w.enemy->anger, c.increment);
    // Contains accepts part of a line, so "1" would also be found in "16". The exact value is
    // covered by the two checks above.
    EXPECT_TRUE(log->Contains("Anger to Get is: " + DecimalText(c.increment)));
  }
}

TEST(MurkelAIAnger, GrowsEveryFifteenSeconds) {
  ScopedLogCapture log;
  EnemyOnly w(1);
  w.Frame();
  EXPECT_EQ(log->Count("Anger to Get is: 1"), 1);
  w.Run(14.9);
  EXPECT_EQ(log->Count("Anger to Get is: 1"), 1);
  w.Run(0.2);
  EXPECT_EQ(log->Count("Anger to Get is: 1"), 2);
  // The steps fall at 0, 15, 30 and 45 s, and 45.1 s have passed. No reset has run, so the anger
  // started from 0 and is the plain sum of four steps of 1.
  w.Run(30);
  EXPECT_EQ(log->Count("Anger to Get is: 1"), 4);
  EXPECT_FLOAT_EQ(w.enemy->anger, 4);
}

TEST(MurkelAIAnger, StartingAngerByNight) {
  // The pairs stand on both sides of each change: 10 and 11, 30 and 31.
  for (auto [night, anger] : {std::pair{1, 10.f}, {10, 10.f}, {11, 20.f}, {30, 20.f}, {31, 30.f}, {60, 30.f}}) {
    SCOPED_TRACE(night);
    EnemyOnly w(night);
    w.Frame();
    // The starting anger comes from the reset, not from creation: it replaces what the first frame
    // has added.
    w.enemy->ResetAi();
    EXPECT_EQ(w.enemy->anger, anger);
    EXPECT_EQ(w.enemy->startingAnger, anger);
  }
}

TEST(MurkelAIAnger, ThresholdsAreStrictAndUpdatedEverySecond) {
  struct Case {
    float anger;
    bool house, attack;
  };
  for (const Case& c :
       {Case{30, false, false}, Case{30.01f, true, false}, Case{80, true, false}, Case{80.01f, true, true}}) {
    SCOPED_TRACE(c.anger);
    EnemyOnly w(1);
    w.Frame();
    w.enemy->anger = c.anger - 1;  // the next increment of night 1 adds 1
    w.Run(15.05);
    // An exact precondition: the limits differ from the values beside them by only 0.01, so the
    // flags would mean nothing if the anger had come out otherwise.
    ASSERT_FLOAT_EQ(w.enemy->anger, c.anger);
    // The flags are refreshed once a second, so they may lag behind the anger by that long.
    w.Run(1);
    EXPECT_EQ(w.enemy->canEnterHouse, c.house);
    EXPECT_EQ(w.enemy->CanAttackPlayer, c.attack);
  }
}

TEST(MurkelAIAnger, NightElevenNeedsTwoIncrementsToEnterTheHouse) {
  EnemyOnly w(11);
  w.Frame();  // first increment at 0 s
  w.Run(1);
  // The reset comes 1 s into the 15 s rhythm and sets 20. The steps of 6 at 15 s and 30 s then
  // give 26, still under the limit of 30, and 32, past it.
  w.enemy->ResetAi();  // a night start, mid-rhythm
  EXPECT_EQ(w.enemy->anger, 20);
  w.Run(14);  // second increment at 15 s
  EXPECT_EQ(w.enemy->anger, 26);
  w.Run(1.5);
  EXPECT_FALSE(w.enemy->canEnterHouse);
  w.Run(14);  // third increment at 30 s: the rhythm was not restarted by the reset
  EXPECT_EQ(w.enemy->anger, 32);
  w.Run(1.05);
  EXPECT_TRUE(w.enemy->canEnterHouse);
  EXPECT_FALSE(w.enemy->CanAttackPlayer);
}

TEST(MurkelAIAnger, NightThirtyOneStartsAtTheThreshold) {
  EnemyOnly w(31);
  w.Frame();
  w.enemy->ResetAi();
  // Long enough for the flags to be refreshed, too short for the step at 15 s. The anger is
  // exactly 30, and the limit has to be exceeded.
  w.Run(2);
  EXPECT_EQ(w.enemy->anger, 30);
  EXPECT_FALSE(w.enemy->canEnterHouse);
}

TEST(MurkelAIAnger, StoredNightChangesTakeEffectWithoutANewEnemy) {
  ScopedLogCapture log;
  EnemyOnly w(1);
  w.Frame();
  // Both the growth and the reset read the night from the store when they need it: the next step
  // is 8.5 instead of 1, and the reset gives 20 instead of 10.
  w.store.SetInt(SaveKeys::Night, 21);
  w.Run(15.05);
  EXPECT_TRUE(log->Contains("Anger to Get is: 8.5"));
  w.enemy->ResetAi();
  EXPECT_EQ(w.enemy->anger, 20);
}

TEST(MurkelAIControl, PauseStopsGrowthAndClearsTheThresholds) {
  ScopedLogCapture log;
  EnemyOnly w(1);
  w.Frame();
  // Switched on by hand, since otherwise the check below could not show that the pause switches it
  // off.
  w.killVolume->SetActive(true);
  w.enemy->PauseEnemy();
  EXPECT_TRUE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Stalking);
  EXPECT_FALSE(w.killVolume->activeSelf());
  // The stalking pass runs before the pause takes hold: the enemy stands on the stalk point
  // nearest the player, and stays there.
  const Vec3 nearest(0, 0, 4);  // "Stalk 1"
  EXPECT_EQ(w.enemy->transform().position(), nearest);
  // Past both limits, yet the flags stay false for the whole minute because they are not evaluated
  // during a pause. The single log line is the step of the first frame.
  w.enemy->anger = 100;
  w.Run(60);
  EXPECT_EQ(w.enemy->transform().position(), nearest);
  EXPECT_EQ(w.enemy->anger, 100);
  EXPECT_FALSE(w.enemy->canEnterHouse);
  EXPECT_FALSE(w.enemy->CanAttackPlayer);
  EXPECT_EQ(log->Count("Anger to Get is:"), 1);

  // Changing the area also lifts the pause. The flags follow within a second, the growth at its
  // next look.
  w.enemy->UpdateStalkingArea(PlayerLocation::Surface);
  EXPECT_FALSE(w.enemy->aiPaused);
  w.Run(1.05);
  EXPECT_TRUE(w.enemy->canEnterHouse);
  EXPECT_TRUE(w.enemy->CanAttackPlayer);
  w.Run(5);  // the paused growth looks again every 5 s
  EXPECT_GT(w.enemy->anger, 100);
}

TEST(MurkelAIControl, ResetReturnsToObservingTheHouse) {
  EnemyOnly w(12);
  w.Frame();
  // The attic's points, the pause and the anger of 95 all differ from a night's start, so each
  // check below shows something the reset has put back.
  w.enemy->UpdateStalkingArea(PlayerLocation::Attic);
  w.enemy->PauseEnemy();
  w.enemy->anger = 95;
  w.enemy->ResetAi();
  EXPECT_FALSE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->anger, 20);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Observing);
  EXPECT_EQ(w.enemy->stalkPoints.size(), 2u);
  EXPECT_TRUE(w.enemy->stalkPoints == w.enemy->originalStalkPoints());
  w.Run(1.05);
  EXPECT_FALSE(w.enemy->canEnterHouse);
}

TEST(MurkelAIControl, StalkingAreaFollowsThePlayer) {
  ScopedLogCapture log;
  EnemyOnly w(1);
  w.Frame();
  w.enemy->PauseEnemy();
  w.enemy->UpdateStalkingArea(PlayerLocation::Attic);
  EXPECT_TRUE(log->Contains("Murkel is now stalking the Attic."));
  EXPECT_FALSE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Stalking);
  ASSERT_EQ(w.enemy->stalkPoints.size(), 1u);
  EXPECT_EQ(w.enemy->stalkPoints[0].Get()->name, "Attic stalk");
  // The list is replaced even when the new area has no points, so the attic's point does not
  // linger.
  w.enemy->UpdateStalkingArea(PlayerLocation::Caves);  // no points tagged for the caves here
  EXPECT_TRUE(w.enemy->stalkPoints.empty());

  // A hunt goes on against the new points.
  w.enemy->TransitionToState(MurkelAI::AIState::Hunting);
  // Outside a hunt a change of area leads to Stalking, as above. During one, the points are
  // exchanged and the state is left alone.
  w.enemy->UpdateStalkingArea(PlayerLocation::Underground);
  EXPECT_TRUE(log->Contains("Murkel is now stalking the Underground."));
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Hunting);
  ASSERT_EQ(w.enemy->stalkPoints.size(), 1u);
  EXPECT_EQ(w.enemy->stalkPoints[0].Get()->name, "Cellar stalk");
}

TEST(MurkelAICreation, FindsItsPointsByTagAndWatchesFromThem) {
  EnemyOnly w(1);
  EXPECT_EQ(MurkelAI::instance, w.enemy);
  EXPECT_EQ(w.enemy->player.Get(), w.player);
  EXPECT_EQ(w.enemy->observePoints.size(), 3u);
  EXPECT_EQ(w.enemy->originalStalkPoints().size(), 2u);
  EXPECT_EQ(w.enemy->stalkPointsAttic.size(), 1u);
  EXPECT_EQ(w.enemy->stalkPointsUnderground.size(), 1u);
  EXPECT_TRUE(w.enemy->stalkPointsGas.empty());
  // No frame has run yet: the points and the player are found at creation, while observing begins
  // with the first frame.
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Sleeping);
  w.Frame();
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Observing);
  // Placed on one of the observe points, and moved on after a wait of 10 to 30 s.
  auto atObservePoint = [&] {
    for (auto& p : w.enemy->observePoints)
      if (p.Get()->transform().position() == w.enemy->transform().position()) return true;
    return false;
  };
  EXPECT_TRUE(atObservePoint());
  int moves = 0;
  Vec3 last = w.enemy->transform().position();
  // 120 s at 60 frames a second. With waits of at most 30 s, several draws of a new point fall
  // into this time.
  for (int i = 0; i < 60 * 120; ++i) {
    w.Frame();
    if (w.enemy->transform().position() != last) ++moves, last = w.enemy->transform().position();
  }
  EXPECT_TRUE(atObservePoint());
  EXPECT_GE(moves, 1);  // three points: some draws repeat the same point
}

TEST(MurkelAICreation, SecondEnemyRemovesItself) {
  EnemyOnly w(1);
  MurkelAI* second = w.Object("Second Murkel").AddComponent<MurkelAI>();
  EXPECT_EQ(MurkelAI::instance, w.enemy);
  // The second enemy is marked for removal rather than gone at once, so it can still be asked
  // here. The instance goes on pointing to the first.
  EXPECT_TRUE(second->gameObject().isPendingDestroy());
}

TEST(MurkelAICreation, DebugTextShowsTheBrain) {
  NightWorld w;
  // The batch allows DebugMode and debugText to be set before EndBatch. The label, switched off
  // beforehand, must be on right after it, before any frame.
  w.scene().BeginBatch();
  Text& label = w.Label("Debug");
  label.gameObject().SetActive(false);
  MurkelAI* enemy = w.Object("Murkel").AddComponent<MurkelAI>();
  enemy->DebugMode = true;
  enemy->debugText = &label;
  w.scene().EndBatch();
  EXPECT_TRUE(label.gameObject().activeSelf());
  w.Frame();
  w.Run(0.25);
  EXPECT_EQ(label.text,
            "Starting Anger: 0\nAnger: 1\nAnger Second: 1\nState: Observing\nCan Enter House: False\n"
            "Can Attack Player: False\nTime Seen Player: 0\nAI Locked: False\nCurrent Zone: ");
  enemy->anger = 85.5f;
  w.Run(1.1);
  EXPECT_NE(label.text.find("Anger: 85.5\n"), std::string::npos);
  EXPECT_NE(label.text.find("Can Attack Player: True"), std::string::npos);
  enemy->DebugMode = false;
  // Gives the display time to notice that DebugMode is off. The later anger of 3 must then not
  // appear: the label keeps its last text instead of being cleared.
  w.Run(0.3);
  enemy->anger = 3;
  w.Run(0.5);
  EXPECT_NE(label.text.find("Anger: 85.5\n"), std::string::npos);
}

}  // namespace
}  // namespace murkel::test
