/*
 * Stores 1 under DifficultyUnlocked whenever the component is enabled, provided the settings store
 * exists.
 */
#include "core/EnabledDiff.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

void EnabledDiff::OnEnable() {
  if (auto* store = engine().Get<SettingsStore>()) store->SetInt(SaveKeys::DifficultyUnlocked, 1);
}

}  // namespace murkel
