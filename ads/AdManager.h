#pragma once
// The advertising manager: starts the ad mediation service (AdMediator), keeps one rewarded and
// one interstitial advertisement loaded, reloads after failed loads with waits that double up to
// 64 s, refuses a second show while one is under way, gives up on a show that is never reported
// as displayed after 5 s of real time, and hands a rewarded advertisement's reward to the
// caller's callback, once, when the service reports it earned. The first manager survives scene
// loads; a later one destroys its own object. AdsSystem and NewAdSystem are two such managers,
// each with its own instance.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/InterstitialAds.h"
#include "core/RewardedAds.h"
#include "platform/core/Component.h"
#include "platform/services/AdMediator.h"

namespace murkel {

class AdManager : public Component, public RewardedAds, public InterstitialAds {
 public:
  static constexpr float MaxRetryDelay = 64;
  static constexpr double kDisplayTimeoutSeconds = 5;

  bool debugLogging = false;
  // The service's configuration (a phone build's own values go here).
  std::string appKey = "murkel-local";
  std::string rewardedAdUnitId = "rewarded-main";
  std::string interstitialAdUnitId = "interstitial-main";
  std::string bannerAdUnitId = "banner-top";

  void OnShow_Reward(std::function<void()> callback) override;
  void OnShow_Interstitial() override;
  void OnShow_Banner_Top();
  void OnHide_Banner();
  bool IsRewardedAvailable() const;
  void LoadAllAds();

  // For tests and the log.
  bool isAdsEnabled() const { return isAdsEnabled_; }
  bool rewardedShowInProgress() const { return rewardedShowInProgress_; }
  bool interstitialShowInProgress() const { return interstitialShowInProgress_; }
  int rewardedRetryAttempt() const { return rewardedRetryAttempt_; }
  int interstitialRetryAttempt() const { return interstitialRetryAttempt_; }
  // The wait before reload number `attempt` (1, 2, ...): 2, 4, 8, ... seconds, at most 64.
  static float RetryDelay(int attempt);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 protected:
  // Each manager class keeps its own single instance: true when this one is (or becomes) it.
  virtual bool ClaimInstance() = 0;
  virtual void ReleaseInstance() = 0;
  template <class T>
  static bool Claim(T*& slot, T* self) {
    if (slot && slot != self) return false;
    slot = self;
    return true;
  }

 private:
  void EnsureUserId();
  void OnInitSuccess();
  void CreateAds();
  void RegisterRewarded();
  void RegisterInterstitial();
  void RegisterBanner();
  void Unregister();
  // Adds a handler to one of an advertisement's events and remembers how to take it away.
  template <class... Args, class F>
  void On(const std::shared_ptr<MediatedAd>& ad, AdSignal<Args...> MediatedAd::*event, F handler);
  void Log(const std::string& line) const;
  Routine ShowRoutine(bool rewarded);
  Routine DisplayTimeoutRoutine(bool rewarded);
  Routine RetryRoutine(bool rewarded, float delay);
  void LoadFailed(bool rewarded, const AdError& error);
  void StartRetry(bool rewarded);

  AdMediator* mediator_ = nullptr;
  std::shared_ptr<MediatedAd> rewarded_, interstitial_, banner_;
  std::function<void()> currentRewardCallback_;
  bool isAdsEnabled_ = false;
  bool rewardedShowInProgress_ = false, interstitialShowInProgress_ = false;
  bool rewardedDisplayed_ = false, interstitialDisplayed_ = false;
  RoutineHandle rewardedTimeout_, interstitialTimeout_;
  RoutineHandle rewardedRetry_, interstitialRetry_;
  bool shuttingDown_ = false;
  int interstitialRetryAttempt_ = 0, rewardedRetryAttempt_ = 0;
  bool primary_ = false;  // this manager is its class's instance
  // What was registered with the service, to be unregistered when the manager is disabled.
  std::vector<std::function<void()>> registrations_;
};

}  // namespace murkel
