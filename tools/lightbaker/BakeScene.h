#pragma once
// What the lightmap baker reads from the generated gameplay scene: every static
// mesh renderer as world-space triangles with its mesh's lightmap coordinates
// and its material's colour, and every light that the scene bakes. Nothing here
// traces a ray, so the content tests read the same thing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace murkel::lightbaker {

struct BakeSurface {
  std::string objectId;        // the renderer's object, as the scene names it
  std::vector<Vec3> positions; // world space, one per vertex
  std::vector<Vec3> normals;   // world space, unit length
  std::vector<Vec2>
      lightmapUVs; // the mesh's own lightmap coordinates, in [0, 1]
  std::vector<uint32_t> indices;
  Color albedo{1, 1, 1, 1};
  Color emission{0, 0, 0, 0};
  bool lightmapped =
      true; // transparent surfaces keep real-time light and let light through
  bool occludes = true;
};

struct BakeLight {
  enum class Kind { Point, Spot, Directional };
  std::string objectId;
  Kind kind = Kind::Point;
  Vec3 position{0};
  Vec3 forward{0, 0, 1}; // where a spot or directional light shines
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
};

struct BakeScene {
  std::vector<BakeSurface> surfaces;
  std::vector<BakeLight> lights;
};

// Reads the scene file at `scenePath` (a generated scene: objects, their
// parents, transforms and components) with meshes and materials from the
// content folder. False with `error` naming the file and the object when
// something cannot be read.
bool ReadBakeScene(const std::string &scenePath, BakeScene &scene,
                   std::string &error);

// A fingerprint of everything the bake depends on (geometry, colours, lights),
// so that a check can tell lightmaps baked from another scene.
std::string BakeInputFingerprint(const BakeScene &scene);

} // namespace murkel::lightbaker
