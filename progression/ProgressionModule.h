#pragma once

namespace murkel {

// Registers experience, the reward screen, the backpack and the notices (and their data files).
void RegisterProgressionComponents();

}  // namespace murkel
