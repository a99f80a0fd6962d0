#pragma once
// The names of the saved-progress keys, written once so that a typo cannot create a new key.
// Flags are integers written with 1; "Difficulty" is the only text value.
#include <string>

namespace murkel::SaveKeys {

// Night progress and difficulty.
inline constexpr const char* MaxReachedNight = "MaxReachedNight";  // the night the next gameplay scene plays
inline constexpr const char* SavedMaxNight = "SavedMaxNight";      // the highest night ever reached
inline constexpr const char* Night = "Night";                      // the night being played now
inline constexpr const char* Difficulty = "Difficulty";            // text: "ghost" ... "impossible"
inline constexpr const char* MadnessUnlocked = "MadnessUnlocked";
inline constexpr const char* ImpossibleUnlocked = "ImpossibleUnlocked";
inline constexpr const char* DifficultyUnlocked = "DifficultyUnlocked";  // the difficulty screen was shown
inline constexpr const char* PlayedOnce = "PlayedOnce";

// Tutorial and first-time hints.
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* Hint = "Hint";
inline constexpr const char* PopTask = "PopTask";

// Visitors and dreams.
inline constexpr const char* HasCode = "HasCode";
inline constexpr const char* HasHamb = "HasHamb";
inline constexpr const char* GiveMilk = "GiveMilk";
inline constexpr const char* GiveLettuce = "GiveLettuce";
inline constexpr const char* GiveMeat = "GiveMeat";
// A dream is seen once: its index in the dream list and its night, "DreamSeen_0_7".
inline std::string DreamSeen(int index, int night) {
  return "DreamSeen_" + std::to_string(index) + "_" + std::to_string(night);
}

// The unlock track and the backpack. An unlockable item's id is its own key.
inline constexpr const char* CurrentUnlockIndex = "CurrentUnlockIndex";
inline constexpr const char* RewardSystemVersion = "RewardSystem_Version";
inline std::string UnlockExp(const std::string& itemId) { return "Unlock_" + itemId + "_EXP"; }
inline constexpr const char* HasBackpack = "hasBackpack";
inline constexpr const char* AtticKey = "AtticKey";
inline constexpr const char* UndergroundKey = "UndergroundKey";
inline constexpr const char* Bomb = "Bomb";
inline constexpr const char* CarKey = "CarKey";

// Settings of our own, beside the game's progress. The pause menu's look speed was kept here
// before it became the options' multiple ("OptionLookSensitivity"); a save that has it is moved.
inline constexpr const char* LegacyLookSensitivity = "LookSensitivity";  // float: degrees per unit

// Menu and advertising.
inline constexpr const char* SessionCount = "SessionCount";
inline constexpr const char* UserID = "UserID";

}  // namespace murkel::SaveKeys

namespace murkel::DifficultyNames {
inline constexpr const char* Ghost = "ghost";
inline constexpr const char* Easy = "easy";
inline constexpr const char* Normal = "normal";
inline constexpr const char* Hard = "hard";
inline constexpr const char* Madness = "madness";
inline constexpr const char* Impossible = "impossible";
}  // namespace murkel::DifficultyNames
