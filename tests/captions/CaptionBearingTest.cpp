// Which side of the view a sound is on, and where its arrow points.
#include <gtest/gtest.h>

#include "captions/CaptionBearing.h"

namespace murkel {
namespace {

using Side = CaptionBearing::Side;

// Places sounds around a view and checks the side, bearing, arrow angle and distance that
// BearingOf returns, then the word for each side. View builds the rotation by pitching first and
// then yawing about the up axis, so a positive pitch looks down and a yaw of 90 faces +X. The
// cases vary both the sound and the view, since a bearing is relative to where the view stands and
// faces.
Quat View(float yaw, float pitch = 0) {
  return glm::angleAxis(yaw * math::kDeg2Rad, math::kUp) * glm::angleAxis(pitch * math::kDeg2Rad, Vec3(1, 0, 0));
}

TEST(CaptionBearing, SideOfTheViewFromEveryDirection) {
  struct Case {
    const char* what;
    Vec3 sound;
    Vec3 view;
    float yaw, pitch;
    Side side;
    float bearing, screenAngle, distance;
  };
  // The screen angle is 90 - bearing without wrapping, so -135 gives 225. The edges belong to
  // front and back: exactly 45 is ahead, -135 is behind. Distance includes height: 1.7 down and 6
  // ahead give 6.2362.
  const Case cases[] = {
      {"straight ahead", {0, 0, 5}, {0, 0, 0}, 0, 0, Side::Ahead, 0, 90, 5},
      {"to the right", {5, 0, 0}, {0, 0, 0}, 0, 0, Side::Right, 90, 0, 5},
      {"to the left", {-5, 0, 0}, {0, 0, 0}, 0, 0, Side::Left, -90, 180, 5},
      {"behind", {0, 0, -5}, {0, 0, 0}, 0, 0, Side::Behind, 180, -90, 5},
      {"45 degrees right is still ahead", {3, 0, 3}, {0, 0, 0}, 0, 0, Side::Ahead, 45, 45, 4.2426f},
      {"just past 45 degrees is right", {3, 0, 2.9f}, {0, 0, 0}, 0, 0, Side::Right, 45.971f, 44.029f, 4.1725f},
      {"135 degrees left is behind", {-3, 0, -3}, {0, 0, 0}, 0, 0, Side::Behind, -135, 225, 4.2426f},
      {"turned right, what was behind is on the right", {0, 0, -5}, {0, 0, 0}, 90, 0, Side::Right, 90, 0, 5},
      {"turned round, what was behind is ahead", {0, 0, -5}, {0, 0, 0}, 180, 0, Side::Ahead, 0, 90, 5},
      {"the view's own place counts", {10, 1.7f, 6}, {10, 1.7f, 10}, 0, 0, Side::Behind, 180, -90, 4},
      {"looking down at the floor, ahead stays ahead", {0, 0, 6}, {0, 1.7f, 0}, 0, 60, Side::Ahead, 0, 90, 6.2362f},
      {"straight overhead counts as ahead", {0, 9, 0}, {0, 0, 0}, 0, 0, Side::Ahead, 0, 90, 9},
  };
  for (const Case& c : cases) {
    const CaptionBearing b = BearingOf(c.sound, c.view, View(c.yaw, c.pitch));
    EXPECT_EQ(b.side, c.side) << c.what;
    EXPECT_NEAR(b.bearing, c.bearing, 0.01f) << c.what;
    EXPECT_NEAR(b.screenAngle, c.screenAngle, 0.01f) << c.what;
    EXPECT_NEAR(b.distance, c.distance, 1e-3f) << c.what;
  }
  EXPECT_EQ(SideWord(Side::Ahead), "ahead");
  EXPECT_EQ(SideWord(Side::Right), "right");
  EXPECT_EQ(SideWord(Side::Behind), "behind");
  EXPECT_EQ(SideWord(Side::Left), "left");
}

}  // namespace
}  // namespace murkel
