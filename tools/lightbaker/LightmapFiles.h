#pragma once
// The bake's committed outputs: the atlases as PNGs under
// content/levels/lightmaps/, the record of what they were baked from, and the
// scene include that hands the game the textures and every renderer's chart.
#include <string>
#include <vector>

#include "tools/lightbaker/BakeScene.h"
#include "tools/lightbaker/ChartLayout.h"

namespace murkel::lightbaker {

inline const char *const kLightmapDir = "levels/lightmaps"; // under content/
inline const char *const kBakeRecord = "levels/lightmaps/house.json";
inline const char *const kLightmapScene = "scenes/gameplay_lightmaps.json";

// "levels/lightmaps/house_<index>.png"
std::string AtlasPath(int index);

// The scene include: one object "Lightmaps" with a LightmapSettings listing the
// textures and, per lightmapped renderer, its object id, lightmap index and
// placement.
std::string LightmapSceneText(const BakeScene &scene,
                              const ChartLayout &layout);

// What the lightmaps were baked from and how: the input fingerprint and the
// chart settings.
std::string BakeRecordText(const std::string &fingerprint,
                           const ChartSettings &settings,
                           const ChartLayout &layout);
// Reads a record back; false with `error` naming the file.
bool ReadBakeRecord(const std::string &path, std::string &fingerprint,
                    ChartSettings &settings, int &atlasCount,
                    std::string &error);

} // namespace murkel::lightbaker
