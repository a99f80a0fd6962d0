// The way into the game: the start-up scene, the menu with its night selector, pop-ups and
// choices, and the intro, played through the game's own scenes.
#include <gtest/gtest.h>

#include <numeric>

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
#include "platform/ui/Selectable.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/core/FrontDoorWorld.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

// Highlighted compares colours with ==, so these channels are written as the same divisions by
// 255. A rounded decimal such as 0.92 for 235/255 would match no button.
const Color kSelected{1, 235.f / 255.f, 4.f / 255.f, 1}, kUnselected{1, 1, 1, 1};

// Returns the night number of each yellow button, in the order the selector spawned them, hidden
// pages included. Comparing the result with a one-element list therefore proves two things: the
// right night is marked, and no other button has kept the mark.
std::vector<int> Highlighted(NightManager& selector) {
  std::vector<int> nights;
  for (auto& ref : selector.spawnedButtons()) {
    NightButton* b = ref.Get();
    // A reference whose button is gone, or a button without an image, is passed over here, so
    // tests that care about the number of buttons check the size of spawnedButtons() as well.
    Image* image = b ? b->gameObject().GetComponent<Image>() : nullptr;
    if (image && image->color == kSelected) nights.push_back(b->nightNumber());
    if (image) {
      // Catches a third colour, which would otherwise just be missing from the result and look
      // like an unselected night.
      EXPECT_TRUE(image->color == kSelected || image->color == kUnselected);
    }
  }
  return nights;
}

TEST(FrontDoor, FirstRunOpensTheMenuAfterTheTitleCard) {
  FrontDoorWorld w;
  ScopedLogCapture log;
  Engine& engine = w.Start("Startup");
  // 4.9 s is 294 frames, and the wait below allows 60 more, so the menu has to replace the title
  // card between frame 295 and frame 354.
  w.Run(4.9);
  EXPECT_EQ(engine.activeSceneName(), "Startup");
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MENU"; }, 1)) << "the menu loads in the background";
  // RunUntil returns right after the frame that switched scenes. This extra frame is the menu's
  // own first one, in which the memory line checked below is logged.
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
  // Whole-number division: the log gives full gigabytes, rounded down.
  EXPECT_TRUE(log->Contains("Total System Memory (GB): " + std::to_string(engine.systemMemoryMB / 1024)));
  EXPECT_TRUE(engine.Get<TouchInput>()->cursorVisible());
}

TEST(FrontDoor, PromotionalPopupsFollowTheMenuOpenings) {
  // `before` is the count in the save ahead of this opening, and the opening itself adds one. So
  // openings 2 and 5 show the first pop-up, opening 6 the second, and openings 1 and 7 neither.
  struct Case {
    int before;
    bool first, second;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{4, true, false}, Case{5, false, true},
                        Case{6, false, false}}) {
    SCOPED_TRACE(c.before);
    FrontDoorWorld w;
    w.Prefs({"set", "SessionCount", std::to_string(c.before)});
    w.Start("MENU");
    // No frame is run between Start and these checks: the pop-ups have to be decided by the time
    // the scene has loaded.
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
  // Despite its name, MaxReachedNight holds the night chosen to be played, and SavedMaxNight how
  // many nights the selector offers. Here that gives twelve buttons with the seventh highlighted.
  // PlayedOnce makes the intro give way to the night further down.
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
  EXPECT_FALSE(w.Shown("NightPagePrevious") || w.Shown("NightPageNext") || w.Shown("NightPageLabel")) << "one page";
  EXPECT_EQ(w.TextOf("NightButtonTemplateLabel"), "Night 1") << "the template stays as it was";
  // Spawned buttons are named after their night, and Press falls back from ids to names, which is
  // how the tests reach one particular night.
  GameObject* third = engine.scene().Find("Night 3");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetComponentInChildren<Text>()->text, "Night 3");
  ASSERT_TRUE(w.Press("Night 3"));
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{3});
  EXPECT_EQ(w.TextOf("MaxNightText"), "3");
  EXPECT_EQ(w.store().pendingChanges(), 0u) << "the choice is flushed";
  // The intro was seen before: the play button shows the loading screen and goes straight on.
  ASSERT_TRUE(w.Press("NightSelectorBack"));
  ASSERT_TRUE(w.Press("PlayButton"));
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "Intro"; }, 1));
  // The intro's first frame replaces itself at the end of it.
  const int64_t frame = engine.time.frameCount;
  // RunUntil runs a frame before it asks, so a switch made in the intro's first frame ends the
  // wait after one step, which the frame count below confirms.
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MurkelGameplay"; }, 1));
  EXPECT_EQ(engine.time.frameCount, frame + 1) << "no frame of the intro is played";
  EXPECT_TRUE(log->Contains("LoadingSkip: played before, the intro is skipped"));
  // The intro logs this when it plays to its end, as FirstIntroPlaysToItsEndThenLoadsTheFirstNight
  // expects; its absence shows the night was reached by the skip.
  EXPECT_FALSE(log->Contains("Intro over"));
  engine.Frame(FrontDoorWorld::kFrame);
  ASSERT_NE(GameManagerNew::instance, nullptr);
  // Night 3 is the one pressed in the selector, not the 7 the save began with: the choice has
  // travelled through the store and two scene loads.
  EXPECT_EQ(GameManagerNew::instance->currentNight, 3);
}

// A save with `nights` reached and `selected` to play, the night selector open.
NightManager& OpenSelector(FrontDoorWorld& w, int nights, int selected) {
  // Both keys go in before Start, because the menu reads them as it opens. Callers keep `selected`
  // within `nights`.
  w.Prefs({"set", "SavedMaxNight", std::to_string(nights)});
  w.Prefs({"set", "MaxReachedNight", std::to_string(selected)});
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  EXPECT_TRUE(w.Press("NightsButton"));
  engine.Frame(FrontDoorWorld::kFrame);
  // The selector belongs to the scene loaded in `w`, so the reference is good until `w` restarts
  // or changes scene.
  return *engine.scene().FindObjectOfType<NightManager>();
}

// The nights whose buttons are shown, in order.
std::vector<int> ShownNights(NightManager& selector) {
  // Asks for activeInHierarchy, so a button under a hidden parent counts as hidden too: with the
  // selector closed the list is empty.
  std::vector<int> nights;
  for (auto& ref : selector.spawnedButtons())
    if (NightButton* b = ref.Get(); b && b->gameObject().activeInHierarchy()) nights.push_back(b->nightNumber());
  return nights;
}

TEST(FrontDoor, ManyNightsComeInPagesOfFullSizeButtons) {
  // The first page shown is the one holding the chosen night. With fifty to a page, night 437 lies
  // after eight full pages, so its page runs from 8 * 50 + 1 = 401 to 450. Fifty nights are the
  // most that need no paging; the 51st opens a second page with a single button on it.
  struct Case {
    int nights, selected;
    int first, last;    // the page shown first
    const char* label;  // empty: one page, no page buttons
  };
  // The menu's container holds five rows of ten.
  for (const Case& c : {Case{1, 1, 1, 1, ""}, Case{50, 50, 1, 50, ""}, Case{51, 51, 51, 51, "Nights 51–51 of 51"},
                        Case{1000, 437, 401, 450, "Nights 401–450 of 1000"}}) {
    SCOPED_TRACE(c.nights);
    FrontDoorWorld w;
    NightManager& selector = OpenSelector(w, c.nights, c.selected);
    // Every night keeps its button, night 1 first; the other pages' buttons are only hidden.
    ASSERT_EQ(selector.spawnedButtons().size(), static_cast<size_t>(c.nights));
    EXPECT_EQ(selector.spawnedButtons().front().Get()->nightNumber(), 1);
    EXPECT_EQ(Highlighted(selector), std::vector<int>{c.selected});
    // Builds the expected page as a run of numbers, for example the 50 nights from 401 to 450.
    // Comparing whole lists also fails on a wrong order or on a button of another page left
    // showing.
    std::vector<int> page(static_cast<size_t>(c.last - c.first + 1));
    std::iota(page.begin(), page.end(), c.first);
    EXPECT_EQ(ShownNights(selector), page);
    const UIRect area = RectTransform::Of(*w.Id("NightButtons")).screenRect();
    // Full size: the template's, at the canvas's scale (the container's own size against its place on screen).
    const float scale = area.width / RectTransform::Of(*w.Id("NightButtons")).sizeDelta.x;
    const Vec2 full = RectTransform::Of(*w.Id("NightButtonTemplate")).sizeDelta * scale;
    for (int night : page) {
      const UIRect button = RectTransform::Of(*w.engine().scene().Find("Night " + std::to_string(night))).screenRect();
      // The rectangles are upright, so two opposite corners inside the area put the whole button
      // inside it.
      EXPECT_TRUE(area.Contains(button.min()) && area.Contains(button.max())) << night;
      EXPECT_NEAR(button.width, full.x, 0.01f) << night;
      EXPECT_NEAR(button.height, full.y, 0.01f) << night;
    }
    const bool paged = *c.label != 0;
    EXPECT_EQ(w.Shown("NightPagePrevious"), paged);
    EXPECT_EQ(w.Shown("NightPageNext"), paged);
    EXPECT_EQ(w.Shown("NightPageLabel"), paged);
    if (paged) {
      EXPECT_EQ(w.TextOf("NightPageLabel"), c.label);
    }
  }
}

TEST(FrontDoor, PageButtonsTurnByAPageAndStopAtTheEnds) {
  FrontDoorWorld w;
  // Night 437 opens the selector on 401–450, the ninth of twenty pages; the turns below are
  // counted from there.
  NightManager& selector = OpenSelector(w, 1000, 437);
  ASSERT_TRUE(w.Press("NightPageNext"));
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 451–500 of 1000");
  EXPECT_EQ(ShownNights(selector).front(), 451);
  EXPECT_FALSE(w.Press("Night 437")) << "a hidden page takes no press";
  // A night of another page is chosen and stored like any other.
  ASSERT_TRUE(w.Press("Night 480"));
  // The old mark on 437 must be gone although its button is on a hidden page, since Highlighted
  // looks at hidden buttons too.
  EXPECT_EQ(Highlighted(selector), std::vector<int>{480});
  EXPECT_EQ(w.TextOf("MaxNightText"), "480");
  EXPECT_EQ(w.store().GetInt(SaveKeys::MaxReachedNight), 480);
  EXPECT_EQ(w.store().pendingChanges(), 0u);
  // Three pages back from 451 start at 401, 351 and 301.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Press("NightPagePrevious"));
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 301–350 of 1000");

  // The button refuses the press on the last page, and that ends the loop. From 301–350, page 7 of
  // 20, there are 13 turns to the end; the way back to page 1 then takes 19.
  int turns = 0;
  while (w.Press("NightPageNext")) ++turns;
  EXPECT_EQ(turns, 13);
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 951–1000 of 1000");
  EXPECT_EQ(ShownNights(selector).back(), 1000);
  // Called directly, past the button that no longer takes a press, to show that the method keeps
  // to the last page by itself. PreviousPage gets the same check at the first page.
  selector.NextPage();
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 951–1000 of 1000") << "no page after the last";
  turns = 0;
  while (w.Press("NightPagePrevious")) ++turns;
  EXPECT_EQ(turns, 19);
  EXPECT_EQ(ShownNights(selector).front(), 1);
  selector.PreviousPage();
  EXPECT_EQ(ShownNights(selector).front(), 1) << "no page before the first";

  // The label speaks the language chosen since, the next time the selector opens.
  ASSERT_TRUE(w.Press("NightSelectorBack"));
  ASSERT_TRUE(w.engine().Get<Localizer>()->SetCurrentLanguage("de"));
  ASSERT_TRUE(w.Press("NightsButton"));
  w.engine().Frame(FrontDoorWorld::kFrame);
  // The page is still the one last turned to, 1–50, although the chosen night is now 480:
  // reopening does not jump back to the choice.
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nächte 1–50 von 1000");
}

TEST(FrontDoor, KeysAndPadReachThePageButtonsAndKeepTheFocusShown) {
  FrontDoorWorld w;
  NightManager& selector = OpenSelector(w, 1000, 437);
  ScriptedInputSource keys;
  w.runtime->input().AddSource(&keys);
  // The second frame lets the key come up again, so that the next tap of the same key counts as a
  // new press.
  auto tap = [&](KeyCode key) {
    keys.TapKey(key);
    w.engine().Frame(FrontDoorWorld::kFrame);
    w.engine().Frame(FrontDoorWorld::kFrame);
    // Wherever it goes, the focus stays on something the player can see.
    EXPECT_TRUE(selector.focused() && selector.focused()->activeInHierarchy());
  };
  // Gives 0 when the focus is on a page button, on the way back or nowhere; nights start at 1, so
  // 0 cannot be mistaken for one.
  auto focusedNight = [&] {
    auto* b = selector.focused() ? selector.focused()->GetComponent<NightButton>() : nullptr;
    return b ? b->nightNumber() : 0;
  };
  EXPECT_EQ(focusedNight(), 437) << "the focus starts on the chosen night";
  // Rows are ten wide: 437 sits in the row 431–440, so three steps reach its end, and the fourth
  // leaves the grid instead of going on to 441.
  for (int i = 0; i < 3; ++i) tap(KeyCode::RightArrow);
  EXPECT_EQ(focusedNight(), 440);
  tap(KeyCode::DPadRight);
  EXPECT_EQ(selector.focused(), w.Id("NightPageNext")) << "past the row's end: the next page button";
  tap(KeyCode::Return);
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 451–500 of 1000");
  EXPECT_EQ(selector.focused(), w.Id("NightPageNext")) << "it stays for another turn";
  tap(KeyCode::DPadLeft);
  // Back from the next button, the focus enters the new page at the end of its first row, 451–460.
  // One step down adds ten, which gives the 470 chosen below.
  EXPECT_EQ(focusedNight(), 460);
  tap(KeyCode::DownArrow);
  tap(KeyCode::Space);  // the pad's A
  EXPECT_EQ(w.TextOf("MaxNightText"), "470");
  EXPECT_EQ(Highlighted(selector), std::vector<int>{470});

  // A page turned by a tap moves the focus onto the new page.
  ASSERT_TRUE(w.Press("NightPagePrevious"));
  // The focus goes to the page's first night, unlike the turn made with Return, where it stayed on
  // the page button.
  EXPECT_EQ(focusedNight(), 401);
  // The previous button takes the focus from the row's start; once it has turned to the first
  // page, where it cannot be pressed, it hands the focus to that page's first night.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(w.Press("NightPagePrevious"));
  // Seven pages back from 401 is 51–100, with the focus on 51 at the start of its row, so one step
  // left reaches the previous button.
  tap(KeyCode::LeftArrow);
  EXPECT_EQ(selector.focused(), w.Id("NightPagePrevious"));
  tap(KeyCode::E);
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 1–50 of 1000");
  EXPECT_EQ(focusedNight(), 1);
  // On the first page neither the previous button nor a row above can take the focus, so both keys
  // leave it on night 1.
  tap(KeyCode::LeftArrow);
  EXPECT_EQ(focusedNight(), 1);
  tap(KeyCode::UpArrow);
  EXPECT_EQ(focusedNight(), 1);
  // Likewise the next button at the last page.
  for (int i = 0; i < 18; ++i) ASSERT_TRUE(w.Press("NightPageNext"));
  // 18 turns from the first page lead to 18 * 50 + 1 = 901, one page short of the end.
  EXPECT_EQ(focusedNight(), 901);
  // Nine steps go from 901 to 910, the end of the row, and the tenth to the next button.
  for (int i = 0; i < 10; ++i) tap(KeyCode::DPadRight);
  ASSERT_EQ(selector.focused(), w.Id("NightPageNext"));
  tap(KeyCode::Return);
  EXPECT_EQ(w.TextOf("NightPageLabel"), "Nights 951–1000 of 1000");
  EXPECT_EQ(focusedNight(), 951);
  // The menu's general focus stays off the selector: each key is answered once, by the selector.
  EXPECT_EQ(w.runtime->ui().navigation().focused(), nullptr);

  // Below the last row lies the way back; up from it, the page again; Return on it leaves.
  for (int i = 0; i < 5; ++i) tap(KeyCode::DownArrow);
  ASSERT_EQ(selector.focused(), w.Id("NightSelectorBack"));
  tap(KeyCode::UpArrow);
  // The way up does not remember the column: the focus had left from 991 and returns at 995.
  EXPECT_EQ(focusedNight(), 995) << "the middle of the last row";
  tap(KeyCode::DPadDown);
  ASSERT_EQ(selector.focused(), w.Id("NightSelectorBack"));
  // Sent by hand because `tap` also checks that the selector's focus is shown, which no longer
  // holds once this key has closed the selector.
  keys.TapKey(KeyCode::Return);
  w.engine().Frame(FrontDoorWorld::kFrame);
  w.engine().Frame(FrontDoorWorld::kFrame);
  EXPECT_FALSE(w.Shown("NightSelector")) << "back to the menu";
  // `keys` is declared after `w` and so is destroyed before it; without this the runtime would
  // still hold a pointer to it during its own teardown.
  w.runtime->input().RemoveSource(&keys);
}

// A damaged save's nights below the first are read as the first, as the night itself reads them:
// the label shows the night that will be played and the selector offers it.
TEST(FrontDoor, NightsBelowTheFirstAreReadAsTheFirst) {
  FrontDoorWorld w;
  w.Prefs({"set", "MaxReachedNight", "-4"});
  w.Prefs({"set", "SavedMaxNight", "-9"});
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  EXPECT_EQ(w.TextOf("MaxNightText"), "1");
  ASSERT_TRUE(w.Press("NightsButton"));
  engine.Frame(FrontDoorWorld::kFrame);
  auto* selector = engine.scene().FindObjectOfType<NightManager>();
  // Read as it stands, -9 would leave no night to offer; taken as 1 it gives one button, and the
  // chosen -4 falls on that same night.
  ASSERT_EQ(selector->spawnedButtons().size(), 1u);
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{1});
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
  // The reset moves the choice from 7 to 1 but keeps the twelve nights reached, so the player can
  // still pick any of them.
  EXPECT_EQ(w.store().GetInt(SaveKeys::SavedMaxNight), 12);
  // Restart builds a new runtime from the data directory, so what the second menu shows comes from
  // the save and not from memory.
  w.store().Flush();
  // The first runtime is destroyed here, and `engine` with it; use `again` from this point on.
  Engine& again = w.Restart("MENU");
  ASSERT_TRUE(w.Press("NightsButton"));
  again.Frame(FrontDoorWorld::kFrame);
  auto* selector = again.scene().FindObjectOfType<NightManager>();
  EXPECT_EQ(selector->spawnedButtons().size(), 12u);
  EXPECT_EQ(Highlighted(*selector), std::vector<int>{1});
}

TEST(FrontDoor, DifficultyButtonWaitsForAFirstNightAndItsHintForTheScreen) {
  // `difficultyShown` is stored under DifficultyUnlocked, which records that the screen has been
  // opened. It does not bring up the button, which depends on PlayedOnce; it just ends the hint.
  struct Case {
    bool playedOnce, difficultyShown;
    bool button, hint;
  };
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true}, Case{true, true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.playedOnce) + std::to_string(c.difficultyShown));
    FrontDoorWorld w;
    if (c.playedOnce) w.Prefs({"set", "PlayedOnce", "1"});
    if (c.difficultyShown) w.Prefs({"set", "DifficultyUnlocked", "1"});
    w.Start("MENU");
    EXPECT_EQ(w.Shown("DifficultyButton"), c.button);
    EXPECT_EQ(w.Shown("DifficultyTutorial"), c.hint);
    if (!c.button) continue;
    ASSERT_TRUE(w.Press("DifficultyButton"));
    EXPECT_TRUE(w.Shown("DifficultyScreen"));
    // Opening the screen is what stores the key, so a later menu is in the state of the third
    // case: the button without its hint.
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
  const Vec3 start = w.Id("IntroCamera")->transform().position();
  const std::string firstLine = w.TextOf("IntroCaption");
  EXPECT_EQ(firstLine, Localize("IntroLine1"));
  // Without this, a caption and a translation that were both empty would pass the comparison
  // above.
  EXPECT_FALSE(firstLine.empty());
  w.Run(intro->duration() / 2);
  EXPECT_GT(glm::distance(w.Id("IntroCamera")->transform().position(), start), 5.f);
  EXPECT_NE(w.TextOf("IntroCaption"), firstLine);
  EXPECT_EQ(engine.activeSceneName(), "Intro");
  // Half the intro has been played, so a limit of one full duration leaves another half as slack.
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MurkelGameplay"; }, intro->duration()));
  EXPECT_TRUE(log->Contains("Intro over"));
}

TEST(FrontDoor, SkippingTheIntroLoadsTheNightAtOnce) {
  FrontDoorWorld w;
  Engine& engine = w.Start("Intro");
  w.Run(1);
  ASSERT_TRUE(w.Press("IntroSkipButton"));
  // 0.1 s is six frames, far less than the intro has left, so the switch can only come from the
  // button.
  ASSERT_TRUE(w.RunUntil([&] { return engine.activeSceneName() == "MurkelGameplay"; }, 0.1));
}

TEST(FrontDoor, LoadingSkipStopsTheIntroOnlyAfterAFirstNight) {
  for (bool playedOnce : {false, true}) {
    SCOPED_TRACE(playedOnce);
    // A bare NightWorld instead of the game's intro scene, so that the animator and the loading
    // screen are touched by LoadingSkip alone.
    NightWorld w;
    if (playedOnce) w.store.SetInt(SaveKeys::PlayedOnce, 1);
    w.scene().BeginBatch();
    GameObject& director = w.Object("Intro");
    auto* animator = director.AddComponent<Animator>();
    GameObject& loading = w.Object("Loading screen");
    // Hidden beforehand, so that finding it shown after the frame is the skip's doing.
    loading.SetActive(false);
    auto* skip = director.AddComponent<LoadingSkip>();
    skip->animator = animator;
    skip->loadingScreen = &loading;
    w.scene().EndBatch();
    ScopedLogCapture log;
    w.Frame();
    EXPECT_EQ(animator->enabled(), !playedOnce);
    EXPECT_EQ(loading.activeSelf(), playedOnce);
  }
}

TEST(FrontDoor, LowMemoryWarningBelowTwoGigabytes) {
  // 2048 and 2047 are the two sides of the limit: exactly two gigabytes gives no warning, one
  // megabyte less does. The log rounds down, so 2047 is reported as 1.
  for (auto [memory, warned] : {std::pair{2048, false}, std::pair{2047, true}, std::pair{1024, true}, std::pair{8192, false}}) {
    SCOPED_TRACE(memory);
    FrontDoorWorld w;
    ScopedLogCapture log;
    Engine& engine = w.Start("MENU");
    engine.systemMemoryMB = memory;  // before the first frame, where the check runs
    engine.Frame(FrontDoorWorld::kFrame);
    EXPECT_EQ(w.Shown("LowMemoryWarning"), warned);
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
  // SetValue stands in for the player's pick. No frame is run before the check, so the level has
  // to change within the call.
  quality->SetValue(0);
  EXPECT_EQ(engine.qualityLevel, 0);

  auto* language = w.Id("LanguageDropdown")->GetComponent<Dropdown>();
  const auto* localizer = engine.Get<Localizer>();
  EXPECT_EQ(language->options, localizer->LanguageNames());
  // The dropdown's value is an index into its options, which follow the localizer's order of
  // languages; index 1, set below, is German.
  EXPECT_EQ(language->options[static_cast<size_t>(language->value())], localizer->CurrentLanguage());
  EXPECT_EQ(w.TextOf("PlayButtonLabel"), "Play");
  language->SetValue(1);
  EXPECT_EQ(localizer->CurrentLanguageCode(), "de");
  EXPECT_EQ(w.TextOf("PlayButtonLabel"), "Spielen") << "shown captions follow at once";
  // The dropdowns and the localizer fetched above die with the first runtime, so they are looked
  // up again. The test calls no Flush: the language has to reach the save through the choice
  // itself or through the shutdown.
  Engine& again = w.Restart("MENU");
  again.Frame(FrontDoorWorld::kFrame);
  EXPECT_EQ(again.Get<Localizer>()->CurrentLanguageCode(), "de") << "the choice is remembered";
  EXPECT_EQ(w.Id("LanguageDropdown")->GetComponent<Dropdown>()->value(), 1);
}

}  // namespace
}  // namespace murkel::test
