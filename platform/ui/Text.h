#pragma once
// A text label. It keeps every setting a text renderer needs; the drawing backend lays out the
// glyphs. Here text is measured (with the font's metrics when it has a font, else an estimate of
// half an em per character) so that layout code can ask for preferred sizes and text bounds.
#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Material.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace murkel {

struct TextBounds {
  Vec2 center{0};   // in the label's own units, relative to its pivot
  Vec2 extents{0};  // half the size
};

class Text : public Graphic {
 public:
  enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
  enum class Overflow { Overflow, Ellipsis, Masking, Truncate, ScrollRect, Page, Linked };
  // Font style bits.
  static constexpr int kBold = 1, kItalic = 2, kUnderline = 4, kLowerCase = 8, kUpperCase = 16, kSmallCaps = 32,
                       kStrikethrough = 64;

  std::string text;
  Asset<Font> font;
  Asset<Material> fontSharedMaterial;
  float fontSize = 36;
  bool enableAutoSizing = false;
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  int fontStyle = 0;
  Alignment alignment = Alignment::TopLeft;
  bool enableWordWrapping = true;
  Overflow overflowMode = Overflow::Overflow;
  bool richText = true;
  bool isRightToLeftText = false;
  float characterSpacing = 0;  // in hundredths of an em, as text tools count it
  float wordSpacing = 0;
  float lineSpacing = 0;
  float paragraphSpacing = 0;
  bool enableKerning = true;
  bool extraPadding = false;
  Vec4 margin{0};  // left, top, right, bottom

  Text() { raycastTarget = false; }
  void SetText(const std::string& t);
  // The text without rich-text tags (when rich text is on).
  std::string GetParsedText() const;
  // The size used: fontSize, or the auto size that fits the rectangle.
  float effectiveFontSize() const;
  // Width and height of the text on one line per paragraph (no wrapping), at the font size used.
  float preferredWidth() const;
  float preferredHeight() const;
  // The box the laid-out text covers (zero size for an empty label), placed by the alignment.
  TextBounds textBounds() const { return bounds_; }
  // Lays the text out now, so that textBounds is current.
  void ForceMeshUpdate();
  int meshUpdates() const { return meshUpdates_; }

  // Glyphs are drawn by the drawing backend; headless there is no mesh.
  void PopulateMesh(VertexHelper& vh) override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  struct Layout {
    float width = 0, height = 0;
    int lines = 0;
  };
  Layout Measure(const std::string& plain, float size, float wrapWidth) const;
  float LineHeight(float size) const;
  TextBounds bounds_;
  int meshUpdates_ = 0;
};

}  // namespace murkel
