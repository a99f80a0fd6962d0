#pragma once
// What the night needs from the advertising manager: an interstitial advertisement at every night
// start (and now and then in ghost mode). The manager implements it and publishes itself as
// `InterstitialAds::Instance` while it lives; it ignores a request while one is on screen.
namespace murkel {

class InterstitialAds {
 public:
  static inline InterstitialAds* Instance = nullptr;
  virtual ~InterstitialAds() = default;
  virtual void OnShow_Interstitial() = 0;
};

}  // namespace murkel
