/*
 * Checks where rectangles land on screen when anchors, pivot, offsets, scale and canvas settings
 * change. Elements are built on the fixture's 1000 x 1000 screen, with y growing upwards, and
 * their screenRect() is compared with numbers worked out by hand. An element's size is the span
 * between its anchors plus sizeDelta, and anchoredPosition moves its pivot from the anchors.
 * Canvas scale then multiplies the result.
 */
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

using UILayout = UIFixture;

// The tolerance of a thousandth of a pixel absorbs float rounding. A mismatch is not fatal, so the
// remaining table rows still run and `where` tells which one failed.
void ExpectRect(const UIRect& got, const UIRect& want, const std::string& where) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << where;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << where;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << where;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << where;
}

TEST_F(UILayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  // The parent covers 100..500 x 200..400 on screen.
  GameObject& parent = Element("Parent", nullptr, {300, 300}, {400, 200});
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UIRect screen;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 275, 100, 50}},
      {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {260, 255, 100, 50}},
      {"pivot at the bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {300, 300, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {460, 360, 40, 40}},
      {"stretched, inset by 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 210, 380, 180}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 205, 400, 30}},
  };
  for (auto& c : cases) {
    GameObject& go = engine.scene().CreateObject(c.name, &parent.transform());
    RectTransform& rt = RectTransform::Of(go);
    rt.anchorMin = c.anchorMin, rt.anchorMax = c.anchorMax, rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition, rt.sizeDelta = c.sizeDelta;
    // For the stretched row the anchors span 400 x 200, and sizeDelta -20 leaves 380 x 180 centred
    // in the parent, hence 110, 210. For the top-right row the pivot sits on the corner 500, 400,
    // so a 40 x 40 box starts at 460, 360.
    ExpectRect(rt.screenRect(), c.screen, c.name);
    EXPECT_NEAR(rt.rect().x, -c.pivot.x * c.screen.width, 1e-3f) << c.name << ": rect() is relative to the pivot";
  }
}

TEST_F(UILayout, ScaleAppliesAboutThePivotAndToChildren) {
  GameObject& box = Element("Box", nullptr, {500, 500}, {200, 100});
  GameObject& child = Element("Child", &box, {450, 500}, {20, 20});  // 50 left of the box's centre
  box.transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(RectTransform::Of(box).screenRect(), {450, 475, 100, 50}, "box");
  // The child's centre was 50 left of the pivot at x 500. Halved, that is 25, so the centre moves
  // to 475 and the 10 wide box starts at 470.
  ExpectRect(RectTransform::Of(child).screenRect(), {470, 495, 10, 10}, "child moves and shrinks with it");
}

TEST_F(UILayout, CanvasScalesWithTheScreen) {
  canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {500, 500};
  // A match of 0 looks at the width alone: 1000 / 500 = 2.
  canvas->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(canvas->effectiveScale(), 2.f);
  RectTransform& rt = RectTransform::Of(Element("Corner", nullptr, {0, 0}, {0, 0}));
  rt.anchorMin = rt.anchorMax = {1, 1};
  rt.pivot = {1, 1};
  rt.anchoredPosition = {0, 0};
  rt.sizeDelta = {50, 25};
  ExpectRect(rt.screenRect(), {900, 950, 100, 50}, "a 50 x 25 corner at scale 2");

  ui.screenWidth = 2000;  // twice as wide as tall: width 4x the reference, height 2x
  canvas->matchWidthOrHeight = 0.5f;
  // The geometric mean of the two ratios: sqrt(4 * 2) is about 2.83, where a plain average would
  // give 3.
  EXPECT_NEAR(canvas->effectiveScale(), std::sqrt(8.f), 1e-4f) << "halfway in log space between 4 and 2";
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(canvas->effectiveScale(), 1.5f);
}

TEST_F(UILayout, LocalPositionKeepsTheAnchors) {
  GameObject& parent = Element("Parent", nullptr, {500, 500}, {400, 200});
  GameObject& go = engine.scene().CreateObject("Band", &parent.transform());
  RectTransform& rt = RectTransform::Of(go);
  rt.anchorMin = {0, 0}, rt.anchorMax = {1, 1}, rt.sizeDelta = {0, 0};
  rt.pivot = {0.5f, 0.5f};
  rt.SetLocalPosition({0, 30});
  // The band stays stretched over its parent, so only anchoredPosition can take up the move. The
  // parent's centre is at y 500, which puts the band's centre at 530.
  EXPECT_NEAR(rt.localPosition().y, 30, 1e-4f);
  EXPECT_NEAR(rt.screenRect().center().y, 530, 1e-3f);
  EXPECT_EQ(rt.anchorMin, Vec2(0, 0));
  // The size asked for is the final one, not a sizeDelta. With anchors 400 x 200 apart, the delta
  // has to become -300, -190 to give 100 x 10.
  rt.SetSizeWithCurrentAnchors({100, 10});
  ExpectRect(rt.screenRect(), {450, 525, 100, 10}, "resized about its pivot");
}

}  // namespace
}  // namespace murkel
