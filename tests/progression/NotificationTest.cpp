// Notices: the queue, how long each stays, the icon, and hiding one early.
#include <gtest/gtest.h>

#include "progression/NotificationSystem.h"
#include "tests/progression/ProgressionWorld.h"

namespace murkel::test {
namespace {

// Puts a NotificationSystem on a small panel and measures notices by the engine's clock. Notices
// are sent from the tests, and frames are stepped to see what is on screen and for how long.
class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    w.scene().BeginBatch();
    GameObject& canvas = w.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    panel = &w.Ui("Notice", &canvas);
    // A resting place other than zero, so the queue test can check that sliding in and out brings
    // the panel back to it.
    RectTransform::On(*panel)->anchoredPosition = Vec2(0, 170);
    GameObject& text = w.Ui("Text", panel);
    GameObject& icon = w.Ui("Icon", panel);
    notices = w.scene().CreateObject("Notices").AddComponent<NotificationSystem>();
    notices->popupRect = RectTransform::On(*panel);
    notices->popupText = text.AddComponent<Text>();
    notices->popupIcon = icon.AddComponent<Image>();
    w.scene().EndBatch();
    w.Frame();
  }
  // An empty string means that the panel is hidden, whatever text the label still holds.
  std::string shown() { return panel->activeSelf() ? notices->popupText.Get()->text : std::string(); }
  // Seconds until the notice on screen is gone.
  double SecondsShown() {
    // Counts from the moment of the call, so call it right after the notice appears. The limit of
    // 30 seconds turns a stuck notice into a wrong number instead of an endless loop.
    const double from = w.engine->time.time;
    while (panel->activeSelf() && w.engine->time.time < from + 30) w.Frame();
    return w.engine->time.time - from;
  }

  ProgressionWorld w;
  GameObject* panel = nullptr;
  NotificationSystem* notices = nullptr;
};

TEST_F(Notices, NoticesOfOneFrameFollowEachOther) {
  std::vector<std::pair<std::string, double>> done;
  const double start = w.engine->time.time;
  // Each callback records when its notice ended. It copies m, which changes on every turn, and
  // refers to done, which outlives the three notices.
  for (const char* m : {"one", "two", "three"})
    notices->ShowNotification(m, nullptr, -1, [this, &done, m, start] { done.push_back({m, w.engine->time.time - start}); });
  notices->ShowMessage("");  // ignored
  EXPECT_EQ(shown(), "one");
  // The notice on screen is not counted as queued, and the empty message added nothing.
  EXPECT_EQ(notices->queued(), 2u);
  std::vector<std::string> seen;
  while (notices->isShowingPopup() && w.engine->time.time < start + 20) {
    // Notes only changes of text. A frame with the panel hidden between two notices would add an
    // empty entry, so the list also proves that there is no gap.
    if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
    w.Frame();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  // Each: slide in 0.4 s, hold 3.5 s, slide out 0.3 s; the next starts as one ends.
  ASSERT_EQ(done.size(), 3u);
  // The expected ends are 4.2, 8.4 and 12.6 seconds, with a tolerance of a few frames.
  for (size_t i = 0; i < done.size(); ++i) EXPECT_NEAR(done[i].second, 4.2 * static_cast<double>(i + 1), 0.1) << done[i].first;
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(RectTransform::On(*panel)->anchoredPosition, Vec2(0, 170));
}

TEST_F(Notices, ATimedNoticeHoldsItsOwnDuration) {
  // The slides add 0.7 seconds to the hold: 10 gives 10.7. Zero and negative durations fall back
  // to the usual 3.5, which gives 4.2.
  for (auto [duration, expected] : {std::pair{10.f, 10.7}, std::pair{0.f, 4.2}, std::pair{-3.f, 4.2}}) {
    notices->ShowMessageTimed("timed", duration);
    EXPECT_NEAR(SecondsShown(), expected, 0.1) << duration;
    w.Frame();
  }
}

TEST_F(Notices, TheIconShowsOnlyWithANoticeThatHasOne) {
  auto picture = std::make_shared<Texture>(4, 4);
  GameObject& icon = notices->popupIcon.Get()->gameObject();
  notices->ShowMessage("plain");
  EXPECT_FALSE(icon.activeSelf());
  // Waits until the plain notice is gone, or the next one would be queued and its icon not yet
  // shown.
  SecondsShown();
  notices->ShowNotification("pictured", picture);
  EXPECT_TRUE(icon.activeSelf());
  EXPECT_EQ(notices->popupIcon.Get()->sprite.get(), picture.get());
}

TEST_F(Notices, HidingDuringTheHoldDropsTheCallbackAndLeavesTheQueueWaiting) {
  bool called = false;
  notices->ShowNotification("first", nullptr, -1, [&] { called = true; });
  notices->ShowMessage("queued");
  // 1.5 seconds is inside the hold, which lasts from 0.4 to 3.9.
  w.Run(1.5);
  notices->HidePopup();
  EXPECT_FALSE(panel->activeSelf());
  w.Run(6);
  EXPECT_FALSE(called);
  EXPECT_FALSE(panel->activeSelf()) << "the queue waits for the next notice";
  notices->ShowMessage("next");
  EXPECT_EQ(shown(), "next");
  // Just past the 4.2 seconds that "next" takes, so the older notice has had time to follow.
  w.Run(4.3);
  EXPECT_EQ(shown(), "queued") << "the waiting notice follows the new one";
}

}  // namespace
}  // namespace murkel::test
