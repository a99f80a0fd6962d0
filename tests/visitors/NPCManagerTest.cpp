/*
 * Plays nights in a small visitor world and checks who comes to the door, when the knocks, the
 * panel and the marker appear, and when the chores are handed out or held back by a conversation.
 * A test typically sets the night, calls HandleNPC and advances the world by seconds or single
 * frames, measuring from a noted start. Results are read from the active state of objects and from
 * log lines with their game times. The last test uses the night world instead, to check when a
 * night calls the manager at all.
 */
#include "visitors/NPCManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/services/DialogueRuntime.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "tests/core/NightWorld.h"
#include "tests/visitors/VisitorWorld.h"
#include "visitors/NpcIdle.h"
#include "visitors/VisitorsModule.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {
namespace {

using test::VisitorWorld;

// The game times of the log lines that contain `text`, counted from `from`.
std::vector<double> TimesOf(const CaptureSink& log, const std::string& text, double from) {
  // Holds one time for each matching line, so its size also tells how often the event happened.
  std::vector<double> times;
  for (const LogEntry& e : log.entries)
    if (e.text.find(text) != std::string::npos) times.push_back(e.gameTime - from);
  return times;
}

TEST(NPCManagerTest, TonightsVisitorIsDrawnAmongTheVisitorsOfTheNightWithTheirChances) {
  VisitorWorld w;
  w.Build({5, 5, 6});
  w.SetNight(5);
  int first = 0;
  // With two visitors sharing the night, about 200 of 400 draws should fall on the first. The
  // bounds below lie 50 away, five standard deviations of a fair draw (the square root of 400 *
  // 0.25 is 10), so bad luck hardly ever fails the test.
  for (int i = 0; i < 400; ++i) {
    w.manager->HandleNPC();
    auto shown = w.Active();
    ASSERT_EQ(shown.size(), 1u) << "exactly one of the two visitors of night 5";
    ASSERT_NE(shown[0], w.visitors[2]);
    if (shown[0] == w.visitors[0]) ++first;
  }
  EXPECT_GT(first, 150);
  EXPECT_LT(first, 250);

  struct Case {
    bool chance;
    int percent;
    int expectedVisits;  // of 100 nights
  };
  // 0 and 100 percent leave nothing to luck. In the third case chanceToAppear is off, so the 0 is
  // ignored and the visitor comes on all 100 nights.
  for (const Case& c : {Case{true, 0, 0}, Case{true, 100, 100}, Case{false, 0, 100}}) {
    // Moving the other visitor to night 9 leaves the first as the only candidate for night 5.
    w.visitors[1]->nightToAppear = 9;
    w.visitors[0]->chanceToAppear = c.chance;
    w.visitors[0]->appearingChance = c.percent;
    int visits = 0;
    for (int i = 0; i < 100; ++i) {
      w.manager->HandleNPC();
      visits += static_cast<int>(w.visitors[0]->gameObject().activeSelf());
    }
    EXPECT_EQ(visits, c.expectedVisits) << "chance " << c.chance << ", " << c.percent << "%";
  }
}

TEST(NPCManagerTest, TheLastNightsVisitorComesOnlyAfterAllThreeGifts) {
  struct Case {
    std::vector<const char*> given;
    bool comes;
  };
  const std::vector<Case> cases = {
      {{"GiveMilk", "GiveLettuce", "GiveMeat"}, true},
      {{"GiveMilk", "GiveMeat"}, false},
      {{"GiveLettuce", "GiveMeat"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    // A new world for each case, since the gift keys, the log and the count of handed out chores
    // all have to begin empty.
    VisitorWorld w;
    w.Build({66, 3});
    w.visitors[0]->gameObject().SetActive(false);  // as the scene has its visitors
    for (const char* key : c.given) w.store.SetInt(key, 1);
    w.SetNight(66);
    const double start = w.now();
    w.manager->HandleNPC();
    EXPECT_EQ(w.visitors[0]->gameObject().activeSelf(), c.comes) << c.given.size() << " gifts";
    EXPECT_EQ(w.log->Contains("NPC will not appear on night 66 as conditions are not met."), !c.comes);
    // The rest is about the refused night only: with no one coming, the chores follow 9 seconds
    // after the call.
    if (c.comes) continue;
    EXPECT_TRUE(w.visitors[1]->gameObject().activeSelf()) << "this path leaves the visitors as they are";
    EXPECT_FALSE(w.doorCollider->enabled()) << "nobody can answer the door";
    w.Run(10);
    EXPECT_EQ(w.TasksStarted(), 1);
    EXPECT_NEAR(w.LastTasksAt() - start, 9, 0.02);
  }
}

TEST(NPCManagerTest, AnUnansweredVisitorKnocksEightTimesAndLeavesAt49Seconds) {
  VisitorWorld w;
  w.Build({2});
  w.SetNight(2);
  const double start = w.now();
  w.manager->HandleNPC();
  EXPECT_TRUE(w.doorCollider->enabled()) << "the door can be answered from the moment a visitor is chosen";
  // -1 means not seen yet. Panel and marker are also off before the first knock, so an end is
  // noted only once the matching start has been.
  double panelFrom = -1, panelTo = -1, markerFrom = -1, markerTo = -1;
  // Runs 52 seconds, three past the expected departure, one frame at a time to catch each change
  // in the frame where it happens. The tolerance of 0.02 is a little more than one frame of 1/60
  // s.
  for (int frame = 0; frame < 52 * 60; ++frame) {
    w.Run(VisitorWorld::kFrame);
    const double t = w.now() - start;
    if (w.knockPanel->activeSelf() && panelFrom < 0) panelFrom = t;
    if (!w.knockPanel->activeSelf() && panelFrom >= 0 && panelTo < 0) panelTo = t;
    if (w.marker->activeSelf() && markerFrom < 0) markerFrom = t;
    if (!w.marker->activeSelf() && markerFrom >= 0 && markerTo < 0) markerTo = t;
  }
  const std::vector<double> knocks = TimesOf(*w.log, "Knock at the front door", start);
  ASSERT_EQ(knocks.size(), 8u);
  // The knocks come 5 seconds apart, from 9 up to 9 + 5 * 7 = 44; the visitor leaves 5 seconds
  // after the last.
  for (size_t i = 0; i < knocks.size(); ++i) EXPECT_NEAR(knocks[i], 9 + 5 * static_cast<double>(i), 0.02);
  // Only the first showing of the panel is measured, 4 seconds long, while the marker stays on
  // until the visitor leaves.
  EXPECT_NEAR(panelFrom, 9, 0.02);
  EXPECT_NEAR(panelTo, 13, 0.02);
  EXPECT_NEAR(markerFrom, 9, 0.02);
  EXPECT_NEAR(markerTo, 49, 0.02);
  EXPECT_TRUE(w.Active().empty()) << "the visitor has left";
  EXPECT_FALSE(w.doorCollider->enabled());
  EXPECT_EQ(w.TasksStarted(), 1);
  EXPECT_NEAR(w.LastTasksAt() - start, 49, 0.02);
}

TEST(NPCManagerTest, ANightWithoutAVisitorHandsOutTheChoresAfterNineSecondsUnlessAnIdleTalkHoldsThem) {
  VisitorWorld w;
  w.Build({2});
  w.SetNight(3);
  double start = w.now();
  w.manager->HandleNPC();
  EXPECT_TRUE(w.log->Contains("No NPC This Night"));
  // Stopping at 8.9 and again at 9.1 seconds puts the deadline of 9 between two checks.
  w.Run(8.9);
  EXPECT_EQ(w.TasksStarted(), 0);
  w.Run(0.2);
  EXPECT_EQ(w.TasksStarted(), 1);
  EXPECT_NEAR(w.LastTasksAt() - start, 9, 0.02);

  // After an idle visitor's talk without TurnOffIdle, neither a quiet night nor a visitor who
  // leaves hands out the chores.
  w.manager->isIdleNpc = true;
  w.manager->HandleNPC();
  w.Run(10);
  w.SetNight(2);
  w.manager->HandleNPC();
  // 50 seconds outlast the 49 after which an unanswered visitor leaves, so both ways to the chores
  // have been tried and the count is still 1.
  w.Run(50);
  EXPECT_EQ(w.TasksStarted(), 1);
  w.manager->TurnOffIdle();
  w.manager->HandleTasks();
  EXPECT_EQ(w.TasksStarted(), 2);
}

constexpr const char* kDoorTalk = R"({
  "actors": [ { "id": "V", "name": "V" } ],
  "conversations": [
    { "id": "Door", "start": "a", "lines": [ { "id": "a", "speaker": "V", "text": "a" } ] },
    { "id": "Idle", "start": "a",
      "onEnd": [ { "target": "door", "component": "NPCManager", "call": "TurnOffIdle" } ],
      "lines": [ { "id": "a", "speaker": "V", "text": "a" } ] } ] })";

// The runtime with the two conversations above, as the world's service.
bool ProvideTalks(VisitorWorld& w, DialogueRuntime& runtime) {
  // The visitor components have to be registered before this runs: the end event of "Idle" names
  // NPCManager, and the load fails on an unknown component type.
  w.engine.Provide(&runtime);
  DialogueDatabase::Checks checks;
  std::string error;
  const bool ok = runtime.database().AddText(kDoorTalk, "door.json", checks, error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

TEST(NPCManagerTest, AnsweringBeforeTheFirstKnockSlidesTheVisitorInAndStartsItsConversation) {
  RegisterVisitorComponents();
  VisitorWorld w;
  DialogueRuntime runtime(w.engine);
  ASSERT_TRUE(ProvideTalks(w, runtime));
  w.Build({2});
  auto* door = w.Object("Front door").AddComponent<DoorSystem_Tween>();
  w.manager->door = door;
  auto* trigger = w.visitors[0]->gameObject().AddComponent<DialogueTrigger>();
  trigger->conversation = "Door";
  // Switched off, so that the conversation can only come from the manager's door sequence.
  trigger->startWhenUsed = false;
  w.SetNight(2);
  w.manager->HandleNPC();
  // Three seconds in, the first knock at 9 is still ahead. The times below count from the use of
  // the door, not from HandleNPC.
  w.Run(3);
  const double used = w.now();
  w.manager->gameObject().SendInteraction();
  EXPECT_FALSE(w.doorCollider->enabled());
  double inFrame = -1;
  // A further minute covers all eight knock times, so a panel and a marker that stay off in each
  // frame show that answering cancelled the knocking.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    w.Run(VisitorWorld::kFrame);
    // Keeps the first frame in which the visitor is within 0.0001 of its local origin, where the
    // slide ends.
    if (inFrame < 0 && glm::length(w.visitors[0]->transform().localPosition()) < 1e-4f) inFrame = w.now() - used;
    ASSERT_FALSE(w.knockPanel->activeSelf());
    ASSERT_FALSE(w.marker->activeSelf());
  }
  EXPECT_TRUE(TimesOf(*w.log, "Knock at the front door", 0).empty());
  EXPECT_TRUE(door->isOpen);
  EXPECT_NEAR(inFrame, 2.32 + 0.2, 0.03) << "the slide starts 2.32 s after the use and lasts 0.2 s";
  const std::vector<double> talk = TimesOf(*w.log, "Conversation started: Door", used);
  ASSERT_EQ(talk.size(), 1u);
  // The conversation starts 3 seconds after the slide does: 2.32 + 3 = 5.32.
  EXPECT_NEAR(talk[0], 5.32, 0.03);
  EXPECT_EQ(w.TasksStarted(), 0) << "only the conversation's end hands out the chores";
  EXPECT_TRUE(runtime.isActive());
}

TEST(NPCManagerTest, AnIdleVisitorHoldsTheChoresAndItsColliderUntilItsConversationEnds) {
  RegisterVisitorComponents();
  VisitorWorld w;
  DialogueRuntime runtime(w.engine);
  ASSERT_TRUE(ProvideTalks(w, runtime));
  w.Build({});
  // The end event of "Idle" is aimed at the id "door", which has to lead to the manager's object
  // for TurnOffIdle to reach it.
  w.engine.scene().RegisterId("door", w.manager->gameObject());
  // The batch stays open until the child with the collider exists and the idle visitor has its
  // trigger and manager.
  w.engine.scene().BeginBatch();
  GameObject& stranger = w.Object("Stranger");
  GameObject& body = w.Object("Body", &stranger.transform());
  auto* collider = body.AddComponent<BoxCollider>();
  auto* trigger = stranger.AddComponent<DialogueTrigger>();
  trigger->conversation = "Idle";
  trigger->startWhenUsed = false;
  auto* idle = stranger.AddComponent<NpcIdle>();
  idle->dialogueSystem = trigger;
  idle->managerNpcs = w.manager;
  w.engine.scene().EndBatch();

  stranger.SendInteraction();
  EXPECT_TRUE(runtime.isActive()) << "one start, by the idle visitor, not a second by the trigger";
  EXPECT_TRUE(w.manager->isIdleNpc);
  EXPECT_FALSE(collider->enabled()) << "the collider found among the children is switched off";
  w.manager->HandleTasks();
  EXPECT_EQ(w.TasksStarted(), 0);
  // The talk has a single line without links, so one Continue ends it and runs the event that
  // calls TurnOffIdle.
  runtime.Continue();
  EXPECT_FALSE(runtime.isActive());
  EXPECT_TRUE(collider->enabled());
  EXPECT_FALSE(w.manager->isIdleNpc) << "the conversation's end event turned the hold off";
  w.manager->HandleTasks();
  EXPECT_EQ(w.TasksStarted(), 1);
}

}  // namespace
}  // namespace murkel

namespace murkel {
namespace {

TEST(NightCallsTheVisitor, OnlyOnceTheTutorialIsDoneAndNeverInGhostMode) {
  RegisterVisitorComponents();
  struct Case {
    bool tutorialDone;
    const char* difficulty;
    bool called;
  };
  // The first case meets both conditions; each of the others breaks just one of them.
  for (const Case& c : {Case{true, "normal", true}, Case{false, "normal", false}, Case{true, "ghost", false}}) {
    test::NightWorld night;
    if (c.tutorialDone) night.store.SetInt("Tutorial", 1);
    night.store.SetString("Difficulty", c.difficulty);
    // Attached before Build, so that lines logged while the world is being built are caught too.
    auto capture = std::make_shared<CaptureSink>();
    Log::AddSink(capture);
    night.Build();
    GameObject& door = night.Object("Door use target");
    // This manager is given no visitors, so a call to it shows up as "No NPC This Night", and the
    // log line stands for the call.
    door.AddComponent<NPCManager>();
    night.manager->npcManager = &door;
    night.Frame();
    Log::RemoveSink(capture);
    EXPECT_EQ(capture->Contains("No NPC This Night"), c.called) << c.tutorialDone << " " << c.difficulty;
  }
}

}  // namespace
}  // namespace murkel
