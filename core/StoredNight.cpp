/*
 * Reads a night number from the store and forces it into the permitted range.
 */
#include "core/StoredNight.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

int ReadStoredNight(const SettingsStore& store, const char* key) {
  const int stored = store.GetInt(key, kFirstNight);
  if (stored >= kFirstNight && stored <= kLastNight) return stored;
  // Only values out of range get here: -5 becomes 1 and 1,000,000 becomes 999,999. The store
  // itself is not corrected.
  const int night = stored < kFirstNight ? kFirstNight : kLastNight;
  Log::Warning(std::string("\"") + key + "\" holds " + std::to_string(stored) + ", outside " +
               std::to_string(kFirstNight) + " to " + std::to_string(kLastNight) + ": read as " +
               std::to_string(night));
  return night;
}

}  // namespace murkel
