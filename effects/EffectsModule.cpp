/*
 * Enters the four effect components in the global component registry, each under a name spelled
 * exactly like its class, down to the lower-case start of glitcheffectText.
 */
#include "effects/EffectsModule.h"

#include "effects/FigureGait.h"
#include "effects/GlitchEffectFadedLineGraphic.h"
#include "effects/GlitchEffectText.h"
#include "effects/SampleLightmapUnder.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterEffectsComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<SampleLightmapUnder>("SampleLightmapUnder");
  registry.Add<FigureGait>("FigureGait");
  registry.Add<glitcheffectText>("glitcheffectText");
  registry.Add<GlitchEffectFadedLineGraphic>("GlitchEffectFadedLineGraphic");
}

}  // namespace murkel
