// The eyes: range, cone, layers and walls.
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "platform/physics/LineOfSightSensor.h"

namespace murkel::test {
namespace {

// Each row gets a fresh PlayerWorld, so nothing detected for one row can be counted in the next.
// The count is checked beside IsDetected because it would also show a wall taken for a target.
TEST(Sensor, SeesWhatIsInRangeInTheConeOnItsLayersAndNotBehindWalls) {
  struct Case {
    const char* what;
    Vec3 target;
    int layer;
    bool wall;
    bool seen;
  };
  // From eyes at the origin looking along +z, (3, 0, 8) is about 21 degrees off the axis and (8,
  // 0, 3) about 69. Both are about 8.5 away, inside the range of 12, so only the angle tells them
  // apart.
  const Case cases[] = {
      {"straight ahead", Vec3(0, 0, 8), 9, false, true},
      {"inside the cone", Vec3(3, 0, 8), 9, false, true},
      {"outside the cone", Vec3(8, 0, 3), 9, false, false},
      {"behind the eyes", Vec3(0, 0, -5), 9, false, false},
      {"out of range", Vec3(0, 0, 16), 9, false, false},
      {"another layer", Vec3(0, 0, 8), 0, false, false},
      {"behind a wall", Vec3(0, 0, 8), 9, true, false},
  };
  for (const Case& c : cases) {
    PlayerWorld w;
    GameObject& eyes = w.scene().CreateObject("Eyes");
    auto* sensor = eyes.AddComponent<LineOfSightSensor>();
    sensor->range = 12;
    sensor->viewAngle = 60;
    sensor->detectionLayers = 1 << 9;
    sensor->blockingLayers = 1 << 11;
    GameObject& target = w.Box("Target", c.target, Vec3(0.5f), c.layer);
    target.GetComponent<BoxCollider>()->isTrigger = true;
    if (c.wall) w.Box("Wall", Vec3(0, 0, 4), Vec3(4, 4, 0.2f), 11);
    // The sensor's answers are read after a frame has run with the target and the wall in place.
    w.Frame();
    EXPECT_EQ(sensor->detectedCount(), c.seen ? 1 : 0) << c.what;
    EXPECT_EQ(sensor->IsDetected(target), c.seen) << c.what;
  }
}

TEST(Sensor, ForgetsWhatLeftItsSight) {
  PlayerWorld w;
  auto* sensor = w.scene().CreateObject("Eyes").AddComponent<LineOfSightSensor>();
  sensor->detectionLayers = 1 << 9;
  GameObject& target = w.Box("Target", Vec3(0, 0, 5), Vec3(1), 9);
  w.Frame();
  ASSERT_EQ(sensor->detectedCount(), 1);
  target.transform().SetPosition(Vec3(0, 0, -5));
  w.Frame();
  EXPECT_EQ(sensor->detectedCount(), 0);
  target.transform().SetPosition(Vec3(0, 0, 5));
  w.Frame();
  // The target must be seen again here, or the zero after Destroy would prove nothing.
  ASSERT_EQ(sensor->detectedCount(), 1);
  w.scene().Destroy(target);
  w.Frame();
  EXPECT_EQ(sensor->detectedCount(), 0);
}

}  // namespace
}  // namespace murkel::test
