#pragma once
// What the death screen needs from the advertising manager: show a rewarded advertisement and
// call back once when the player has earned the reward (never when they have not). The manager
// implements it and publishes itself as `RewardedAds::Instance` while it lives; it ignores a
// request while another rewarded advertisement is on screen.
#include <functional>

namespace murkel {

class RewardedAds {
 public:
  static inline RewardedAds* Instance = nullptr;
  virtual ~RewardedAds() = default;
  virtual void OnShow_Reward(std::function<void()> onRewarded) = 0;
};

}  // namespace murkel
