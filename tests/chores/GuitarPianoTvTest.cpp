// The guitar chore, the pianos and the television over the chores' night scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/GuitarTaskManager.h"
#include "chores/Piano.h"
#include "chores/TVTurnOn.h"
#include "core/GameManagerNew.h"
#include "tests/chores/ChoresWorld.h"

using namespace murkel;
using namespace murkel::test;
using Chore = TaskManager::Chore;

namespace {

// Wires the guitar chore, two pianos and a television area into the chores' world in one batch,
// then runs a frame before the test body starts. Each piano keeps its own sound source, so a test
// can tell from the clip which one played. The broadcast starts inactive, which makes its active
// state the sign that the television came on.
class SoundDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count of uses is static, shared by both pianos and carried over between tests in one
    // process, so it has to start from zero here.
    Piano::totalPlayers = 0;
    w.BuildChores();
    w.scene().BeginBatch();
    guitar = w.Object("Guitar chore").AddComponent<GuitarTaskManager>();
    guitar->guitarFinder = w.m.guitar;
    for (int i = 0; i < 2; ++i) {
      GameObject& o = w.Object("Piano " + std::to_string(i));
      AudioSource* source = o.AddComponent<AudioSource>();
      source->playOnAwake = false;
      Piano* piano = o.AddComponent<Piano>();
      // Both ordinary clips start with "note", so a test can check for that prefix whichever of
      // the two was picked.
      piano->usualSounds = {Asset<AudioClip>(Clip("note 1", 0.5f)), Asset<AudioClip>(Clip("note 2", 0.5f))};
      piano->rareSounds = {Asset<AudioClip>(Clip("rare", 0.5f))};
      pianos.push_back(piano);
      pianoSources.push_back(source);
    }
    broadcast = &w.Object("Broadcast");
    broadcast->SetActive(false);
    tv = w.Object("TV area").AddComponent<TVTurnOn>();
    tv->evilTransmission = broadcast;
    w.scene().EndBatch();
    w.Frame();
  }

  // A failed ASSERT here returns from this helper only; the calling test carries on with its next
  // line.
  void DrawNightWith(Chore chore) { ASSERT_TRUE(w.DrawNightWith(chore)) << "the chore was never drawn"; }
  static void Play() { FirstPersonController::onGuitarPlayed(); }

  ChoresWorld w;
  GuitarTaskManager* guitar = nullptr;
  std::vector<Piano*> pianos;
  std::vector<AudioSource*> pianoSources;
  GameObject* broadcast = nullptr;
  TVTurnOn* tv = nullptr;
};

TEST_F(SoundDevices, FivePlaysDuringTheGuitarChoreCompleteItAndPlaysBeforeItDoNotCount) {
  EXPECT_EQ(GuitarChore::Instance, guitar);
  ASSERT_TRUE(FirstPersonController::onGuitarPlayed);
  for (int i = 0; i < 3; ++i) Play();
  EXPECT_EQ(guitar->timesPlayed(), 0);
  DrawNightWith(Chore::Guitar);
  EXPECT_TRUE(guitar->guitarTaskToDo());
  ScopedLogCapture log;
  // Four plays are one short of the five needed, so neither the row nor the log may change yet.
  for (int i = 0; i < 4; ++i) Play();
  EXPECT_EQ(w.GreenRows(), 0);
  EXPECT_FALSE(log->Contains("Guitar Complete"));
  Play();
  EXPECT_EQ(log->Count("Guitar Complete"), 1);
  EXPECT_EQ(w.GreenRows(), 1);
  EXPECT_FALSE(guitar->taskToDo);
  EXPECT_TRUE(w.m.guitar->GetComponent<WaypointObject>()->taskCompleted);
  Play();
  EXPECT_EQ(log->Count("Guitar Complete"), 1) << "a sixth play reports nothing";
  // The night's end starts the count again and lets the marker show.
  w.tasks->ResetAllPuzzles();
  EXPECT_EQ(guitar->timesPlayed(), 0);
  EXPECT_FALSE(w.m.guitar->GetComponent<WaypointObject>()->taskCompleted);
}

TEST_F(SoundDevices, AGuitarThatFinishesTheNightLeavesItsMarkerFreeForTheNextNight) {
  w.Object("Night").AddComponent<GameManagerNew>();
  w.Frame();
  DrawNightWith(Chore::Guitar);
  // With the other drawn chores done, the guitar is the last one left, and its fifth play ends the
  // night inside that same call.
  for (Chore other : w.Drawn())
    if (other != Chore::Guitar) w.tasks->CompleteChore(other);
  ScopedLogCapture log;
  for (int i = 0; i < GuitarTaskManager::kPlaysToComplete; ++i) Play();
  ASSERT_TRUE(log->Contains("All tasks complete"));
  // The night's end clears this flag. Were the marker retired after that reset, the flag would
  // stay set into the next night and keep the marker hidden.
  EXPECT_FALSE(w.m.guitar->GetComponent<WaypointObject>()->taskCompleted)
      << "the night's end came after the guitar retired its marker";
  DrawNightWith(Chore::Guitar);
  w.tasks->FocusChore(Chore::Guitar);
  EXPECT_TRUE(w.m.guitar->activeSelf()) << "the next guitar chore shows its marker";
}

TEST_F(SoundDevices, EveryFiftiethUseOfAnyPianoPlaysARareSoundUnlessItHasNone) {
  struct Case {
    const char* name;
    bool rareSounds;
    const char* fiftieth;
  };
  for (const Case& c : {Case{"with rare sounds", true, "rare"}, Case{"without", false, "note"}}) {
    SCOPED_TRACE(c.name);
    // The previous case ends at fifty-one uses, so the shared count is put back before the next
    // fifty.
    Piano::totalPlayers = 0;
    if (!c.rareSounds)
      for (Piano* piano : pianos) piano->rareSounds.clear();
    // Twenty-five uses of each, interleaved unevenly; the fiftieth falls on the second piano.
    int uses[2] = {0, 0};
    // The second piano takes every third use until the first reaches 25, at n = 37 with 12 on the
    // second. Uses 38 to 49 then all go to the second, giving 25 and 24.
    for (int n = 1; n < 50; ++n) {
      const int which = (n % 3 == 0 && uses[1] < 24) || uses[0] == 25 ? 1 : 0;
      pianos[static_cast<size_t>(which)]->Interaction();
      ++uses[which];
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // the name begins with "note".
      ASSERT_EQ(pianoSources[static_cast<size_t>(which)]->clip->name().rfind("note", 0), 0u) << "use " << n;
    }
    ASSERT_EQ(uses[0], 25);
    // This is only the second piano's own 25th use, so a rare sound here shows that the count
    // spans both pianos.
    pianos[1]->Interaction();
    EXPECT_EQ(pianoSources[1]->clip->name().rfind(c.fiftieth, 0), 0u) << pianoSources[1]->clip->name();
    pianos[0]->Interaction();
    EXPECT_EQ(pianoSources[0]->clip->name().rfind("note", 0), 0u) << "the fifty-first is a note again";
  }
}

TEST_F(SoundDevices, TheTelevisionTurnsOnForAboutOneEntryInAHundredAndOffAfter32Seconds) {
  auto* playerCollider = w.Object("Player body", "Player").AddComponent<BoxCollider>();
  GameObject& other = w.Object("Not the player");
  auto* otherCollider = other.AddComponent<BoxCollider>();
  // At one chance in a hundred, a thousand entries would almost surely switch it on if the
  // collider's tag were ignored.
  for (int i = 0; i < 1000; ++i) tv->OnTriggerEnter(*otherCollider);
  EXPECT_FALSE(broadcast->activeSelf()) << "only the player switches it on";

  // A fixed seed gives the same draws on each run, so the bounds below cannot fail by chance.
  w.engine->random.Seed(19);
  int lucky = 0;
  for (int i = 0; i < 2000; ++i) {
    tv->OnTriggerEnter(*playerCollider);
    if (broadcast->activeSelf()) {
      ++lucky;
      broadcast->SetActive(false);
    }
  }
  // One in a hundred of 2000 entries is 20 on average; the bounds leave room for the spread around
  // it.
  EXPECT_GE(lucky, 8);
  EXPECT_LE(lucky, 40);
  // A switch-off still pending from the loop above would cut the next broadcast short and spoil
  // its timing.
  w.Run(33);  // every pending broadcast has ended

  while (!broadcast->activeSelf()) tv->OnTriggerEnter(*playerCollider);
  // Checking at 31.5 s and again at 32.5 s brackets the 32 s length.
  w.Run(31.5);
  EXPECT_TRUE(broadcast->activeSelf());
  w.Run(1);
  EXPECT_FALSE(broadcast->activeSelf());
}

}  // namespace
