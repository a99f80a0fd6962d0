// The reward screen: the fill and the count from the old EXP to the new, the unlock reveal, the
// extra reward through a rewarded advertisement, and closing.
#include <gtest/gtest.h>

#include <functional>

#include "core/RewardedAds.h"
#include "platform/core/Transform.h"
#include "tests/progression/ProgressionWorld.h"

namespace murkel::test {
namespace {

// An advertising manager whose advertisement the test finishes (or not) by hand.
class HandAds : public RewardedAds {
 public:
  // Puts itself forward as the one ad manager for as long as it lives, so only one may exist at a
  // time.
  HandAds() { Instance = this; }
  ~HandAds() override { Instance = nullptr; }
  // Only keeps the callback; nothing is rewarded until Earn. A second request would replace the
  // first, and the count would show it.
  void OnShow_Reward(std::function<void()> onRewarded) override {
    ++requests;
    pending = std::move(onRewarded);
  }
  // The callback is moved out before it runs, so a request made from inside it would not be wiped,
  // and a second Earn does nothing. Setting pending to null is needed because a moved-from
  // std::function has no defined content.
  void Earn() {
    auto f = std::move(pending);
    pending = nullptr;
    if (f) f();
  }
  int requests = 0;
  std::function<void()> pending;
};

// Progress halves go to the even number: 1 of 8 is 12.5 and shows 12, 3 of 8 is 37.5 and shows 38,
// 5 of 8 is 62.5 and shows 62. A reward that is already whole, 21 of 100, must stay 21 when
// rounded up.
TEST(RewardScreen, LabelsRoundAsTheScreenShowsThem) {
  struct Case {
    int exp, required;
    const char* label;
  } cases[] = {{0, 100, "0%"}, {21, 100, "21%"}, {1, 8, "12%"}, {3, 8, "38%"}, {5, 8, "62%"}, {100, 100, "100%"}};
  for (const Case& c : cases) EXPECT_EQ(RewardScreenPopupObject::PercentageLabel(c.exp, c.required), c.label);
  // The reward is rounded up: 21 of 40 is 52.5 %.
  EXPECT_EQ(RewardScreenPopupObject::RewardLabel(21, 100), "+21% EXP");
  EXPECT_EQ(RewardScreenPopupObject::RewardLabel(21, 40), "+53% EXP");
  EXPECT_EQ(RewardScreenPopupObject::RewardLabel(21, 150), "+14% EXP");
}

// Builds the screen before the manager that takes it, then runs a frame so both are started. The
// ads object is the last member: it is there before SetUp and is destroyed before the world, so no
// ad manager is set while the scene is torn down.
class RewardScreenShow : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = &w.BuildRewardScreen();
    manager = &w.BuildManager(ProgressionWorld::Track(), screen);
    w.Frame();
  }
  Image& filler() { return *screen->currentItemFiller.Get(); }
  std::string percentage() { return screen->percentageText.Get()->text; }
  GameObject& extraButton() { return screen->rewardExtraButton.Get()->gameObject(); }
  GameObject& badge() { return screen->popUpUnlock.Get()->gameObject(); }
  GameObject& unlockedName() { return screen->unlockedName.Get()->gameObject(); }

  ProgressionWorld w;
  RewardScreenPopupObject* screen = nullptr;
  RewardManager* manager = nullptr;
  HandAds ads;
};

TEST_F(RewardScreenShow, AFirstNightFillsToTwentyOneAndOffersTheExtraReward) {
  ASSERT_TRUE(manager->GiveNightExp());
  // The cover starts full and ends at 1 minus the share earned, so 21 of 100 leaves 0.79.
  EXPECT_FLOAT_EQ(filler().fillAmount(), 1);
  EXPECT_EQ(percentage(), "0%");
  w.Run(0.65);  // half way through the fill
  EXPECT_GT(filler().fillAmount(), 0.79f);
  EXPECT_LT(filler().fillAmount(), 1);
  w.Run(0.5);
  EXPECT_FLOAT_EQ(filler().fillAmount(), 0.79f);
  EXPECT_EQ(percentage(), "21%");
  EXPECT_EQ(screen->percentageRewardText.Get()->text, "+21% EXP");
  EXPECT_TRUE(extraButton().activeSelf());
  w.Run(0.2);  // the buttons have faded in
  EXPECT_FLOAT_EQ(screen->rewardExtraCanvasGroup.Get()->alpha, 1);
  EXPECT_FLOAT_EQ(screen->continueCanvasGroup.Get()->alpha, 1);
  EXPECT_FALSE(badge().activeSelf());
  EXPECT_FALSE(unlockedName().activeSelf());
}

TEST_F(RewardScreenShow, TheLastNightOfAnItemRevealsTheUnlock) {
  // 84 and a night's 21 make 105, which is cut to 100 and completes the item.
  w.store.SetInt(SaveKeys::UnlockExp("AtticKey"), 84);
  ASSERT_TRUE(manager->GiveNightExp());
  w.Run(1.5);
  EXPECT_EQ(percentage(), "100%");
  EXPECT_FLOAT_EQ(filler().fillAmount(), 0);
  // With the item complete there is nothing left for an extra reward to fill.
  EXPECT_FALSE(extraButton().activeSelf());
  EXPECT_TRUE(unlockedName().activeSelf());
  EXPECT_EQ(screen->unlockedName.Get()->text, "Unlocked Attic Key");
  EXPECT_TRUE(badge().activeSelf());
  // A scale of 1 means the badge has finished growing in.
  EXPECT_FLOAT_EQ(badge().transform().localScale().x, 1);
  EXPECT_EQ(w.Int(SaveKeys::CurrentUnlockIndex, 0), 1);
}

TEST_F(RewardScreenShow, AnAdvertisementWatchedAddsItsEXPOnceOnTheSameScreen) {
  ASSERT_TRUE(manager->GiveNightExp());
  w.Run(1.3);
  // E (a gamepad's X) presses the extra reward: one advertisement is asked for.
  w.scripted.TapKey(KeyCode::E);
  w.Frame();
  ASSERT_EQ(ads.requests, 1);
  // The button goes dead as soon as the ad is asked for, so a second press can't ask for another
  // while the first is pending.
  EXPECT_FALSE(screen->rewardExtraButton.Get()->interactable);
  ads.Earn();
  EXPECT_FALSE(extraButton().activeSelf()) << "the extra reward can be taken once per screen";
  // The EXP is saved when the ad is earned, before the screen has animated: 21 and 21 make 42. The
  // cover then runs from 0.79 to 0.58.
  EXPECT_EQ(w.Int(SaveKeys::UnlockExp("AtticKey")), 42);
  w.Run(0.3);
  EXPECT_LT(filler().fillAmount(), 0.79f);
  EXPECT_GT(filler().fillAmount(), 0.58f);
  w.Run(0.35);
  EXPECT_FLOAT_EQ(filler().fillAmount(), 0.58f);
  EXPECT_EQ(percentage(), "42%");
  // A second press of the key must not reach the ads again, so the count stays at 1.
  w.scripted.TapKey(KeyCode::E);
  w.Frame();
  EXPECT_EQ(ads.requests, 1);
}

TEST_F(RewardScreenShow, AnAdvertisementThatCompletesTheItemRevealsIt) {
  w.store.SetInt(SaveKeys::UnlockExp("AtticKey"), 69);
  ASSERT_TRUE(manager->GiveNightExp());  // 90
  w.Run(1.3);
  ASSERT_TRUE(screen->rewardExtraButton.Get()->Press());
  // 90 and 21 more are cut to 100, so the reveal now follows from the ad and not from the night.
  ads.Earn();
  w.Run(1);
  EXPECT_EQ(w.Int(SaveKeys::AtticKey), 1);
  EXPECT_EQ(percentage(), "100%");
  EXPECT_TRUE(unlockedName().activeSelf());
  EXPECT_FLOAT_EQ(screen->rewardExtraCanvasGroup.Get()->alpha, 0);
  EXPECT_EQ(w.Int(SaveKeys::CurrentUnlockIndex, 0), 1);
}

TEST_F(RewardScreenShow, ClosingMidAnimationSkipsTheRevealButLosesNoProgress) {
  w.store.SetInt(SaveKeys::UnlockExp("AtticKey"), 84);
  int closes = 0;
  manager->OnPopupClosed.AddListener([&] { ++closes; });
  ASSERT_TRUE(manager->GiveNightExp());
  // Still early in the fill, which is only half way at 0.65 seconds, so the reveal has not begun
  // when Space closes the screen.
  w.Run(0.2);
  w.scripted.TapKey(KeyCode::Space);
  w.Run(0.5);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_FALSE(unlockedName().activeSelf());
  // The unlock was saved by the grant itself, so skipping the animation can't lose it.
  EXPECT_EQ(w.Int(SaveKeys::AtticKey), 1);
  // The next grant puts the index right and fills the cellar key.
  ASSERT_TRUE(manager->GiveNightExp());
  // The attic key is already unlocked, so this grant goes past it and starts the cellar key at 21.
  EXPECT_EQ(w.Int(SaveKeys::UnlockExp("UndergroundKey")), 21);
  EXPECT_EQ(w.Int(SaveKeys::CurrentUnlockIndex, 0), 1);
}

TEST_F(RewardScreenShow, AnAdvertisementNotCompletedLeavesTheButtonShownButDead) {
  ASSERT_TRUE(manager->GiveNightExp());
  w.Run(1.3);
  ASSERT_TRUE(screen->rewardExtraButton.Get()->Press());
  ads.pending = nullptr;  // the player closed it early: no reward comes
  w.Run(1);
  EXPECT_TRUE(extraButton().activeSelf());
  // The button is still on screen but refuses the press, so no second ad can be asked for and the
  // EXP stays at the night's 21.
  EXPECT_FALSE(screen->rewardExtraButton.Get()->Press());
  EXPECT_EQ(w.Int(SaveKeys::UnlockExp("AtticKey")), 21);
  // The next night's screen offers it again.
  ASSERT_TRUE(manager->GiveNightExp());
  // The grant makes the button usable again by itself: no frame has run, and the earlier screen
  // was never closed.
  EXPECT_TRUE(screen->rewardExtraButton.Get()->interactable);
}

}  // namespace
}  // namespace murkel::test
