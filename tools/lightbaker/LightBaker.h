#pragma once
// The bake: direct light with soft shadows from every baked light, sky light
// where a surface sees the sky, and bounces of indirect light, traced with
// Embree into the chart layout's atlases. Every texel draws its samples from
// its own seeded sequence, so the result does not depend on how many threads
// share the work.
#include <string>
#include <vector>

#include "tools/lightbaker/BakeScene.h"
#include "tools/lightbaker/ChartLayout.h"

namespace murkel::lightbaker {

struct BakeSettings {
  ChartSettings charts;
  int shadowSamples =
      8; // per light and texel: soft shadows from lamps of `lampRadius`
  int gatherSamples =
      64; // hemisphere rays per texel in the first bounce (half in later ones)
  int bounces = 2;
  float lampRadius = 0.12f; // metres: the glowing part of a ceiling lamp
  float moonSpread = 1.5f;  // degrees: the moon's disc and the haze around it
  Color skyIrradiance{
      0.035f, 0.045f, 0.075f,
      1}; // what an open, upward-facing surface gets from the night sky
  int threads = 0; // 0: one per core this process may run on
};

struct BakedAtlas {
  int size = 0;
  std::vector<Vec3>
      light; // size x size, bottom row first: the light arriving at each texel
  std::vector<uint8_t>
      valid; // 1 where a texel lies on a surface (or was filled from one)
};

struct BakeStats {
  long long texels = 0; // texels on surfaces
  long long insideTexels =
      0; // texels inside other geometry, filled from their neighbours
  long long rays = 0;
  float minTexelsPerMetre = 0, maxTexelsPerMetre = 0;
};

// Bakes `scene` into `layout`'s atlases. False with `error` when Embree cannot
// start.
bool Bake(const BakeScene &scene, const ChartLayout &layout,
          const BakeSettings &settings, std::vector<BakedAtlas> &out,
          BakeStats &stats, std::string &error);

// The cores this process may run on (what taskset gave it).
int AvailableThreads();

// The atlas as an 8-bit RGB PNG (top row first, as image files go).
std::string EncodeAtlasPng(const BakedAtlas &atlas);

} // namespace murkel::lightbaker
