/*
 * Drives the advertisements through the mediation service's events. Start registers for the
 * service's result and calls Init; success leads to OnInitSuccess, which creates the ads, attaches
 * their handlers and requests the first loads. After that, the loaded, failed and closed events
 * keep an ad in stock through StartRetry, while a show request runs ShowRoutine, whose in-progress
 * flag is cleared by a close, a failure or the timeout. Rewarded and interstitial ads have
 * separate flags, counters and timers, picked by a bool. Handlers are added together with an undo
 * step in registrations_, which OnDisable runs before it destroys the ads.
 */
#include "ads/AdManager.h"

#include <algorithm>
#include <cmath>

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

namespace {
// Ids have eight digits; with the upper bound excluded, the highest one drawn is 99999998.
constexpr int kUserIdMin = 10000000;
constexpr int kUserIdMax = 99999999;  // excluded
}  // namespace

// Attempt 1 gives 2 s, attempt 5 gives 32 s, attempt 6 gives 64 s, and attempt 7 would give 128 s
// but is cut to 64. The clamp bounds the exponent, so a counter that keeps growing cannot overflow
// the power.
float AdManager::RetryDelay(int attempt) {
  return std::min(MaxRetryDelay, static_cast<float>(std::pow(2.0, std::clamp(attempt, 0, 30))));
}

void AdManager::Log(const std::string& line) const {
  // The qualified name is needed: inside the class, plain Log means this method.
  if (debugLogging) murkel::Log::Info(line);
}

// --- creation and start ----------------------------------------------------------------------

void AdManager::Awake() {
  primary_ = ClaimInstance();
  if (primary_)
    scene().DontDestroyOnLoad(gameObject());
  else
    scene().Destroy(gameObject());
  // Runs for a duplicate manager too, which does no harm: an id that is already stored is kept.
  EnsureUserId();
}

void AdManager::EnsureUserId() {
  SettingsStore* store = engine().Get<SettingsStore>();
  if (!store || store->HasKey(SaveKeys::UserID)) return;
  // Drawn from a copy of the engine's generator: the same for a seeded run, and the night's own
  // draws stay the same whether or not this save had an id yet.
  Random draw = engine().random;
  store->SetInt(SaveKeys::UserID, draw.Range(kUserIdMin, kUserIdMax));
  // Flushed here, so keeping the id does not depend on a later flush.
  store->Flush();
}

void AdManager::OnDestroy() {
  // A duplicate never claimed the instance, so it must not release the one in use.
  if (primary_) ReleaseInstance();
}

void AdManager::Start() {
  // A duplicate stops here and registers nothing with the service.
  if (!primary_) return;
  mediator_ = engine().Get<AdMediator>();
  if (!mediator_) {
    murkel::Log::Warning("AdsSystem on '" + gameObject().name + "': no advertising service; advertisements are off");
    return;
  }
  mediator_->ValidateIntegration();
  AdMediator* m = mediator_;
  // Both handlers are in place before Init is called, so a result reported during that call is not
  // missed.
  int ok = m->initSucceeded.Add([this] { OnInitSuccess(); });
  int failed = m->initFailed.Add([this](const AdError& e) { Log("Ads initialisation failed: " + e.message); });
  registrations_.push_back([m, ok, failed] {
    m->initSucceeded.Remove(ok);
    m->initFailed.Remove(failed);
  });
  SettingsStore* store = engine().Get<SettingsStore>();
  // Without a settings store, or without a stored id, the service gets user id "0".
  const std::string userId = std::to_string(store ? store->GetInt(SaveKeys::UserID, 0) : 0);
  mediator_->SetPauseGameDuringAds(false);
  mediator_->Init(appKey, userId);
}

void AdManager::OnInitSuccess() {
  // The service reports its start to every caller; this manager's advertisements are made once.
  if (isAdsEnabled_) return;
  // Set before the loads below: LoadAllAds returns at once while this is false, and LoadFailed
  // would not schedule a retry.
  isAdsEnabled_ = true;
  Log("Ads initialised");
  AdMediator* m = mediator_;
  int impression = m->impressionData.Add(
      [this](const ImpressionData& d) { Log("Impression: " + d.format + " " + d.adUnitId + " " + d.creative); });
  registrations_.push_back([m, impression] { m->impressionData.Remove(impression); });
  CreateAds();
  LoadAllAds();
}

template <class... Args, class F>
void AdManager::On(const std::shared_ptr<MediatedAd>& ad, AdSignal<Args...> MediatedAd::*event, F handler) {
  // The undo step holds its own shared pointer, so the ad and its signal still exist when the
  // handler is removed, even if the manager's pointer has been reset. Unregister drops these
  // references by clearing the list.
  std::shared_ptr<MediatedAd> keep = ad;
  const int id = ((*keep).*event).Add(std::function<void(Args...)>(std::move(handler)));
  registrations_.push_back([keep, event, id] { ((*keep).*event).Remove(id); });
}

// Each ad gets its handlers as soon as it is created and before OnInitSuccess asks for loads, so
// the first loaded or failed event is already handled.
void AdManager::CreateAds() {
  rewarded_ = mediator_->CreateRewarded(rewardedAdUnitId);
  RegisterRewarded();
  banner_ = mediator_->CreateBanner(bannerAdUnitId);
  RegisterBanner();
  interstitial_ = mediator_->CreateInterstitial(interstitialAdUnitId);
  RegisterInterstitial();
}

void AdManager::RegisterRewarded() {
  On(rewarded_, &MediatedAd::loaded, [this](const AdInfo& info) {
    Log("Rewarded ad loaded: " + info.creative);
    // A success ends the series of failures: after waits of 2, 4 and 8 s, the next failure waits 2
    // s again.
    rewardedRetryAttempt_ = 0;
    // An ad is in stock, so a reload still waiting for its time is no longer needed.
    rewardedRetry_.Stop();
  });
  On(rewarded_, &MediatedAd::loadFailed, [this](const AdError& e) { LoadFailed(true, e); });
  On(rewarded_, &MediatedAd::displayed, [this](const AdInfo&) {
    Log("Rewarded ad displayed");
    rewardedDisplayed_ = true;
  });
  On(rewarded_, &MediatedAd::displayFailed, [this](const AdError& e, const AdInfo&) {
    Log("Rewarded ad failed to display: " + e.message);
    rewardedShowInProgress_ = false;
    rewardedDisplayed_ = false;
  });
  On(rewarded_, &MediatedAd::rewardEarned, [this](const AdReward&, const AdInfo&) {
    Log("Rewarded ad: reward earned");
    // Cleared before it runs: a callback runs once per show.
    std::function<void()> callback = std::move(currentRewardCallback_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    currentRewardCallback_ = nullptr;
    if (callback) callback();
  });
  On(rewarded_, &MediatedAd::clicked, [this](const AdInfo&) { Log("Rewarded ad clicked"); });
  // Closing leaves the reward callback alone: a reward reported after the close still reaches it,
  // and the next accepted request replaces it.
  On(rewarded_, &MediatedAd::closed, [this](const AdInfo&) {
    Log("Rewarded ad closed");
    rewardedShowInProgress_ = false;
    rewardedDisplayed_ = false;
    // With the displayed flag just reset, a timer left running would report a timeout for an ad
    // that was shown.
    rewardedTimeout_.Stop();
    rewardedRetryAttempt_ = 0;
    // The next ad is requested right away, so that one can be ready by the next request.
    if (rewarded_) rewarded_->Load();
  });
  On(rewarded_, &MediatedAd::infoChanged, [this](const AdInfo&) { Log("Rewarded ad information changed"); });
}

void AdManager::RegisterInterstitial() {
  On(interstitial_, &MediatedAd::loaded, [this](const AdInfo& info) {
    Log("Interstitial ad loaded: " + info.creative);
    interstitialRetryAttempt_ = 0;
    interstitialRetry_.Stop();
  });
  On(interstitial_, &MediatedAd::loadFailed, [this](const AdError& e) { LoadFailed(false, e); });
  On(interstitial_, &MediatedAd::displayed, [this](const AdInfo&) {
    Log("Interstitial ad displayed");
    interstitialDisplayed_ = true;
  });
  On(interstitial_, &MediatedAd::displayFailed, [this](const AdError& e, const AdInfo&) {
    Log("Interstitial ad failed to display: " + e.message);
    interstitialShowInProgress_ = false;
    interstitialDisplayed_ = false;
  });
  On(interstitial_, &MediatedAd::clicked, [this](const AdInfo&) { Log("Interstitial ad clicked"); });
  On(interstitial_, &MediatedAd::closed, [this](const AdInfo&) {
    Log("Interstitial ad closed");
    interstitialShowInProgress_ = false;
    interstitialDisplayed_ = false;
    interstitialTimeout_.Stop();
    interstitialRetryAttempt_ = 0;
    if (interstitial_) interstitial_->Load();
  });
  On(interstitial_, &MediatedAd::infoChanged, [this](const AdInfo&) { Log("Interstitial ad information changed"); });
}

void AdManager::RegisterBanner() {
  On(banner_, &MediatedAd::loaded, [this](const AdInfo&) { Log("Banner loaded"); });
  On(banner_, &MediatedAd::loadFailed, [this](const AdError& e) { Log("Banner failed to load: " + e.message); });
  On(banner_, &MediatedAd::displayed, [this](const AdInfo&) { Log("Banner displayed"); });
  On(banner_, &MediatedAd::displayFailed, [this](const AdError& e, const AdInfo&) { Log("Banner failed to display: " + e.message); });
  On(banner_, &MediatedAd::clicked, [this](const AdInfo&) { Log("Banner clicked"); });
  On(banner_, &MediatedAd::collapsed, [this](const AdInfo&) { Log("Banner collapsed"); });
  On(banner_, &MediatedAd::expanded, [this](const AdInfo&) { Log("Banner expanded"); });
  On(banner_, &MediatedAd::leftApplication, [this](const AdInfo&) { Log("Banner left the application"); });
}

void AdManager::LoadAllAds() {
  // Also guards calls that come through Operations before the service has started.
  if (!isAdsEnabled_) return;
  if (interstitial_) interstitial_->Load();
  if (rewarded_) rewarded_->Load();
}

// --- failed loads ------------------------------------------------------------------------------

void AdManager::LoadFailed(bool rewarded, const AdError& error) {
  Log(std::string(rewarded ? "Rewarded" : "Interstitial") + " ad failed to load: " + error.message);
  (rewarded ? rewardedShowInProgress_ : interstitialShowInProgress_) = false;
  // No retry is planned while the manager is disabled or before the service has started.
  if (!isAdsEnabled_ || shuttingDown_) return;
  StartRetry(rewarded);
}

// Counts the failure first and then derives the wait from the new count, so the first retry comes
// after 2 s. The references select the counter and handle of one kind, so failing rewarded loads
// do not lengthen the waits for interstitials.
void AdManager::StartRetry(bool rewarded) {
  int& attempt = rewarded ? rewardedRetryAttempt_ : interstitialRetryAttempt_;
  RoutineHandle& retry = rewarded ? rewardedRetry_ : interstitialRetry_;
  attempt += 1;
  const float delay = RetryDelay(attempt);
  Log(std::string(rewarded ? "Rewarded" : "Interstitial") + " ad: retry " + std::to_string(attempt) + " in " +
      std::to_string(static_cast<int>(delay)) + " s");
  // Replaces a retry that is still waiting, so one kind of ad never has two reloads pending.
  retry.Stop();
  retry = StartRoutine(RetryRoutine(rewarded, delay));
}

Routine AdManager::RetryRoutine(bool rewarded, float delay) {
  // Real time: the death screen freezes the game while the player waits for a revive.
  co_await WaitForSecondsRealtime(delay);
  // Checked again because the manager's state can change during the wait.
  if (shuttingDown_ || !isAdsEnabled_) co_return;
  if (const std::shared_ptr<MediatedAd>& ad = rewarded ? rewarded_ : interstitial_) ad->Load();
}

// --- showing -----------------------------------------------------------------------------------

void AdManager::OnShow_Reward(std::function<void()> callback) {
  // A second request while one is under way is dropped, callback and all.
  if (rewardedShowInProgress_) return;
  // Stored before the routine starts, because the reward handler takes the callback from this
  // member. It replaces one left by an earlier show that earned no reward.
  currentRewardCallback_ = std::move(callback);
  Log("Showing Rewarded Ad");
  StartRoutine(ShowRoutine(true));
}

void AdManager::OnShow_Interstitial() {
  if (interstitialShowInProgress_) return;
  Log("Showing Interstitial Ad");
  StartRoutine(ShowRoutine(false));
}

// Marks the show as under way, waits for the end of the next frame, then shows the ad or requests
// a load. After a successful Show call the flag stays set, and the event handlers or
// DisplayTimeoutRoutine clear it.
Routine AdManager::ShowRoutine(bool rewarded) {
  bool& inProgress = rewarded ? rewardedShowInProgress_ : interstitialShowInProgress_;
  inProgress = true;
  (rewarded ? rewardedDisplayed_ : interstitialDisplayed_) = false;
  co_await NextFrame();
  co_await EndOfFrame();
  // The banner is hidden even if no ad turns out to be ready, and this routine does not bring it
  // back; that takes OnShow_Banner_Top.
  if (banner_) banner_->Hide();
  const std::shared_ptr<MediatedAd>& ad = rewarded ? rewarded_ : interstitial_;
  RoutineHandle& timeout = rewarded ? rewardedTimeout_ : interstitialTimeout_;
  // The ad is looked at only after the waits, and the pointer is null if OnDisable ran meanwhile.
  if (ad && ad->IsReady()) {
    ad->Show();
    // A timer left from an earlier show could expire early in this one and clear its flag, so each
    // show gets a fresh 5 s.
    timeout.Stop();
    timeout = StartRoutine(DisplayTimeoutRoutine(rewarded));
  } else {
    // The caller is not told; a later request may find one loaded.
    Log(std::string(rewarded ? "Rewarded" : "Interstitial") + " ad not ready; loading one");
    if (ad) ad->Load();
    // Nothing was shown, so no close event will come to clear the flag.
    inProgress = false;
  }
}

Routine AdManager::DisplayTimeoutRoutine(bool rewarded) {
  // Real time, so a frozen game clock does not hold up the timeout.
  co_await WaitForSecondsRealtime(kDisplayTimeoutSeconds);
  // Never reported as displayed: accept new requests. A displayed one ends with its close.
  if (!(rewarded ? rewardedDisplayed_ : interstitialDisplayed_)) {
    Log(std::string(rewarded ? "Rewarded" : "Interstitial") + " ad was not displayed within 5 s");
    (rewarded ? rewardedShowInProgress_ : interstitialShowInProgress_) = false;
  }
}

void AdManager::OnShow_Banner_Top() {
  if (banner_) banner_->Show();
}

void AdManager::OnHide_Banner() {
  if (banner_) banner_->Hide();
}

// Also false before the ads are created and after OnDisable has reset them.
bool AdManager::IsRewardedAvailable() const { return rewarded_ && rewarded_->IsReady(); }

// --- disable and enable ------------------------------------------------------------------------

void AdManager::OnEnable() { shuttingDown_ = false; }

// The order matters: the flag and the stopped retries prevent new loads, and the handlers are
// removed before the ads are destroyed, so an event raised by Destroy does not reach this manager.
void AdManager::OnDisable() {
  shuttingDown_ = true;
  rewardedRetry_.Stop();
  interstitialRetry_.Stop();
  Unregister();
  // Walks over pointers to the members, so the reset empties the members themselves and later null
  // checks see it.
  for (std::shared_ptr<MediatedAd>* ad : {&rewarded_, &banner_, &interstitial_})
    if (*ad) {
      (*ad)->Destroy();
      ad->reset();
    }
}

void AdManager::Unregister() {
  for (auto& undo : registrations_) undo();
  registrations_.clear();
}

void AdManager::Fields(FieldVisitor& v) {
  v("debugLogging", debugLogging);
  v("appKey", appKey);
  v("rewardedAdUnitId", rewardedAdUnitId);
  v("interstitialAdUnitId", interstitialAdUnitId);
  v("bannerAdUnitId", bannerAdUnitId);
}

// Binds operations that take no arguments; OnShow_Reward needs a callback and is not among them.
void AdManager::Operations(OperationBinder& b) {
  b("OnShow_Interstitial", [this] { OnShow_Interstitial(); });
  b("OnShow_Banner_Top", [this] { OnShow_Banner_Top(); });
  b("OnHide_Banner", [this] { OnHide_Banner(); });
  b("LoadAllAds", [this] { LoadAllAds(); });
}

}  // namespace murkel
