// The bot's hands: movement axes for a wanted direction, look axes for a wanted view.
#include <gtest/gtest.h>

#include "bot/BotSteering.h"

using namespace murkel;
using namespace murkel::bot_steering;

namespace {

// Checks the functions that turn a wanted walk or view into input axes. Each table case gives a
// body or a view and a target, and compares the returned axes with values worked out by hand.
// Headings are in degrees, 0 along +Z and 90 along +X, and a positive pitch looks down.
TEST(BotSteering, MovementAxesWalkTheWantedWayWhateverTheBodyFaces) {
  struct Case {
    const char* name;
    Vec3 forward, right, direction;
    Vec2 axes;  // horizontal, vertical
  };
  const Vec3 north(0, 0, 1), east(1, 0, 0), south(0, 0, -1), west(-1, 0, 0);
  for (const Case& c : {
           Case{"ahead", north, east, Vec3(0, 0, 5), Vec2(0, 1)},
           Case{"behind", north, east, Vec3(0, 0, -2), Vec2(0, -1)},
           Case{"to the right", north, east, Vec3(3, 0, 0), Vec2(1, 0)},
           Case{"facing east, going north is to the left", east, south, Vec3(0, 0, 1), Vec2(-1, 0)},
           Case{"diagonal: both axes at full", north, east, Vec3(1, 0, 1), Vec2(1, 1)},
           Case{"steep: the larger axis at full, the other in proportion", west, north, Vec3(-2, 0, 1), Vec2(0.5f, 1)},
           Case{"height is ignored", north, east, Vec3(0, 4, 1), Vec2(0, 1)},
           Case{"no direction: stand", north, east, Vec3(0, 3, 0), Vec2(0, 0)},
       }) {
    SCOPED_TRACE(c.name);
    // The horizontal part of the direction is measured along right and forward, then scaled until
    // the larger axis is 1: facing west with north at the right, (-2, 0, 1) measures 1 and 2,
    // which gives (0.5, 1).
    const Vec2 a = MoveAxes(c.forward, c.right, c.direction);
    EXPECT_NEAR(a.x, c.axes.x, 1e-3f);
    EXPECT_NEAR(a.y, c.axes.y, 1e-3f);
  }
}

TEST(BotSteering, LookAxesTurnTheShortWayAndNoFasterThanAllowed) {
  struct Case {
    const char* name;
    float yaw, pitch, targetYaw, targetPitch, maxDegrees;
    Vec2 axes;
  };
  for (const Case& c : {
           Case{"right, in one frame", 0, 0, 10, 0, 30, Vec2(5, 0)},
           Case{"across the back: 170 to -170 is 20 to the right", 170, 0, -170, 0, 30, Vec2(10, 0)},
           Case{"across the back the other way", -175, 0, 175, 0, 30, Vec2(-5, 0)},
           Case{"capped", 0, 0, 90, 0, 6, Vec2(3, 0)},
           Case{"looking down is a negative Mouse Y", 0, 0, 0, 20, 30, Vec2(0, -10)},
           Case{"looking up from below", 0, 30, 0, 10, 30, Vec2(0, 10)},
       }) {
    SCOPED_TRACE(c.name);
    // At 2 degrees of turn per unit of axis, 10 degrees of yaw need an axis of 5; a limit of 6
    // degrees cuts a turn of 90 to 6, so the axis is 3.
    const Vec2 a = LookAxes(c.yaw, c.pitch, c.targetYaw, c.targetPitch, 2.f, c.maxDegrees);
    EXPECT_NEAR(a.x, c.axes.x, 1e-3f);
    EXPECT_NEAR(a.y, c.axes.y, 1e-3f);
  }
  EXPECT_EQ(LookAxes(0, 0, 90, 0, 0.f, 10), Vec2(0)) << "a controller that does not turn gets no input";
}

TEST(BotSteering, HeadingsAndPitchesFollowTheLayout) {
  EXPECT_NEAR(HeadingOf(Vec3(0, 0, 1)), 0, 1e-3f);
  EXPECT_NEAR(HeadingOf(Vec3(1, 0, 0)), 90, 1e-3f);
  // Straight back is both 180 and -180, so the sign is left open.
  EXPECT_NEAR(std::abs(HeadingOf(Vec3(0, 0, -1))), 180, 1e-3f);
  EXPECT_NEAR(HeadingOf(Vec3(-1, 7, 0)), -90, 1e-3f);
  EXPECT_NEAR(PitchTo(Vec3(0, 1.6f, 0), Vec3(0, 0.6f, 1)), 45, 1e-3f) << "a device below the eyes: looking down";
  EXPECT_NEAR(PitchTo(Vec3(0, 1.6f, 0), Vec3(0, 1.6f, 3)), 0, 1e-3f);
  // Whole turns are added or taken off: 540 - 360 = 180 and -190 + 360 = 170.
  EXPECT_NEAR(WrapDegrees(540), 180, 1e-3f);
  EXPECT_NEAR(WrapDegrees(-190), 170, 1e-3f);
}

}  // namespace
