// The options screen, from the menu and from the pause menu: every choice is stored under its own
// key and takes effect at once.
#include <gtest/gtest.h>

#include "core/GameManagerNew.h"
#include "core/GameOptions.h"
#include "core/OptionKeys.h"
#include "platform/audio/AudioSystem.h"
#include "player/FirstPersonController.h"
#include "tests/core/FrontDoorWorld.h"

namespace murkel::test {
namespace {

// Drives the options screen through a FrontDoorWorld with button presses and slider values, and
// checks labels, stored settings, engine state and the player's controller against one another.
// Each test starts a scene and runs one frame before looking anything up, then restarts to see
// what the next run picks up. Objects found in a scene have to be looked up again after a restart.
// SliderOf checks neither lookup, so the id must name an object that carries a Slider.
Slider& SliderOf(FrontDoorWorld& w, const std::string& id) { return *w.Id(id)->GetComponent<Slider>(); }

TEST(Options, MenuChoicesAreStoredAndTakeEffectAtOnce) {
  FrontDoorWorld w;
  Engine& engine = w.Start("MENU");
  engine.Frame(FrontDoorWorld::kFrame);
  ASSERT_TRUE(w.Press("OptionsButton"));
  ASSERT_TRUE(w.Shown("OptionsScreen"));
  // A fresh save shows the defaults.
  EXPECT_EQ(w.TextOf("OptionSensitivityValue"), "1.00x");
  EXPECT_EQ(w.TextOf("OptionInvertButtonLabel"), "Off");
  EXPECT_EQ(w.TextOf("OptionCaptionsButtonLabel"), "On");
  EXPECT_EQ(w.TextOf("OptionFrameRateButtonLabel"), "60");
  EXPECT_EQ(w.TextOf("OptionMasterValue"), "100%");
  EXPECT_FALSE(w.Shown("OptionFullScreenRow")) << "no window headless";

  SliderOf(w, "OptionSensitivitySlider").SetValue(9);  // beyond the range: clamped
  EXPECT_FLOAT_EQ(w.store().GetFloat(OptionKeys::LookSensitivity), 4);
  EXPECT_EQ(w.TextOf("OptionSensitivityValue"), "4.00x");
  // The two volumes get different values, so swapped keys or channels would show.
  SliderOf(w, "OptionMasterSlider").SetValue(0.5f);
  SliderOf(w, "OptionEffectsSlider").SetValue(0.25f);
  auto* audio = engine.Get<AudioSystem>();
  EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.25f);
  EXPECT_EQ(w.TextOf("OptionEffectsValue"), "25%");
  // One press steps from the default 60 to 30, and no frame runs before the checks, so the press
  // itself has to apply the choice.
  ASSERT_TRUE(w.Press("OptionFrameRateButton"));
  EXPECT_EQ(engine.targetFrameRate, 30);
  EXPECT_EQ(w.TextOf("OptionFrameRateButtonLabel"), "30");
  ASSERT_TRUE(w.Press("OptionCaptionsButton"));
  EXPECT_FALSE(GameOptions::CaptionsOn(engine));
  ASSERT_TRUE(w.Press("OptionInvertButton"));
  EXPECT_EQ(w.TextOf("OptionInvertButtonLabel"), "On");
  // The flag is set while the screen is open, and the row is checked only after the screen has
  // been closed and opened again.
  engine.hasWindow = true;
  ASSERT_TRUE(w.Press("OptionsBack"));
  EXPECT_FALSE(w.Shown("OptionsScreen"));
  EXPECT_EQ(w.store().pendingChanges(), 0u) << "closing the screen flushes";
  ASSERT_TRUE(w.Press("OptionsButton"));
  EXPECT_TRUE(w.Shown("OptionFullScreenRow"));
  ASSERT_TRUE(w.Press("OptionFullScreenButton"));
  EXPECT_TRUE(engine.fullScreen);

  // The next run starts with them.
  Engine& again = w.Restart("MENU");
  // Both values checked below were chosen before OptionsBack, which left no change pending in the
  // store.
  again.Frame(FrontDoorWorld::kFrame);
  EXPECT_FLOAT_EQ(again.Get<AudioSystem>()->masterVolume(), 0.5f);
  EXPECT_EQ(again.targetFrameRate, 30);
}

TEST(Options, PauseMenuOptionsTurnTheLookAtOnceAndTheNextNightKeepsThem) {
  FrontDoorWorld w;
  w.Prefs({"set", "Tutorial", "1"});
  Engine& engine = w.Start("MurkelGameplay");
  engine.Frame(FrontDoorWorld::kFrame);
  auto* player = w.Id("Player")->GetComponent<FirstPersonController>();
  // Read before any option is touched, so it is the unscaled speed that the later checks multiply.
  // It must be above zero, or every multiple would compare equal.
  const float base = player->lookSpeedX;
  ASSERT_GT(base, 0.f);
  EXPECT_FLOAT_EQ(player->lookSpeedY, base);
  ASSERT_TRUE(w.Press("PauseButton"));
  ASSERT_TRUE(w.Press("PauseOptionsButton"));
  EXPECT_TRUE(w.Shown("OptionsScreen"));
  EXPECT_EQ(engine.time.timeScale, 0) << "the night stays paused behind the options";
  // With a scene speed of 2, the 0.1 is raised to 0.25 and gives 0.5 rather than 0.2.
  SliderOf(w, "OptionSensitivitySlider").SetValue(0.1f);
  EXPECT_FLOAT_EQ(player->lookSpeedX, base * 0.25f) << "a quarter at least";
  SliderOf(w, "OptionSensitivitySlider").SetValue(2);
  EXPECT_FLOAT_EQ(player->lookSpeedX, base * 2);
  ASSERT_TRUE(w.Press("OptionInvertButton"));
  EXPECT_FLOAT_EQ(player->lookSpeedY, -base * 2) << "up and down swapped";
  ASSERT_TRUE(w.Press("OptionsBack"));
  EXPECT_TRUE(w.Shown("OptionPanel")) << "back to the pause menu";

  // Up and down really are swapped: the same mouse movement turns the other way.
  auto pitchAfterLookingUp = [&](FrontDoorWorld& world) {
    ScriptedInputSource hands;
    world.runtime->input().AddSource(&hands);
    GameObject* camera = world.Id("PlayerCamera");
    const float before = camera->transform().localEulerAngles().x;
    for (int i = 0; i < 5; ++i) {
      hands.AddLook(0, 1);
      world.engine().Frame(FrontDoorWorld::kFrame);
    }
    // The source is a local of this lambda, so it must be removed before returning, or the input
    // would be left with a pointer to a dead object.
    world.runtime->input().RemoveSource(&hands);
    // The signed shortest turn keeps its direction across the wrap: from 2 to 358 degrees is -4,
    // not 356.
    return math::DeltaAngle(before, camera->transform().localEulerAngles().x);
  };
  // OptionsBack leads only to the pause menu, so the night is resumed before the look is measured.
  ASSERT_TRUE(w.Press("ResumeButton"));
  const float inverted = pitchAfterLookingUp(w);

  Engine& again = w.Restart("MurkelGameplay");
  again.Frame(FrontDoorWorld::kFrame);
  player = w.Id("Player")->GetComponent<FirstPersonController>();
  EXPECT_FLOAT_EQ(player->lookSpeedX, base * 2) << "the stored options are applied at the start";
  // Writing to the store bypasses the options screen, so ApplyAll has to carry the new value to
  // the controller.
  w.store().SetInt(OptionKeys::InvertLook, 0);
  GameOptions::ApplyAll(again);
  const float upright = pitchAfterLookingUp(w);
  EXPECT_NE(inverted, 0.f);
  // Opposite turns give a negative product whatever their size, so no exact pitch is needed.
  EXPECT_LT(inverted * upright, 0.f) << inverted << " vs " << upright;
}

// The pause menu's own slider and the options screen set one look speed under one key: each
// shows what the other chose, the look direction survives either, and an older save's key for the
// pause slider (degrees, not a multiple) is moved over once.
TEST(Options, PauseSliderAndOptionsScreenShareOneLookSpeed) {
  FrontDoorWorld w;
  w.Prefs({"set", "Tutorial", "1"});
  w.Prefs({"set", "LookSensitivity", "1", "--float"});  // an older save's pause-slider speed
  Engine& engine = w.Start("MurkelGameplay");
  engine.Frame(FrontDoorWorld::kFrame);
  auto* player = w.Id("Player")->GetComponent<FirstPersonController>();
  // Taken from the scene's speed because lookSpeedX already holds the saved choice, 1 instead of
  // 2.
  const float base = player->sceneLookSpeedX();
  ASSERT_FLOAT_EQ(base, 2) << "the scene keeps the controller's own look speed";
  EXPECT_FALSE(w.store().HasKey("LookSensitivity")) << "the older key is moved";
  // The old speed 1 becomes the multiple 1 / 2 = 0.5, and 2 * 0.5 gives the player the same speed
  // as before.
  EXPECT_FLOAT_EQ(w.store().GetFloat(OptionKeys::LookSensitivity), 1 / base);
  EXPECT_FLOAT_EQ(player->lookSpeedX, 1);
  Slider& pause = SliderOf(w, "SensitivitySlider");
  // 4 * 2 = 8; a range built on the applied speed of 1 would end at 4.
  EXPECT_FLOAT_EQ(pause.maxValue, 4 * base) << "the range is the scene's, not the stored choice's";

  ASSERT_TRUE(w.Press("PauseButton"));
  ASSERT_TRUE(w.Press("PauseOptionsButton"));
  EXPECT_EQ(w.TextOf("OptionSensitivityValue"), "0.50x");
  ASSERT_TRUE(w.Press("OptionInvertButton"));
  SliderOf(w, "OptionSensitivitySlider").SetValue(3);
  EXPECT_FLOAT_EQ(pause.value(), 3 * base) << "the pause slider follows the options screen";
  ASSERT_TRUE(w.Press("OptionsBack"));

  // This slider holds a speed, not a multiple: 2 / 2 = 1 is stored as 0.5.
  pause.SetValue(base / 2);
  EXPECT_FLOAT_EQ(w.store().GetFloat(OptionKeys::LookSensitivity), 0.5f);
  EXPECT_FLOAT_EQ(player->lookSpeedX, base / 2);
  EXPECT_FLOAT_EQ(player->lookSpeedY, -player->sceneLookSpeedY() / 2) << "still inverted";

  Engine& again = w.Restart("MurkelGameplay");
  again.Frame(FrontDoorWorld::kFrame);
  player = w.Id("Player")->GetComponent<FirstPersonController>();
  EXPECT_FLOAT_EQ(player->lookSpeedX, base / 2);
  EXPECT_FLOAT_EQ(SliderOf(w, "SensitivitySlider").value(), base / 2);
  EXPECT_LT(player->lookSpeedY, 0.f);
}

}  // namespace
}  // namespace murkel::test
