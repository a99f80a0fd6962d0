// The enemy's face: the ramps of the chest and the mouth and their timing, the eye movements
// after each mouth cycle and their targets, and settings that must not stall the frame loop.
#include <gtest/gtest.h>

#include "enemy/EnemyAnimationOnly.h"
#include "enemy/FaceAnimation.h"
#include "tests/core/NightWorld.h"

namespace murkel::test {
namespace {

SkinnedMeshRenderer& Body(NightWorld& w) {
  auto* body = w.Object("Body").AddComponent<SkinnedMeshRenderer>();
  std::string error;
  body->SetMesh(Mesh::LoadFile(ContentPath("meshes/figures/murkel.json"), error));
  EXPECT_GE(body->blendShapeCount(), face::kFirstEyeShape + face::kEyeShapes) << error;
  return *body;
}

float Eye(const SkinnedMeshRenderer& body, int i) { return body.GetBlendShapeWeight(face::kFirstEyeShape + i); }

TEST(EnemyFace, AMouthCycleLastsTwoSixTwoSixThenOneEyeMovementThenTheNext) {
  NightWorld w;
  SkinnedMeshRenderer& body = Body(w);
  auto* model = w.Object("Model").AddComponent<EnemyAnimationOnly>();
  model->murkelSkinnedMesh = &body;
  model->talkTime = 1.3f;
  model->eyeJitterTime = 0.5f;
  // The moments the mouth starts to open (its weight leaves 0) and the eye weights meanwhile.
  std::vector<double> opens;
  float last = 0, highestEye = 0;
  double peakAt = -1;
  while (w.engine->time.time < 10) {
    w.Frame();
    const float mouth = body.GetBlendShapeWeight(face::kMouthShape);
    if (last == 0 && mouth > 0) opens.push_back(w.engine->time.time);
    if (mouth == 100 && peakAt < 0) peakAt = w.engine->time.time;
    last = mouth;
    for (int i = 0; i < face::kEyeShapes; ++i) highestEye = std::max(highestEye, Eye(body, i));
  }
  ASSERT_GE(opens.size(), 3u);
  // 2.626 s of ramp (202 hundredths of 1.3 s), then 0.5 s of eyes; a frame of slack either way.
  for (size_t i = 1; i < opens.size(); ++i) EXPECT_NEAR(opens[i] - opens[i - 1], 2.626 + 0.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(peakAt - (opens[0] - 0.013), 1.3, 1.0 / 60 + 1e-6);  // 100 reached after a full ramp
  EXPECT_GT(highestEye, 0);
  EXPECT_LE(highestEye, 50);  // eye targets never exceed 50
}

TEST(EnemyFace, EyesStandAtTheirTargetsWhenAMovementEnds) {
  NightWorld w;
  SkinnedMeshRenderer& body = Body(w);
  auto* model = w.Object("Model").AddComponent<EnemyAnimationOnly>();
  model->murkelSkinnedMesh = &body;
  model->eyeJitterTime = 0.2f;
  // Eye weights are whole numbers only where a movement ended; many movements, all at most 50.
  int whole = 0;
  for (int f = 0; f < 60 * 10; ++f) {
    w.Frame();
    bool allWhole = true;
    for (int i = 0; i < face::kEyeShapes; ++i) {
      EXPECT_LE(Eye(body, i), 50);
      EXPECT_GE(Eye(body, i), 0);
      allWhole = allWhole && Eye(body, i) == std::floor(Eye(body, i));
    }
    whole += allWhole;
  }
  EXPECT_GT(whole, 20);
}

TEST(EnemyFace, NoEyeJitterTimeStillMovesTheEyesOncePerFrame) {
  for (float jitter : {0.f, -1.f}) {
    SCOPED_TRACE(jitter);
    NightWorld w;
    SkinnedMeshRenderer& body = Body(w);
    auto* model = w.Object("Model").AddComponent<EnemyAnimationOnly>();
    model->murkelSkinnedMesh = &body;
    model->eyeJitterTime = jitter;
    model->talkTime = 0;  // a mouth cycle with no time to ramp over must not stall either
    int changes = 0;
    float before = -1;
    for (int f = 0; f < 120; ++f) {
      w.Frame();
      if (Eye(body, 0) != before) ++changes;
      before = Eye(body, 0);
      EXPECT_LE(Eye(body, 0), 50);
    }
    // Targets come from 0 to 50 (51 values): most frames bring a new one.
    EXPECT_GT(changes, 60);
  }
}

TEST(EnemyFace, TheChestStopsOnlyWhenItsCycleIsBackAtZero) {
  NightWorld w;
  w.Build(false, true);
  SkinnedMeshRenderer& body = Body(w);
  w.enemy->murkelSkinnedMesh = &body;
  w.Frame();
  w.Run(1);  // a quarter into the 4.04 s cycle of the heave (2 s up, 2 s down)
  const float midway = body.GetBlendShapeWeight(face::kChestShape);
  EXPECT_GT(midway, 30);
  EXPECT_LT(midway, 70);
  w.enemy->blendshapeRoutine = false;
  float highest = 0;
  while (w.engine->time.time < 4.0) {
    w.Frame();
    highest = std::max(highest, body.GetBlendShapeWeight(face::kChestShape));
  }
  EXPECT_EQ(highest, 100);  // the cycle ran on
  w.Run(0.2);
  EXPECT_EQ(body.GetBlendShapeWeight(face::kChestShape), 0);
  w.Run(5);
  EXPECT_EQ(body.GetBlendShapeWeight(face::kChestShape), 0);
  EXPECT_EQ(body.GetBlendShapeWeight(face::kChestTeethShape), 0);  // its 7.07 s cycle ended too
  // The enemy's mouth stays shut while it does not talk.
  EXPECT_EQ(body.GetBlendShapeWeight(face::kMouthShape), 0);
}

TEST(EnemyFace, ATalkThatEndsMidCycleFinishesTheCycleAndTheEyeMovement) {
  NightWorld w;
  w.Build(false, true);
  SkinnedMeshRenderer& body = Body(w);
  w.enemy->murkelSkinnedMesh = &body;
  w.enemy->isTalking = true;
  w.Frame();
  w.Run(1);
  w.enemy->isTalking = false;
  float highest = 0;
  while (w.engine->time.time < 2.6) {
    w.Frame();
    highest = std::max(highest, body.GetBlendShapeWeight(face::kMouthShape));
  }
  EXPECT_EQ(highest, 100);
  w.Run(1);
  EXPECT_EQ(body.GetBlendShapeWeight(face::kMouthShape), 0);
  const float eyes = Eye(body, 0) + Eye(body, 1) + Eye(body, 2) + Eye(body, 3);
  w.Run(2);  // no further eye movement once the talk is over
  EXPECT_EQ(Eye(body, 0) + Eye(body, 1) + Eye(body, 2) + Eye(body, 3), eyes);
}

}  // namespace
}  // namespace murkel::test
