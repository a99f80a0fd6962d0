#pragma once
// What the night needs from the experience track at the end of a night: grant the night's
// experience, and tell when the reward screen that this may open has been closed. The reward
// manager implements it and publishes itself as `NightRewards::Instance` while it lives.
#include "platform/core/SceneEvent.h"

namespace murkel {

class NightRewards {
 public:
  static NightRewards* Instance;
  virtual ~NightRewards() = default;
  // True when a reward screen has opened; OnPopupClosed is then raised once, when it closes.
  virtual bool GiveNightExp() = 0;
  SceneEvent OnPopupClosed;
};

}  // namespace murkel
