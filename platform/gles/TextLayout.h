#pragma once
// Lays a text label out as glyph quads: paragraphs, word wrapping, alignment, spacing, margins
// and the overflow modes that cut lines. Positions are in the label's own units (y up, relative
// to its pivot), ready for the label's frame to place them on screen.
#include <vector>

#include "platform/core/Math.h"
#include "platform/gles/FontAtlas.h"
#include "platform/ui/UIRect.h"

namespace murkel {

class Text;

struct GlyphQuad {
  Vec2 min{0}, max{0};      // own units
  Vec2 uvMin{0}, uvMax{0};  // atlas coordinates at min and max
};

struct TextLine {
  float x = 0, baseline = 0, width = 0;
};

struct TextLayoutResult {
  std::vector<GlyphQuad> glyphs;
  std::vector<TextLine> lines;
  float size = 0;    // the font size used
  bool clip = false; // the overflow mode hides what leaves the rectangle
};

// `rect` is the label's rectangle in its own units.
void LayoutText(const Text& text, const FontAtlas& atlas, const UIRect& rect, TextLayoutResult& out);

}  // namespace murkel
