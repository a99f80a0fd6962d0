/*
 * Claims the single instance together with the RewardedAds and InterstitialAds instances, so
 * callers of those interfaces reach this manager.
 */
#include "ads/AdsSystem.h"

namespace murkel {

AdsSystem* AdsSystem::instance = nullptr;

bool AdsSystem::ClaimInstance() {
  if (!Claim(instance, this)) return false;
  RewardedAds::Instance = this;
  InterstitialAds::Instance = this;
  return true;
}

void AdsSystem::ReleaseInstance() {
  if (instance != this) return;
  instance = nullptr;
  // Cleared only while it still points here.
  if (RewardedAds::Instance == this) RewardedAds::Instance = nullptr;
  if (InterstitialAds::Instance == this) InterstitialAds::Instance = nullptr;
}

}  // namespace murkel
