// The screenshot command end to end: a scene rendered headless into a PNG, read back and looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/desktop/Desktop.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GlAvailable(why)) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " << why;
  }
  // Renders the room with `room` options into a PNG and loads it.
  Image Shoot(const RoomOptions& room, const std::string& name, int w = 640, int h = 360) {
    ScreenshotOptions o;
    o.scene = WriteRoomScene(folder, room);
    o.output = (folder.path() / name).string();
    o.width = w;
    o.height = h;
    o.seconds = 0.1;
    o.quiet = true;
    EXPECT_EQ(RunScreenshot(o), 0);
    Image img;
    EXPECT_TRUE(img.Load(o.output)) << o.output;
    return img;
  }
  TempFolder folder;
};

TEST_F(ScreenshotTest, ShowsTheLitRoomAndTheLabelWhereTheLayoutPutsIt) {
  Image shot = Shoot({}, "with-label.png");
  RoomOptions noLabel;
  noLabel.label = "";
  Image bare = Shoot(noLabel, "without-label.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 360);

  // Not blank: the picture has both dark and lit parts.
  float lo = 255, hi = 0;
  for (int y = 0; y < shot.height; y += 4)
    for (int x = 0; x < shot.width; x += 4) {
      lo = std::min(lo, shot.Luma(x, y));
      hi = std::max(hi, shot.Luma(x, y));
    }
  EXPECT_GT(hi - lo, 80.f);

  // The label's pixels differ from the background there, and only there.
  PixelRect label = LabelRect(shot.width, shot.height);
  EXPECT_GT(DifferingShare(shot, bare, label), 0.05f);
  EXPECT_GT(MeanLuma(shot, label), MeanLuma(bare, label) + 10);
  PixelRect below{0, label.y1 + 4, shot.width, shot.height};
  EXPECT_LT(DifferingShare(shot, bare, below), 0.001f);
}

TEST_F(ScreenshotTest, TheLampLightsTheRoom) {
  Image lit = Shoot({}, "lit.png");
  RoomOptions dark;
  dark.lampIntensity = 0;
  Image unlit = Shoot(dark, "dark.png");
  PixelRect floor{0, lit.height * 3 / 4, lit.width, lit.height};
  EXPECT_GT(MeanLuma(lit, floor), MeanLuma(unlit, floor) + 30);
  // Without the lamp only the faint ambient of the night remains.
  EXPECT_LT(MeanLuma(unlit, floor), 40.f);
}

TEST_F(ScreenshotTest, BadInputIsRefusedWithoutAnImage) {
  struct Case {
    const char* what;
    std::string scene;
    int width;
    int expected;
  };
  const Case cases[] = {
      {"unknown scene", "NoSuchScene", 320, 2},
      {"missing scene file", (folder.path() / "missing.json").string(), 320, 2},
      {"no size", WriteRoomScene(folder, {}), 0, 2},
  };
  for (const Case& c : cases) {
    ScreenshotOptions o;
    o.scene = c.scene;
    o.output = (folder.path() / "never.png").string();
    o.width = c.width;
    o.height = 180;
    o.quiet = true;
    EXPECT_EQ(RunScreenshot(o), c.expected) << c.what;
    EXPECT_FALSE(std::filesystem::exists(o.output)) << c.what;
  }
}

}  // namespace
}  // namespace murkel::testing
