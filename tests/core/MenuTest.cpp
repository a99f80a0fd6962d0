// The way into the game: the start-up scene, the menu with its night selector, pop-ups and
// choices, and the intro, played through the game's own scenes.
#include <gtest/gtest.h>

#include "core/GameManagerNew.h"
#include "core/IntroCutscene.h"
#include "core/LoadingSkip.h"
#include "core/MemoryChecker.h"
#include "core/Menu.h"
#include "core/NightManager.h"
#include "core/SaveKeys.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/core/FrontDoorWorld.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

// Plays the start-up scene, the menu and the intro through the real runtime, and checks what is
// shown, what is saved and which scene comes next. Most tests write keys with Prefs before Start,
// because the scenes read them while loading, then press buttons by id or name and step frames
// until a scene change has happened. The save in the world's directory is the link between menu,
// intro and night, and it survives Restart. These two colours are the looks a night button may
// have, compared exactly.
const Color kSelected{1, 235.f / 255.f, 4.f / 255.f, 1}, kUnselected{1, 1, 1, 1};

// Returns the night numbers of the buttons in the selected colour, in spawn order. Returning a
// list lets a caller prove that exactly one night is highlighted. A button that is gone or has no
// image is skipped, and an image in a third colour fails the test.
std::vector<int> Highlighted(NightManager& selector) {
  std::vector<int> nights;
  for (auto& ref : selector.spawnedButtons()) {
    NightButton* b = ref.Get();
    Image* image = b ? b->gameObject().GetComponent<Image>() : nullptr;
    if (image && image->color == kSelected) nights.push_back(b->nightNumber());
    if (image) {
      EXPECT_TRUE(image->color == kSelected || image->color == kUnselected);
    }
  }
  return nights;
}

TEST(FrontDoor, FirstRunOpensTheMenuAfterTheTitleCard) {
  FrontDoorWorld w;
  ScopedLogCapture log;
  Engine& engine = w.Start("Startup");
  // 4.9 s is 294 frames, just short of the change. The menu then has 60 more frames to load and
  // become active.
  w.Run(4.9);
  EXPECT_EQ(engine.activeSceneName(), "Startup");
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MENU"; }, 1)) << "the menu loads in the background";
  // The memory check logs in the menu's first frame, so the log line tested below needs this step.
  engine.Frame(FrontDoorWorld::kFrame);
  // A fresh save: no difficulty button, night 1 to play, one night in the selector, no pop-up.
  EXPECT_FALSE(w.Shown("DifficultyButton"));
  EXPECT_FALSE(w.Shown("DifficultyTutorial"));
  EXPECT_EQ(w.TextOf("MaxNightText"), "1");
  EXPECT_EQ(w.TextOf("VersionText"), engine.applicationVersion);
  EXPECT_EQ(w.store().GetInt(SaveKeys::SessionCount), 1);
  EXPECT_FALSE(w.Shown("FirstPopup"));
  EXPECT_FALSE(w.Shown("SecondPopup"));
  auto* selector = engine.scene().FindObjectOfType<NightManager>();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->spawnedButtons().size(), 1u);
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{1});
  EXPECT_TRUE(log->Contains("Total System Memory (GB): " + std::to_string(engine.systemMemoryMB / 1024)));
  EXPECT_TRUE(engine.Get<TouchInput>()->cursorVisible());
}

TEST(FrontDoor, PromotionalPopupsFollowTheMenuOpenings) {
  struct Case {
    int before;
    bool first, second;
  };
  // The number is the count before this opening, which then adds one: 1 and 4 bring the first
  // pop-up, 5 the second, 0 and 6 none.
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{4, true, false}, Case{5, false, true},
                        Case{6, false, false}}) {
    SCOPED_TRACE(c.before);
    FrontDoorWorld w;
    w.Prefs({"set", "SessionCount", std::to_string(c.before)});
    w.Start("MENU");
    // No frame has been stepped: loading the scene already decides the pop-ups and raises the
    // count.
    EXPECT_EQ(w.Shown("FirstPopup"), c.first);
    EXPECT_EQ(w.Shown("SecondPopup"), c.second);
    EXPECT_EQ(w.store().GetInt(SaveKeys::SessionCount), c.before + 1);
    if (c.first) {
      EXPECT_TRUE(w.Press("FirstPopupClose"));
      EXPECT_FALSE(w.Shown("FirstPopup"));
    }
  }
}

TEST(FrontDoor, NightSelectorChoosesTheNightThatIsPlayed) {
  FrontDoorWorld w;
  // Despite its name, this key holds the night to play, while SavedMaxNight holds the highest
  // night reached. With 7 and 12 the selector offers twelve buttons and highlights the seventh.
  w.Prefs({"set", "MaxReachedNight", "7"});
  w.Prefs({"set", "SavedMaxNight", "12"});
  w.Prefs({"set", "PlayedOnce", "1"});
  ScopedLogCapture log;
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  EXPECT_EQ(w.TextOf("MaxNightText"), "7");
  ASSERT_TRUE(w.Press("NightsButton"));
  engine.Frame(FrontDoorWorld::kFrame);
  auto* selector = engine.scene().FindObjectOfType<NightManager>();
  ASSERT_EQ(selector->spawnedButtons().size(), 12u);
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{7});
  EXPECT_EQ(w.TextOf("NightButtonTemplateLabel"), "Night 1") << "the template stays as it was";
  // Spawned buttons are named after their night. Press relies on this, because it looks up a name
  // when no object has that id.
  GameObject* third = engine.scene().Find("Night 3");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetComponentInChildren<Text>()->text, "Night 3");
  ASSERT_TRUE(w.Press("Night 3"));
  // The highlight moves within the press itself; 7 must lose the colour as 3 gains it.
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{3});
  EXPECT_EQ(w.TextOf("MaxNightText"), "3");
  EXPECT_EQ(w.store().pendingChanges(), 0u) << "the choice is flushed";
  // The intro was seen before: the play button shows the loading screen and goes straight on.
  ASSERT_TRUE(w.Press("NightSelectorBack"));
  ASSERT_TRUE(w.Press("PlayButton"));
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "Intro"; }, 1));
  // The intro's first frame replaces itself at the end of it.
  const int64_t frame = engine.time.frameCount;
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MurkelGameplay"; }, 1));
  EXPECT_EQ(engine.time.frameCount, frame + 1) << "no frame of the intro is played";
  EXPECT_TRUE(log->Contains("LoadingSkip: played before, the intro is skipped"));
  EXPECT_FALSE(log->Contains("Intro over"));
  engine.Frame(FrontDoorWorld::kFrame);
  ASSERT_NE(GameManagerNew::instance, nullptr);
  // The choice has travelled through the save to the night controller: 3, not the 7 stored at
  // first nor the 12 reached.
  EXPECT_EQ(GameManagerNew::instance->currentNight, 3);
}

TEST(FrontDoor, EveryNightReachedFitsInTheSelector) {
  FrontDoorWorld w;
  w.Prefs({"set", "SavedMaxNight", "83"});
  w.Prefs({"set", "MaxReachedNight", "83"});
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  ASSERT_TRUE(w.Press("NightsButton"));
  engine.Frame(FrontDoorWorld::kFrame);
  auto* selector = engine.scene().FindObjectOfType<NightManager>();
  ASSERT_EQ(selector->spawnedButtons().size(), 83u);
  // The rectangles are read after the selector was opened and a frame was stepped.
  const UIRect area = RectTransform::Of(*w.Id("NightButtons")).screenRect();
  for (int night : {1, 10, 81, 83}) {
    SCOPED_TRACE(night);
    const UIRect button = RectTransform::Of(*engine.scene().Find("Night " + std::to_string(night))).screenRect();
    // Both opposite corners must lie inside the area, so a button that is partly cut off fails
    // too.
    EXPECT_TRUE(area.Contains(button.min()) && area.Contains(button.max()));
  }
  ASSERT_TRUE(w.Press("Night 83")) << "the last night can be chosen";
  EXPECT_EQ(w.TextOf("MaxNightText"), "83");
}

TEST(FrontDoor, ResetNightsLeavesTheHighestNightReached) {
  FrontDoorWorld w;
  w.Prefs({"set", "MaxReachedNight", "7"});
  w.Prefs({"set", "SavedMaxNight", "12"});
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  ASSERT_TRUE(w.Press("ResetNightsButton"));
  EXPECT_EQ(w.TextOf("MaxNightText"), "1");
  EXPECT_EQ(w.store().GetInt(SaveKeys::Night), 1);
  // Reset changes the night to play. If it lowered this key too, the selector would offer a single
  // night after the restart.
  EXPECT_EQ(w.store().GetInt(SaveKeys::SavedMaxNight), 12);
  // Flushed by hand, so the restart below reads these values whether or not the button flushed
  // them itself.
  w.store().Flush();
  // Restart destroys the old runtime, so the earlier engine reference must not be used from here
  // on.
  Engine& again = w.Restart("MENU");
  ASSERT_TRUE(w.Press("NightsButton"));
  again.Frame(FrontDoorWorld::kFrame);
  auto* selector = again.scene().FindObjectOfType<NightManager>();
  EXPECT_EQ(selector->spawnedButtons().size(), 12u);
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{1});
}

TEST(FrontDoor, DifficultyButtonWaitsForAFirstNightAndItsHintForTheScreen) {
  struct Case {
    bool playedOnce, difficultyShown;
    bool button, hint;
  };
  // The button depends on PlayedOnce; the hint also needs DifficultyUnlocked to be unset. The
  // remaining combination, shown but never played, is not tested.
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true}, Case{true, true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.playedOnce) + std::to_string(c.difficultyShown));
    FrontDoorWorld w;
    if (c.playedOnce) w.Prefs({"set", "PlayedOnce", "1"});
    if (c.difficultyShown) w.Prefs({"set", "DifficultyUnlocked", "1"});
    w.Start("MENU");
    EXPECT_EQ(w.Shown("DifficultyButton"), c.button);
    EXPECT_EQ(w.Shown("DifficultyTutorial"), c.hint);
    // A hidden button does not take a press, so the rest applies to the two cases that show it.
    if (!c.button) continue;
    ASSERT_TRUE(w.Press("DifficultyButton"));
    EXPECT_TRUE(w.Shown("DifficultyScreen"));
    // Opening the screen writes the marker that removes the hint in the third case.
    EXPECT_EQ(w.store().GetInt(SaveKeys::DifficultyUnlocked), 1);
    ASSERT_TRUE(w.Press("DifficultyBack"));
    EXPECT_FALSE(w.Shown("DifficultyScreen"));
  }
}

TEST(FrontDoor, FirstIntroPlaysToItsEndThenLoadsTheFirstNight) {
  FrontDoorWorld w;
  ScopedLogCapture log;
  Engine& engine = w.Start("Intro");
  engine.Frame(FrontDoorWorld::kFrame);
  auto* intro = engine.scene().FindObjectOfType<IntroCutscene>();
  ASSERT_NE(intro, nullptr);
  EXPECT_FALSE(w.Shown("LoadingScreen"));
  // Taken after the first frame, so the distance below measures the camera's travel during the
  // cutscene.
  const Vec3 start = w.Id("IntroCamera")->transform().position();
  const std::string firstLine = w.TextOf("IntroCaption");
  EXPECT_EQ(firstLine, Localize("IntroLine1"));
  EXPECT_FALSE(firstLine.empty());
  w.Run(intro->duration() / 2);
  EXPECT_GT(glm::distance(w.Id("IntroCamera")->transform().position(), start), 5.f);
  EXPECT_NE(w.TextOf("IntroCaption"), firstLine);
  EXPECT_EQ(engine.activeSceneName(), "Intro");
  // Half of the intro is left, but the limit is its full length, which leaves room for the scene
  // to load.
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MurkelGameplay"; }, intro->duration()));
  EXPECT_TRUE(log->Contains("Intro over"));
}

TEST(FrontDoor, SkippingTheIntroLoadsTheNightAtOnce) {
  FrontDoorWorld w;
  Engine& engine = w.Start("Intro");
  w.Run(1);
  ASSERT_TRUE(w.Press("IntroSkipButton"));
  // 0.1 s allows 6 frames. The save is fresh, so it is the button and not LoadingSkip that ends
  // the intro.
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MurkelGameplay"; }, 0.1));
}

TEST(FrontDoor, LoadingSkipStopsTheIntroOnlyAfterAFirstNight) {
  for (bool playedOnce : {false, true}) {
    SCOPED_TRACE(playedOnce);
    // A bare world with one component replaces the real intro scene, so the animator and loading
    // screen can be checked without a scene change.
    NightWorld w;
    if (playedOnce) w.store.SetInt(SaveKeys::PlayedOnce, 1);
    w.scene().BeginBatch();
    GameObject& director = w.Object("Intro");
    auto* animator = director.AddComponent<Animator>();
    GameObject& loading = w.Object("Loading screen");
    loading.SetActive(false);
    auto* skip = director.AddComponent<LoadingSkip>();
    // Both references are filled inside the batch, before the component's first frame uses them.
    skip->animator = animator;
    skip->loadingScreen = &loading;
    w.scene().EndBatch();
    ScopedLogCapture log;
    w.Frame();
    // The two results are opposite: after a first night the animator is stopped and the loading
    // screen shown, otherwise the intro keeps running.
    EXPECT_EQ(animator->enabled(), !playedOnce);
    EXPECT_EQ(loading.activeSelf(), playedOnce);
  }
}

TEST(FrontDoor, LowMemoryWarningBelowTwoGigabytes) {
  // The limit is compared in megabytes: 2048 passes and 2047 warns.
  for (auto [memory, warned] : {std::pair{2048, false}, std::pair{2047, true}, std::pair{1024, true}, std::pair{8192, false}}) {
    SCOPED_TRACE(memory);
    FrontDoorWorld w;
    ScopedLogCapture log;
    Engine& engine = w.Start("MENU");
    engine.systemMemoryMB = memory;  // before the first frame, where the check runs
    engine.Frame(FrontDoorWorld::kFrame);
    EXPECT_EQ(w.Shown("LowMemoryWarning"), warned);
    // Integer division, as in the log: 2047 MB is reported as 1 GB.
    EXPECT_TRUE(log->Contains("Total System Memory (GB): " + std::to_string(memory / 1024)));
  }
}

TEST(FrontDoor, QualityAndLanguageChoicesTakeEffectAtOnce) {
  FrontDoorWorld w;
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  auto* quality = w.Id("QualityDropdown")->GetComponent<Dropdown>();
  EXPECT_EQ(quality->options, engine.qualityLevelNames);
  EXPECT_EQ(quality->value(), engine.qualityLevel);
  // No frame follows, so the dropdown's change handler must apply the level itself.
  quality->SetValue(0);
  EXPECT_EQ(engine.qualityLevel, 0);

  auto* language = w.Id("LanguageDropdown")->GetComponent<Dropdown>();
  const auto* localizer = engine.Get<Localizer>();
  EXPECT_EQ(language->options, localizer->LanguageNames());
  // The value is an index into the options, so the list must keep the localizer's order.
  EXPECT_EQ(language->options[static_cast<size_t>(language->value())], localizer->CurrentLanguage());
  EXPECT_EQ(w.TextOf("PlayButtonLabel"), "Play");
  language->SetValue(1);
  EXPECT_EQ(localizer->CurrentLanguageCode(), "de");
  EXPECT_EQ(w.TextOf("PlayButtonLabel"), "Spielen") << "shown captions follow at once";
  // Nothing is flushed by hand here: the language must reach the save through the choice itself or
  // the end of the run. The engine, dropdown and localizer pointers taken above are no longer
  // valid.
  Engine& again = w.Restart("MENU");
  again.Frame(FrontDoorWorld::kFrame);
  EXPECT_EQ(again.Get<Localizer>()->CurrentLanguageCode(), "de") << "the choice is remembered";
  EXPECT_EQ(w.Id("LanguageDropdown")->GetComponent<Dropdown>()->value(), 1);
}

}  // namespace
}  // namespace murkel::test
