// Text layout of the UI pass: wrapping, alignment and overflow, measured against the font atlas.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/gles/FontAtlas.h"
#include "platform/gles/TextLayout.h"
#include "platform/ui/Text.h"

namespace murkel {
namespace {

// Lays out short strings with LayoutText and compares the lines and glyph quads it returns with
// values worked out from the rectangle and the font atlas. SetUp builds the atlas at size 48 and
// puts a Text of size 24 into the engine's scene, so atlas metrics count half in a layout. Each
// layout test then changes that one Text before laying it out. The UTF-8 test needs none of this
// and stands outside the fixture.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(ContentPath("fonts/DejaVuSans.ttf"), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    // A fatal failure here keeps the test body from running, so no test gets to use the text
    // pointer while it is still null.
    ASSERT_TRUE(atlas.Build(std::move(bytes), 48, "DejaVuSans.ttf", error)) << error;
    text = engine.scene().CreateObject("label").AddComponent<Text>();
    text->fontSize = 24;
  }
  Engine engine;
  FontAtlas atlas;
  Text* text = nullptr;
};

TEST_F(TextLayoutTest, WrapsWithinTheWidthAndKeepsEveryGlyph) {
  text->text = "The night is long and the house is very quiet tonight";
  struct Case {
    float width;
    size_t minLines;
  };
  // At 30 units a word such as "tonight" does not fit whole at size 24, so the width check also
  // demands breaks inside words.
  for (Case c : {Case{2000, 1}, Case{300, 2}, Case{120, 4}, Case{30, 10}}) {
    TextLayoutResult out;
    LayoutText(*text, atlas, {0, -200, c.width, 200}, out);
    EXPECT_GE(out.lines.size(), c.minLines) << c.width;
    for (const TextLine& l : out.lines) EXPECT_LE(l.width, c.width + 0.01f) << c.width;
    // Wrapping moves glyphs, never drops them (spaces draw nothing).
    EXPECT_EQ(out.glyphs.size(), 43u) << c.width;
  }
}

TEST_F(TextLayoutTest, AlignsLinesInTheRectangle) {
  text->text = "2 AM";
  UIRect rect{-100, -50, 200, 100};
  for (Text::Alignment a : {Text::Alignment::TopLeft, Text::Alignment::Center, Text::Alignment::BottomRight}) {
    text->alignment = a;
    TextLayoutResult out;
    LayoutText(*text, atlas, rect, out);
    ASSERT_EQ(out.lines.size(), 1u);
    const TextLine& l = out.lines[0];
    // This holds only while the alignments are numbered row by row from TopLeft, three to a row:
    // Center as 4 gives column 1, row 1, and BottomRight as 8 gives column 2, row 2.
    int column = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    float expectedLeft = column == 0 ? rect.xMin() : column == 1 ? rect.center().x - l.width * 0.5f : rect.xMax() - l.width;
    EXPECT_NEAR(l.x, expectedLeft, 0.01f) << column;
    // Top: the first baseline sits below the top edge by the ascent; bottom: near the bottom edge.
    float expectedBaseline = row == 0 ? rect.yMax() - 24 * atlas.ascent() / 48 : row == 2 ? rect.yMin() - 24 * atlas.descent() / 48 : 0;
    if (row != 1) {
      EXPECT_NEAR(l.baseline, expectedBaseline, 0.5f) << row;
    }
    for (const GlyphQuad& g : out.glyphs) {
      EXPECT_GE(g.min.y, rect.yMin() - 8);
      EXPECT_LE(g.max.y, rect.yMax() + 1);
    }
  }
}

TEST_F(TextLayoutTest, OverflowModesCutOrKeepLines) {
  text->text = "one two three four five six seven eight nine ten";
  UIRect rect{0, -60, 90, 60};  // room for about two lines
  text->overflowMode = Text::Overflow::Overflow;
  TextLayoutResult all;
  LayoutText(*text, atlas, rect, all);
  text->overflowMode = Text::Overflow::Truncate;
  TextLayoutResult cut;
  LayoutText(*text, atlas, rect, cut);
  text->overflowMode = Text::Overflow::Masking;
  TextLayoutResult masked;
  LayoutText(*text, atlas, rect, masked);
  EXPECT_GT(all.lines.size(), 2u);
  EXPECT_LE(cut.lines.size(), 2u);
  EXPECT_LT(cut.glyphs.size(), all.glyphs.size());
  // Masking lays out every glyph and sets clip, which leaves the cutting to the drawing; Truncate
  // drops lines during layout and needs no clip.
  EXPECT_EQ(masked.glyphs.size(), all.glyphs.size());
  EXPECT_TRUE(masked.clip);
  EXPECT_FALSE(cut.clip);
}

TEST(Utf8Test, DecodesAndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("Nacht \xC3\xBC\xE2\x80\xA6"), (std::vector<uint32_t>{'N', 'a', 'c', 'h', 't', ' ', 0xFC, 0x2026}));
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));
  // A lead byte without its continuation costs one U+FFFD and nothing more: the '(' after it is
  // decoded afresh, not swallowed.
  EXPECT_EQ(DecodeUtf8("\xC3(x"), (std::vector<uint32_t>{0xFFFD, '(', 'x'}));
}

}  // namespace
}  // namespace murkel
