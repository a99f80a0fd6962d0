/*
 * Puts a scene's baked lightmaps into use while the component is enabled. Enabling first writes a
 * lightmap index and a scale-offset onto the listed renderers, then hands the textures to the
 * render world. Disabling hands over an empty list and leaves the values on the renderers as they
 * are. An index is a position in colorTextures, so reordering that list means changing
 * lightmapIndices too.
 */
#include "platform/render/LightmapSettings.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace murkel {

std::vector<LightmapData> LightmapSettings::lightmaps() const {
  std::vector<LightmapData> out;
  out.reserve(colorTextures.size());
  // A colour entry without a texture still takes its slot, which keeps later indices from
  // shifting. Direction textures beyond the colour list are ignored.
  for (size_t i = 0; i < colorTextures.size(); ++i)
    out.push_back({colorTextures[i].shared(),
                   i < directionTextures.size() ? directionTextures[i].shared()
                                                : nullptr});
  return out;
}

void LightmapSettings::ApplyCharts() {
  const std::string where = "LightmapSettings on " + gameObject().name + ": ";
  if (lightmapIndices.size() != renderers.size() ||
      lightmapScaleOffsets.size() != renderers.size()) {
    Log::Warning(where +
                 "renderers, lightmapIndices and lightmapScaleOffsets differ "
                 "in length (" +
                 std::to_string(renderers.size()) + ", " +
                 std::to_string(lightmapIndices.size()) + ", " +
                 std::to_string(lightmapScaleOffsets.size()) +
                 "); only the common part is used");
  }
  // With lengths 3, 3 and 2, only charts 0 and 1 are applied.
  size_t n = std::min(
      {renderers.size(), lightmapIndices.size(), lightmapScaleOffsets.size()});
  int missing = 0;
  std::string firstMissing;
  for (size_t i = 0; i < n; ++i) {
    GameObject *o = scene().FindById(renderers[i]);
    Renderer *r = o ? o->GetComponent<Renderer>() : nullptr;
    // Null both for an id that finds no object and for an object without a renderer; either way
    // the remaining charts are still applied.
    if (!r) {
      if (!missing++)
        firstMissing = renderers[i];
      continue;
    }
    r->lightmapIndex = lightmapIndices[i];
    r->lightmapScaleOffset = lightmapScaleOffsets[i];
  }
  // A level changed since its bake: say so once, not once per renderer.
  if (missing)
    Log::Warning(
        where + std::to_string(missing) +
        " chart(s) name no object with a renderer (first: '" + firstMissing +
        "'); the lightmaps were baked from another level, bake them again");
}

void LightmapSettings::OnEnable() {
  ApplyCharts();
  for (size_t i = 0; i < colorTextures.size(); ++i)
    if (!colorTextures[i])
      Log::Warning("LightmapSettings on " + gameObject().name +
                   ": colorTextures[" + std::to_string(i) +
                   "] has no texture; renderers with lightmap index " +
                   std::to_string(i) + " read black");
  // Without a render world the textures go nowhere, but the charts above are already on their
  // renderers.
  if (RenderWorld *w = engine().Get<RenderWorld>())
    w->SetLightmaps(lightmaps());
}

void LightmapSettings::OnDisable() {
  if (RenderWorld *w = engine().Get<RenderWorld>())
    w->SetLightmaps({});
}

// The visitor sees these strings and not the C++ member names, so renaming a member leaves the
// field name unchanged.
void LightmapSettings::Fields(FieldVisitor &v) {
  v("colorTextures", colorTextures);
  v("directionTextures", directionTextures);
  v("renderers", renderers);
  v("lightmapIndices", lightmapIndices);
  v("lightmapScaleOffsets", lightmapScaleOffsets);
}

} // namespace murkel
