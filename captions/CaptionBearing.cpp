#include "captions/CaptionBearing.h"

#include <cmath>

#include "platform/services/Localizer.h"

namespace murkel {

CaptionBearing BearingOf(const Vec3& sound, const Vec3& viewPosition, const Quat& viewRotation) {
  CaptionBearing b;
  const Vec3 rel = glm::inverse(viewRotation) * (sound - viewPosition);
  b.distance = glm::length(rel);
  // Straight above or below (or at the ears) has no side of its own: it counts as ahead.
  if (rel.x * rel.x + rel.z * rel.z > 1e-8f) b.bearing = std::atan2(rel.x, rel.z) * math::kRad2Deg;
  if (b.bearing <= -180.f) b.bearing = 180.f;
  const float off = std::abs(b.bearing);
  if (off <= 45.f)
    b.side = CaptionBearing::Side::Ahead;
  else if (off >= 135.f)
    b.side = CaptionBearing::Side::Behind;
  else
    b.side = b.bearing > 0 ? CaptionBearing::Side::Right : CaptionBearing::Side::Left;
  b.screenAngle = 90.f - b.bearing;
  return b;
}

std::string_view SideWord(CaptionBearing::Side side) {
  switch (side) {
    case CaptionBearing::Side::Ahead: return "ahead";
    case CaptionBearing::Side::Right: return "right";
    case CaptionBearing::Side::Behind: return "behind";
    case CaptionBearing::Side::Left: return "left";
  }
  return "ahead";
}

std::string_view SideTerm(CaptionBearing::Side side) {
  switch (side) {
    case CaptionBearing::Side::Ahead: return Term("Caption_Ahead");
    case CaptionBearing::Side::Right: return Term("Caption_Right");
    case CaptionBearing::Side::Behind: return Term("Caption_Behind");
    case CaptionBearing::Side::Left: return Term("Caption_Left");
  }
  return Term("Caption_Ahead");
}

}  // namespace murkel
