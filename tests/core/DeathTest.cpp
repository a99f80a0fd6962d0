// Death, revive and restart on the night controller: the jump scare and the death screen over a
// frozen game, the menu button in real time, the revive through a rewarded advertisement, deaths
// while a night closes, and the kill volume that only the player sets off.
#include <gtest/gtest.h>

#include <functional>

#include "core/KillTrigger.h"
#include "core/RewardedAds.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

using State = MurkelAI::AIState;

struct DeathWorld : NightWorld {
  explicit DeathWorld(int night = 1) {
    store.SetInt(SaveKeys::MaxReachedNight, night);
    Build(true, true);
    mainCamera = Object("Player camera").AddComponent<Camera>();
    jumpscareCamera = &Object("Jump-scare camera");
    jumpscareCamera->AddComponent<Camera>();
    jumpscareCamera->SetActive(false);
    deathPanel = &Object("Death panel");
    deathPanel->SetActive(false);
    menuButton = &Object("Menu button");
    menuButton->SetActive(false);
    manager->mainCamera = &mainCamera->gameObject();
    manager->jumpscareCamera = jumpscareCamera;
    manager->deathPanel = deathPanel;
    manager->buttonReturnMenuDelay = menuButton;
    killVolume->SetActive(false);
  }
  // Frames of real time, for when the game is frozen.
  void RealSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
  }
  // Dies and lets the jump scare run out: the death screen is up, the game frozen.
  void DieAndWait() {
    manager->PlayerDeath();
    RealSeconds(1.55);
  }

  Camera* mainCamera = nullptr;
  GameObject *jumpscareCamera = nullptr, *deathPanel = nullptr, *menuButton = nullptr;
};

// An advertising manager that keeps the reward callback until the test says the ad was watched.
class FakeAds : public RewardedAds {
 public:
  FakeAds() { Instance = this; }
  ~FakeAds() override { Instance = nullptr; }
  void OnShow_Reward(std::function<void()> onRewarded) override {
    ++requests;
    pending = std::move(onRewarded);
  }
  int requests = 0;
  std::function<void()> pending;
};

TEST(PlayerDeath, DuringAChaseTheHuntEndsThenTheJumpScareThenAFrozenDeathScreen) {
  ScopedLogCapture log;
  DeathWorld w;
  w.Run(7);  // the night panel hid and reset the enemy
  w.enemy->anger = 90;
  w.enemy->TransitionToState(State::Hunting);
  w.Run(3.5);
  ASSERT_TRUE(w.killVolume->activeSelf());  // chasing

  w.manager->PlayerDeath();
  EXPECT_TRUE(log->Contains("Calling Player Death"));
  EXPECT_FALSE(w.killVolume->activeSelf());  // at once, by the pause
  EXPECT_TRUE(w.jumpscareCamera->activeSelf());
  EXPECT_FALSE(w.mainCamera->enabled());
  EXPECT_TRUE(w.enemy->aiPaused);
  w.Run(0.21);
  // The hunt noticed within 0.2 s, before the death screen's reset.
  EXPECT_EQ(w.enemy->currentState(), State::Stalking);
  EXPECT_EQ(w.enemy->anger, 50);
  EXPECT_FALSE(w.deathPanel->activeSelf());
  const float clockDuringScare = w.manager->elapsedNightTime;
  w.Run(1.25);
  EXPECT_GT(w.manager->elapsedNightTime, clockDuringScare);  // the game ran on during the scare
  EXPECT_FALSE(w.deathPanel->activeSelf());
  w.RealSeconds(0.1);  // the game freezes with the screen: counted in frames, not game time
  EXPECT_TRUE(w.deathPanel->activeSelf());
  EXPECT_FALSE(w.jumpscareCamera->activeSelf());
  EXPECT_TRUE(w.mainCamera->enabled());
  EXPECT_EQ(w.enemy->currentState(), State::Observing);
  EXPECT_EQ(w.enemy->anger, 10);
  EXPECT_FALSE(w.enemy->aiPaused);
  EXPECT_EQ(w.engine->time.timeScale, 0);

  const float clock = w.manager->elapsedNightTime;
  const float anger = w.enemy->anger;
  w.RealSeconds(4.9);
  EXPECT_FALSE(w.menuButton->activeSelf());
  w.RealSeconds(0.15);
  EXPECT_TRUE(w.menuButton->activeSelf());  // 5 s of real time after the screen opened
  EXPECT_EQ(w.manager->elapsedNightTime, clock);  // frozen
  EXPECT_EQ(w.enemy->anger, anger);
}

TEST(PlayerDeath, ReviveAfterTheRewardAddsTwentyToTheNightsStartingAnger) {
  for (auto [night, anger] : {std::pair{1, 30.f}, {11, 40.f}, {31, 50.f}}) {
    SCOPED_TRACE(night);
    FakeAds ads;
    DeathWorld w(night);
    w.Run(7);
    w.player->transform().SetPosition(Vec3(3, 0, 7));  // where the player stood when they died
    w.DieAndWait();
    const float clock = w.manager->elapsedNightTime;
    w.manager->RevivePlayer();
    ASSERT_EQ(ads.requests, 1);
    w.RealSeconds(5.2);  // the advertisement plays; nothing changes until its reward
    EXPECT_TRUE(w.deathPanel->activeSelf());
    EXPECT_TRUE(w.menuButton->activeSelf());
    EXPECT_EQ(w.engine->time.timeScale, 0);
    ads.pending();
    EXPECT_EQ(w.engine->time.timeScale, 1);
    w.Run(0.08);
    EXPECT_TRUE(w.deathPanel->activeSelf());
    w.Run(0.04);
    EXPECT_FALSE(w.deathPanel->activeSelf());
    EXPECT_EQ(w.enemy->currentState(), State::Observing);
    EXPECT_EQ(w.enemy->anger, anger);
    EXPECT_EQ(w.player->transform().position(), Vec3(3, 0, 7));
    EXPECT_GT(w.manager->elapsedNightTime, clock);  // the night goes on where it stood
    EXPECT_LT(w.manager->elapsedNightTime, clock + 0.2f);
    EXPECT_TRUE(w.menuButton->activeSelf());  // the revive does not hide it again
  }
}

TEST(PlayerDeath, WithoutAnAdvertisingManagerReviveDoesNothing) {
  DeathWorld w;
  w.Run(7);
  w.DieAndWait();
  w.manager->RevivePlayer();
  w.RealSeconds(1);
  EXPECT_TRUE(w.deathPanel->activeSelf());
  EXPECT_EQ(w.engine->time.timeScale, 0);
}

TEST(PlayerDeath, IsIgnoredWhileANightIsBeingClosed) {
  ScopedLogCapture log;
  DeathWorld w;
  FakeRewards* rewards = w.Object("Rewards").AddComponent<FakeRewards>();
  w.Run(7);
  w.manager->EndNight();  // the reward screen opens: the next night waits for it
  ASSERT_TRUE(w.manager->pauseEndNight);
  w.manager->PlayerDeath();
  EXPECT_TRUE(log->Contains("Calling Player Death"));
  EXPECT_FALSE(w.jumpscareCamera->activeSelf());
  EXPECT_FALSE(w.enemy->aiPaused);
  w.Run(2);
  EXPECT_FALSE(w.deathPanel->activeSelf());
  EXPECT_EQ(w.engine->time.timeScale, 1);
  rewards->OnPopupClosed.Invoke();  // the next night: deaths count again
  w.manager->PlayerDeath();
  EXPECT_TRUE(w.jumpscareCamera->activeSelf());
}

TEST(PlayerDeath, RestartAndMenuUnfreezeTheGameAndLeaveNoRoutineBehind) {
  for (bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "menu" : "restart");
    DeathWorld w;
    w.Run(7);
    w.DieAndWait();
    if (menu)
      w.manager->ReturnToMenu();
    else
      w.manager->RestartLevel();
    EXPECT_EQ(w.engine->time.timeScale, 1);
    EXPECT_EQ(w.manager->runningRoutines(), 0u);  // the menu button's wait is gone too
  }
}

TEST(KillTrigger, OnlyThePlayerTouchingTheVolumeDies) {
  ScopedLogCapture log;
  DeathWorld w;
  PhysicsWorld physics(*w.engine);
  auto* box = w.killVolume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  auto* trigger = w.killVolume->AddComponent<KillTrigger>();
  trigger->gameManager = w.manager;
  trigger->enemyAi = w.enemy;
  w.Run(7);
  const Vec3 away(30, 0, 30);
  w.enemy->transform().SetPosition(away);
  w.player->transform().SetPosition(away + Vec3(0, 0, 8));
  w.player->AddComponent<CharacterController>();
  GameObject& cat = w.Object("Cat walker", "Untagged", away + Vec3(0, 0, -8));
  cat.AddComponent<CharacterController>();
  w.killVolume->SetActive(true);
  w.Run(0.2);
  cat.transform().SetPosition(away);  // something else walks into the volume
  w.Run(0.5);
  EXPECT_FALSE(log->Contains("Calling Player Death"));
  cat.transform().SetPosition(away + Vec3(0, 0, -8));
  w.player->transform().SetPosition(away);
  w.Run(0.2);
  EXPECT_EQ(log->Count("Calling Player Death"), 1);
  EXPECT_TRUE(w.jumpscareCamera->activeSelf());
  EXPECT_FALSE(w.killVolume->activeSelf());  // one touch, one death
}

}  // namespace
}  // namespace murkel::test
