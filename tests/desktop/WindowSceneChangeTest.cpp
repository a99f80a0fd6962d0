// The game in its window, as a player drives it: Esc, then Restart or Menu on the pause menu, over
// and over. The window draws every frame, so a frame that ends in a scene load is drawn at once
// from what the UI and the render world hold after the load; nothing may still point into the old
// scene (the sanitizer build reports any read of what the load freed).
// The same window also plays the pause menu with the pad alone, and Esc under an advertisement.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/GlWindow.h"
#include "app/desktop/WindowLoop.h"
#include "platform/core/GameObject.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

constexpr int kW = 640, kH = 360;

class WindowSceneChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GlAvailable(why)) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " << why;
    ASSERT_TRUE(InitVideo(false, why)) << why;
    ASSERT_TRUE(window.Open("Murkel", kW, kH, 0, why)) << why;
    session = std::make_unique<DesktopSession>();
    SessionOptions o;
    o.scene = "MurkelGameplay";
    o.dataDir = folder.path().string();
    o.adsConfig = std::string(MURKEL_CONTENT_DIR) + "/../tests/scripts/" + AdsSettings();
    bool bad = false;
    ASSERT_TRUE(session->Start(o, why, bad)) << why;
    ASSERT_TRUE(session->InitRenderer(why)) << why;
    loop = std::make_unique<WindowLoop>(window, *session, overlay);
  }
  // No interstitial covers the pause menu when a restarted night starts.
  virtual std::string AdsSettings() const { return "ads_no_interstitials.json"; }
  void TearDown() override {
    loop.reset();
    session.reset();
    window.Close();
    SDL_Quit();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(loop->Step(1.0 / 60.0));
  }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
  }
  void Escape() { Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }
  // A left click in the middle of the object's rectangle.
  void Click(const char* id) {
    GameObject* go = FindObjectById(session->engine().scene(), id);
    ASSERT_NE(go, nullptr) << id << " in " << session->engine().activeSceneName();
    ASSERT_TRUE(go->activeInHierarchy()) << id;
    ClickAt(RectTransform::Of(*go).screenRect().center());
  }
  // A left click at a UI point (pixels from the bottom-left), sent in window pixels (top-left).
  void ClickAt(Vec2 c) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<int>(c.x);
    e.button.y = kH - static_cast<int>(c.y);
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
  }
  // An interstitial advertisement may open at a night start, over everything (it lives on across
  // scene loads): watched to the end of its countdown and closed, as a player does.
  GameObject* AdShown() {
    for (Canvas* c : session->engine().scene().FindObjectsOfType<Canvas>())
      if (c->gameObject().name == "AdScreen") return &c->gameObject();
    return nullptr;
  }
  void DismissAd() {
    auto shown = [&] { return AdShown(); };
    for (int f = 0; f < 300 && shown(); ++f) {
      // The mouse still looks around under it, so the key that closes a watched one.
      for (Button* b : session->engine().scene().FindObjectsOfType<Button>())
        if (b->gameObject().name == "AdCloseButton" && b->IsInteractable()) Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
      ASSERT_TRUE(loop->Step(0.1));
    }
    ASSERT_EQ(shown(), nullptr) << "the advertisement closes once watched";
  }
  // Esc, then the pause menu's button `id`: the press loads a scene at the end of that frame,
  // which the window then draws.
  void PauseAndPress(const char* id) {
    ASSERT_EQ(session->engine().activeSceneName(), "MurkelGameplay");
    ASSERT_NO_FATAL_FAILURE(DismissAd());
    Escape();
    Frames(1);
    GameObject* panel = FindObjectById(session->engine().scene(), "OptionPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy()) << "Esc opens the pause menu";
    ASSERT_EQ(session->engine().time.timeScale, 0.f);
    const int loads = session->engine().scenesLoaded();
    Click(id);
    Frames(1);
    ASSERT_EQ(session->engine().scenesLoaded(), loads + 1) << id << " loads a scene in the frame it is pressed";
    Frames(2);
  }

  TempFolder folder;
  GlWindow window;
  DevOverlay overlay;
  std::unique_ptr<DesktopSession> session;
  std::unique_ptr<WindowLoop> loop;
};

TEST_F(WindowSceneChangeTest, PauseThenRestartOrMenuTenTimesEach) {
  Frames(30);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("restart " + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(PauseAndPress("RestartButton"));
    EXPECT_EQ(session->engine().activeSceneName(), "MurkelGameplay");
    EXPECT_EQ(session->engine().time.timeScale, 1.f) << "the restarted night runs";
    ASSERT_NO_FATAL_FAILURE(Frames(20));
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("menu " + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(PauseAndPress("MenuButton"));
    ASSERT_EQ(session->engine().activeSceneName(), "Menu");
    ASSERT_NO_FATAL_FAILURE(Frames(5));
    ASSERT_NO_FATAL_FAILURE(DismissAd());
    // The menu greets a returning player with a pop-up at some openings: closed as a player would.
    for (const char* popup : {"FirstPopup", "SecondPopup"}) {
      GameObject* shown = FindObjectById(session->engine().scene(), popup);
      if (!shown || !shown->activeInHierarchy()) continue;
      ASSERT_NO_FATAL_FAILURE(Click((std::string(popup) + "Close").c_str()));
      ASSERT_NO_FATAL_FAILURE(Frames(2));
    }
    // The quality list, opened and picked from with the mouse as in the menu.
    GameObject* quality = FindObjectById(session->engine().scene(), "QualityDropdown");
    ASSERT_NE(quality, nullptr);
    auto* dropdown = quality->GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click("QualityDropdown"));
    ASSERT_NO_FATAL_FAILURE(Frames(2));
    ASSERT_EQ(session->ui()->openDropdown(), dropdown);
    const int row = i % static_cast<int>(dropdown->options.size());
    ASSERT_NO_FATAL_FAILURE(ClickAt(DropdownList::For(*dropdown).Row(static_cast<size_t>(row)).center()));
    ASSERT_NO_FATAL_FAILURE(Frames(2));
    EXPECT_EQ(dropdown->value(), row);
    EXPECT_EQ(session->ui()->openDropdown(), nullptr);
    if (i % 2 == 0) {
      // Play: the intro (skipped when it is still showing), then the night.
      ASSERT_NO_FATAL_FAILURE(Click("PlayButton"));
      ASSERT_NO_FATAL_FAILURE(Frames(1));
      ASSERT_NE(session->engine().activeSceneName(), "Menu");
      if (session->engine().activeSceneName() == "Intro") {
        ASSERT_NO_FATAL_FAILURE(Click("IntroSkipButton"));
      }
    } else {
      // A background load, which also replaces the scene at the end of a frame.
      session->engine().LoadSceneAsync("MurkelGameplay");
    }
    for (int f = 0; f < 600 && session->engine().activeSceneName() != "MurkelGameplay"; ++f)
      ASSERT_NO_FATAL_FAILURE(Frames(1));
    ASSERT_EQ(session->engine().activeSceneName(), "MurkelGameplay");
    ASSERT_NO_FATAL_FAILURE(Frames(20));
  }
}

// Every night start may bring an interstitial, as the players' game has them.
class WindowAdvertisementTest : public WindowSceneChangeTest {
 protected:
  std::string AdsSettings() const override { return "ads_watched.json"; }
};

// Esc (or the pad's Start) while an advertisement covers the game belongs to the advertisement:
// the night behind it is not paused, and no pause menu waits under it. Once it is closed, Esc
// pauses as ever.
TEST_F(WindowAdvertisementTest, EscapeUnderAnAdvertisementLeavesTheNightUnpaused) {
  ASSERT_NO_FATAL_FAILURE(Frames(60));  // the first interstitial loads during the first night
  ASSERT_NO_FATAL_FAILURE(PauseAndPress("RestartButton"));
  for (int f = 0; f < 120 && !AdShown(); ++f) ASSERT_NO_FATAL_FAILURE(Frames(1));
  ASSERT_NE(AdShown(), nullptr) << "the restarted night's interstitial";
  GameObject* panel = FindObjectById(session->engine().scene(), "OptionPanel");
  ASSERT_NE(panel, nullptr);
  Escape();
  ASSERT_NO_FATAL_FAILURE(Frames(1));
  EXPECT_NE(AdShown(), nullptr) << "an interstitial is closed only after its countdown";
  EXPECT_FALSE(panel->activeInHierarchy()) << "no pause menu under the advertisement";
  EXPECT_EQ(session->engine().time.timeScale, 1.f);
  ASSERT_NO_FATAL_FAILURE(DismissAd());
  Escape();
  ASSERT_NO_FATAL_FAILURE(Frames(1));
  EXPECT_TRUE(panel->activeInHierarchy()) << "Esc pauses once the advertisement is gone";
}

// The pause menu with the gamepad alone: the d-pad walks while the night runs (and so do the
// arrows), Start pauses, the d-pad reaches Resume and A presses it.
class PadMenuTest : public WindowSceneChangeTest {
 protected:
  // An SDL event pressed and released, with a frame after each for the game to see it.
  void Tap(SDL_Event e, Uint32 down, Uint32 up) {
    e.type = down;
    SDL_PushEvent(&e);
    Frames(1);
    e.type = up;
    SDL_PushEvent(&e);
    Frames(1);
  }
  void Pad(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.cbutton.button = static_cast<Uint8>(button);
    Tap(e, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP);
  }
  void TapKey(SDL_Scancode code) {
    SDL_Event e{};
    e.key.keysym.scancode = code;
    Tap(e, SDL_KEYDOWN, SDL_KEYUP);
  }
  GameObject* Id(const char* id) { return FindObjectById(session->engine().scene(), id); }
  bool Shown(const char* id) {
    GameObject* o = Id(id);
    return o && o->activeInHierarchy();
  }
  const Selectable* Focused() { return session->ui()->navigation().focused(); }
};

TEST_F(PadMenuTest, StartPausesAndTheDPadAndAResume) {
  Frames(30);
  ASSERT_EQ(session->input()->cursorLockState(), CursorLockMode::Locked) << "the night holds the cursor for looking";
  // Walking: the d-pad and the arrows are the player's; no focus appears on the game's own buttons.
  for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A}) Pad(b);
  for (auto k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RETURN}) TapKey(k);
  EXPECT_FALSE(session->ui()->navigation().visible());
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_EQ(session->engine().time.timeScale, 1.f);

  Pad(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(Shown("OptionPanel")) << "Start opens the pause menu";
  ASSERT_EQ(session->engine().time.timeScale, 0.f);
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(Focused(), nullptr) << "the first push shows the focus";
  EXPECT_EQ(&Focused()->gameObject(), Id("ResumeButton")) << "on the first button: " << Focused()->gameObject().name;
  // Away and back, then A.
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(&Focused()->gameObject(), Id("ResumeButton"));
  EXPECT_TRUE(Shown("OptionPanel")) << "moving the focus presses nothing";
  Pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_EQ(&Focused()->gameObject(), Id("ResumeButton"));
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(Shown("OptionPanel")) << "A pressed Resume";
  EXPECT_EQ(session->engine().time.timeScale, 1.f);
  Frames(2);
  EXPECT_FALSE(session->ui()->navigation().visible()) << "the focus goes with the menu";
}

}  // namespace
}  // namespace murkel::testing
