#pragma once

namespace murkel {

// Registers the presentation effects: character lighting from the lightmaps, the glitch text.
void RegisterEffectsComponents();

}  // namespace murkel
