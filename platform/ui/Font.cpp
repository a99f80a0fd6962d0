/*
 * Loads a font file into memory and measures text from it with stb_truetype, scaling the font's
 * own units to pixels per em on each call.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace murkel {

struct Font::Info {
  stbtt_fontinfo font;
};

// Defined here, where Info is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

float Font::Advance(uint32_t cp, uint32_t next, float fontSize, bool kerning) const {
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, fontSize);
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &advance, &lsb);
  float w = static_cast<float>(advance) * scale;
  if (kerning && next)
    w += static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(cp), static_cast<int>(next))) *
         scale;
  return w;
}

float Font::LineHeight(float fontSize) const {
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, fontSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  // Descent is normally negative, below the baseline, so subtracting it adds its depth: 800, -200
  // and a gap of 100 make 1100 units before scaling.
  return static_cast<float>(ascent - descent + gap) * scale;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& absolutePath, std::string& error) {
  std::ifstream in(absolutePath, std::ios::binary);
  if (!in) {
    error = absolutePath + ": cannot open font file";
    return nullptr;
  }
  auto f = std::make_shared<Font>();
  // stbtt_InitFont keeps a pointer into these bytes instead of copying them, so bytes_ must not be
  // changed or resized afterwards.
  f->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->path_ = absolutePath;
  f->info_ = std::make_unique<Info>();
  int offset = stbtt_GetFontOffsetForIndex(f->bytes_.data(), 0);
  if (f->bytes_.size() < 12 || offset < 0 || !stbtt_InitFont(&f->info_->font, f->bytes_.data(), offset)) {
    error = absolutePath + ": not a TrueType font";
    return nullptr;
  }
  return f;
}

}  // namespace murkel
