#pragma once
// Where a sound is for the player: a side of the view (ahead, right, behind, left), the angle an
// arrow on the screen points at it, and how far away it is. The view's up and down do not count:
// a sound upstairs straight ahead is ahead.
#include <string_view>

#include "platform/core/Math.h"

namespace murkel {

struct CaptionBearing {
  enum class Side { Ahead, Right, Behind, Left };
  Side side = Side::Ahead;
  // Degrees clockwise from straight ahead, in (-180, 180]: 90 is to the right.
  float bearing = 0;
  // Where an arrow points on the screen: degrees counter-clockwise from the right, so that
  // ahead points up and behind points down.
  float screenAngle = 90;
  float distance = 0;  // metres
};

// The bearing of a sound at `sound` from a view at `viewPosition` facing `viewRotation` (+Z
// forward, +X right). Ahead and behind take the quarter of the circle around them, bounds included.
CaptionBearing BearingOf(const Vec3& sound, const Vec3& viewPosition, const Quat& viewRotation);

// "ahead", "right", "behind", "left": the log's word for a side.
std::string_view SideWord(CaptionBearing::Side side);
// The term key of a side's word on screen.
std::string_view SideTerm(CaptionBearing::Side side);

}  // namespace murkel
