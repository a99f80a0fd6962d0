/*
 * Adds both advertising managers and the interstitial component to the global component registry,
 * each under its own class name.
 */
#include "ads/AdsModule.h"

#include "ads/AdsSystem.h"
#include "ads/Interstitial.h"
#include "ads/NewAdSystem.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterAdsComponents() {
  auto& registry = ComponentRegistry::Global();
  registry.Add<AdsSystem>("AdsSystem");
  registry.Add<NewAdSystem>("NewAdSystem");
  registry.Add<Interstitial>("Interstitial");
}

}  // namespace murkel
