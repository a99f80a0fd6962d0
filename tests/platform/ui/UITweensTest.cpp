/*
 * Runs three UI tweens side by side and checks them midway, at their ends and after their target
 * is destroyed. The tweener is installed in the engine first, so running frames moves the tweens.
 */
#include "platform/ui/UITweens.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

using UITweens = UIFixture;

TEST_F(UITweens, FillFadeAndSlideReachTheirEndsAndStopWithTheirObject) {
  Tweener tweener(engine);
  tweener.Install();
  Image* filler = Panel("Filler", nullptr, {500, 500}, {100, 100});
  filler->type = Image::Type::Filled;
  GameObject& popup = Element("Popup", nullptr, {500, 500}, {200, 50});
  auto* group = popup.AddComponent<CanvasGroup>();
  group->alpha = 0;
  RectTransform& rt = RectTransform::Of(popup);

  ui_tweens::DoFillAmount(tweener, *filler, 0.79f, 0.6f).SetEase(Ease::Linear);
  ui_tweens::DoFade(tweener, *group, 1, 0.3f).SetEase(Ease::Linear);
  ui_tweens::DoAnchorPos(tweener, rt, rt.anchoredPosition + Vec2(0, 50), 0.4f);
  engine.RunFrames(18, 1.0 / 60);  // 0.3 s
  // Halfway through 0.6 s, the linear fill has covered half of the 0.21 between 1 and 0.79, so it
  // is near 0.895. The tolerance leaves room for a frame or so.
  EXPECT_NEAR(filler->fillAmount(), 1 - 0.21f * 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // This brings the total to 0.8 s, past the end of all three tweens.
  engine.RunFrames(30, 1.0 / 60);
  EXPECT_FLOAT_EQ(filler->fillAmount(), 0.79f);
  EXPECT_NEAR(rt.screenRect().center().y, 550, 1e-3f);

  ui_tweens::DoFillAmount(tweener, *filler, 0, 1);
  engine.scene().Destroy(filler->gameObject());
  engine.RunFrames(5, 1.0 / 60);  // a tween on a destroyed object stops quietly
  // Nothing is left to kill, because the tween ended together with its object.
  EXPECT_EQ(tweener.Kill(filler), 0);
}

}  // namespace
}  // namespace murkel
