#pragma once
// The first contact of an upright capsule (or a sphere) moving in a straight line with a box that
// stands upright, turned about the vertical axis only, as every wall, floor and piece of furniture
// of a house does. Exact and cheap: in the box's frame the capsule's centre meets the box grown by
// the capsule's half segment along the vertical and rounded by its radius.
#include "platform/core/Math.h"

namespace murkel {

struct CapsuleBoxContact {
  float fraction = 1;  // of the way from `from` to `to`; 0 when touching at the start
  Vec3 point{0};       // on the box's surface
  Vec3 normal{0};      // out of the box, toward the capsule
};

// Whether a box turned by `rotation` still has its own up axis along the world's.
bool IsUpright(const Quat& rotation);

// The capsule's centre moves from `from` to `to`; its cap centres sit `halfSegment` above and below
// it (0: a sphere). The box stands at `boxCenter`, turned by `boxRotation` (upright), with half
// extents `half`. False when the capsule passes clear of the box.
bool SweepUprightCapsuleAgainstBox(const Vec3& from, const Vec3& to, float radius, float halfSegment,
                                   const Vec3& boxCenter, const Quat& boxRotation, const Vec3& half,
                                   CapsuleBoxContact& out);

}  // namespace murkel
