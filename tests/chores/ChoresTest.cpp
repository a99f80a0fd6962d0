// The night's chores: the draw and the panel, the markers, the fill and the five fill devices,
// in a small night scene stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/chores/ChoresWorld.h"

using namespace murkel;
using namespace murkel::test;
using Chore = TaskManager::Chore;

namespace {

// Every test gets its own freshly built night scene, so chores, markers and stored settings do not
// carry over from one test to another.
class Chores : public ::testing::Test {
 protected:
  void SetUp() override { w.BuildChores(); }
  bool Active(GameObject* g) { return g->activeSelf(); }
  ChoresWorld w;
};

TEST_F(Chores, EveryChoreIsDrawnAboutAsOftenAndNoNightRepeatsOne) {
  constexpr int kHandOuts = 3000;
  std::map<Chore, int> drawn;
  for (int i = 0; i < kHandOuts; ++i) {
    w.tasks->StartTasks();
    const auto rows = w.RowTexts();
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 0; r < rows.size(); ++r) {
      // A row must begin with "#1 ", "#2 " or "#3 " by its place in the list. The language check
      // further down relies on this prefix being three characters long.
      std::string number = "#";
      number.append(std::to_string(r + 1)).append(" ");
      EXPECT_EQ(rows[r].rfind(number, 0), 0u) << rows[r];
    }
    const auto chores = w.Drawn();
    ASSERT_EQ(chores.size(), 3u);
    // A set drops duplicates, so a repeated chore would leave fewer than three.
    EXPECT_EQ(std::set<Chore>(chores.begin(), chores.end()).size(), 3u) << "a chore twice in one night";
    for (Chore c : chores) ++drawn[c];
    w.Frame();  // the replaced rows go at the end of the frame
  }
  // Each chore is on a night's list with a chance of 1 in 3: 1000 of 3000, give or take 4 deviations.
  ASSERT_EQ(drawn.size(), 9u);
  // The map holds only chores drawn at least once, so this loop alone would miss one that was
  // never drawn; the size check before it covers that.
  for (auto [chore, n] : drawn) EXPECT_NEAR(n, kHandOuts / 3, 100) << TaskManager::TermOf(chore);
  EXPECT_EQ(w.scene().FindObjectsOfType<TaskObject>().size(), 3u) << "old rows are destroyed";

  // The rows read the chore names in the player's language.
  w.localizer.SetCurrentLanguage("de");
  w.tasks->StartTasks();
  for (const std::string& row : w.RowTexts()) {
    bool translated = false;
    for (int c = 0; c < TaskManager::kChoreCount; ++c) {
      const std::string term(TaskManager::TermOf(static_cast<Chore>(c)));
      // Dropping the three-character number leaves the name. The second condition rejects a term
      // with no translation, where the name shown would just be the term itself.
      translated = translated || (row.substr(3) == Localize(term) && Localize(term) != term);
    }
    EXPECT_TRUE(translated) << row;
  }
}

TEST_F(Chores, TheSelectedRowShowsOnlyItsChoresMarkersAndPressingAnotherRowMovesBoth) {
  // Switched on beforehand so that the check further down can tell whether row selection touches
  // it.
  w.m.door->SetActive(true);
  w.tasks->StartTasks();
  EXPECT_TRUE(Active(w.taskPanel));
  const auto drawn = w.Drawn();
  // Compares every chore marker in both directions: the selected chore's must be on and all the
  // others off.
  auto onlyShown = [&](Chore chore) {
    const auto mine = w.MarkersOf(chore);
    for (GameObject* g : w.AllChoreMarkers()) {
      const bool expected = std::find(mine.begin(), mine.end(), g) != mine.end();
      EXPECT_EQ(Active(g), expected) << g->name << " while " << TaskManager::TermOf(chore) << " is selected";
    }
  };
  EXPECT_EQ(w.SelectedRow(), 0);
  onlyShown(drawn[0]);
  w.tasks->activeTasks[1].Get()->taskButton.Get()->Press();
  EXPECT_EQ(w.SelectedRow(), 1);
  onlyShown(drawn[1]);
  // The gamepad's and keyboard's way: the next row, wrapping round.
  w.tasks->SelectNextRow();
  // Row 1 goes to 2 and then round to 0, so the first chore's markers must be back.
  w.tasks->SelectNextRow();
  EXPECT_EQ(w.SelectedRow(), 0);
  onlyShown(drawn[0]);
  EXPECT_TRUE(Active(w.m.door)) << "the chores leave the door marker alone";

  // The hint shows the first time only, for 10 s.
  EXPECT_TRUE(Active(w.hint));
  // Just past the hint's 10 s.
  w.Run(10.1);
  EXPECT_FALSE(Active(w.hint));
  w.tasks->StartTasks();
  EXPECT_FALSE(Active(w.hint));
  // The stored key is what remembers that the hint was shown, so it also holds for later sessions
  // using the same store.
  EXPECT_TRUE(w.store.HasKey("PopTask"));
}

TEST_F(Chores, TheThirdChoreDoneEndsTheNightAndAReportOffTheListChangesNoRow) {
  w.tasks->StartTasks();
  const auto drawn = w.Drawn();
  const int night = w.manager->currentNight;
  Chore offList = Chore::Guitar;
  // Steps on from Guitar to the first chore that is not on the list; with three drawn it moves at
  // most three times.
  while (std::find(drawn.begin(), drawn.end(), offList) != drawn.end())
    offList = static_cast<Chore>(static_cast<int>(offList) + 1);
  ScopedLogCapture log;
  // A chore can be reported without having been handed out. That must neither colour a row nor
  // count towards the three.
  w.tasks->CompleteChore(offList);
  EXPECT_EQ(w.GreenRows(), 0);
  w.tasks->CompleteChore(drawn[0]);
  w.tasks->CompleteChore(drawn[1]);
  EXPECT_EQ(w.GreenRows(), 2);
  // Two of three done leaves the night running; the third report alone moves it on.
  EXPECT_EQ(w.manager->currentNight, night);
  EXPECT_FALSE(log->Contains("All tasks complete"));
  w.tasks->CompleteChore(drawn[2]);
  EXPECT_EQ(log->Count("All tasks complete"), 1);
  EXPECT_EQ(w.manager->currentNight, night + 1);
  // The next night starts with the panel hidden and no rows.
  EXPECT_FALSE(Active(w.taskPanel));
  EXPECT_TRUE(w.tasks->activeTasks.empty());
}

TEST_F(Chores, AnUnfinishedRadioPlaysOnIntoTheNextNightAndFixingItBeforeTheHandOutEndsThatNight) {
  w.tasks->StartRadio();
  EXPECT_TRUE(w.radio->taskToDo);
  EXPECT_TRUE(w.radioSource->loop);
  EXPECT_EQ(w.radioSource->clip->name(), "static");
  // Ends the night with the radio's chore still open, which is what carries it over.
  w.manager->EndNight();
  const int night = w.manager->currentNight;
  EXPECT_TRUE(w.radio->taskToDo) << "the radio's reset leaves its chore on";
  EXPECT_EQ(w.radioSource->clip->name(), "static");
  ScopedLogCapture log;
  w.radio->Interaction();
  // 8 s of fill and the half second before the report, with 0.1 s to spare. The same wait is used
  // for the other 8 s devices.
  w.Run(8.6);
  EXPECT_EQ(log->Count("All tasks complete"), 1) << "no rows yet: nothing is open";
  EXPECT_EQ(w.manager->currentNight, night + 1);
  // The static gives way to one scary sound.
  EXPECT_FALSE(w.radioSource->loop);
  EXPECT_EQ(w.radioSource->clip->name().rfind("scary", 0), 0u) << w.radioSource->clip->name();
}

TEST_F(Chores, RetiredMarkersStayHiddenUntilTheirDevicesReset) {
  ScopedLogCapture log;
  // taskCompleted is what retires a marker: showing it is then refused, and the log line for it is
  // not written either.
  w.m.cat->GetComponent<WaypointObject>()->taskCompleted = true;
  w.waypoints->SetActiveForCatWaypoint(true);
  EXPECT_FALSE(Active(w.m.cat));
  EXPECT_FALSE(log->Contains("CatWaypoint set to active"));

  // Two of three mirrors cleaned: only the third is shown, and hiding leaves the two as they are.
  w.m.mirrors[0]->GetComponent<WaypointObject>()->taskCompleted = true;
  w.m.mirrors[1]->GetComponent<WaypointObject>()->taskCompleted = true;
  // A retired marker put on by hand. With one retired mirror off and one on, the test can see that
  // showing and hiding skip both instead of setting them.
  w.m.mirrors[1]->SetActive(true);
  w.waypoints->SetActiveForAllMirrorWaypoints(true);
  EXPECT_FALSE(Active(w.m.mirrors[0]));
  EXPECT_TRUE(Active(w.m.mirrors[2]));
  w.waypoints->SetActiveForAllMirrorWaypoints(false);
  EXPECT_TRUE(Active(w.m.mirrors[1]));
  EXPECT_FALSE(Active(w.m.mirrors[2]));

  // A missing list element is reported and skipped.
  ChoresWorld::SetPrivate(*w.waypoints, "mirrorWaypoints", {w.m.mirrors[2], nullptr});
  w.waypoints->SetActiveForAllMirrorWaypoints(true);
  EXPECT_TRUE(log->Contains("MirrorWaypoint is null, cannot set active state."));
  EXPECT_TRUE(Active(w.m.mirrors[2]));

  // The pool cleaned one night shows its marker again on a later night that draws it.
  w.tasks->StartPoolQuest();
  w.pool->Interaction();
  // The marker is retired as soon as the pool is used, not when the fill ends.
  EXPECT_TRUE(w.m.pool->GetComponent<WaypointObject>()->taskCompleted);
  w.Run(8.6);
  // The reset clears the retired state; without it the marker would stay hidden as the cat's did
  // above.
  w.tasks->ResetAllPuzzles();
  w.waypoints->SetActiveForPoolWaypoint(true);
  EXPECT_TRUE(Active(w.m.pool));
}

// Viewport coordinates run from 0 to 1 across the screen, and a negative z lies behind the camera.
// The arrow is kept 0.05 from the border, so 0.99 becomes 0.95. Angles allow for the screen's
// shape: for (2.5, 2.5) the offset from the centre is 2 each way, x grows to 3.56 at 16:9, and
// atan(2 / 3.56) is 29.36 degrees. Behind the camera the offset flips, so -0.7 points right.
TEST(WaypointArrow, SitsAtTheScreensEdgeTowardsTheDeviceOrOverItWhenAWallHidesIt) {
  constexpr float kInset = 0.05f, kAspect = 16.f / 9.f;
  struct Case {
    const char* what;
    Vec3 viewport;
    bool hidden;
    bool shown;
    Vec2 anchor;
    float angle;
  } cases[] = {
      {"in view", {0.3f, 0.6f, 5}, false, false, {0.5f, 0.5f}, -90},
      {"behind a wall", {0.3f, 0.6f, 5}, true, true, {0.3f, 0.6f}, -90},
      {"behind a wall at the very edge", {0.99f, 0.5f, 5}, true, true, {0.95f, 0.5f}, -90},
      {"off to the left", {-0.7f, 0.5f, 5}, false, true, {0.05f, 0.5f}, 180},
      {"off to the right and up", {2.5f, 2.5f, 5}, false, true, {0.95f, 0.95f}, 29.36f},
      {"behind the camera, mirrored", {-0.7f, 0.5f, -5}, false, true, {0.95f, 0.5f}, 0},
  };
  for (const Case& c : cases) {
    auto p = WaypointObject::PlaceArrow(c.viewport, c.hidden, kAspect, kInset);
    EXPECT_EQ(p.shown, c.shown) << c.what;
    // Anchor and angle mean nothing for an arrow that is not shown.
    if (!c.shown) continue;
    EXPECT_NEAR(p.anchor.x, c.anchor.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.anchor.y, c.anchor.y, 1e-4f) << c.what;
    EXPECT_NEAR(p.angle, c.angle, 0.05f) << c.what;
  }
}

TEST_F(Chores, AFillHoldsThePlayerTheClockAndTheEnemyFor8SecondsAndAHalfThenReports) {
  w.Run(7);  // past the night panel, which lets the enemy go when it hides
  int reported = 0;
  const float clockAtStart = w.manager->elapsedNightTime;
  w.fill->StartFill(8, [&] {
    ++reported;
    EXPECT_EQ(w.fillImage->fillAmount(), 0) << "the image is empty before the chore is reported";
  });
  // -1 stands for a moment not seen yet. Emptiness is looked for only after the image has been
  // full, so the empty image at the start is not taken for the end.
  double full = -1, empty = -1;
  const double start = w.engine->time.time;
  // One second longer than the 8.5 s hold, which leaves the night clock time to move again before
  // the last check.
  while (w.engine->time.time - start < 9.5) {
    w.Frame();
    const double t = w.engine->time.time - start;
    if (full < 0 && w.fillImage->fillAmount() >= 1) full = t;
    if (full >= 0 && empty < 0 && w.fillImage->fillAmount() == 0) empty = t;
    // The hold covers the half second after the image is full as well, and ends on the frame where
    // it empties.
    if (empty < 0) {
      EXPECT_FALSE(w.controller->canWalk);
      EXPECT_FALSE(w.controller->canMoveCamera);
      EXPECT_TRUE(w.manager->taskPause);
      EXPECT_TRUE(w.enemy->aiPaused);
      // Exact equality is meant: the clock must not gain even one frame's time during a fill.
      EXPECT_EQ(w.manager->elapsedNightTime, clockAtStart) << "at " << t;
    }
  }
  // A tolerance of three frames, as the moments are read once a frame.
  EXPECT_NEAR(full, 8, 0.05);
  EXPECT_NEAR(empty - full, 0.5, 0.05);
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(w.controller->canWalk && w.controller->canMoveCamera);
  EXPECT_FALSE(w.manager->taskPause);
  EXPECT_FALSE(w.enemy->aiPaused);
  EXPECT_EQ(w.enemy->currentState(), MurkelAI::AIState::Observing);
  EXPECT_GT(w.manager->elapsedNightTime, clockAtStart);

  // A second fill drops the first one's report.
  int first = 0, second = 0;
  w.fill->StartFill(8, [&] { ++first; });
  w.Run(3);
  // Replaces the first fill after 3 of its 8 s. The run that follows reaches 11 s from the first
  // start, past its 8.5 s, so a count of 0 means the report was dropped and is not merely late.
  w.fill->StartFill(2, [&] { ++second; });
  w.Run(8);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The two uses do different things: the first raises the water by one unit over about 2 s, the
// second runs the fill. The use component is off while the water moves, so the second use cannot
// come too early.
TEST_F(Chores, TheBathIsUsedTwiceFirstToRunTheWaterThenToTakeTheBath) {
  const Vec3 closed = w.bathWater->transform().localPosition();
  EXPECT_FALSE(w.bathUse->enabled()) << "no use before the chore";
  w.tasks->StartTasks();  // open rows: the bath alone does not end the night
  w.tasks->StartTakeBath();
  EXPECT_TRUE(w.bathUse->enabled());
  w.bath->Interaction();
  // Halfway up: the water has left its resting height but the bath cannot be used yet.
  w.Run(1);
  EXPECT_FALSE(w.bathUse->enabled()) << "the use ray cannot reach the bath while the water rises";
  EXPECT_GT(w.bathWater->transform().localPosition().y, closed.y);
  // 2.1 s in all, so the rise is complete and the bath can be used again.
  w.Run(1.1);
  EXPECT_TRUE(w.bath->isWaterUp);
  EXPECT_TRUE(w.bathUse->enabled());
  EXPECT_NEAR(w.bathWater->transform().localPosition().y, closed.y + 1, 1e-4f);
  ScopedLogCapture log;
  // The second use starts the fill and retires the marker at once, while the chore itself stays
  // open until the fill reports.
  w.bath->Interaction();
  EXPECT_TRUE(w.fill->filling());
  EXPECT_TRUE(w.m.bath->GetComponent<WaypointObject>()->taskCompleted);
  w.Run(8.6);
  EXPECT_FALSE(w.bath->taskToDo);
  EXPECT_NEAR(w.bathWater->transform().localPosition().y, closed.y + 1, 1e-4f) << "the water stays up";
  // The water goes down with the reset, not with the finished chore, and takes about a second to
  // do so.
  w.tasks->ResetAllPuzzles();
  w.Run(1.1);
  EXPECT_NEAR(w.bathWater->transform().localPosition().y, closed.y, 1e-4f);
  EXPECT_FALSE(w.m.bath->GetComponent<WaypointObject>()->taskCompleted);
}

TEST_F(Chores, DevicesWhoseChoreIsNotOnIgnoreUseButTheRadioPlaysAScarySound) {
  w.clock->Interaction();
  w.pool->Interaction();
  EXPECT_FALSE(w.fill->filling());
  // The radio reacts even when its chore is off, but only with a sound: no fill starts, so the
  // player is not held.
  w.radio->Interaction();
  EXPECT_FALSE(w.fill->filling());
  ASSERT_TRUE(w.radioSource->clip);
  EXPECT_EQ(w.radioSource->clip->name().rfind("scary", 0), 0u);
  // The clock's chore on: its use runs an 8 s fill.
  w.tasks->StartClockQuest();
  // The same call that did nothing above now starts a fill, the one difference being the chore.
  // The use component goes off with it.
  w.clock->Interaction();
  EXPECT_TRUE(w.fill->filling());
  EXPECT_FALSE(w.clockUse->enabled());
}

TEST_F(Chores, TheCatWakesAndFillsForSevenSecondsAndIgnoresUseWhileItMeows) {
  EXPECT_TRUE(w.catSource->loop) << "asleep, purring";
  w.tasks->StartFeedCatQuest();
  ScopedLogCapture log;
  w.catScript->Interaction();
  EXPECT_TRUE(w.fill->filling());
  EXPECT_TRUE(w.catScript->isAwake());
  EXPECT_TRUE(w.catAnimator->GetBool("Awake"));
  // Just past the meow's start at 1.5 s, while the fill begun by the first use is still running.
  w.Run(1.6);
  ASSERT_TRUE(w.catScript->isInteracting()) << "the meow 1.5 s after waking";
  // A use during the meow does nothing, not even with the chore on again.
  w.catScript->taskToDo = true;
  w.catScript->Interaction();
  // Ends 7.6 s after the first use, just past its 7.5 s. Had the second use restarted the fill at
  // 1.6 s, the report would come at 9.1 s and be missing here.
  w.Run(6.0);
  EXPECT_TRUE(log->Contains("CatCompleted")) << "7 s of fill and its half second, counted from the first use";
  EXPECT_EQ(log->Count("CatCompleted"), 1);
  // Still on, so neither the ignored use nor the end of the first fill switched it off.
  EXPECT_TRUE(w.catScript->taskToDo);
}

}  // namespace
