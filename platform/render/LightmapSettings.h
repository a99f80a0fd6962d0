#pragma once
// The scene's baked lightmaps: one colour texture (and optionally a direction texture) per
// lightmap index. A scene holds one of these on any object; renderers point into it by index.
// The baker also lists here which renderer reads which chart (by the renderer's object id), so
// that a re-bake rewrites one file and not the level it was baked from.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace murkel {

struct LightmapData {
  std::shared_ptr<Texture> lightmapColor;
  std::shared_ptr<Texture> lightmapDir;
};

class LightmapSettings : public Component {
 public:
  std::vector<Asset<Texture>> colorTextures;
  std::vector<Asset<Texture>> directionTextures;  // empty, or one per colour texture
  // Charts, one entry each in the three lists: the object whose renderer is lightmapped, its
  // lightmap index and its lightmapScaleOffset.
  std::vector<std::string> renderers;
  std::vector<int> lightmapIndices;
  std::vector<Vec4> lightmapScaleOffsets;

  std::vector<LightmapData> lightmaps() const;

  // Hands every listed renderer its chart; warns about entries it cannot place.
  void ApplyCharts();

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
