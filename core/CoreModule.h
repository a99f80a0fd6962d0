#pragma once
// Registers the night's components (the night controller, the difficulty screen) with the
// component registry, for scene files.
namespace murkel {
void RegisterNightComponents();
}
