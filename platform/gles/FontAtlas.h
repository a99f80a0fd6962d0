#pragma once
// A font's glyphs baked into one coverage bitmap with stb_truetype, and the metrics that text
// layout needs (at the baked size; layout scales them to the label's size).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace murkel {

class FontAtlas {
 public:
  struct Glyph {
    // Quad corners relative to the pen on the baseline, in baked pixels, y down (as stb gives).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Texture coordinates in [0, 1], v down from the bitmap's first row.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
  };

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Bakes Latin-1 and the usual typographic marks at `pixelHeight`. False with `error` set
  // (naming `where`) when the bytes are not a font or the glyphs do not fit.
  bool Build(std::vector<unsigned char> ttf, float pixelHeight, const std::string& where, std::string& error);

  // The glyph of a character; '?' for one the atlas lacks; null only for an empty atlas.
  const Glyph* Find(uint32_t codepoint) const;
  // Extra advance between two characters, in baked pixels.
  float Kerning(uint32_t a, uint32_t b) const;

  float bakedSize() const { return bakedSize_; }
  float ascent() const { return ascent_; }    // baked pixels above the baseline
  float descent() const { return descent_; }  // baked pixels below (negative)
  float lineGap() const { return lineGap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& coverage() const { return bitmap_; }  // width x height, row 0 first

 private:
  struct Info;
  std::unique_ptr<Info> info_;
  std::vector<unsigned char> ttf_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::vector<uint8_t> bitmap_;
  int width_ = 0, height_ = 0;
  float bakedSize_ = 0, scale_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace murkel
