// The menus with the keyboard's arrows and Return only, as a gamepad player drives them (the pad's
// d-pad and A arrive as those keys): the title menu, the options screen and back.
#include <gtest/gtest.h>

#include "core/OptionKeys.h"
#include "platform/services/TouchInput.h"
#include "tests/core/FrontDoorWorld.h"

namespace murkel::test {
namespace {

struct KeyPlayer {
  FrontDoorWorld& w;
  ScriptedInputSource keys;
  explicit KeyPlayer(FrontDoorWorld& world) : w(world) { w.runtime->input().AddSource(&keys); }
  ~KeyPlayer() { w.runtime->input().RemoveSource(&keys); }
  // A press and a release a frame later.
  void Tap(KeyCode key) {
    keys.TapKey(key);
    w.engine().Frame(FrontDoorWorld::kFrame);
    w.engine().Frame(FrontDoorWorld::kFrame);
  }
  std::string Focused() {
    const Selectable* s = w.runtime->ui().navigation().focused();
    return s ? s->gameObject().name : "<none>";
  }
  bool FocusIs(const std::string& id) {
    const Selectable* s = w.runtime->ui().navigation().focused();
    return s && &s->gameObject() == w.Id(id);
  }
  // Taps `key` until the focus is on `id`, as a player looking for it would (a few taps at most).
  bool Reach(const std::string& id, KeyCode key) {
    for (int i = 0; i < 8 && !FocusIs(id); ++i) Tap(key);
    return FocusIs(id);
  }
};

TEST(MenuKeys, TheOptionsScreenIsOpenedAndChangedWithTheKeysAlone) {
  FrontDoorWorld w;
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  KeyPlayer player(w);
  UINavigation& nav = w.runtime->ui().navigation();
  EXPECT_FALSE(nav.visible()) << "no key pressed yet";
  player.Tap(KeyCode::DownArrow);
  ASSERT_TRUE(nav.visible());
  EXPECT_TRUE(player.FocusIs("PlayButton")) << "the first key shows the focus on the first button: " << player.Focused();
  ASSERT_TRUE(player.Reach("OptionsButton", KeyCode::DownArrow)) << player.Focused();
  player.Tap(KeyCode::Return);
  ASSERT_TRUE(w.Shown("OptionsScreen"));
  EXPECT_TRUE(player.FocusIs("OptionSensitivitySlider")) << "the screen that opened has the focus: " << player.Focused();

  // Right on the slider is a step of a tenth of its range.
  const float before = w.store().GetFloat(OptionKeys::LookSensitivity, 1);
  Slider& slider = *w.Id("OptionSensitivitySlider")->GetComponent<Slider>();
  player.Tap(KeyCode::RightArrow);
  EXPECT_NEAR(w.store().GetFloat(OptionKeys::LookSensitivity, 1), before + (slider.maxValue - slider.minValue) / 10, 1e-4);
  // Down to the invert toggle, which Return turns on.
  ASSERT_TRUE(player.Reach("OptionInvertButton", KeyCode::DownArrow)) << player.Focused();
  player.Tap(KeyCode::Return);
  EXPECT_EQ(w.TextOf("OptionInvertButtonLabel"), "On");
  ASSERT_TRUE(player.Reach("OptionsBack", KeyCode::DownArrow)) << player.Focused();
  player.Tap(KeyCode::Return);
  EXPECT_FALSE(w.Shown("OptionsScreen"));
  EXPECT_TRUE(player.FocusIs("PlayButton")) << "back on the title menu: " << player.Focused();
}

}  // namespace
}  // namespace murkel::test
