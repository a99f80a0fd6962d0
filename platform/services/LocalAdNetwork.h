#pragma once
// Our own ad network, behind AdMediator, with no network access: it "loads" advertisements from
// content/ads/ after a seeded latency, fails to fill or to load or to display as its settings say,
// and shows a loaded one full screen over the game: the picture, its title, a countdown and a
// close button. A rewarded advertisement earns its reward only when the countdown has run out
// before it is closed; closing it early earns nothing. An interstitial can be closed once its
// countdown has run out. Everything runs in real time, so it plays while the game is frozen.
//
// Settings (content/ads/network.json, or the file given with --ads):
//   { "seed": 7, "initSeconds": 0.2, "initFails": false, "viewer": "player",
//     "creatives": [ { "picture": "ads/sunny_hills.png", "title": "..." } ],
//     "rewarded": { "fill": 1, "loadSeconds": [0.5, 1.5], "loadFailure": 0, "displayFailure": 0,
//                   "displaySeconds": 0.2, "watchSeconds": 5, "earlyClose": 0 },
//     "interstitial": { ... }, "banner": { ... } }
// `viewer` "player": the player closes advertisements (button, Escape, Backspace, a gamepad's B;
// Return or Space once the countdown is over). "watcher": nobody is there, a simulated viewer
// closes each one at the end of its countdown, or early with the chance `earlyClose`.
// `displaySeconds` is how long the network takes to report a display; above 5 it never does in
// time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/services/AdMediator.h"

namespace murkel {

class GameObject;
class Texture;

struct LocalAdSettings {
  struct Kind {
    float fill = 1;              // chance that a load finds an advertisement
    float loadSecondsMin = 0.5f, loadSecondsMax = 1.5f;
    float loadFailure = 0;       // chance that a load fails outright (a network error)
    float displayFailure = 0;    // chance that a show fails
    float displaySeconds = 0.2f; // from show to the displayed report
    float watchSeconds = 5;      // the countdown
    float earlyClose = 0;        // "watcher": chance of closing before the countdown ends
  };
  struct Creative {
    std::string picture;  // under content/
    std::string title;
  };
  uint64_t seed = 7;
  float initSeconds = 0.2f;
  bool initFails = false;
  bool watcher = false;  // false: the player closes the advertisements
  std::vector<Creative> creatives;
  Kind rewarded, interstitial, banner;

  // Reads a settings file; false with `error` naming the file and the field.
  static bool Load(const std::string& path, LocalAdSettings& out, std::string& error);
};

class LocalAdNetwork : public AdMediator, public EngineSystem {
 public:
  explicit LocalAdNetwork(Engine& engine);
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // Takes new settings (and reseeds); call before Init.
  void Configure(const LocalAdSettings& settings);
  const LocalAdSettings& settings() const { return settings_; }
  // Joins the frame (after Update) and provides itself as the AdMediator service.
  void Install();

  void ValidateIntegration() override;
  void SetPauseGameDuringAds(bool pause) override { pauseGame_ = pause; }
  void Init(const std::string& appKey, const std::string& userId) override;
  std::shared_ptr<MediatedAd> CreateRewarded(const std::string& adUnitId) override;
  std::shared_ptr<MediatedAd> CreateInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<MediatedAd> CreateBanner(const std::string& adUnitId) override;
  bool IsShowingFullScreen() const override { return showing(); }

  // What is on screen, for tests and the log.
  bool showing() const { return screen_ != nullptr; }
  float secondsLeft() const;
  const std::string& userId() const { return userId_; }
  // Closes the advertisement on screen as its close button does.
  void CloseShown();

  void OnAfterUpdate(Engine& engine) override;

 private:
  class LocalAd;
  struct Screen;
  struct Pending {
    double at;
    std::weak_ptr<LocalAd> ad;  // empty: the network's own step
    int what;
  };
  std::shared_ptr<MediatedAd> Create(MediatedAd::Format format, const std::string& adUnitId);
  const LocalAdSettings::Kind& KindOf(MediatedAd::Format format) const;
  void At(double delay, const std::shared_ptr<LocalAd>& ad, int what);
  void Run(LocalAd& ad, int what);
  void Open(const std::shared_ptr<LocalAd>& ad);
  void BuildScreen(const LocalAd& ad);
  // Countdown and close button; with `keys`, the keys that close it.
  void UpdateScreen(bool keys);
  void CloseScreen();
  void DestroyScreenObjects();
  double now() const;

  Engine* engine_;
  LocalAdSettings settings_;
  Random random_;
  std::vector<Pending> pending_;
  std::vector<std::weak_ptr<LocalAd>> ads_;
  std::unique_ptr<Screen> screen_;  // the full-screen advertisement
  std::unique_ptr<Screen> banner_;  // the strip along the top
  std::string userId_;
  bool initStarted_ = false;
  bool initialised_ = false;
  bool pauseGame_ = false;
  bool installed_ = false;
  float timeScaleBefore_ = 1;
};

}  // namespace murkel
