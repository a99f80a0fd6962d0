/*
 * Measures a label's text and places its bounding box; no glyphs are made here. Text goes through
 * GetParsedText, which drops tags and applies case, then Measure, which splits it into code points
 * and breaks it into lines. Preferred sizes measure without wrapping, while effectiveFontSize
 * repeats Measure at trial sizes until the text fits the rectangle. ForceMeshUpdate joins these
 * steps and stores the result in bounds_, which textBounds returns, so bounds are as old as its
 * last run.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>

#include "platform/core/SceneEvent.h"
#include "platform/ui/RectTransform.h"

namespace murkel {

namespace {
// Decodes UTF-8; malformed bytes count as one character each.
std::vector<uint32_t> Codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
    // A sequence cut off by the end of the string falls back to its raw first byte, so the loop
    // below cannot read past the end.
    if (i + static_cast<size_t>(n) > s.size()) n = 1, cp = b;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}
}  // namespace

void Text::SetText(const std::string& t) {
  // Setting the same text again leaves the mesh as it is.
  if (t == text) return;
  text = t;
  SetVerticesDirty();
}

std::string Text::GetParsedText() const {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (richText && text[i] == '<') {
      // The character after '<' must exist and differ from '>', so "<>" stays as text. "a<b>c"
      // gives "ac", while "a < b" is kept whole.
      size_t close = text.find('>', i + 1);
      // A tag is <name...> or </name>: a '<' followed by a space or nothing closing it is text.
      if (close != std::string::npos && close > i + 1 && text[i + 1] != ' ') {
        i = close;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  // Upper case wins when both bits are set. The conversion goes byte by byte, not by code point.
  if (fontStyle & kUpperCase)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  else if (fontStyle & kLowerCase)
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

float Text::LineHeight(float size) const {
  // At size 36 without a font, a lineSpacing of 10 gives 43.2 + 3.6 = 46.8.
  return (font ? font->LineHeight(size) : size * 1.2f) + lineSpacing * size / 100.f;
}

// Greedy line breaking; a wrapWidth of 0 or less turns wrapping off. Without a font, at size 10
// and wrapWidth 20, "ab cd" has characters 5 wide: 'd' would reach 25, so the first line closes at
// 10, "cd" moves down, and the result is 10 wide and 2 lines high.
Text::Layout Text::Measure(const std::string& plain, float size, float wrapWidth) const {
  Layout out;
  std::vector<uint32_t> cps = Codepoints(plain);
  float em = size / 100.f;
  auto advance = [&](size_t i) {
    uint32_t c = cps[i], next = i + 1 < cps.size() ? cps[i + 1] : 0;
    float w = font ? font->Advance(c, next, size, enableKerning) : size * 0.5f;
    if (fontStyle & kBold) w *= 1.05f;
    w += characterSpacing * em;
    if (c == ' ') w += wordSpacing * em;
    return w;
  };
  int paragraphs = 1;
  float line = 0, lastBreakWidth = 0;
  size_t lastBreak = std::string::npos;
  // Empty text has no lines and so no height, unlike a lone newline, which counts as two.
  out.lines = plain.empty() ? 0 : 1;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') {
      out.width = std::max(out.width, line);
      // Forgetting the break keeps a later overflow from wrapping at a space in the paragraph
      // before.
      line = 0, lastBreak = std::string::npos;
      ++out.lines, ++paragraphs;
      continue;
    }
    float w = advance(i);
    // A space never starts a new line; it may hang past the edge. Requiring line > 0 lets a single
    // character wider than wrapWidth stand on a line by itself instead of leaving an empty one
    // above it.
    if (enableWordWrapping && wrapWidth > 0 && line + w > wrapWidth && line > 0 && cps[i] != ' ') {
      if (lastBreak != std::string::npos) {
        // Break after the last space: what followed it starts the new line.
        out.width = std::max(out.width, lastBreakWidth);
        // What stays is the width after the space. The space's own advance is taken off too, so
        // the new line doesn't begin with a gap.
        line -= lastBreakWidth + advance(lastBreak);
        lastBreak = std::string::npos;
      } else {
        // With no space to go back to, the word is split before this character.
        out.width = std::max(out.width, line);
        line = 0;
      }
      ++out.lines;
    }
    if (cps[i] == ' ') {
      // The width is noted before the space is added, so a line broken here is measured without
      // it.
      lastBreak = i;
      lastBreakWidth = line;
    }
    line += w;
  }
  out.width = std::max(out.width, line);
  if (out.lines > 0)
    out.height = static_cast<float>(out.lines) * LineHeight(size) +
                 static_cast<float>(paragraphs - 1) * paragraphSpacing * size / 100.f;
  return out;
}

float Text::effectiveFontSize() const {
  if (!enableAutoSizing) return fontSize;
  // rectTransform() is not const, hence the cast.
  UIRect r = const_cast<Text*>(this)->rectTransform().rect();
  float w = r.width - margin.x - margin.z, h = r.height - margin.y - margin.w;
  std::string plain = GetParsedText();
  auto fits = [&](float s) {
    Layout l = Measure(plain, s, w);
    return l.width <= w + 1e-3f && l.height <= h + 1e-3f;
  };
  // Swapped limits are put in order, since the search needs lo below hi.
  float lo = std::min(fontSizeMin, fontSizeMax), hi = std::max(fontSizeMin, fontSizeMax);
  // The ends are tried first. From here on lo fits and hi does not, which the halving keeps true.
  // If even the smallest size is too big it is returned anyway, and the text overflows.
  if (fits(hi)) return hi;
  if (!fits(lo)) return lo;
  // Text tools step sizes in tenths of a point.
  while (hi - lo > 0.1f) {
    float mid = (lo + hi) * 0.5f;
    (fits(mid) ? lo : hi) = mid;
  }
  // Rounding down, 31.27 to 31.2, avoids stepping up to a size that was not found to fit.
  return std::floor(lo * 10.f) / 10.f;
}

float Text::preferredWidth() const {
  // With auto sizing this takes the largest size, not the fitted one, so the answer does not
  // depend on the current rectangle.
  float size = enableAutoSizing ? fontSizeMax : fontSize;
  return Measure(GetParsedText(), size, 0).width + margin.x + margin.z;
}

float Text::preferredHeight() const {
  float size = enableAutoSizing ? fontSizeMax : fontSize;
  return Measure(GetParsedText(), size, 0).height + margin.y + margin.w;
}

void Text::ForceMeshUpdate() {
  ++meshUpdates_;
  UIRect r = rectTransform().rect();
  // Y grows upwards, so the bottom margin lifts the corner and the top margin just reduces the
  // height. A 200 by 100 rectangle at (-100, -50) with margins of 10 at the sides and 5 above and
  // below becomes 180 by 90 at (-90, -45).
  UIRect inner{r.x + margin.x, r.y + margin.w, r.width - margin.x - margin.z, r.height - margin.y - margin.w};
  Layout l = Measure(GetParsedText(), effectiveFontSize(), inner.width);
  int col = 0, row = 0;  // 0 left/top, 1 centre, 2 right/bottom
  switch (alignment) {
    case Alignment::TopLeft: col = 0, row = 0; break;
    case Alignment::Top: col = 1, row = 0; break;
    case Alignment::TopRight: col = 2, row = 0; break;
    case Alignment::Left: col = 0, row = 1; break;
    case Alignment::Center: col = 1, row = 1; break;
    case Alignment::Right: col = 2, row = 1; break;
    case Alignment::BottomLeft: col = 0, row = 2; break;
    case Alignment::Bottom: col = 1, row = 2; break;
    case Alignment::BottomRight: col = 2, row = 2; break;
  }
  // The box centre lies half the text's size in from the chosen edge: text 60 wide, aligned left
  // in an area starting at -90, is centred at -60.
  float x = col == 0 ? inner.xMin() + l.width * 0.5f
                     : col == 1 ? inner.center().x : inner.xMax() - l.width * 0.5f;
  float y = row == 0 ? inner.yMax() - l.height * 0.5f
                     : row == 1 ? inner.center().y : inner.yMin() + l.height * 0.5f;
  bounds_.center = {x, y};
  bounds_.extents = {l.width * 0.5f, l.height * 0.5f};
}

// The helper is left untouched; a mesh request serves to refresh the bounds and the update count.
void Text::PopulateMesh(VertexHelper&) { ForceMeshUpdate(); }

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("font", font);
  v("fontSharedMaterial", fontSharedMaterial);
  v("fontSize", fontSize);
  v("enableAutoSizing", enableAutoSizing);
  v("fontSizeMin", fontSizeMin);
  v("fontSizeMax", fontSizeMax);
  v("fontStyle", fontStyle);
  // The names follow the order of the enumerators, so a change to the enum needs the same change
  // here.
  v.Enum("alignment", alignment,
         {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"});
  v("enableWordWrapping", enableWordWrapping);
  v.Enum("overflowMode", overflowMode, {"Overflow", "Ellipsis", "Masking", "Truncate", "ScrollRect", "Page", "Linked"});
  v("richText", richText);
  v("isRightToLeftText", isRightToLeftText);
  v("characterSpacing", characterSpacing);
  v("wordSpacing", wordSpacing);
  v("lineSpacing", lineSpacing);
  v("paragraphSpacing", paragraphSpacing);
  v("enableKerning", enableKerning);
  v("extraPadding", extraPadding);
  v("margin", margin);
}

void Text::Operations(OperationBinder& b) {
  // The lambdas hold this, so they may be called only while the label exists.
  b("SetText", [this](const std::string& t) { SetText(t); });
  b("SetEnabled", [this](bool on) { SetEnabled(on); });
}

}  // namespace murkel
