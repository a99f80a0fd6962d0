#pragma once
// The advertising mediation service the game talks to: initialise with an app key and a user id,
// create a rewarded, an interstitial and a banner advertisement for an ad unit id, load, ask
// whether one is ready, show, hide and destroy them, and hear their events. A phone build plugs a
// mediation SDK in behind this interface; the desktop and headless builds use the local ad
// network (LocalAdNetwork.h). Events arrive on the main thread, between frames' steps.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace murkel {

// A list of handlers that can be added to and removed by the id Add returns.
template <class... Args>
class AdSignal {
 public:
  int Add(std::function<void(Args...)> handler) {
    handlers_.emplace_back(next_, std::move(handler));
    return next_++;
  }
  void Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return;
      }
  }
  // Handlers may remove themselves or others while the signal runs.
  void Emit(Args... args) const {
    auto copy = handlers_;
    for (auto& [id, handler] : copy)
      if (Has(id)) handler(args...);
  }
  size_t count() const { return handlers_.size(); }

 private:
  bool Has(int id) const {
    for (auto& h : handlers_)
      if (h.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, std::function<void(Args...)>>> handlers_;
  int next_ = 1;
};

struct AdInfo {
  std::string adUnitId;
  std::string adNetwork;  // who served it
  std::string creative;   // which advertisement
};

struct AdError {
  enum class Code { NoFill, Network, Display, NotReady, Destroyed, Init };
  Code code = Code::Network;
  std::string message;
};

struct AdReward {
  std::string name = "reward";
  int amount = 1;
};

struct ImpressionData {
  std::string adUnitId;
  std::string format;  // "rewarded", "interstitial", "banner"
  std::string creative;
};

// One advertisement object of the SDK. Rewarded and interstitial advertisements fire `closed`;
// only rewarded ones fire `rewardEarned`; only banners fire `collapsed`, `expanded` and
// `leftApplication`.
class MediatedAd {
 public:
  enum class Format { Rewarded, Interstitial, Banner };
  virtual ~MediatedAd() = default;
  virtual Format format() const = 0;
  virtual const std::string& adUnitId() const = 0;
  virtual void Load() = 0;
  virtual bool IsReady() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;  // banners
  virtual void Destroy() = 0;

  AdSignal<const AdInfo&> loaded;
  AdSignal<const AdError&> loadFailed;
  AdSignal<const AdInfo&> displayed;
  AdSignal<const AdError&, const AdInfo&> displayFailed;
  AdSignal<const AdReward&, const AdInfo&> rewardEarned;
  AdSignal<const AdInfo&> clicked;
  AdSignal<const AdInfo&> closed;
  AdSignal<const AdInfo&> infoChanged;
  AdSignal<const AdInfo&> collapsed;
  AdSignal<const AdInfo&> expanded;
  AdSignal<const AdInfo&> leftApplication;
};

class AdMediator {
 public:
  virtual ~AdMediator() = default;
  // Logs whether the integration is complete (the local network: its pictures and settings).
  virtual void ValidateIntegration() = 0;
  virtual void SetPauseGameDuringAds(bool pause) = 0;
  virtual void Init(const std::string& appKey, const std::string& userId) = 0;
  virtual std::shared_ptr<MediatedAd> CreateRewarded(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<MediatedAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<MediatedAd> CreateBanner(const std::string& adUnitId) = 0;
  // Whether a full-screen advertisement covers the game now: it takes the back key, not the game.
  virtual bool IsShowingFullScreen() const { return false; }

  AdSignal<> initSucceeded;
  AdSignal<const AdError&> initFailed;
  AdSignal<const ImpressionData&> impressionData;
};

}  // namespace murkel
