#pragma once

namespace murkel {

// Adds the world's components (doors, and the places beyond the house) to the registry.
void RegisterWorldComponents();

}  // namespace murkel
