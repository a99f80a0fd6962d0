#include "bot/BotPath.h"

#include <cmath>

namespace murkel {

float GroundDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

void BotPath::Clear() {
  corners_.clear();
  next_ = 0;
  complete_ = false;
}

bool BotPath::Plan(const NavMesh& mesh, const Vec3& from, const Vec3& to) {
  Clear();
  goal_ = to;
  if (!mesh.isBuilt()) return false;
  NavMeshHit start, end;
  if (!mesh.SamplePosition(from, 2.5f, start) || !mesh.SamplePosition(to, 3.f, end)) return false;
  NavPath path;
  if (!mesh.CalculatePath(start.position, end.position, path) || path.corners.empty()) return false;
  corners_ = std::move(path.corners);
  // Partial paths end where the mesh stops short of the goal.
  complete_ = path.status == NavPathStatus::Complete && GroundDistance(corners_.back(), end.position) < 0.5f;
  next_ = corners_.size() > 1 ? 1 : 0;
  return true;
}

Vec3 BotPath::Next(const Vec3& position, float reach) {
  while (next_ + 1 < corners_.size() && GroundDistance(position, corners_[next_]) < reach) ++next_;
  return corners_.empty() ? position : corners_[next_];
}

float BotPath::Remaining(const Vec3& position) const {
  if (corners_.empty()) return 0;
  float sum = GroundDistance(position, corners_[next_]);
  for (size_t i = next_ + 1; i < corners_.size(); ++i) sum += GroundDistance(corners_[i - 1], corners_[i]);
  return sum;
}

}  // namespace murkel
