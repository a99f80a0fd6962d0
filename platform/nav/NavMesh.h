#pragma once
// The navigation mesh of the running scene: baked in tiles from static geometry, carved at run time
// by box obstacles, and queried for paths and nearest points. Game code reaches it through
// `engine.Get<NavMesh>()`.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshSettings.h"

namespace murkel {

struct NavMeshHit {
  Vec3 position{0};
  float distance = std::numeric_limits<float>::infinity();
  bool hit = false;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
  std::vector<Vec3> corners;  // from the start to the end, both on the mesh
  NavPathStatus status = NavPathStatus::Invalid;
  float Length() const;
};

using NavObstacleId = uint32_t;  // 0 is no obstacle

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the mesh with one baked from `geometry`. False with `error` set when nothing usable
  // could be made; an empty geometry gives an empty (but valid) mesh.
  bool Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error);
  void Clear();
  bool isBuilt() const;
  const NavMeshBuildSettings& settings() const { return settings_; }

  // A path between the mesh points nearest to `from` and `to`. True when a path was found: a
  // complete one, or a partial one that ends as close to `to` as the mesh allows.
  bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;
  // The mesh point nearest to `point`, if one lies within `maxDistance`.
  bool SamplePosition(const Vec3& point, float maxDistance, NavMeshHit& hit) const;

  // Box obstacles carve the mesh (as given: callers add the agent radius). `center` and
  // `halfExtents` are in world space, the box turned by `yawRadians` about +Y.
  NavObstacleId AddBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawRadians);
  void RemoveObstacle(NavObstacleId id);
  // Rebuilds the tiles that obstacle changes touched, until the mesh is up to date. True when any
  // tile changed (then `version()` has moved on).
  bool UpdateObstacles();
  // Moves on whenever the mesh changes (build, clear, carving); agents re-plan when it does.
  uint64_t version() const { return version_; }

  int tileCount() const;
  int polygonCount() const;
  int obstacleCount() const;

  struct Detour;  // the Detour objects, for the agents (NavMeshDetour.h)
  Detour* detour() const { return detour_.get(); }

 private:
  std::unique_ptr<Detour> detour_;
  NavMeshBuildSettings settings_;
  uint64_t version_ = 0;
  bool obstaclesChanged_ = false;
};

}  // namespace murkel
