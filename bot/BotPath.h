#pragma once
// The way the bot walks: a path on the navigation mesh from where the player stands to a goal,
// followed corner by corner. A path that ends short of its goal (a locked door, a closed-off
// room) says so, so that the bot can choose another goal.
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace murkel {

class BotPath {
 public:
  // Plans from `from` to `to`; false when either end is off the mesh or no path exists.
  bool Plan(const NavMesh& mesh, const Vec3& from, const Vec3& to);
  void Clear();
  // The path reaches its goal (not just the nearest point the mesh allows).
  bool complete() const { return complete_; }
  bool empty() const { return corners_.empty(); }
  const Vec3& goal() const { return goal_; }
  // The point to walk towards from `position`: the first corner not yet reached (within `reach`
  // metres on the ground plane); the last corner once every other is behind.
  Vec3 Next(const Vec3& position, float reach = 0.35f);
  // The ground distance from `position` to the path's end along the remaining corners.
  float Remaining(const Vec3& position) const;
  const std::vector<Vec3>& corners() const { return corners_; }

 private:
  std::vector<Vec3> corners_;
  size_t next_ = 0;
  Vec3 goal_{0};
  bool complete_ = false;
};

// The distance between two points on the ground plane.
float GroundDistance(const Vec3& a, const Vec3& b);

}  // namespace murkel
