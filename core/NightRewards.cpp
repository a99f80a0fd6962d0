/*
 * Defines the shared instance pointer, null at first, and the unlock check, which is false without
 * a store.
 */
#include "core/NightRewards.h"

#include "platform/services/SettingsStore.h"

namespace murkel {

NightRewards* NightRewards::Instance = nullptr;

bool NightRewards::IsItemUnlocked(const SettingsStore* store, std::string_view itemId) {
  return store && store->GetInt(itemId, 0) == 1;
}

}  // namespace murkel
