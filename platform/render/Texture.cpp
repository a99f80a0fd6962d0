/*
 * Keeps RGBA texels in one of two arrays chosen by the format, samples them, and fills them from
 * image files. LoadShared tries the asset cache first, then resolves the path and hands it to
 * LoadFile, which decodes with stb_image and flips the rows. Reads outside the image go through
 * the wrap mode, while writes there are dropped.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"

namespace murkel {

Texture::Texture(int width, int height, Format format)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      format_(format) {
  // Widened before multiplying: 32768 x 32768 x 4 is 2^32, too large for a 32-bit int.
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  if (format_ == Format::RGBA8)
    bytes_.assign(n, 0);
  else
    pixels_.assign(n, 0.f);
}

// Needs n above 0, which GetPixel ensures by returning early for empty textures. For n = 4, Repeat
// maps -1 to 3 (the remainder is -1, then 4 is added) and 4 to 0; Clamp maps them to 0 and 3.
int Texture::Wrap(int i, int n) const {
  if (wrapMode == WrapMode::Repeat) {
    int m = i % n;
    return m < 0 ? m + n : m;
  }
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

Color Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  x = Wrap(x, width_);
  y = Wrap(y, height_);
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  if (format_ == Format::RGBA8) {
    const uint8_t* b = &bytes_[at];
    return {b[0] / 255.f, b[1] / 255.f, b[2] / 255.f, b[3] / 255.f};
  }
  const float* p = &pixels_[at];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  if (format_ == Format::RGBA8) {
    // An 8-bit texture holds what 8 bits can hold: reads match what a GPU would sample.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.f)); };
    // Rounding shows on reading back: 0.5 is stored as 128 and returns as about 0.502.
    uint8_t* b = &bytes_[at];
    b[0] = q(c.r), b[1] = q(c.g), b[2] = q(c.b), b[3] = q(c.a);
  } else {
    // Float texels are stored unclamped, so values above 1 survive.
    float* p = &pixels_[at];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  }
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  // At width 4, u = 0 gives x = -0.5: texels -1 and 0 are mixed half and half. Clamp makes both
  // the edge texel, while Repeat blends the last column with the first.
  float x = u * static_cast<float>(width_) - 0.5f;
  float y = v * static_cast<float>(height_) - 0.5f;
  // A plain cast would turn -0.5 into 0 and leave a negative blend factor; floor keeps it from 0
  // up to 1.
  float fx0 = std::floor(x), fy0 = std::floor(y);
  float tx = x - fx0, ty = y - fy0;
  int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
  Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0);
  Color c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
  return Color::Lerp(Color::Lerp(a, b, tx), Color::Lerp(c, d, tx), ty);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& absolutePath, std::string& error) {
  int w = 0, h = 0, channels = 0;
  bool hdr = stbi_is_hdr(absolutePath.c_str()) != 0;
  // The final 4 makes stb_image deliver four channels whatever the file holds, matching the texel
  // layout.
  void* data = hdr ? static_cast<void*>(stbi_loadf(absolutePath.c_str(), &w, &h, &channels, 4))
                   : static_cast<void*>(stbi_load(absolutePath.c_str(), &w, &h, &channels, 4));
  if (!data) {
    const char* why = stbi_failure_reason();
    error = absolutePath + ": cannot read image (" + (why ? why : "unknown reason") + ")";
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h, hdr ? Format::RGBAFloat : Format::RGBA8);
  tex->path_ = absolutePath;
  // Image files list the top row first; we keep the bottom row first.
  for (int y = 0; y < h; ++y) {
    // With h = 3, destination row 0 takes source row 2. Offsets count channel values, not bytes,
    // so they fit both formats.
    size_t src = static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    size_t dst = static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    const size_t row = static_cast<size_t>(w) * 4;
    if (hdr)
      std::copy_n(static_cast<float*>(data) + src, row, tex->pixels_.begin() + static_cast<std::ptrdiff_t>(dst));
    else
      std::copy_n(static_cast<unsigned char*>(data) + src, row, tex->bytes_.begin() + static_cast<std::ptrdiff_t>(dst));
  }
  stbi_image_free(data);
  return tex;
}

std::shared_ptr<Texture> Texture::LoadShared(const std::string& contentPath, std::string& error) {
  if (auto cached = AssetCache::Find(typeid(Texture), contentPath)) return std::static_pointer_cast<Texture>(cached);
  const std::string path = ContentPath(contentPath);
  struct stat st {};
  // Checked before decoding so that a missing file gets an error naming the searched folders.
  if (::stat(path.c_str(), &st) != 0) {
    error = "'" + contentPath + "' is neither in " + ContentRoot() +
            (GeneratedRoot().empty() ? std::string() : " nor in the generated assets " + GeneratedRoot()) +
            " (generated textures are made by the murkel_textures build target)";
    return nullptr;
  }
  auto tex = LoadFile(path, error);
  // Only successful loads are stored, so a failed path is tried again on the next call.
  if (tex) AssetCache::Store(typeid(Texture), contentPath, tex);
  return tex;
}

}  // namespace murkel
