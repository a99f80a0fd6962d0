// The gameplay scene as the game runs it: the house, the night controller, the enemy and the
// night's screens, with every platform system, night after night, headless.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameRuntime.h"
#include "app/NightBench.h"
#include "core/CoreModule.h"
#include "core/DifficultySystem.h"
#include "core/GameManagerNew.h"
#include "core/SaveKeys.h"
#include "enemy/EnemyModule.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Log.h"
#include "platform/services/PrefsCommand.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace murkel::test {
namespace {

// Plays the real scenes through GameRuntime on a temporary data directory and checks the outcome
// in the log, the scene's objects and the saved keys. A test writes its starting keys with Prefs
// first; Start then loads the gameplay scene and Run steps it at 1/60 s. GameManagerNew::instance
// and MurkelAI::instance belong to the loaded scene, so they are read again after a restart. Tests
// that check a key with PrefsGet reset the runtime first, since the command opens the same
// directory by itself.
class NightScene : public ::testing::Test {
 protected:
  // Runs before every test, so both registrations are repeated many times in one process and have
  // to allow that.
  void SetUp() override {
    RegisterNightComponents();
    RegisterEnemyComponents();
  }
  void TearDown() override {
    runtime_.reset();
  }
  // Writes a key the way the prefs command does, before the game starts.
  void Prefs(std::vector<std::string> args) {
    args.push_back("--data-dir");
    args.push_back(dir_);
    std::ostringstream out, err;
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with its
    // next line.
    ASSERT_EQ(RunPrefsCommand(args, out, err), 0) << err.str();
  }
  std::string PrefsGet(const std::string& key) {
    std::ostringstream out, err;
    RunPrefsCommand({"get", key, "--data-dir", dir_}, out, err);
    std::string s = out.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  Engine& Start() {
    RuntimeOptions options;
    options.dataDir = dir_;
    // The new runtime is built before the assignment destroys the old one, so a test that starts
    // twice has to reset runtime_ in between.
    runtime_ = std::make_unique<GameRuntime>(options);
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // reference.
    EXPECT_TRUE(runtime_->Start(error)) << error;
    EXPECT_TRUE(runtime_->LoadFirstScene("MurkelGameplay", error)) << error;
    return runtime_->engine();
  }
  void Run(Engine& engine, double seconds) {
    // Rounds to the nearest whole frame: 0.1 s gives 6.5 before the cast and so 6 frames, and a
    // product just under a whole number loses none. Frames are counted instead of game time, so
    // Run also ends while the time scale is 0.
    const int64_t frames = static_cast<int64_t>(seconds * 60 + 0.5);
    for (int64_t i = 0; i < frames; ++i) engine.Frame(1.0 / 60.0);
  }

  // The order matters: dir_ is initialised from tempDir_, and members are destroyed in reverse, so
  // the runtime would go before the directory does.
  TempDir tempDir_{"murkel-night-scene"};
  std::string dir_ = tempDir_.path();
  std::unique_ptr<GameRuntime> runtime_;
};

TEST_F(NightScene, FreshSavePlaysTwoNightsAndStoresTheThird) {
  Prefs({"set", "Tutorial", "1"});  // the first night's lesson would hold the clock
  ScopedLogCapture log;
  Engine& engine = Start();
  engine.Frame(1.0 / 60.0);
  ASSERT_GE(log->entries.size(), 2u);
  EXPECT_TRUE(log->Contains("Night will last: 140"));
  EXPECT_TRUE(log->Contains("PlayedOnce set Gamemanager"));
  // Both lines must carry frame 1, which shows that the night starts with the first step and not
  // some frames later.
  for (auto& e : log->entries) {
    if (e.text == "Night will last: 140" || e.text == "PlayedOnce set Gamemanager") {
      EXPECT_EQ(e.frame, 1) << e.text;
    }
  }
  ASSERT_NE(GameManagerNew::instance, nullptr);
  ASSERT_NE(MurkelAI::instance, nullptr);
  // The scene's labels are wired.
  Text* hour = GameManagerNew::instance->hourText.Get();
  ASSERT_NE(hour, nullptr);
  EXPECT_EQ(hour->text, "0 AM");
  EXPECT_EQ(GameManagerNew::instance->currentNightText.Get()->text, "Night 1");
  EXPECT_FALSE(MurkelAI::instance->observePoints.empty());
  EXPECT_FALSE(MurkelAI::instance->originalStalkPoints().empty());

  // The player closes the reward screen as soon as it opens at each night's end.
  GameObject* rewardScreen = engine.scene().FindById("RewardScreen");
  GameObject* continueButton = engine.scene().FindById("RewardContinueButton");
  ASSERT_TRUE(rewardScreen && continueButton);
  // Holds back a second press while the closing screen is still active during its fade. A press
  // that is not accepted leaves it false and is tried again on the next frame; it is cleared once
  // the screen is gone, ready for the next night's end.
  bool pressed = false;
  // 290 s in frames. Night 2 starts near 140.25 s, which leaves it almost 150 s to end and send
  // the event for night 3.
  for (int i = 0; i < 290 * 60; ++i) {
    engine.Frame(1.0 / 60.0);
    if (rewardScreen->activeSelf() && !pressed) pressed = runtime_->ui().PressButton(*continueButton);
    if (!rewardScreen->activeSelf()) pressed = false;
  }
  // Night 1: one anger step of 1 every 15 s, then night 2 from 140 s, once the reward screen has
  // faded out (0.25 s).
  std::vector<double> night1Steps;
  double night2At = -1;
  // Relies on the log being in time order: night2At stays -1 until the event is met, so only steps
  // of 1 logged before it count for night 1. If the event never came, the -1 would fail the check
  // below.
  for (auto& e : log->entries) {
    if (e.text == "event sent :reached_night_2") night2At = e.gameTime;
    if (e.text == "Anger to Get is: 1" && night2At < 0) night1Steps.push_back(e.gameTime);
  }
  EXPECT_NEAR(night2At, 140.25, 0.05);
  // Nine steps of 15 s take 135 s and fit into the 140 s night; a tenth would need 150 s.
  ASSERT_GE(night1Steps.size(), 9u);
  for (size_t i = 1; i < night1Steps.size(); ++i) EXPECT_NEAR(night1Steps[i] - night1Steps[i - 1], 15, 0.05);
  EXPECT_TRUE(log->Contains("Anger to Get is: 2"));  // night 2's steps
  EXPECT_TRUE(log->Contains("event sent :reached_night_3"));
  // The game has to be down before the prefs command reads the key from the directory.
  runtime_->Shutdown();
  runtime_.reset();
  EXPECT_EQ(PrefsGet("MaxReachedNight"), "3");
}

// The length is logged when the night starts, so one frame is enough. 210 s is one and a half
// times the normal 140 s.
TEST_F(NightScene, HardNightsLastLonger) {
  Prefs({"set", "Difficulty", "hard", "--text"});
  ScopedLogCapture log;
  Engine& engine = Start();
  engine.Frame(1.0 / 60.0);
  EXPECT_TRUE(log->Contains("Night will last: 210"));
}

TEST_F(NightScene, GhostNightsHaveNoAngerAndNoEnd) {
  Prefs({"set", "Difficulty", "ghost", "--text"});
  ScopedLogCapture log;
  Engine& engine = Start();
  // Far beyond the 112 s that the log announces, so a night that could end would have done so by
  // now.
  Run(engine, 300);
  EXPECT_TRUE(log->Contains("Night will last: 112"));
  EXPECT_FALSE(log->Contains("Anger to Get is:"));
  EXPECT_FALSE(log->Contains("event sent :reached_night_2"));
  EXPECT_EQ(MurkelAI::instance, nullptr);  // the enemy never woke
  ASSERT_NE(GameManagerNew::instance, nullptr);
  EXPECT_EQ(GameManagerNew::instance->currentNight, 1);
  EXPECT_EQ(GameManagerNew::instance->elapsedNightTime, 0);
}

TEST_F(NightScene, PauseMenuButtonsDriveTheNight) {
  Engine& engine = Start();
  engine.Frame(1.0 / 60.0);
  GameManagerNew* night = GameManagerNew::instance;
  ASSERT_NE(night, nullptr);
  GameObject* pause = engine.scene().FindById("PauseButton");
  GameObject* resume = engine.scene().FindById("ResumeButton");
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(resume, nullptr);
  // Press acts at once, so no frame is run before the checks. Resume has to work the same way,
  // with the time scale at 0.
  ASSERT_TRUE(pause->GetComponent<Button>()->Press());
  EXPECT_EQ(engine.time.timeScale, 0);
  EXPECT_TRUE(night->optionPanel.Get()->activeSelf());
  ASSERT_TRUE(resume->GetComponent<Button>()->Press());
  EXPECT_EQ(engine.time.timeScale, 1);
  EXPECT_FALSE(night->optionPanel.Get()->activeSelf());
}

TEST_F(NightScene, PauseMenuSpeaksThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* resume;
  };
  for (const Case& c : {Case{"en", "Resume"}, Case{"de", "Weiter"}}) {
    SCOPED_TRACE(c.language);
    TempDir dir("murkel-night-language");
    // Points the fixture at a directory of this round, so that Start reads the language written
    // here and nothing from the round before.
    dir_ = dir.path();
    std::filesystem::create_directories(dir_);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(std::filesystem::path(dir_) / "language") << c.language << "\n";
    Engine& engine = Start();
    engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(engine.scene().FindById("PauseButton")->GetComponent<Button>()->Press());
    EXPECT_EQ(engine.scene().FindById("ResumeButtonLabel")->GetComponent<Text>()->text, c.resume);
    // The runtime has to go before dir does at the end of the round, as its data lies in there.
    runtime_.reset();
  }
}

TEST_F(NightScene, RestartReadsTheNightBackFromTheSave) {
  Engine& engine = Start();
  engine.Frame(1.0 / 60.0);
  GameManagerNew* first = GameManagerNew::instance;
  ASSERT_NE(first, nullptr);
  // Ending night 1 stores night 2, which the restart must read back. The pause that follows sets
  // the time scale to 0, so the check after RestartLevel proves that the restart sets it back to
  // 1.
  first->EndNight();
  first->PauseGame();
  first->RestartLevel();
  EXPECT_EQ(engine.time.timeScale, 1);
  engine.Frame(1.0 / 60.0);  // the scene is replaced at the end of this frame
  engine.Frame(1.0 / 60.0);
  // Fetched anew, because first points into the scene that was just replaced.
  ASSERT_NE(GameManagerNew::instance, nullptr);
  EXPECT_EQ(GameManagerNew::instance->currentNight, 2);
  EXPECT_TRUE(GameManagerNew::instance->isNightActive);
  EXPECT_EQ(GameManagerNew::instance->currentNightText.Get()->text, "Night 2");
  ASSERT_NE(MurkelAI::instance, nullptr);
  EXPECT_EQ(MurkelAI::instance->currentState(), MurkelAI::AIState::Observing);
}

TEST_F(NightScene, MenuDifficultyScreenStoresTheChoice) {
  Prefs({"set", "MadnessUnlocked", "1"});
  Prefs({"set", "PlayedOnce", "1"});  // the menu offers the difficulty screen after a first night
  RuntimeOptions options;
  options.dataDir = dir_;
  // Built by hand, since Start would load the gameplay scene instead of the menu.
  runtime_ = std::make_unique<GameRuntime>(options);
  std::string error;
  ASSERT_TRUE(runtime_->Start(error)) << error;
  ASSERT_TRUE(runtime_->LoadFirstScene("Menu", error)) << error;
  Engine& engine = runtime_->engine();
  engine.Frame(1.0 / 60.0);
  EXPECT_EQ(runtime_->settings().GetInt(SaveKeys::DifficultyUnlocked), 0) << "not opened yet";
  ASSERT_TRUE(runtime_->ui().PressButton(*engine.scene().FindById("DifficultyButton")));
  engine.Frame(1.0 / 60.0);
  auto* screen = engine.scene().FindObjectOfType<DifficultySystem>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(runtime_->settings().GetInt(SaveKeys::DifficultyUnlocked), 1);
  // No difficulty has been stored yet, so the screen falls back to normal.
  EXPECT_EQ(screen->selectedDifficultyButton(), &screen->normalButton);
  EXPECT_TRUE(screen->normalButton.description.Get()->activeSelf());
  EXPECT_TRUE(screen->madnessButton.button.Get()->interactable);
  // Only madness was unlocked above, so this button refuses the press and the selection stays as
  // it was.
  EXPECT_FALSE(screen->impossibleButton.button.Get()->Press());
  ASSERT_TRUE(screen->madnessButton.button.Get()->Press());
  EXPECT_FALSE(screen->normalButton.description.Get()->activeSelf());
  EXPECT_TRUE(screen->madnessButton.description.Get()->activeSelf());
  runtime_.reset();
  EXPECT_EQ(PrefsGet("Difficulty"), "madness");
}

TEST_F(NightScene, BenchPlaysOneNormalNight) {
  Engine& engine = Start();
  std::ostringstream out;
  EXPECT_EQ(RunNightBench(engine, out), 0) << out.str();
  EXPECT_NE(out.str().find("frame median"), std::string::npos);
  EXPECT_NE(out.str().find("times faster than real time"), std::string::npos);
  EXPECT_EQ(GameManagerNew::instance->currentNight, 2);
  // Shows the measured speed in the test output; no limit is set on it, as it depends on the
  // machine.
  std::printf("%s", out.str().c_str());
}

TEST_F(NightScene, DeathScreenRestartPlaysTheStoredNightAgain) {
  Prefs({"set", "MaxReachedNight", "12"});
  ScopedLogCapture log;
  Engine& engine = Start();
  Run(engine, 8);
  ASSERT_NE(GameManagerNew::instance, nullptr);
  GameManagerNew::instance->PlayerDeath();
  Run(engine, 1.6);
  GameObject* panel = engine.scene().FindById("DeathPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(engine.time.timeScale, 0);
  // No advertising manager in the game yet: revive changes nothing, restart still works.
  ASSERT_TRUE(engine.scene().FindById("DeathReviveButton")->GetComponent<Button>()->Press());
  Run(engine, 0.5);
  EXPECT_TRUE(panel->activeInHierarchy());
  ASSERT_TRUE(engine.scene().FindById("DeathRestartButton")->GetComponent<Button>()->Press());
  Run(engine, 0.1);
  EXPECT_EQ(engine.time.timeScale, 1);
  ASSERT_NE(GameManagerNew::instance, nullptr);
  EXPECT_EQ(GameManagerNew::instance->currentNight, 12);
  // Sent once by the first start and once by the restart, which shows that dying neither skips nor
  // advances the night.
  EXPECT_EQ(log->Count("event sent :reached_night_12"), 2);
  // Looked up again, because panel belongs to the scene before the restart.
  EXPECT_FALSE(engine.scene().FindById("DeathPanel")->activeSelf());
  EXPECT_EQ(engine.Get<SettingsStore>()->GetInt(SaveKeys::Night, 0), 12);
}

TEST_F(NightScene, DeathScreenMenuButtonShowsAfterFiveRealSecondsAndLoadsTheMenu) {
  Engine& engine = Start();
  Run(engine, 8);
  GameManagerNew::instance->PlayerDeath();
  Run(engine, 1.6);
  GameObject* button = engine.scene().FindById("DeathMenuButton");
  ASSERT_NE(button, nullptr);
  // 4.8 s and then 0.3 s lie on either side of the five seconds. The death screen stops game time,
  // so the wait has to count unscaled time, which Run still advances because it counts frames.
  Run(engine, 4.8);
  EXPECT_FALSE(button->activeInHierarchy());
  Run(engine, 0.3);
  ASSERT_TRUE(button->activeInHierarchy());
  ASSERT_TRUE(button->GetComponent<Button>()->Press());
  Run(engine, 0.1);
  EXPECT_EQ(engine.activeSceneName(), "Menu");
  EXPECT_EQ(engine.time.timeScale, 1);
}

}  // namespace
}  // namespace murkel::test
