// The gameplay scene drawn headless as a player sees it: the first night with its clock, and the
// pause menu. A label counts as shown when its pixels change once its text is taken away.
#include <gtest/gtest.h>

#include <memory>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlWindow.h"
#include "platform/core/GameObject.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

constexpr int kW = 640, kH = 360;

class GameplayScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GlAvailable(why)) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " << why;
    ASSERT_TRUE(InitVideo(true, why)) << why;
    ASSERT_TRUE(window.Open("test", kW, kH, SDL_WINDOW_HIDDEN, why)) << why;
    session = std::make_unique<DesktopSession>();
    SessionOptions o;
    o.scene = "MurkelGameplay";
    o.dataDir = folder.path().string();
    o.headless = true;
    bool bad = false;
    ASSERT_TRUE(session->Start(o, why, bad)) << why;
    ASSERT_TRUE(session->InitRenderer(why)) << why;
    target = session->renderer().CreateOffscreenTarget(kW, kH);
    ASSERT_NE(target, 0u);
  }
  void TearDown() override {
    session.reset();
    window.Close();
    SDL_Quit();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) session->Frame(1.0 / 60.0, target, kW, kH, false);
  }
  Image Draw() {
    session->Draw(target, kW, kH);
    std::vector<uint8_t> px;
    EXPECT_TRUE(session->renderer().ReadPixels(target, kW, kH, px));
    return ImageFromBottomUp(px, kW, kH);
  }
  GameObject& Object(const char* id) {
    GameObject* go = FindObjectById(session->engine().scene(), id);
    EXPECT_NE(go, nullptr) << id;
    return *go;
  }
  // The label on `id` is drawn: its rectangle changes when its text is emptied, and the picture
  // around it is not blank.
  void ExpectLabelShown(const char* id) {
    Text* text = Object(id).GetComponent<Text>();
    ASSERT_NE(text, nullptr) << id;
    ASSERT_FALSE(text->text.empty()) << id;
    Image shown = Draw();
    UIRect r = text->rectTransform().screenRect();
    PixelRect px{std::max(0, static_cast<int>(r.x)), std::max(0, kH - static_cast<int>(r.yMax())),
                 std::min(kW, static_cast<int>(r.xMax())), std::min(kH, kH - static_cast<int>(r.y))};
    ASSERT_GT(px.x1 - px.x0, 4) << id;
    ASSERT_GT(px.y1 - px.y0, 4) << id;
    std::string saved = text->text;
    text->SetText("");
    Image bare = Draw();
    text->SetText(saved);
    EXPECT_GT(DifferingShare(shown, bare, px), 0.03f) << id << " \"" << saved << "\"";
  }
  float Spread(const Image& img) {
    float lo = 255, hi = 0;
    for (int y = 0; y < img.height; y += 3)
      for (int x = 0; x < img.width; x += 3) {
        lo = std::min(lo, img.Luma(x, y));
        hi = std::max(hi, img.Luma(x, y));
      }
    return hi - lo;
  }

  TempFolder folder;
  GlWindow window;
  std::unique_ptr<DesktopSession> session;
  unsigned target = 0;
};

TEST_F(GameplayScreenshotTest, FirstNightShowsTheLitHouseTheNightAndTheClock) {
  Run(8);  // past the night's title card
  Image img = Draw();
  EXPECT_GT(Spread(img), 60.f) << "not blank";
  // The lower half is the house, lit: far from the clear colour of the night.
  EXPECT_GT(MeanLuma(img, {0, kH / 2, kW, kH}), 25.f);
  EXPECT_GT(session->renderer().stats().renderersDrawn, 10);
  ExpectLabelShown("HourText");
  ExpectLabelShown("CurrentNightText");
}

TEST_F(GameplayScreenshotTest, ThePauseButtonOpensThePauseMenu) {
  Run(8);
  ASSERT_TRUE(session->ui()->PressButton(Object("PauseButton")));
  Run(0.5);
  ASSERT_TRUE(Object("OptionPanel").activeInHierarchy());
  EXPECT_EQ(session->engine().time.timeScale, 0.f);
  Image img = Draw();
  EXPECT_GT(Spread(img), 60.f);
  ExpectLabelShown("ResumeButtonLabel");
}

}  // namespace
}  // namespace murkel::testing
