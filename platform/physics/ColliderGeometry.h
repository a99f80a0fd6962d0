#pragma once
// Surface helpers shared by the colliders and the character controller.
#include <vector>

#include "platform/core/Transform.h"

namespace murkel {
// A closed capsule surface around world point `c`, its axis along `rotation`'s up, with cap centres
// `halfSegment` above and below (a sphere when 0), appended with outward winding. All in world units.
void AppendCapsule(const Vec3& c, const Quat& rotation, float r, float halfSegment, std::vector<Vec3>& vertices,
                   std::vector<int>& indices);
}  // namespace murkel
