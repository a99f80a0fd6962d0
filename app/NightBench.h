#pragma once
// `murkel --headless --scene MurkelGameplay --bench-night`: plays one whole night of the loaded
// gameplay scene at 1/60 s frames and prints what a frame costs (everything the frame does:
// updates, routines, tweens, physics, navigation, visibility and UI) and how much faster than
// real time the night ran.
#include <ostream>

#include "platform/core/Engine.h"

namespace murkel {

// Expects the gameplay scene loaded and not yet stepped. Returns 0 when a night was played to
// its end, 1 when it did not end within twice its length, 2 when the scene has no night.
int RunNightBench(Engine& engine, std::ostream& out);

}  // namespace murkel
