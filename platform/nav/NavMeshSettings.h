#pragma once
// How the navigation mesh of a scene is baked: the agent it is made for and the voxel grid.
#include <string>

#include "platform/core/Component.h"

namespace murkel {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;    // walls are kept this far from the walkable area
  float agentHeight = 2.f;     // clearance needed under ceilings and tables
  float agentMaxClimb = 0.4f;  // steps up to this height are walkable
  float agentMaxSlope = 45.f;  // degrees
  float cellSize = 0.15f;      // horizontal voxel size
  float cellHeight = 0.1f;     // vertical voxel size
  int tileSize = 64;           // cells along a tile's side; obstacles rebuild whole tiles

  // Empty when usable; otherwise what is wrong, naming the field.
  std::string Problem() const;
};

// Put on any object of a scene to bake its navigation mesh with these values; without one the
// defaults above are used.
class NavMeshSettings : public Component, public NavMeshBuildSettings {
 public:
  void Fields(FieldVisitor& v) override;
  NavMeshBuildSettings values() const { return *this; }
};

}  // namespace murkel
