/*
 * Bakes a fixed set of character ranges from a TrueType font into one bitmap and answers glyph and
 * kerning lookups in baked pixels. Build must succeed before the metrics and glyphs mean anything;
 * Find and Kerning then read what it stored. DecodeUtf8 supplies the code points that Find takes.
 */
#include "platform/gles/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace murkel {

struct FontAtlas::Info {
  stbtt_fontinfo font;
};

// Defined here, where Info is complete, because unique_ptr needs the full type to delete it.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

namespace {
struct Range {
  uint32_t first, count;
};
// Latin-1 covers the game's languages; the marks are what translators type.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 2}, {0x201C, 2}, {0x2026, 1}, {0x20AC, 1}, {0xFFFD, 1}};
}  // namespace

bool FontAtlas::Build(std::vector<unsigned char> ttf, float pixelHeight, const std::string& where, std::string& error) {
  // The bytes are kept as a member because stb's font info points into them instead of copying;
  // Kerning still reads them after Build.
  ttf_ = std::move(ttf);
  info_ = std::make_unique<Info>();
  int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info_->font, ttf_.data(), offset)) {
    error = where + ": not a TrueType font";
    return false;
  }
  bakedSize_ = pixelHeight;
  scale_ = stbtt_ScaleForPixelHeight(&info_->font, pixelHeight);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale_;
  descent_ = static_cast<float>(desc) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;

  std::vector<stbtt_pack_range> ranges;
  std::vector<std::vector<stbtt_packedchar>> packed;
  // Sized in full before the pointers are taken below; growing these arrays later would leave stb
  // writing to freed memory.
  for (const Range& r : kRanges) packed.emplace_back(r.count);
  for (size_t i = 0; i < std::size(kRanges); ++i) {
    stbtt_pack_range pr{};
    pr.font_size = pixelHeight;
    pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
    pr.num_chars = static_cast<int>(kRanges[i].count);
    pr.chardata_for_range = packed[i].data();
    ranges.push_back(pr);
  }
  // Horizontal oversampling keeps small labels sharp when they land between pixels.
  for (int size : {1024, 2048}) {
    width_ = size;
    height_ = size;
    // Each attempt starts from a blank bitmap, so nothing from a failed smaller one shows through.
    bitmap_.assign(static_cast<size_t>(width_) * height_, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, bitmap_.data(), width_, height_, 0, 1, nullptr)) continue;
    // Two samples across and one down: a glyph takes about twice the texels in width, while its
    // quad and advance stay in baked pixels.
    stbtt_PackSetOversampling(&pc, 2, 1);
    int ok = stbtt_PackFontRanges(&pc, ttf_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    glyphs_.clear();
    for (size_t i = 0; i < std::size(kRanges); ++i)
      for (uint32_t c = 0; c < kRanges[i].count; ++c) {
        const stbtt_packedchar& p = packed[i][c];
        Glyph g;
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        // Texels become fractions of the atlas: texel 256 of 1024 gives 0.25.
        g.u0 = p.x0 / static_cast<float>(width_);
        g.v0 = p.y0 / static_cast<float>(height_);
        g.u1 = p.x1 / static_cast<float>(width_);
        g.v1 = p.y1 / static_cast<float>(height_);
        g.advance = p.xadvance;
        glyphs_[kRanges[i].first + c] = g;
      }
    return true;
  }
  error = where + ": the glyphs do not fit a 2048 x 2048 atlas at " + std::to_string(pixelHeight) + " px";
  return false;
}

const FontAtlas::Glyph* FontAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find('?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

float FontAtlas::Kerning(uint32_t a, uint32_t b) const {
  if (!info_) return 0;
  // stb answers in unscaled font units, so the baked scale is applied.
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
         scale_;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // The lead byte's high bits tell how many bytes follow; -1 marks a stray continuation byte or
    // an invalid lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= n) {
      out.push_back(0xFFFD);
      i += 1;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      // Each continuation byte adds six bits: E2 80 A6 starts as 2, becomes 0x80, then 0x2026, the
      // ellipsis.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (bad) {
      out.push_back(0xFFFD);
      // Skipping one byte, not the whole sequence, lets a valid character right after the broken
      // lead still be decoded.
      i += 1;
    } else {
      out.push_back(cp);
      i += static_cast<size_t>(extra) + 1;
    }
  }
  return out;
}

}  // namespace murkel
