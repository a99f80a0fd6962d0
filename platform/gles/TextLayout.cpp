/*
 * Turns a label's parsed text into positioned glyph quads and line records. The text is decoded to
 * code points, split into paragraphs, wrapped by measured width, cut to the rectangle's height
 * where the overflow mode asks for it, then placed line by line from the top down. Measuring and
 * drawing add up the same advance, kerning and spacing in separate code, so a change to one must
 * be made in the other or alignment drifts. Line widths must be known before placement, because
 * centred and right-aligned lines start from them.
 */
#include "platform/gles/TextLayout.h"

#include <algorithm>

#include "platform/ui/Text.h"

namespace murkel {

namespace {

struct Line {
  std::vector<uint32_t> chars;
  float width = 0;
};

// Advance of one character at scale `s`, kerning with the previous one.
float Advance(const FontAtlas& atlas, uint32_t prev, uint32_t c, float s, float spacing, float wordSpacing,
              bool kerning) {
  // A character missing from the atlas has no advance of its own but still takes kerning and
  // spacing.
  const FontAtlas::Glyph* g = atlas.Find(c);
  float a = g ? g->advance * s : 0;
  if (kerning && prev) a += atlas.Kerning(prev, c) * s;
  a += spacing;
  if (c == ' ') a += wordSpacing;
  return a;
}

float Width(const FontAtlas& atlas, const std::vector<uint32_t>& chars, float s, float spacing, float wordSpacing,
            bool kerning) {
  float w = 0;
  uint32_t prev = 0;
  for (uint32_t c : chars) {
    w += Advance(atlas, prev, c, s, spacing, wordSpacing, kerning);
    prev = c;
  }
  return w;
}

void TrimTrailingSpaces(Line& line) {
  while (!line.chars.empty() && line.chars.back() == ' ') line.chars.pop_back();
}

// Greedy wrapping by words; a word longer than the line breaks between characters.
void Wrap(const FontAtlas& atlas, const std::vector<uint32_t>& para, float maxWidth, float s, float spacing,
          float wordSpacing, bool kerning, std::vector<Line>& lines) {
  // Measures a trimmed copy, so spaces at the end of a word never push it to the next line.
  auto trimmedWidth = [&](const std::vector<uint32_t>& chars) {
    Line t{chars, 0};
    TrimTrailingSpaces(t);
    return Width(atlas, t.chars, s, spacing, wordSpacing, kerning);
  };
  Line current;
  size_t i = 0;
  while (i < para.size()) {
    size_t j = i;
    while (j < para.size() && para[j] != ' ') ++j;
    while (j < para.size() && para[j] == ' ') ++j;  // a word keeps its following spaces
    std::vector<uint32_t> trial = current.chars;
    trial.insert(trial.end(), para.begin() + static_cast<long>(i), para.begin() + static_cast<long>(j));
    // An empty line accepts its first word even if it is too wide; the loop below then splits it.
    if (!current.chars.empty() && trimmedWidth(trial) > maxWidth) {
      TrimTrailingSpaces(current);
      lines.push_back(current);
      current.chars.assign(para.begin() + static_cast<long>(i), para.begin() + static_cast<long>(j));
    } else {
      current.chars = std::move(trial);
    }
    // Each round moves the longest prefix that fits to its own line. n starts at 1, so a width
    // below one character still makes progress. With room for 3 equal characters, an 8-character
    // word gives 3, 3 and 2.
    while (trimmedWidth(current.chars) > maxWidth && current.chars.size() > 1) {
      size_t n = 1;
      while (n < current.chars.size() &&
             trimmedWidth(std::vector<uint32_t>(current.chars.begin(), current.chars.begin() + static_cast<long>(n + 1))) <=
                 maxWidth)
        ++n;
      if (n >= current.chars.size()) break;
      Line head{std::vector<uint32_t>(current.chars.begin(), current.chars.begin() + static_cast<long>(n)), 0};
      TrimTrailingSpaces(head);
      lines.push_back(head);
      current.chars.erase(current.chars.begin(), current.chars.begin() + static_cast<long>(n));
    }
    i = j;
  }
  // An empty paragraph gets here too and adds an empty line, so blank lines keep their height.
  TrimTrailingSpaces(current);
  lines.push_back(current);
}

}  // namespace

void LayoutText(const Text& text, const FontAtlas& atlas, const UIRect& rect, TextLayoutResult& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.size = text.effectiveFontSize();
  out.clip = text.overflowMode == Text::Overflow::Masking || text.overflowMode == Text::Overflow::ScrollRect;
  if (atlas.bakedSize() <= 0 || out.size <= 0) return;
  const float size = out.size;
  // Scales atlas metrics from the baked size: baked at 48 and shown at 24, s is 0.5. The spacings
  // are hundredths of the font size, so 10 at size 24 adds 2.4.
  const float s = size / atlas.bakedSize();
  const float spacing = text.characterSpacing * size / 100.f;
  const float wordSpacing = text.wordSpacing * size / 100.f;
  const bool kerning = text.enableKerning;
  // margin: left, top, right, bottom.
  UIRect area{rect.x + text.margin.x, rect.y + text.margin.w, rect.width - text.margin.x - text.margin.z,
              rect.height - text.margin.y - text.margin.w};

  std::vector<uint32_t> all = DecodeUtf8(text.GetParsedText());
  std::vector<Line> lines;
  std::vector<uint32_t> para;
  auto flush = [&] {
    if (text.enableWordWrapping && area.width > 0) {
      Wrap(atlas, para, area.width, s, spacing, wordSpacing, kerning, lines);
    } else {
      lines.push_back({para, 0});
    }
    para.clear();
  };
  for (uint32_t c : all) {
    if (c == '\r') continue;
    if (c == '\n') {
      flush();
      continue;
    }
    para.push_back(c == '\t' ? ' ' : c);
  }
  // Ends the last paragraph and guarantees at least one line, which lines.size() - 1 below relies
  // on.
  flush();
  for (Line& l : lines) l.width = Width(atlas, l.chars, s, spacing, wordSpacing, kerning);

  const float ascent = atlas.ascent() * s, descent = atlas.descent() * s;
  const float lineHeight = (atlas.ascent() - atlas.descent() + atlas.lineGap()) * s + text.lineSpacing * size / 100.f;
  const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);

  // Lines that leave the rectangle at the bottom are cut when the overflow mode says so.
  bool cut = text.overflowMode == Text::Overflow::Truncate || text.overflowMode == Text::Overflow::Ellipsis ||
             text.overflowMode == Text::Overflow::Page;
  if (cut && area.height > 0) {
    // The first line needs ascent - descent, each further one lineHeight. With 50 high, 20 and 24
    // this gives 1 + floor(30 / 24) = 2; at least one line is kept.
    size_t fit = static_cast<size_t>(std::max(1.f, 1.f + std::floor((area.height - (ascent - descent)) / lineHeight)));
    if (fit < lines.size()) {
      lines.resize(fit);
      if (text.overflowMode == Text::Overflow::Ellipsis) {
        Line& last = lines.back();
        // The ellipsis goes in first, then characters before it are dropped until the line fits or
        // it stands alone.
        last.chars.push_back(0x2026);
        while (last.chars.size() > 1 && Width(atlas, last.chars, s, spacing, wordSpacing, kerning) > area.width)
          last.chars.erase(last.chars.end() - 2);
        last.width = Width(atlas, last.chars, s, spacing, wordSpacing, kerning);
      }
    }
  }
  const float shownHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
  (void)blockHeight;

  int column = static_cast<int>(text.alignment) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(text.alignment) / 3;     // 0 top, 1 middle, 2 bottom
  float top = row == 0 ? area.yMax() : row == 1 ? area.center().y + shownHeight * 0.5f : area.yMin() + shownHeight;
  float baseline = top - ascent;
  for (const Line& line : lines) {
    float x = column == 0 ? area.xMin() : column == 1 ? area.center().x - line.width * 0.5f : area.xMax() - line.width;
    if (text.isRightToLeftText && column == 0) x = area.xMax() - line.width;
    out.lines.push_back({x, baseline, line.width});
    uint32_t prev = 0;
    for (uint32_t c : line.chars) {
      const FontAtlas::Glyph* g = atlas.Find(c);
      if (kerning && prev) x += atlas.Kerning(prev, c) * s;
      if (g && c != ' ' && g->x1 > g->x0) {
        GlyphQuad q;
        // Glyph boxes measure y downwards from the baseline while the label's y points up, so y1
        // gives the lower edge and v1 goes with it.
        q.min = {x + g->x0 * s, baseline - g->y1 * s};
        q.max = {x + g->x1 * s, baseline - g->y0 * s};
        q.uvMin = {g->u0, g->v1};
        q.uvMax = {g->u1, g->v0};
        out.glyphs.push_back(q);
      }
      x += (g ? g->advance * s : 0) + spacing + (c == ' ' ? wordSpacing : 0);
      prev = c;
    }
    baseline -= lineHeight;
  }
}

}  // namespace murkel
