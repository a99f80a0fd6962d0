#pragma once
// The advertising manager the game uses: the death screen's revive and the reward screen's extra
// reward ask it for rewarded advertisements, the night for interstitials.
#include "ads/AdManager.h"

namespace murkel {

class AdsSystem : public AdManager {
 public:
  static AdsSystem* instance;

 protected:
  bool ClaimInstance() override;
  void ReleaseInstance() override;
};

}  // namespace murkel
