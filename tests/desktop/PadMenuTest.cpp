// The pause menu with the gamepad alone, in the game's window: the d-pad walks while the night
// runs (and so do the arrows), Start pauses, the d-pad reaches Resume and A presses it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/GlWindow.h"
#include "app/desktop/WindowLoop.h"
#include "platform/core/GameObject.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/UISystem.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

// Drives the gameplay scene through a real window loop with synthetic SDL events, then checks the
// cursor lock, the focus and the time scale. SetUp opens the window before it starts the session
// and builds the loop last, since the loop is made from both; TearDown goes in reverse. Pad and
// Key give the press and the release a frame each, so a check after them sees the finished press.
class PadMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GlAvailable(why)) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " << why;
    ASSERT_TRUE(InitVideo(false, why)) << why;
    ASSERT_TRUE(window.Open("Murkel", 640, 360, 0, why)) << why;
    session = std::make_unique<DesktopSession>();
    SessionOptions o;
    o.scene = "MurkelGameplay";
    o.dataDir = folder.path().string();
    o.adsConfig = std::string(MURKEL_CONTENT_DIR) + "/../tests/scripts/ads_no_interstitials.json";
    bool bad = false;
    ASSERT_TRUE(session->Start(o, why, bad)) << why;
    ASSERT_TRUE(session->InitRenderer(why)) << why;
    loop = std::make_unique<WindowLoop>(window, *session, overlay);
  }
  // GoogleTest runs this after a skipped or failed SetUp too, so loop and session may still be
  // null here; reset() accepts that.
  void TearDown() override {
    loop.reset();
    session.reset();
    window.Close();
    SDL_Quit();
  }
  // The ASSERT returns from this helper only: after a failed Step no more frames run here, but the
  // test body goes on.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(loop->Step(1.0 / 60.0));
  }
  // A pad button pressed and released, and the frames for the game to see it.
  void Pad(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(button);
    SDL_PushEvent(&e);
    Frames(1);
    // The same event is sent again with a new type, so the release names the button that was
    // pressed.
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
    Frames(1);
  }
  void Key(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Only the scancode is filled in; the key symbol stays zero.
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    Frames(1);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Frames(1);
  }
  GameObject* Id(const char* id) { return FindObjectById(session->engine().scene(), id); }
  // False for a missing object as well as for an inactive one.
  bool Shown(const char* id) {
    GameObject* o = Id(id);
    return o && o->activeInHierarchy();
  }
  const Selectable* Focused() { return session->ui()->navigation().focused(); }

  TempFolder folder;
  GlWindow window;
  DevOverlay overlay;
  std::unique_ptr<DesktopSession> session;
  std::unique_ptr<WindowLoop> loop;
};

TEST_F(PadMenuTest, StartPausesAndTheDPadAndAResume) {
  Frames(30);
  ASSERT_EQ(session->input()->cursorLockState(), CursorLockMode::Locked) << "the night holds the cursor for looking";
  // Walking: the d-pad and the arrows are the player's; no focus appears on the game's own buttons.
  for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A}) Pad(b);
  for (auto k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RETURN}) Key(k);
  EXPECT_FALSE(session->ui()->navigation().visible());
  EXPECT_EQ(Focused(), nullptr);
  // Still at full speed, so none of the six presses paused the game.
  EXPECT_EQ(session->engine().time.timeScale, 1.f);

  Pad(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(Shown("OptionPanel")) << "Start opens the pause menu";
  // The game's time stands still from here, yet the menu must go on answering the pad.
  ASSERT_EQ(session->engine().time.timeScale, 0.f);
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(Focused(), nullptr) << "the first push shows the focus";
  EXPECT_EQ(&Focused()->gameObject(), Id("ResumeButton")) << "on the first button: " << Focused()->gameObject().name;
  // Away and back, then A.
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(&Focused()->gameObject(), Id("ResumeButton"));
  EXPECT_TRUE(Shown("OptionPanel")) << "moving the focus presses nothing";
  Pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
  // An ASSERT, because A presses whatever holds the focus.
  ASSERT_EQ(&Focused()->gameObject(), Id("ResumeButton"));
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(Shown("OptionPanel")) << "A pressed Resume";
  EXPECT_EQ(session->engine().time.timeScale, 1.f);
  Frames(2);
  EXPECT_FALSE(session->ui()->navigation().visible()) << "the focus goes with the menu";
}

}  // namespace
}  // namespace murkel::testing
