#pragma once

namespace murkel {

// Registers the presentation effects: character lighting from the lightmaps, figures that walk,
// the glitch text.
void RegisterEffectsComponents();

}  // namespace murkel
