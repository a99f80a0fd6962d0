// The first night's tutorial, the notes of some nights and the codes on the walls, in the
// gameplay scene as the game loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/CodeUnlocker.h"
#include "core/GameManagerNew.h"
#include "core/NoteData.h"
#include "core/NoteNightSpawner.h"
#include "core/SaveKeys.h"
#include "core/TutorialManager.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/services/TouchInput.h"
#include "player/FirstPersonController.h"
#include "tests/core/FrontDoorWorld.h"

namespace murkel::test {
namespace {

// Runs the gameplay scene with scripted input to check the lesson, the hints, the notes and the
// wall codes; some tests call the angle, translation and note loading code directly, without a
// scene. Prefs comes before Play, because the night and the tutorial state are taken from the
// save. Play starts the scene, adds the input source and runs one frame, after which input given
// to hands takes effect as frames are stepped. The accessors look their object up on each call, so
// they stay right after a restart.
struct Gameplay : FrontDoorWorld {
  ScriptedInputSource hands;
  Engine& Play() {
    Engine& e = Start("MurkelGameplay");
    runtime->input().AddSource(&hands);
    e.Frame(kFrame);
    return e;
  }
  // hands is destroyed before the base class and its runtime, so it has to be taken out of the
  // input system here. The runtime is null when nothing was started.
  ~Gameplay() {
    if (runtime) runtime->input().RemoveSource(&hands);
  }
  FirstPersonController& player() { return *Id("Player")->GetComponent<FirstPersonController>(); }
  GameManagerNew& night() { return *GameManagerNew::instance; }
  Vec3 PlayerAt() { return Id("Player")->transform().position(); }
  // Turns the view by `yaw` degrees over a few frames.
  void Look(float yaw) {
    for (int i = 0; i < 10; ++i) {
      // Dividing by the look speed turns degrees into raw input: for 15 degrees and a speed of 2,
      // each of the ten frames gets 0.75 and turns the view by 1.5.
      hands.AddLook(yaw / 10 / player().lookSpeedX, 0);
      engine().Frame(kFrame);
    }
  }
};

TEST(Tutorial, AngleIsMeasuredAsTheEngineDoes) {
  const Quat start = glm::angleAxis(glm::radians(30.f), Vec3(0, 1, 0));
  struct Case {
    Quat other;
    float degrees;
  };
  // The last case turns by 0.05 degrees but must read 0 within 0.01, so nearly equal rotations
  // count as no turn at all.
  for (const Case& c : {Case{start, 0}, Case{start * glm::angleAxis(glm::radians(10.f), Vec3(0, 1, 0)), 10},
                        Case{start * glm::angleAxis(glm::radians(-25.f), Vec3(1, 0, 0)), 25},
                        Case{-start, 0},  // the same rotation
                        Case{start * glm::angleAxis(glm::radians(0.05f), Vec3(0, 1, 0)), 0}}) {
    EXPECT_NEAR(TutorialManager::AngleBetween(start, c.other), c.degrees, 0.01f);
  }
  // A turn of 10 degrees must not pass the limit yet; the 0.01 covers rounding in the angle.
  EXPECT_FALSE(TutorialManager::AngleBetween(start, start * glm::angleAxis(glm::radians(10.f), Vec3(0, 1, 0))) >
               TutorialManager::kLookDegrees + 0.01f);
}

TEST(Tutorial, FreshSaveLearnsToLookAndWalkBeforeTheNightRuns) {
  Gameplay w;
  ScopedLogCapture log;
  w.Play();
  EXPECT_TRUE(log->Contains("Tutorial: the first night starts with the lesson"));
  EXPECT_TRUE(w.night().inTutorial);
  EXPECT_FALSE(w.player().canWalk);
  EXPECT_FALSE(w.player().canMoveCamera);
  // Walking in the first six seconds does nothing, and the clock stands.
  const Vec3 start = w.PlayerAt();
  w.hands.SetAxis("Vertical", 1);
  // 5.5 s stays inside the opening wait, and the 0.6 s further down passes its end at six seconds.
  w.Run(5.5);
  w.hands.SetAxis("Vertical", 0);
  EXPECT_LT(glm::distance(w.PlayerAt(), start), 0.01f);
  EXPECT_EQ(w.night().elapsedNightTime, 0);
  EXPECT_FALSE(w.Shown("TutorialWindow1"));
  w.Run(0.6);
  ASSERT_TRUE(w.Shown("TutorialWindow1"));
  EXPECT_TRUE(w.player().canMoveCamera);
  EXPECT_FALSE(w.player().canWalk);
  // A small turn is not enough; a clear one is.
  w.Look(6);
  EXPECT_TRUE(w.Shown("TutorialWindow1"));
  // 8 degrees alone would not pass the limit, but 6 and 8 make 14, so the turn is measured from
  // where the view started and not step by step.
  w.Look(8);
  ASSERT_TRUE(w.Shown("TutorialWindow2"));
  EXPECT_FALSE(w.Shown("TutorialWindow1"));
  EXPECT_TRUE(w.player().canWalk);
  // A step of less than a metre is not enough either.
  const Vec3 windowOpened = w.PlayerAt();
  w.hands.SetAxis("Vertical", 1);
  ASSERT_TRUE(w.RunUntil([&] { return glm::distance(w.PlayerAt(), windowOpened) > 0.5f; }, 3));
  w.hands.SetAxis("Vertical", 0);
  w.Run(0.5);
  // The player may glide on after the key is released. Only if the walk is still within one metre
  // does the window have to stay open.
  if (glm::distance(w.PlayerAt(), windowOpened) <= 1) {
    EXPECT_TRUE(w.Shown("TutorialWindow2"));
    EXPECT_TRUE(w.night().inTutorial);
  }
  w.hands.SetAxis("Vertical", 1);
  ASSERT_TRUE(w.RunUntil([&] { return w.Shown("TutorialWindow3"); }, 5));
  w.hands.SetAxis("Vertical", 0);
  EXPECT_GT(glm::distance(w.PlayerAt(), windowOpened), 1.f);
  EXPECT_FALSE(w.night().inTutorial);
  EXPECT_EQ(w.store().GetInt(SaveKeys::Tutorial), 1);
  EXPECT_GT(w.store().pendingChanges(), 0u) << "not flushed: a crash now plays the tutorial again";
  EXPECT_TRUE(log->Contains("Tutorial: the visitor manager takes the night"));
  EXPECT_FALSE(log->Contains("not in tutorial, calling npc")) << "the night start left the visitor to the tutorial";
  w.Run(1);
  EXPECT_GT(w.night().elapsedNightTime, 0.5f) << "the clock runs again";
  // Together with the second above this makes 5.1 s since the third window opened, just past the
  // five seconds it stays.
  w.Run(4.1);
  EXPECT_FALSE(w.Shown("TutorialWindow3"));
}

TEST(Tutorial, RisingCountsTowardTheWalk) {
  Gameplay w;
  w.Play();
  // Passes the opening wait, so that the turn on the next line counts and opens the walking
  // window.
  w.Run(6.1);
  w.Look(15);
  ASSERT_TRUE(w.Shown("TutorialWindow2"));
  // Carried straight up (a lift, a fall the other way): the distance is measured in all three
  // axes. The controller is off, so nothing pulls the player back down meanwhile.
  GameObject* player = w.Id("Player");
  player->GetComponent<CharacterController>()->SetEnabled(false);
  const Vec3 start = w.PlayerAt();
  player->transform().SetPosition(start + Vec3(0, 0.9f, 0));
  w.Run(0.1);
  EXPECT_TRUE(w.Shown("TutorialWindow2")) << "0.9 m is not enough";
  // Counted from where the window opened: the two positions are only 0.2 m apart, but this one
  // lies 1.1 m from the start.
  player->transform().SetPosition(start + Vec3(0, 1.1f, 0));
  w.Run(0.1);
  EXPECT_TRUE(w.Shown("TutorialWindow3"));
}

TEST(Tutorial, DoneOnceIsNeverShownAgain) {
  Gameplay w;
  w.Prefs({"set", "Tutorial", "1"});
  w.Play();
  w.Run(7);
  EXPECT_FALSE(w.night().inTutorial);
  EXPECT_TRUE(w.player().canWalk);
  EXPECT_FALSE(w.Shown("TutorialWindow1"));
  // Of 7 s nearly all must be on the clock; a lesson would have held it for the first six.
  EXPECT_GT(w.night().elapsedNightTime, 6.5f);
}

TEST(Tutorial, HintsShowOnceEver) {
  Gameplay w;
  w.Prefs({"set", "Tutorial", "1"});
  w.Play();
  auto* tutorial = w.engine().scene().FindObjectOfType<TutorialManager>();
  GameObject* trigger = w.Id("HintTrigger1");
  tutorial->ShowHint1(trigger);
  EXPECT_TRUE(w.Shown("Hint1"));
  w.Run(5.1);
  EXPECT_FALSE(w.Shown("Hint1"));
  EXPECT_FALSE(trigger->activeSelf()) << "its trigger is spent";
  EXPECT_FALSE(tutorial->didHints) << "the first hint alone does not finish them";
  // The trigger is already inactive from the first hint, and the second hint must show all the
  // same.
  tutorial->ShowHint2(trigger);
  EXPECT_TRUE(w.Shown("Hint2"));
  w.Run(5.1);
  EXPECT_FALSE(w.Shown("Hint2"));
  EXPECT_TRUE(tutorial->didHints);
  EXPECT_EQ(w.store().GetInt(SaveKeys::Hint), 1);
  // The restarted game reads what was written out, so the hint key has to be flushed first.
  w.store().Flush();

  w.Restart("MurkelGameplay");
  w.engine().Frame(FrontDoorWorld::kFrame);
  tutorial = w.engine().scene().FindObjectOfType<TutorialManager>();
  tutorial->ShowHint1(w.Id("HintTrigger1"));
  tutorial->ShowHint2(w.Id("HintTrigger2"));
  EXPECT_FALSE(w.Shown("Hint1"));
  EXPECT_FALSE(w.Shown("Hint2"));
}

TEST(Notes, EachNightLaysOutOnlyItsOwnNote) {
  Gameplay w;
  w.Prefs({"set", "Tutorial", "1"});
  w.Prefs({"set", "MaxReachedNight", "2"});
  ScopedLogCapture log;
  w.Play();
  auto sheets = [&] {
    std::vector<int> shown;
    for (int n = 1; n <= 5; ++n)
      if (w.Shown("NoteSheet_" + std::to_string(n))) shown.push_back(n);
    return shown;
  };
  // Sheets have their own numbering: sheet 1 lies out on night 2 and sheet 2 on night 4.
  EXPECT_EQ(sheets(), std::vector<int>{1});
  EXPECT_TRUE(log->Contains("Activating note night: 2"));
  // The next night starts at once, or when the reward screen is closed: started here either way.
  auto nextNight = [&] {
    const int night = w.night().currentNight;
    w.night().EndNight();
    // With a reward screen open, EndNight stops halfway and the finisher starts the next night;
    // calling it without that flag would be one step too many.
    if (w.night().pauseEndNight) w.night().EndNightFinisher();
    ASSERT_EQ(w.night().currentNight, night + 1);
    // Gives the scene one frame to lay out the sheets of the new night.
    w.engine().Frame(FrontDoorWorld::kFrame);
  };
  nextNight();  // night 3: no note
  EXPECT_EQ(sheets(), std::vector<int>{});
  nextNight();  // night 4
  EXPECT_EQ(sheets(), std::vector<int>{2});
}

TEST(Notes, ReadingStopsTheNightAndClosingResetsTheEnemy) {
  Gameplay w;
  w.Prefs({"set", "Tutorial", "1"});
  w.Prefs({"set", "MaxReachedNight", "7"});
  w.Play();
  w.Run(7);  // past the night panel: the enemy is out
  MurkelAI* enemy = MurkelAI::instance;
  ASSERT_NE(enemy, nullptr);
  // Far from a starting value, so that the reset on closing the note can be seen.
  enemy->anger = 95;
  enemy->TransitionToState(MurkelAI::AIState::Hunting);
  w.Run(0.5);
  ASSERT_EQ(enemy->currentState(), MurkelAI::AIState::Hunting);
  GameObject* sheet = w.Id("NoteSheet_5");
  ASSERT_TRUE(sheet->activeInHierarchy());
  ASSERT_TRUE(sheet->SendInteraction());
  EXPECT_TRUE(w.Shown("NotePanel"));
  EXPECT_EQ(w.TextOf("NoteText"), Localize("Note_Night7"));
  EXPECT_FALSE(w.TextOf("NoteText").empty());
  EXPECT_TRUE(w.night().inNote);
  EXPECT_TRUE(enemy->aiPaused);
  // The clock must show exactly this value after three more seconds, so it has to stand still and
  // not merely slow down.
  const float clock = w.night().elapsedNightTime;
  w.Run(3);
  EXPECT_EQ(w.night().elapsedNightTime, clock);
  EXPECT_NE(enemy->currentState(), MurkelAI::AIState::Hunting) << "the hunt ends at its next test";
  ASSERT_TRUE(w.Press("NoteCloseButton"));
  EXPECT_FALSE(w.Shown("NotePanel"));
  EXPECT_FALSE(w.night().inNote);
  EXPECT_FALSE(enemy->aiPaused);
  EXPECT_EQ(enemy->currentState(), MurkelAI::AIState::Observing);
  EXPECT_EQ(enemy->anger, MurkelAI::StartingAngerFor(7));
  w.Run(1);
  EXPECT_GT(w.night().elapsedNightTime, clock + 0.5f);
  EXPECT_TRUE(sheet->activeInHierarchy()) << "a note can be read again";
}

TEST(Codes, AppearFromNights21And41And61) {
  struct Case {
    int night;
    bool one, two, three;
  };
  // Nights 20 and 21, and 40 and 41, lie on either side of a border. A code stays once it has
  // appeared: night 61 shows all three.
  for (const Case& c : {Case{20, false, false, false}, Case{21, true, false, false}, Case{40, true, false, false},
                        Case{41, true, true, false}, Case{61, true, true, true}}) {
    SCOPED_TRACE(c.night);
    // Built anew for each case, since the night is read from the save only when the scene starts.
    Gameplay w;
    w.Prefs({"set", "Tutorial", "1"});
    w.Prefs({"set", "MaxReachedNight", std::to_string(c.night)});
    w.Play();
    EXPECT_EQ(w.Shown("Code_1"), c.one);
    EXPECT_EQ(w.Shown("Code_2"), c.two);
    EXPECT_EQ(w.Shown("Code_3"), c.three);
  }
}

TEST(Notes, EveryNoteFileReadsAndSpeaksEveryLanguage) {
  Localizer localizer;
  std::string error;
  ASSERT_TRUE(localizer.Load(ContentPath("i18n"), error)) << error;
  std::set<int> nights;
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(ContentPath("notes"))) {
    SCOPED_TRACE(entry.path().string());
    auto note = NoteData::Load(entry.path().string(), error);
    ASSERT_NE(note, nullptr) << error;
    ++files;
    // insert reports false for a night that is already in the set, which catches two files that
    // claim the same one.
    EXPECT_TRUE(nights.insert(note->nightToAppear).second) << "one note a night";
    for (const LanguageInfo& language : localizer.languages())
      EXPECT_TRUE(localizer.HasTerm(language.code, note->noteTextCode)) << language.code;
  }
  // Without this an empty folder would pass, as the loop would check nothing.
  EXPECT_GE(files, 1);
}

TEST(Notes, ABadNoteFileIsNamedWithItsField) {
  TempDir dir("murkel-notes");
  std::filesystem::create_directories(dir.path());
  struct Case {
    const char* text;
    const char* message;
  };
  // The third text also has no nightToAppear, yet the unknown field 'night' is the one that must
  // be named.
  for (const Case& c : {Case{R"({"nightToAppear": 3})", "field 'noteTextCode': is missing"},
                        Case{R"({"noteTextCode": "Note_Night2", "nightToAppear": "3"})", "field 'nightToAppear': has the wrong type"},
                        Case{R"({"noteTextCode": "Note_Night2", "night": 3})", "field 'night': is not a note field"},
                        Case{R"([1, 2])", "is not a JSON object"}}) {
    SCOPED_TRACE(c.text);
    const std::string path = dir.path() + "/bad.json";
    // Opening the file empties it, so nothing of the case before remains, and the temporary stream
    // closes before Load reads it.
    std::ofstream(path) << c.text;
    std::string error;
    EXPECT_EQ(NoteData::Load(path, error), nullptr);
    // Compares the whole message, so the path has to stand in front and nothing may follow the
    // reason.
    EXPECT_EQ(error, path + ": " + c.message);
  }
}

}  // namespace
}  // namespace murkel::test
