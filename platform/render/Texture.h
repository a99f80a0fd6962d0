#pragma once
// A colour texture in memory: sprites, material maps and the baked lightmaps that characters read
// their light from. Texels are kept as 8-bit RGBA or, for float images, as RGBA floats, with row 0
// at the bottom, so texture coordinate (0, 0) is the bottom-left of the image as bakers write it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace murkel {

class Texture {
 public:
  enum class Format { RGBA8, RGBAFloat };
  enum class WrapMode { Clamp, Repeat };

  Texture() = default;
  Texture(int width, int height, Format format = Format::RGBA8);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  const std::string& path() const { return path_; }
  WrapMode wrapMode = WrapMode::Clamp;
  // Surface maps that repeat across walls are mip-mapped on upload (lightmaps and sprites are not).
  bool mipmaps = false;

  // Texel (x, y), y counted from the bottom row; outside the image the wrap mode applies.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Bilinear filtering at (u, v) in [0, 1]: texel i's centre sits at (i + 0.5) / width.
  Color GetPixelBilinear(float u, float v) const;

  // The texels, bottom row first, four values each (what a GPU upload needs): floats of a
  // RGBAFloat texture, bytes of a RGBA8 one (the other list is empty).
  const std::vector<float>& pixels() const { return pixels_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Reads a PNG (or any image stb_image knows; .hdr gives a float texture). Returns nullptr and
  // sets `error` naming the file when it cannot be read.
  static std::shared_ptr<Texture> LoadFile(const std::string& absolutePath, std::string& error);
  // The texture at `contentPath` (under content/ or the generated assets), shared with every other
  // user of that path. The error names the path and both folders when neither holds the file.
  static std::shared_ptr<Texture> LoadShared(const std::string& contentPath, std::string& error);

 private:
  int Wrap(int i, int n) const;
  int width_ = 0, height_ = 0;
  Format format_ = Format::RGBA8;
  std::string path_;
  std::vector<float> pixels_;
  std::vector<uint8_t> bytes_;
};

}  // namespace murkel
