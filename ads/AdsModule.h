#pragma once

namespace murkel {

// Registers the advertising managers and the scenes' interstitials.
void RegisterAdsComponents();

}  // namespace murkel
