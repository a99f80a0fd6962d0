// Seeing the enemy: anger rises with the time it is in sight, and the scare sting plays on sight
// of an enemy that may enter the house, at most once every 6 s.
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "enemy/MurkelAI.h"
#include "platform/physics/LineOfSightSensor.h"

namespace murkel::test {
namespace {

struct PerceptionWorld {
  PlayerWorld w;
  MurkelAI* enemy = nullptr;
  GameObject* enemyObject = nullptr;
  AudioSource* sting = nullptr;

  explicit PerceptionWorld(float anger, bool paused) {
    w.Floor();
    w.scene().BeginBatch();
    enemyObject = &w.scene().CreateObject("Murkel");
    enemyObject->transform().SetPosition(Vec3(0, 0, 8));
    enemy = enemyObject->AddComponent<MurkelAI>();
    GameObject& body = w.scene().CreateObject("Body", &enemyObject->transform());
    body.layer = 9;
    body.transform().SetLocalPosition(Vec3(0, 1, 0));
    auto* capsule = body.AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    w.scene().EndBatch();
    w.Player(Vec3(0), [&](FirstPersonController& p) {
      GameObject& eyes = w.scene().CreateObject("Eyes", &w.camera->transform());
      auto* sensor = eyes.AddComponent<LineOfSightSensor>();
      sensor->detectionLayers = 1 << 9;
      sensor->blockingLayers = 1 << 11;
      p.playerEyes = sensor;
      GameObject& s = w.scene().CreateObject("Sting", &p.transform());
      sting = s.AddComponent<AudioSource>();
      sting->playOnAwake = false;
      p.jumpscareAS = sting;
      p.jumpScareSound = Asset<AudioClip>(ToneClip("sting"));
    });
    w.Frame();  // the enemy's first frame: its anger controller has run once
    if (paused) enemy->PauseEnemy();
    enemy->anger = anger;
    enemy->canEnterHouse = !paused && anger > 30;
  }
};

TEST(PlayerPerception, TheStingPlaysEverySixSecondsWhileTheEnemyMayEnter) {
  PerceptionWorld s(40, false);
  FirstPersonController& p = *s.w.player;
  ASSERT_TRUE(s.enemy->canEnterHouse);
  const float before = s.enemy->anger;
  std::vector<double> stings;
  bool saw = p.sawEnemy;
  const double start = s.w.engine.time.time;
  for (int i = 0; i < 13 * 60; ++i) {
    s.w.Frame();
    if (p.sawEnemy && !saw) stings.push_back(s.w.engine.time.time - start);
    saw = p.sawEnemy;
  }
  ASSERT_EQ(stings.size(), 3u);
  EXPECT_NEAR(stings[1] - stings[0], 6, 0.05);
  EXPECT_NEAR(stings[2] - stings[0], 12, 0.05);
  EXPECT_TRUE(s.enemy->beingSeen);
  EXPECT_NEAR(stings[0], 0, 0.02);
  // Seen for 13 s; the enemy's own next increment is due only at 15 s.
  EXPECT_NEAR(s.enemy->anger - before, 13, 0.05f);
}

TEST(PlayerPerception, AngerRisesWithoutAStingWhenTheEnemyMayNotEnter) {
  PerceptionWorld s(10, true);
  ASSERT_FALSE(s.enemy->canEnterHouse);
  const float before = s.enemy->anger;
  s.w.Run(3);
  EXPECT_NEAR(s.enemy->anger - before, 3, 0.05f);
  EXPECT_FALSE(s.w.player->sawEnemy);
  EXPECT_FALSE(s.sting->isPlaying());
}

TEST(PlayerPerception, AWallOrLookingAwayHidesTheEnemy) {
  PerceptionWorld s(10, true);
  s.w.Frame();
  ASSERT_TRUE(s.enemy->beingSeen);
  s.w.keys.AddLook(90, 0);  // turn right, away from it
  s.w.Frames(2);
  EXPECT_FALSE(s.enemy->beingSeen);
  s.w.keys.AddLook(-90, 0);
  s.w.Frames(2);
  ASSERT_TRUE(s.enemy->beingSeen);
  s.w.Box("wall", Vec3(0, 1.5f, 4), Vec3(6, 3, 0.2f), 11);
  const float before = s.enemy->anger;
  s.w.Frames(2);
  EXPECT_FALSE(s.enemy->beingSeen);
  s.w.Run(1);
  EXPECT_FLOAT_EQ(s.enemy->anger, before);
}

}  // namespace
}  // namespace murkel::test
