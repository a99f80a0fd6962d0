#pragma once
// Turns where the bot wants to go and where it wants to look into what a player's hands give: the
// movement axes ("Horizontal", "Vertical") for the body's facing, and the look axes ("Mouse X",
// "Mouse Y") in axis units. Headings are degrees about the vertical, 0 along +z and 90 along +x,
// as the house's layout measures them; a pitch is positive looking down, as the camera's is.
#include "platform/core/Math.h"

namespace murkel {

struct BotControls {
  float horizontal = 0, vertical = 0;  // movement, -1 .. 1
  float lookX = 0, lookY = 0;          // look, axis units of this frame
  bool sprint = false;
};

namespace bot_steering {

// The heading of a direction (its vertical part ignored).
float HeadingOf(const Vec3& direction);
// An angle brought into (-180, 180].
float WrapDegrees(float degrees);
// The pitch that looks from `eye` at `target` (positive down).
float PitchTo(const Vec3& eye, const Vec3& target);
// The movement axes that walk along the world direction `direction` for a body whose forward and
// right vectors are given; full speed on the larger axis.
Vec2 MoveAxes(const Vec3& forward, const Vec3& right, const Vec3& direction);
// The look axes that turn from (yaw, pitch) towards (targetYaw, targetPitch), at most
// `maxDegrees` in this frame, for a controller that turns `degreesPerUnit` per axis unit.
Vec2 LookAxes(float yaw, float pitch, float targetYaw, float targetPitch, float degreesPerUnit, float maxDegrees);

}  // namespace bot_steering
}  // namespace murkel
