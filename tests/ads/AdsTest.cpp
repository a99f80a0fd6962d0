// The advertising manager over the local ad network: every path of a rewarded advertisement
// (not ready, failed loads and their growing waits, a failed display, a display never reported,
// closed early, the reward once), the double-show guards, the user id and a scene's interstitial.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsSystem.h"
#include "ads/Interstitial.h"
#include "ads/NewAdSystem.h"
#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UIModule.h"
#include "tests/support/TempDir.h"

namespace murkel::test {
namespace {

// An engine, a settings store and a local ad network, stepped by hand. Seconds in these tests are
// engine time made of fixed 1/60 s frames, so a 190 s wait does not take that long to run. A test
// changes `settings` first and then calls Build, which passes them to the network before the
// manager exists.
class AdWorld : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  AdWorld() {
    RegisterUIComponents();
    store.Open(dir.path());
    engine = std::make_unique<Engine>();
    engine->Provide(&store);
    network = std::make_unique<LocalAdNetwork>(*engine);
    network->Install();
    settings.creatives = {{"ads/fizz_soda.png", "Fizzbolt Soda"}};
    // Fixed times replace random ones: a load takes exactly 1 s and a watch 5 s. The waits of 1.1
    // s and 5.1 s in the tests are these plus a small margin.
    settings.initSeconds = 0;
    for (auto* k : {&settings.rewarded, &settings.interstitial}) {
      k->loadSecondsMin = k->loadSecondsMax = 1;
      k->displaySeconds = 0.1f;
      k->watchSeconds = 5;
    }
  }
  // The order matters: scene objects go while the network whose events they subscribe to still
  // exists, then the network built on the engine, then the engine, and last the store the engine
  // was given.
  ~AdWorld() override {
    engine->scene().DestroyEverything();
    network.reset();
    engine.reset();
    store.Close();
  }
  // The manager, started; with `settle` the first advertisements have loaded.
  AdsSystem& Build(bool settle = true) {
    network->Configure(settings);
    engine->scene().BeginBatch();
    ads = engine->scene().CreateObject("Ads").AddComponent<AdsSystem>();
    ads->debugLogging = true;
    engine->scene().EndBatch();
    Frame();
    // Covers the 1 s load with half a second to spare.
    if (settle) Run(1.5);
    return *ads;
  }
  void Frame() { engine->Frame(kFrame); }
  void Run(double realSeconds) {
    // Unscaled time keeps moving at timeScale 0, so the loop ends in a frozen game too. The tiny
    // margin absorbs rounding: sixty steps of 1/60 may add up to just under 1, which would
    // otherwise cost a 61st frame.
    const double end = engine->time.unscaledTime + realSeconds - 1e-9;
    while (engine->time.unscaledTime < end) Frame();
  }
  // Asks for a rewarded advertisement that counts its rewards.
  void AskReward() {
    // The two frames give the request time to reach the network before a test looks at showing().
    ads->OnShow_Reward([this] { ++rewards; });
    Frame();
    Frame();
  }

  TempDir dir{"murkel-ads"};
  SettingsStore store;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<LocalAdNetwork> network;
  LocalAdSettings settings;
  AdsSystem* ads = nullptr;
  int rewards = 0;
};

TEST_F(AdWorld, ARewardedAdvertisementWatchedToTheEndRewardsOnce) {
  Build();
  engine->time.timeScale = 0;  // the death screen's frozen game
  AskReward();
  ASSERT_TRUE(network->showing());
  // The full 5 s watch has passed, yet the reward waits for the close.
  Run(5.1);
  EXPECT_EQ(rewards, 0) << "nothing before the close";
  network->CloseShown();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(ads->rewardedShowInProgress());
  Run(1.1);
  EXPECT_TRUE(ads->IsRewardedAvailable()) << "the next one is loaded after a close";
  // The second round shows that the first reward left the manager ready for another, and that each
  // show pays once.
  AskReward();
  Run(5.1);
  network->CloseShown();
  EXPECT_EQ(rewards, 2);
}

TEST_F(AdWorld, ClosedEarlyEarnsNothingAndTheNextOneLoads) {
  Build();
  AskReward();
  // Two of the five seconds, so the close comes before the reward is earned.
  Run(2);
  network->CloseShown();
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(ads->rewardedShowInProgress());
  Run(1.1);
  EXPECT_TRUE(ads->IsRewardedAvailable());
}

TEST_F(AdWorld, ASecondRequestDuringAShowIsDropped) {
  Build();
  int second = 0;
  ads->OnShow_Reward([this] { ++rewards; });
  // Covers both moments a double press can fall in: here before a frame has run since the first
  // request, and below with the advertisement already up.
  ads->OnShow_Reward([&second] { ++second; });
  Frame();
  Frame();
  ads->OnShow_Reward([&second] { ++second; });
  Run(5.1);
  network->CloseShown();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(second, 0);
  // A dropped request is not queued either: nothing opens once the first show closes.
  EXPECT_FALSE(network->showing());
}

TEST_F(AdWorld, NothingReadyShowsNothingThenALaterPressSucceeds) {
  // Build runs one frame and AskReward two more, about 0.05 s into a load that takes 1 s.
  Build(false);
  AskReward();  // before the first load has come back
  EXPECT_FALSE(network->showing());
  // The flag has to be clear after a request that found nothing, or the later press would be
  // dropped as a double show.
  EXPECT_FALSE(ads->rewardedShowInProgress());
  Run(1.2);
  AskReward();
  EXPECT_TRUE(network->showing());
}

TEST_F(AdWorld, FailedLoadsRetryAfterDoublingWaitsUpToSixtyFourSeconds) {
  settings.rewarded.loadFailure = 1;
  // With loads that take no time, the gaps between failures are the waits alone.
  settings.rewarded.loadSecondsMin = settings.rewarded.loadSecondsMax = 0;
  ScopedLogCapture log;
  Build(false);
  engine->time.timeScale = 0;  // the waits are in real time
  // Failures fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s. The run ends near 191 s, well
  // before the ninth at 254 s, hence exactly eight.
  Run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  std::vector<double> failures;
  for (auto& e : log->entries)
    if (e.text.starts_with("Rewarded ad failed to load")) failures.push_back(e.realTime);
  ASSERT_EQ(failures.size(), 8u);
  const double waits[] = {2, 4, 8, 16, 32, 64, 64};
  // The tolerance of 0.05 s is three frames, since a retry can only start on a frame.
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(failures[i + 1] - failures[i], waits[i], 0.05) << "retry " << i + 1;
  EXPECT_EQ(ads->rewardedRetryAttempt(), 8);
  // A high attempt number still gives the cap of 64 s and not 2 to the 20th.
  EXPECT_EQ(AdManager::RetryDelay(20), 64);
}

TEST_F(AdWorld, AFailedDisplayEndsTheShowWithoutAReward) {
  settings.rewarded.displayFailure = 1;
  Build();
  AskReward();
  EXPECT_TRUE(ads->rewardedShowInProgress());
  // Longer than the 0.1 s the display takes, so its failure has been reported by now.
  Run(0.2);
  EXPECT_FALSE(ads->rewardedShowInProgress()) << "a new request may be made";
  EXPECT_FALSE(network->showing());
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdWorld, AShowNeverReportedDisplayedFreesTheRequestAfterFiveRealSeconds) {
  // Longer than the 5 s limit, so the display report cannot arrive before the manager gives up.
  settings.rewarded.displaySeconds = 9;
  Build();
  engine->time.timeScale = 0;
  AskReward();
  // With the two frames of AskReward this is about 4.83 s, just inside the limit; the next 0.3 s
  // passes it.
  Run(4.8);
  EXPECT_TRUE(ads->rewardedShowInProgress());
  Run(0.3);
  EXPECT_FALSE(ads->rewardedShowInProgress());

  // Reported in time, the show lasts until its close, however long that takes.
  settings.rewarded.displaySeconds = 0.1f;
  network->CloseShown();
  network->Configure(settings);
  Run(1.1);
  AskReward();
  // Beyond both the 5 s limit and the 5 s watch: once the display is reported, the limit no longer
  // ends the show.
  Run(8);
  EXPECT_TRUE(ads->rewardedShowInProgress());
  network->CloseShown();
  // Two, because the first advertisement also paid when it was closed after more than 5 s,
  // although its request had been freed by then.
  EXPECT_EQ(rewards, 2);
}

TEST_F(AdWorld, AFailedStartLeavesAdvertisingOff) {
  settings.initFails = true;
  Build();
  AskReward();
  // Far longer than a load takes, so an advertisement would have come if loading had started.
  Run(10);
  EXPECT_FALSE(ads->isAdsEnabled());
  EXPECT_FALSE(network->showing());
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdWorld, TheUserIdIsWrittenOnceAndGivenToTheNetwork) {
  Build();
  // The default of 0 lies outside the range, so an id that was not written fails the next check.
  const int id = store.GetInt(SaveKeys::UserID, 0);
  EXPECT_GE(id, 10000000);
  EXPECT_LT(id, 99999999);
  EXPECT_EQ(network->userId(), std::to_string(id));
  // A second manager (a reload of the scene) keeps the first and the id.
  engine->scene().BeginBatch();
  auto* again = engine->scene().CreateObject("Ads again").AddComponent<AdsSystem>();
  engine->scene().EndBatch();
  Frame();
  EXPECT_EQ(AdsSystem::instance, ads);
  EXPECT_NE(AdsSystem::instance, again);
  EXPECT_EQ(store.GetInt(SaveKeys::UserID, 0), id);
}

// Both managers run side by side in one scene. The shared RewardedAds::Instance must stay with the
// first, since other screens reach advertising through it.
TEST_F(AdWorld, TheSecondManagerClassKeepsItsOwnInstanceAndIsNotTheGames) {
  Build();
  engine->scene().BeginBatch();
  auto* other = engine->scene().CreateObject("New ads").AddComponent<NewAdSystem>();
  engine->scene().EndBatch();
  Run(1.5);
  EXPECT_EQ(NewAdSystem::instance, other);
  EXPECT_EQ(AdsSystem::instance, ads);
  EXPECT_EQ(RewardedAds::Instance, ads) << "the death screen and the reward screen keep the game's manager";
  EXPECT_TRUE(other->isAdsEnabled());
}

TEST_F(AdWorld, DisablingTheManagerLetsGoOfEveryEvent) {
  // The first load fails 1 s in, so a 2 s retry is pending when the manager is disabled about half
  // a second later.
  settings.rewarded.loadFailure = 1;
  Build();
  // Proves there was a subscription to lose; otherwise the zero counts below would hold trivially.
  EXPECT_GT(network->initSucceeded.count(), 0u);
  ads->gameObject().SetActive(false);
  EXPECT_EQ(network->initSucceeded.count(), 0u);
  EXPECT_EQ(network->impressionData.count(), 0u);
  ScopedLogCapture log;
  // Longer than the greatest wait of 64 s, so a surviving retry at any step would show in the log.
  Run(70);
  EXPECT_FALSE(log->Contains("Rewarded ad failed to load: the request was dropped")) << "no retries once disabled";
}

TEST_F(AdWorld, ASceneInterstitialAsksThreeSecondsAfterTheSceneStarts) {
  Build();
  engine->scene().BeginBatch();
  auto* scene = engine->scene().CreateObject("Interstitial").AddComponent<Interstitial>();
  scene->delay = true;
  engine->scene().EndBatch();
  // The checks at 2.9 s and 3.1 s bracket the 3 s delay. The advertisement itself loaded during
  // Build, so loading adds nothing to it.
  Run(2.9);
  EXPECT_FALSE(network->showing());
  Run(0.2);
  EXPECT_TRUE(network->showing());
  EXPECT_TRUE(ads->interstitialShowInProgress());
  ads->OnShow_Interstitial();  // ignored while one is on screen
  Run(3.1);
  network->CloseShown();
  EXPECT_FALSE(ads->interstitialShowInProgress());
}

TEST_F(AdWorld, TheBannerShowsAlongTheTopUntilHidden) {
  settings.banner.loadSecondsMin = settings.banner.loadSecondsMax = 0.5f;
  Build();
  ads->OnShow_Banner_Top();
  Run(0.7);
  EXPECT_NE(engine->scene().Find("AdBanner"), nullptr);
  EXPECT_FALSE(network->showing()) << "a banner is not a full-screen advertisement";
  ads->OnHide_Banner();
  // The banner object is looked up a frame after hiding, which gives its removal time to happen.
  Frame();
  EXPECT_EQ(engine->scene().Find("AdBanner"), nullptr);
}

// Reads the real settings, then a set of bodies with one mistake each. The message must name the
// field by its full path, with an index inside a list, as in creatives[0].picture. The trailing
// comma is a syntax error with no field to name, so file and line stand in.
TEST(LocalAdSettingsFile, TheShippedSettingsReadAndBadOnesAreNamed) {
  LocalAdSettings shipped;
  std::string error;
  ASSERT_TRUE(LocalAdSettings::Load(ContentPath("ads/network.json"), shipped, error)) << error;
  EXPECT_EQ(shipped.creatives.size(), 3u);
  EXPECT_FALSE(shipped.watcher);

  struct Case {
    const char* body;
    const char* field;  // what the message must name
  } cases[] = {
      {R"({"rewarded": {"fill": 1.5}})", "rewarded.fill"},
      {R"({"rewarded": {"loadSeconds": [3, 1]}})", "rewarded.loadSeconds"},
      {R"({"interstitial": {"watchSecs": 3}})", "interstitial.watchSecs"},
      {R"({"viewer": "nobody"})", "viewer"},
      {R"({"creatives": [{"picture": "../../etc/passwd"}]})", "creatives[0].picture"},
      {R"({"seed": 1,})", "network.json:1:"},
  };
  TempDir dir("murkel-ad-settings");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. Opening it again empties the previous case's file.
    std::ofstream(dir / "network.json") << c.body;
    LocalAdSettings s;
    // Cleared so that an earlier case's message cannot satisfy the search.
    error.clear();
    EXPECT_FALSE(LocalAdSettings::Load(dir / "network.json", s, error)) << c.body;
    EXPECT_NE(error.find(c.field), std::string::npos) << c.body << " gave: " << error;
  }
}

}  // namespace
}  // namespace murkel::test
