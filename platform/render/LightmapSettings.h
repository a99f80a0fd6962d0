#pragma once
// The scene's baked lightmaps: one colour texture (and optionally a direction texture) per
// lightmap index. A scene holds one of these on any object; renderers point into it by index.
#include <memory>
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

  std::vector<LightmapData> lightmaps() const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
