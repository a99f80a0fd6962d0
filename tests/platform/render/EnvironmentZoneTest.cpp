// Which look the camera gets where zones overlap, and how the look eases from one to the next.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/EnvironmentZone.h"
#include "platform/render/RenderWorld.h"

namespace murkel {
namespace {

struct ZoneFixture : ::testing::Test {
  Engine engine;
  RenderWorld world{engine};
  Camera* camera = nullptr;

  void SetUp() override {
    GameObject& go = engine.scene().CreateObject("Main Camera");
    go.tag = "MainCamera";
    camera = go.AddComponent<Camera>();
  }
  EnvironmentZone* Zone(const char* name, const Vec3& at, const Vec3& size, int priority, float exposure) {
    GameObject& go = engine.scene().CreateObject(name);
    go.transform().SetPosition(at);
    auto* z = go.AddComponent<EnvironmentZone>();
    z->size = size;
    z->priority = priority;
    z->exposure = exposure;
    return z;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
  }
};

TEST_F(ZoneFixture, TheZoneForAPointIsTheHighestPriorityThenTheSmallest) {
  // A yard round a house; a room inside the house at the same priority; a small high-priority
  // patch that overlaps the room's edge; a zone switched off.
  Zone("yard", {0, 0, 0}, {100, 10, 100}, 0, 1);
  Zone("house", {0, 1, 0}, {20, 3, 20}, 1, 2);
  Zone("room", {5, 1, 5}, {4, 3, 4}, 1, 3);
  Zone("patch", {7, 1, 7}, {2, 3, 2}, 5, 4);
  Zone("off", {-5, 1, -5}, {4, 3, 4}, 9, 5)->gameObject().SetActive(false);
  struct Case {
    Vec3 point;
    const char* zone;  // null: none holds the point
  } cases[] = {
      {{30, 0, 30}, "yard"},       {{0, 1, 0}, "house"},     {{5, 1, 5}, "room"},
      {{7.5f, 1, 7.5f}, "patch"},  {{-5, 1, -5}, "house"},   {{0, 4.9f, 0}, "yard"},
      {{10, 1, 0}, "house"},       {{10.01f, 1, 0}, "yard"}, {{0, 6, 0}, nullptr},
      {{200, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.point.x) + ", " + std::to_string(c.point.y) + ", " + std::to_string(c.point.z);
    const EnvironmentZone* z = EnvironmentZone::Pick(world.environmentZones(), c.point);
    if (!c.zone) {
      EXPECT_EQ(z, nullptr) << at;
      EXPECT_FLOAT_EQ(world.EnvironmentAt(c.point).exposure, world.defaultEnvironment.exposure);
      continue;
    }
    ASSERT_NE(z, nullptr) << c.zone;
    EXPECT_EQ(z->gameObject().name, c.zone) << at;
  }
}

TEST_F(ZoneFixture, TheLookEasesAsTheCameraWalksOnAndSnapsAcrossATransfer) {
  Zone("inside", {0, 1, 0}, {10, 3, 10}, 1, 1);
  EnvironmentZone* outside = Zone("outside", {9, 1, 0}, {8, 3, 10}, 2, 3);
  outside->fogDensity = 0.3f;
  outside->sky = false;
  camera->transform().SetPosition({0, 1, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(world.environment().exposure, 1) << "the first frame takes the look at once";

  // Through the door: part of the way after a few frames, all of it after a few seconds.
  camera->transform().SetPosition({6, 1, 0});
  Frames(6);
  const RenderEnvironment& e = world.environment();
  EXPECT_GT(e.exposure, 1.05f);
  EXPECT_LT(e.exposure, 2.5f);
  EXPECT_GT(e.fogDensity, RenderEnvironment{}.fogDensity * 0.99f);
  EXPECT_LT(e.sky, 1);
  EXPECT_GT(e.sky, 0);
  Frames(600);
  EXPECT_TRUE(RenderEnvironment::Near(world.environment(), outside->look(), 1e-4f));

  // A transfer moves the camera far in one frame: the new place's look at once.
  Zone("cave", {200, 1, 0}, {10, 3, 10}, 1, 5);
  camera->transform().SetPosition({200, 1, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(world.environment().exposure, 5);
}

TEST_F(ZoneFixture, AZoneThatMakesNoSenseIsNamedInTheLog) {
  GameObject& go = engine.scene().CreateObject("Cellar look");
  go.SetActive(false);
  auto* z = go.AddComponent<EnvironmentZone>();
  z->size = {4, 0, 4};
  z->exposure = 0;
  z->fogDensity = -1;
  ScopedLogCapture cap;
  go.SetActive(true);
  EXPECT_TRUE(cap->Contains("EnvironmentZone on Cellar look: size has a side of 0 or less"));
  EXPECT_TRUE(cap->Contains("EnvironmentZone on Cellar look: exposure is 0 or less"));
  EXPECT_TRUE(cap->Contains("EnvironmentZone on Cellar look: fogDensity is below 0"));
  EXPECT_EQ(EnvironmentZone::Pick(world.environmentZones(), go.transform().position()), nullptr);
}

TEST(EnvironmentBlend, EasesAlikeAtAnyFrameRate) {
  RenderEnvironment from, to;
  to.exposure = 3;
  to.tint = {1, 0.5f, 0.5f, 1};
  to.fog = false;
  auto run = [&](int steps) {
    EnvironmentBlend b;
    b.Snap(from);
    for (int i = 0; i < steps; ++i) b.Update(to, Vec3(0), 1.f / static_cast<float>(steps));
    return b.current();
  };
  const RenderEnvironment at30 = run(30), at120 = run(120);
  EXPECT_NEAR(at30.exposure, at120.exposure, 0.01f);
  // One second at an ease of 0.8 s: 1 - e^(-1.25) of the way.
  EXPECT_NEAR(at120.exposure, 1 + 2 * (1 - std::exp(-1.25f)), 0.01f);
  EXPECT_NEAR(at120.tint.g, 1 - 0.5f * (1 - std::exp(-1.25f)), 0.01f);
  // Fog that goes away thins out instead of vanishing at once.
  EXPECT_TRUE(at120.fog);
  EXPECT_LT(at120.fogDensity, from.fogDensity);
  EXPECT_GT(at120.fogDensity, 0);
}

}  // namespace
}  // namespace murkel
