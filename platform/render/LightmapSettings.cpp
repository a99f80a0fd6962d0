#include "platform/render/LightmapSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

std::vector<LightmapData> LightmapSettings::lightmaps() const {
  std::vector<LightmapData> out;
  out.reserve(colorTextures.size());
  for (size_t i = 0; i < colorTextures.size(); ++i)
    out.push_back({colorTextures[i].shared(), i < directionTextures.size() ? directionTextures[i].shared() : nullptr});
  return out;
}

void LightmapSettings::OnEnable() {
  for (size_t i = 0; i < colorTextures.size(); ++i)
    if (!colorTextures[i])
      Log::Warning("LightmapSettings on " + gameObject().name + ": colorTextures[" + std::to_string(i) +
                   "] has no texture; renderers with lightmap index " + std::to_string(i) + " read black");
  if (RenderWorld* w = engine().Get<RenderWorld>()) w->SetLightmaps(lightmaps());
}

void LightmapSettings::OnDisable() {
  if (RenderWorld* w = engine().Get<RenderWorld>()) w->SetLightmaps({});
}

void LightmapSettings::Fields(FieldVisitor& v) {
  v("colorTextures", colorTextures);
  v("directionTextures", directionTextures);
}

}  // namespace murkel
