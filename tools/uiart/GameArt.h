#pragma once
// The pictures of the unlock track, the backpack, the reward screen and the local advertisements,
// drawn from shapes so that every run writes the same files.
#include <string>

namespace uiart {

// Writes content/progression/icons/*.png and content/ads/*.png (with a README in each folder)
// under `contentDir`. Returns false after printing what failed.
bool DrawGameArt(const std::string& contentDir);

}  // namespace uiart
