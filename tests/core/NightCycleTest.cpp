// The night controller: night lengths, the clock and its flags, the hour label, the night's end
// and the progress it stores, the unlocks, ghost mode and the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/physics/CharacterController.h"
#include "platform/services/TouchInput.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

// Runs the night controller in a small built world and checks its clock, labels, stored progress
// and effects on enemy, player and cellar key. A test sets its save keys before Build, where the
// controller reads them; the first Frame starts the night, and then either the clock runs out or
// EndNight is called directly. The store holds current values and Flushed the durable ones, so
// comparing them shows when progress is really saved. FlushedInt gives -1 for a key that is absent
// there or holds no 32-bit integer.
int FlushedInt(NightWorld& w, const std::string& key) {
  auto v = w.Flushed(key);
  return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : -1;
}

TEST(NightCycle, FirstLaunchPlaysNightOneOnNormal) {
  ScopedLogCapture log;
  NightWorld w;
  w.Build();
  w.Frame();
  // No difficulty is stored, so the length is that of normal.
  EXPECT_TRUE(log->Contains("Night will last: 140"));
  EXPECT_TRUE(log->Contains("PlayedOnce set Gamemanager"));
  EXPECT_TRUE(log->Contains("event sent :reached_night_1"));
  // Written when the night starts, not when it ends. The menu's difficulty button and the skipping
  // of the intro depend on this key.
  EXPECT_EQ(w.store.GetInt(SaveKeys::PlayedOnce), 1);
  EXPECT_EQ(w.store.GetInt(SaveKeys::Night), 1);
  EXPECT_FALSE(w.store.HasKey(SaveKeys::SavedMaxNight));  // 1 is not below the default 1
  EXPECT_EQ(w.manager->currentNight, 1);
  EXPECT_TRUE(w.manager->isNightActive);
  EXPECT_EQ(w.daysText->text, "Night 1");
  EXPECT_EQ(w.nightText->text, "Night 1");
  EXPECT_EQ(w.hourText->text, "0 AM");
  EXPECT_TRUE(w.nightsPanel->activeSelf());
  // The player starts on the spawn point.
  EXPECT_EQ(w.player->transform().position(), w.spawn->transform().position());
  // The enemy was paused and then re-armed by the night start: live from the first frame.
  EXPECT_FALSE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Observing);
  EXPECT_FALSE(w.keyUnder->activeSelf());
}

TEST(NightCycle, NightLengthFollowsTheStoredDifficulty) {
  struct Case {
    const char* difficulty;
    float seconds;
    const char* line;
  };
  // Against the normal 140 s, ghost and easy last 0.8 times as long, hard 1.5, madness 2 and
  // impossible 3 times. Text that matches no level exactly, such as "Hard", gets the normal
  // length.
  for (const Case& c : {Case{"ghost", 112, "Night will last: 112"}, Case{"easy", 112, "Night will last: 112"},
                        Case{"normal", 140, "Night will last: 140"}, Case{"hard", 210, "Night will last: 210"},
                        Case{"madness", 280, "Night will last: 280"}, Case{"impossible", 420, "Night will last: 420"},
                        Case{"Hard", 140, "Night will last: 140"}, Case{"nightmare", 140, "Night will last: 140"}}) {
    SCOPED_TRACE(c.difficulty);
    ScopedLogCapture log;
    NightWorld w;
    w.store.SetString(SaveKeys::Difficulty, c.difficulty);
    w.Build();
    w.Frame();
    EXPECT_FLOAT_EQ(w.manager->nightDurationInSeconds, c.seconds);
    EXPECT_TRUE(log->Contains(c.line));
    EXPECT_EQ(w.manager->isGhost(), std::string(c.difficulty) == "ghost");
  }
}

TEST(NightCycle, HourLabelEdgesOnHard) {
  // An hour is a sixth of the night, here 210 / 6 = 35 s. So 34.9 s is still hour 0, 35 s is hour
  // 1, and 209 s is hour 5 because 209 / 35 is about 5.97.
  EXPECT_EQ(GameManagerNew::HourLabel(0, 210), "0 AM");
  EXPECT_EQ(GameManagerNew::HourLabel(34.9f, 210), "0 AM");
  EXPECT_EQ(GameManagerNew::HourLabel(35, 210), "1 AM");
  EXPECT_EQ(GameManagerNew::HourLabel(209, 210), "5 AM");
  EXPECT_EQ(GameManagerNew::HourLabel(210, 210), "6 AM");
}

TEST(NightCycle, TheNightEndsInTheFrameTheLabelReadsSixAM) {
  ScopedLogCapture log;
  NightWorld w;
  w.store.SetString(SaveKeys::Difficulty, "hard");
  w.Build();
  w.Frame();
  bool sawFive = false;
  ASSERT_TRUE(w.RunUntil(
      [&] {
        // The label is sampled during night 1 alone, so it is the first night that must have
        // reached 5 AM.
        if (w.manager->currentNight == 1) sawFive = sawFive || w.hourText->text == "5 AM";
        return w.manager->currentNight == 2;
      },
      215));
  EXPECT_TRUE(sawFive);
  EXPECT_EQ(w.hourText->text, "6 AM");  // the new night's clock shows from its first update
  // The clock runs at full speed here, so engine time and night time agree: hard's 210 s have
  // passed when night 2 begins.
  EXPECT_NEAR(w.engine->time.time, 210, 0.05);
  w.Frame();
  EXPECT_EQ(w.hourText->text, "0 AM");
  EXPECT_EQ(w.nightText->text, "Night 2");
  EXPECT_TRUE(log->Contains("event sent :reached_night_2"));
}

TEST(NightCycle, ClockSpeedFollowsTheFlags) {
  struct Case {
    const char* name;
    // Up to two flags to raise together; a null entry is an unused slot.
    bool GameManagerNew::*flags[2];
    float speed;
  };
  using G = GameManagerNew;
  // Slowdowns do not multiply: caves with attic gives 1/3, not 1/6. A stopping flag wins over
  // them, so talk in the caves gives 0.
  const Case cases[] = {
      {"plain", {nullptr, nullptr}, 1},
      {"caves", {&G::inCaves, nullptr}, 1.f / 3.f},
      {"car", {&G::carTravel, nullptr}, 1.f / 3.f},
      {"cellar", {&G::inUnderground, nullptr}, 0.5f},
      {"attic", {&G::inAttic, nullptr}, 0.5f},
      {"caves win over the attic", {&G::inCaves, &G::inAttic}, 1.f / 3.f},
      {"talk stops it whatever the place", {&G::inTalk, &G::inCaves}, 0},
      {"tutorial", {&G::inTutorial, nullptr}, 0},
      {"note", {&G::inNote, nullptr}, 0},
      {"fill chore or dream", {&G::taskPause, nullptr}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so a flag raised in one cannot slow the next.
    NightWorld w;
    w.Build();
    w.Frame();
    for (auto f : c.flags)
      if (f) w.manager->*f = true;
    // The first frame may already have moved the clock, so the test measures the difference. Over
    // 6 s that is 2 s in the caves and 3 s in the attic.
    float before = w.manager->elapsedNightTime;
    w.Run(6);
    EXPECT_NEAR(w.manager->elapsedNightTime - before, 6 * c.speed, 1e-3);
  }
}

TEST(NightCycle, PauseMenuFreezesTheClockThroughTheTimeScale) {
  NightWorld w;
  w.Build();
  w.Frame();
  w.manager->PauseGame();
  EXPECT_EQ(w.engine->time.timeScale, 0);
  EXPECT_TRUE(w.optionPanel->activeSelf());
  float before = w.manager->elapsedNightTime;
  float anger = w.enemy->anger;
  // Stepped by frame count, 1200 in all. The exact comparisons below hold because a time scale of
  // 0 gives each frame no game time.
  for (int i = 0; i < 60 * 20; ++i) w.Frame();
  EXPECT_EQ(w.manager->elapsedNightTime, before);
  EXPECT_EQ(w.enemy->anger, anger);
  w.manager->ResumeGame();
  EXPECT_EQ(w.engine->time.timeScale, 1);
  EXPECT_FALSE(w.optionPanel->activeSelf());
  w.Run(1);
  EXPECT_GT(w.manager->elapsedNightTime, before);

  // Pausing while something else holds the time scale at 0 changes nothing.
  w.engine->time.timeScale = 0;
  w.manager->PauseGame();
  EXPECT_FALSE(w.optionPanel->activeSelf());
  // Resuming sets the scale to 1 and does not bring back an earlier value: 0.5 before the call
  // becomes 1.
  w.engine->time.timeScale = 0.5f;
  w.manager->ResumeGame();
  EXPECT_EQ(w.engine->time.timeScale, 1);
}

TEST(NightCycle, NightEndStoresProgressAndStartsTheNextNightAtOnce) {
  ScopedLogCapture log;
  NightWorld w;
  w.Build();
  w.Frame();
  // Called directly, so the night ends without waiting for the clock. With no reward manager in
  // this world, night 2 starts inside the same call.
  w.manager->EndNight();
  EXPECT_EQ(w.manager->currentNight, 2);
  EXPECT_FALSE(w.manager->pauseEndNight);
  EXPECT_TRUE(w.manager->isNightActive);
  EXPECT_EQ(w.manager->elapsedNightTime, 0);
  EXPECT_EQ(FlushedInt(w, SaveKeys::MaxReachedNight), 2);
  EXPECT_EQ(w.store.GetInt(SaveKeys::Night), 2);
  EXPECT_TRUE(log->Contains("event sent :reached_night_2"));
  EXPECT_EQ(w.daysText->text, "Night 2");
  // After a night change the enemy waits, paused, until the night panel hides 6 s later.
  EXPECT_TRUE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Stalking);
  EXPECT_TRUE(w.nightsPanel->activeSelf());
  // 5.9 s and then 0.2 s bracket the 6 s mark, so a panel that hides too early or too late fails.
  w.Run(5.9);
  EXPECT_TRUE(w.enemy->aiPaused);
  w.Run(0.2);
  EXPECT_FALSE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Observing);
  EXPECT_FALSE(w.nightsPanel->activeSelf());
}

TEST(NightCycle, NightGroupsAndTheCellarKeyFollowTheNightNumber) {
  struct Case {
    int ending;
    int group;
    bool key;
  };
  // The group of a night is (night - 1) / 10 + 1 in whole numbers. Ending 9 leads to night 10,
  // group 1; ending 10 leads to night 11, group 2. The key appears one night before the group
  // changes, from night 10 on.
  for (const Case& c : {Case{8, 1, false}, Case{9, 1, true}, Case{10, 2, true}, Case{19, 2, true}, Case{20, 3, true}}) {
    SCOPED_TRACE(c.ending);
    NightWorld w;
    w.store.SetInt(SaveKeys::MaxReachedNight, c.ending);
    w.Build();
    w.Frame();
    // Checked for the stored night first: a game that starts on night 10 or later has the key
    // without any night change.
    EXPECT_EQ(w.keyUnder->activeSelf(), c.ending >= 10);
    w.manager->EndNight();
    EXPECT_EQ(w.manager->currentNight, c.ending + 1);
    EXPECT_EQ(w.manager->currentNightGroup, c.group);
    EXPECT_EQ(w.keyUnder->activeSelf(), c.key);
  }
}

TEST(NightCycle, TheNightToPlayAndTheHighestNightReached) {
  struct Case {
    int maxReached, savedMax;
    int group, savedAfter;
  };
  // The highest night becomes the larger of the two values: 15 and 12 give 15, while 15 and 30
  // keep 30. The group follows the night to play, so 15 gives group 2 in both cases.
  for (const Case& c : {Case{15, 12, 2, 15}, Case{15, 30, 2, 30}, Case{1, 1, 1, 1}, Case{11, 0, 2, 11}}) {
    SCOPED_TRACE(c.maxReached * 100 + c.savedMax);
    NightWorld w;
    w.store.SetInt(SaveKeys::MaxReachedNight, c.maxReached);
    w.store.SetInt(SaveKeys::SavedMaxNight, c.savedMax);
    // Makes the starting values durable, so the last check can tell an unflushed change from a
    // flushed one.
    w.store.Flush();
    w.Build();
    // No frame has run: the controller reads and corrects its progress during Build.
    EXPECT_EQ(w.manager->currentNight, c.maxReached);
    EXPECT_EQ(w.manager->currentNightGroup, c.group);
    EXPECT_EQ(w.store.GetInt(SaveKeys::SavedMaxNight), c.savedAfter);
    // Raised in memory only; it becomes durable with the next flush.
    EXPECT_EQ(FlushedInt(w, SaveKeys::SavedMaxNight), c.savedMax);
  }
}

TEST(NightCycle, StoredNightOutsideTheRangeIsReadAsTheNearestBound) {
  struct Case {
    int stored, night;
  };
  // Values are held between 1 and 999999. The upper bound leaves room for the next night, 1000000,
  // and for its group number.
  for (const Case& c : {Case{INT32_MAX, 999999}, Case{1000000, 999999}, Case{999999, 999999}, Case{1, 1},
                        Case{0, 1}, Case{-7, 1}, Case{INT32_MIN, 1}}) {
    SCOPED_TRACE(c.stored);
    ScopedLogCapture log;
    NightWorld w;
    w.store.SetInt(SaveKeys::MaxReachedNight, c.stored);
    w.Build();
    EXPECT_EQ(w.manager->currentNight, c.night);
    EXPECT_EQ(w.manager->currentNightGroup, (c.night - 1) / 10 + 1);
    // The log line is expected just when the value had to be changed, so 1 and 999999 stay silent.
    EXPECT_EQ(log->Contains("\"MaxReachedNight\" holds " + std::to_string(c.stored)), c.stored != c.night);
    w.Frame();
    w.manager->EndNight();  // the next night of the last one still fits
    EXPECT_EQ(w.manager->currentNight, c.night + 1);
    // The stored value is replaced only by a larger one. INT32_MAX stays although night 1000000
    // follows, while -7 is read as night 1 and becomes 2.
    EXPECT_EQ(w.store.GetInt(SaveKeys::MaxReachedNight), std::max(c.stored, c.night + 1));
  }
}

TEST(NightCycle, NightEndRaisesMaxReachedNightOnlyWhenExceeded) {
  NightWorld w;
  w.store.SetInt(SaveKeys::MaxReachedNight, 5);
  w.store.Flush();
  w.Build();
  w.Frame();
  // The menu picked an earlier night meanwhile: ending night 5 must not lower the stored 9.
  w.store.SetInt(SaveKeys::MaxReachedNight, 9);
  w.manager->EndNight();
  EXPECT_EQ(w.manager->currentNight, 6);
  EXPECT_EQ(w.store.GetInt(SaveKeys::MaxReachedNight), 9);
  // The 9 was set in memory after the flush. The durable copy still says 5, so a night end that
  // raises nothing does not flush.
  EXPECT_EQ(FlushedInt(w, SaveKeys::MaxReachedNight), 5);
}

TEST(NightCycle, RewardScreenHoldsTheNextNightUntilClosed) {
  ScopedLogCapture log;
  NightWorld w;
  // Added before Build, but the controller finds it through a waiter that needs time to run, hence
  // the second of play below.
  auto* rewards = w.Object("Rewards").AddComponent<FakeRewards>();
  w.Build();
  w.Frame();
  w.Run(1);  // the reward waiter finds the reward manager
  // Sets the clock 1 ms before the end, so the next frame ends the night through the normal clock
  // path rather than by a direct call.
  w.manager->elapsedNightTime = w.manager->nightDurationInSeconds - 0.001f;
  w.Frame();
  EXPECT_EQ(rewards->granted, 1);
  EXPECT_EQ(w.manager->currentNight, 2);
  // An in-between state: the night number has already moved on, but the new night is not running
  // and its event has not been sent.
  EXPECT_TRUE(w.manager->pauseEndNight);
  EXPECT_FALSE(w.manager->isNightActive);
  // The progress is durable before the reward screen closes, so leaving the game at this point
  // does not lose the night.
  EXPECT_EQ(FlushedInt(w, SaveKeys::MaxReachedNight), 2);
  EXPECT_FALSE(log->Contains("event sent :reached_night_2"));
  w.Run(10);
  EXPECT_EQ(w.hourText->text, "6 AM");  // the clock keeps its last text meanwhile
  // This key is written when a night starts, so it keeps 1 while the reward screen holds night 2
  // back.
  EXPECT_EQ(w.store.GetInt(SaveKeys::Night), 1);

  // Closing the pop-up starts the night inside this call; no frame is needed.
  rewards->OnPopupClosed.Invoke();
  EXPECT_FALSE(w.manager->pauseEndNight);
  EXPECT_TRUE(w.manager->isNightActive);
  EXPECT_EQ(w.store.GetInt(SaveKeys::Night), 2);
  // Counted rather than searched for, so a night started twice would fail.
  EXPECT_EQ(log->Count("event sent :reached_night_2"), 1);
  EXPECT_TRUE(w.enemy->aiPaused);
}

TEST(NightCycle, RewardManagerThatShowsNothingLetsTheNightGoOn) {
  NightWorld w;
  auto* rewards = w.Object("Rewards").AddComponent<FakeRewards>();
  // The manager still grants its reward but opens no screen. No close event will come, so waiting
  // for one would hold the next night back forever.
  rewards->opensScreen = false;
  w.Build();
  w.Frame();
  w.Run(1);
  w.manager->EndNight();
  EXPECT_EQ(rewards->granted, 1);
  EXPECT_FALSE(w.manager->pauseEndNight);
  EXPECT_TRUE(w.manager->isNightActive);
  EXPECT_EQ(w.manager->currentNight, 2);
}

TEST(NightCycle, HardDifficultiesUnlockOnLateNights) {
  struct Case {
    const char* difficulty;
    int ending;
    bool madness, impossible;
  };
  // The night being ended counts, not the next one: hard at 19 unlocks nothing although night 20
  // follows. Madness needs hard, so playing madness to 20 does not unlock it; hard at 45 gives
  // both modes.
  for (const Case& c :
       {Case{"hard", 19, false, false}, Case{"hard", 20, true, false}, Case{"madness", 20, false, false},
        Case{"madness", 40, false, true}, Case{"normal", 40, false, false}, Case{"hard", 45, true, true},
        Case{"impossible", 50, false, false}}) {
    SCOPED_TRACE(std::string(c.difficulty) + " " + std::to_string(c.ending));
    NightWorld w;
    w.store.SetInt(SaveKeys::MaxReachedNight, c.ending);
    w.store.SetString(SaveKeys::Difficulty, c.difficulty);
    w.store.Flush();
    w.Build();
    w.Frame();
    // Playing the late night is not enough; the keys must be absent until it ends.
    EXPECT_FALSE(w.store.HasKey(SaveKeys::MadnessUnlocked));
    w.manager->EndNight();
    EXPECT_EQ(w.Flushed(SaveKeys::MadnessUnlocked).has_value(), c.madness);
    EXPECT_EQ(w.Flushed(SaveKeys::ImpossibleUnlocked).has_value(), c.impossible);
  }
}

TEST(NightCycle, GhostModeHasNoEnemyAndNoClock) {
  ScopedLogCapture log;
  NightWorld w;
  w.store.SetString(SaveKeys::Difficulty, "ghost");
  w.Build();
  // The enemy's whole object is already off after Build, before any frame could run its behaviour.
  EXPECT_FALSE(w.enemy->gameObject().activeSelf());
  w.Frame();
  EXPECT_FALSE(w.manager->isNightActive);
  EXPECT_EQ(w.hourText->text, "12 AM");  // the label keeps the text it was made with
  // 49.9 s and then 0.2 s bracket the first message at 50 s. It is gone 5 s later and shown again
  // after another 50 s, so it repeats.
  w.Run(49.9);
  EXPECT_FALSE(w.ghostMessage->activeSelf());
  w.Run(0.2);
  EXPECT_TRUE(w.ghostMessage->activeSelf());
  w.Run(5);
  EXPECT_FALSE(w.ghostMessage->activeSelf());
  w.Run(50);
  EXPECT_TRUE(w.ghostMessage->activeSelf());
  // By now about 305 s have passed, more than twice the 112 s that ghost mode reports as its night
  // length, and still no night has ended.
  w.Run(200);
  EXPECT_EQ(w.manager->elapsedNightTime, 0);
  EXPECT_EQ(w.manager->currentNight, 1);
  EXPECT_EQ(w.hourText->text, "12 AM");
  EXPECT_FALSE(log->Contains("Anger to Get is:"));
  EXPECT_FALSE(log->Contains("not in tutorial, calling npc"));
  EXPECT_FALSE(w.store.HasKey(SaveKeys::MaxReachedNight));
}

TEST(NightCycle, VisitorsAreCalledOnlyAfterTheTutorial) {
  for (bool tutorialDone : {false, true}) {
    ScopedLogCapture log;
    NightWorld w;
    if (tutorialDone) w.store.SetInt(SaveKeys::Tutorial, 0);  // present counts, whatever the value
    w.Build();
    w.Frame();
    // With no Tutorial key the player counts as still in the tutorial, so a fresh save gets no
    // visitors.
    EXPECT_EQ(log->Contains("not in tutorial, calling npc"), tutorialDone);
  }
}

TEST(NightCycle, EveryNightStartPutsThePlayerOnTheSpawnPoint) {
  NightWorld w;
  w.Build();
  // A character controller is added because the move to the spawn point must also work with one,
  // and must leave it enabled.
  auto* controller = w.player->AddComponent<CharacterController>();
  w.spawn->transform().SetRotation(math::Euler(Vec3(0, 90, 0)));
  w.Frame();
  // Moved away first; otherwise the player would still stand on the spawn point from the first
  // night start and the check would prove nothing.
  w.player->transform().SetPosition(Vec3(30, 0, 30));
  w.manager->EndNight();
  EXPECT_EQ(w.player->transform().position(), w.spawn->transform().position());
  // For unit quaternions a dot product of 1 means the same rotation, so the player also takes the
  // spawn point's facing.
  EXPECT_NEAR(glm::dot(w.player->transform().rotation(), w.spawn->transform().rotation()), 1, 1e-5);
  EXPECT_TRUE(controller->enabled());
}

TEST(NightCycle, DebugKeyEndsTheNightOnlyInDebugMode) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    NightWorld w;
    TouchInput input(*w.engine);
    ScriptedInputSource keys;
    input.Install();
    input.AddSource(&keys);
    w.Build();
    w.manager->debugmode = debug;
    w.Frame();
    // The same key is tapped in both runs, so the debug flag alone decides between night 2 and
    // night 1.
    keys.TapKey(KeyCode::Y);
    w.Frame();
    EXPECT_EQ(w.manager->currentNight, debug ? 2 : 1);
    // The input objects are declared after the world and so are destroyed before it. They are
    // taken out of the engine here, or it would keep pointers to dead objects.
    input.RemoveSource(&keys);
    w.engine->RemoveSystem(&input);
    w.engine->Provide<TouchInput>(nullptr);
  }
}

TEST(NightCycle, TheCatSleepsAtOneOfItsPlaces) {
  NightWorld w;
  w.Build();
  w.Frame();
  Vec3 p = w.cat->transform().position();
  bool atAPlace = false;
  // The test does not fix which place is used; any entry passes. The exact comparison expects the
  // cat to take over the place's position unchanged.
  for (auto& place : w.manager->catSpawn) atAPlace = atAPlace || place.Get()->transform().position() == p;
  EXPECT_TRUE(atAPlace);
}

TEST(NightCycle, SecondControllerRemovesItself) {
  NightWorld w;
  w.Build();
  GameManagerNew* second = w.Object("Another manager").AddComponent<GameManagerNew>();
  // Taken while the object is still alive. After the next frame it is destroyed, so the last check
  // looks it up by name instead of using this pointer.
  GameObject* secondObject = &second->gameObject();
  EXPECT_EQ(GameManagerNew::instance, w.manager);
  // The newcomer gives way while it is being added: its whole object is marked for removal, and
  // the first controller stays the shared instance throughout.
  EXPECT_TRUE(secondObject->isPendingDestroy());
  w.Frame();
  EXPECT_EQ(GameManagerNew::instance, w.manager);
  EXPECT_EQ(w.scene().Find("Another manager"), nullptr);
}

}  // namespace
}  // namespace murkel::test
