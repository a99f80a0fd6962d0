#pragma once
// Night numbers read back from the settings store. A save edited by hand or damaged may hold any
// integer; a night outside 1 to 999,999 is read as the nearest bound, with a warning that names
// the key, so that the next night and the night's group of ten stay far inside 32 bits.
namespace murkel {

class SettingsStore;

inline constexpr int kFirstNight = 1;
inline constexpr int kLastNight = 999'999;

// The night under `key` (1 when absent), within kFirstNight .. kLastNight.
int ReadStoredNight(const SettingsStore& store, const char* key);

}  // namespace murkel
