#pragma once
// What the night needs from the experience track at the end of a night: grant the night's
// experience, and tell when the reward screen that this may open has been closed. The reward
// manager implements it and publishes itself as `NightRewards::Instance` while it lives.
#include <string_view>

#include "platform/core/SceneEvent.h"

namespace murkel {

class SettingsStore;

class NightRewards {
 public:
  static NightRewards* Instance;
  virtual ~NightRewards() = default;
  // True when a reward screen has opened; OnPopupClosed is then raised once, when it closes.
  virtual bool GiveNightExp() = 0;
  SceneEvent OnPopupClosed;

  // Whether the unlockable item with this id (its settings key) has been earned: its flag reads 1.
  // A flag of 0, which older saves brought up to date keep for items not yet reached, is not.
  static bool IsItemUnlocked(const SettingsStore* store, std::string_view itemId);
};

}  // namespace murkel
