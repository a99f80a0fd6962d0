#include <filesystem>

#include "platform/core/SceneEvent.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

using UIText = UIFixture;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(UIText, MeasuresWithoutAFont) {
  GameObject& go = Element("Hour", nullptr, {500, 500}, {400, 100});
  auto* t = go.AddComponent<Text>();
  t->fontSize = 20;
  t->SetText("<b>5</b> AM");
  EXPECT_EQ(t->GetParsedText(), "5 AM");
  // Only the parsed "5 AM" counts: 4 characters at 20 * 0.5 = 10 px. The tags take no width.
  EXPECT_FLOAT_EQ(t->preferredWidth(), 4 * 10) << "half an em per character";
  t->richText = false;
  EXPECT_EQ(t->GetParsedText(), "<b>5</b> AM");
  t->richText = true;
  t->text = "a < b";
  EXPECT_EQ(t->GetParsedText(), "a < b") << "a lone '<' is text";
  t->text = "two\nlines";
  EXPECT_FLOAT_EQ(t->preferredHeight(), 2 * 24);
  t->fontStyle = Text::kUpperCase;
  // The style changes the parsed text and keeps the line break.
  EXPECT_EQ(t->GetParsedText(), "TWO\nLINES");
}

TEST_F(UIText, MeasuresWithTheFontsMetrics) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no DejaVu font on this machine";
  std::string error;
  auto font = Font::LoadFile(kFont, error);
  ASSERT_TRUE(font) << error;
  auto* t = Element("Label", nullptr, {500, 500}, {400, 100}).AddComponent<Text>();
  t->font = Asset<Font>(font);
  t->fontSize = 30;
  t->SetText("iiii");
  float narrow = t->preferredWidth();
  t->SetText("WWWW");
  float wide = t->preferredWidth();
  EXPECT_GT(wide, narrow * 2);
  t->characterSpacing = 10;  // a tenth of an em more per character
  // At size 30 a tenth of an em is 3 px, and each of the 4 characters gets it, the last one
  // included: 12 px in all.
  EXPECT_NEAR(t->preferredWidth(), wide + 4 * 3, 1e-3f);

  // A failed load gives back an empty result and puts the path in the error.
  EXPECT_FALSE(Font::LoadFile("/no/such/font.ttf", error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

TEST_F(UIText, BoundsFollowAlignmentWrappingAndAutoSize) {
  auto* t = Element("Message", nullptr, {500, 500}, {200, 100}).AddComponent<Text>();
  t->fontSize = 20;  // 10 px per character, 24 px per line
  t->SetText("");
  t->ForceMeshUpdate();
  EXPECT_FLOAT_EQ(t->textBounds().extents.x, 0) << "an empty label has no text bounds";

  t->SetText("abcd");
  t->alignment = Text::Alignment::TopLeft;
  t->ForceMeshUpdate();
  // "abcd" is 40 px wide. It starts at the box's left edge, -100, so its centre is at -80. The 24
  // px line hangs from the top edge at 50, so its centre is at 38.
  EXPECT_FLOAT_EQ(t->textBounds().center.x, -100 + 20);
  EXPECT_FLOAT_EQ(t->textBounds().center.y, 50 - 12);
  t->alignment = Text::Alignment::BottomRight;
  // The third value insets the right edge and the fourth the bottom, so the centre lands at 70,
  // -33.
  t->margin = {0, 0, 10, 5};
  t->ForceMeshUpdate();
  EXPECT_FLOAT_EQ(t->textBounds().center.x, 100 - 10 - 20);
  EXPECT_FLOAT_EQ(t->textBounds().center.y, -50 + 5 + 12);
  t->margin = {0, 0, 0, 0};

  // 30 characters of 10 px in a 200 px box: words wrap onto two lines.
  t->SetText("aaaaaaaaa bbbbbbbbb ccccccccc");
  t->ForceMeshUpdate();
  // Extents are half sizes: two lines are 48 px high, half of which is 24. Two words and their
  // space take 190 px, and a third word would pass 200.
  EXPECT_FLOAT_EQ(t->textBounds().extents.y, 24) << "two lines";
  EXPECT_LE(t->textBounds().extents.x * 2, 200);
  t->enableWordWrapping = false;
  t->ForceMeshUpdate();
  EXPECT_FLOAT_EQ(t->textBounds().extents.x * 2, 290);

  t->enableAutoSizing = true;
  t->fontSizeMin = 5;
  t->fontSizeMax = 40;
  float size = t->effectiveFontSize();
  EXPECT_LE(size * 0.5f * 29, 200.f + 1e-3f) << "the largest size that fits on the unwrapped line";
  // 200 / (29 * 0.5) is about 13.8. A size 0.2 larger must no longer fit, so the search may stop
  // at most that far below the limit.
  EXPECT_GT((size + 0.2f) * 0.5f * 29, 200.f);
}

TEST_F(UIText, SetTextIsASceneOperation) {
  auto* t = Element("Days", nullptr, {500, 500}, {200, 100}).AddComponent<Text>();
  std::string error;
  ASSERT_TRUE(InvokeOperation(t->gameObject(), "Text", "SetText", std::string("Night3"), &error)) << error;
  EXPECT_EQ(t->text, "Night3");
}

}  // namespace
}  // namespace murkel
