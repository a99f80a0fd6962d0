#pragma once
// A small lit box room with a UI label, written to a temporary folder, and helpers that render it
// through the desktop program's GL path (SDL's offscreen driver, an ES 3.0 context).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace murkel::testing {

// Sets the environment a headless GL test needs: SDL's offscreen driver when there is no display,
// and Mesa capped at ES 3.0 so that a feature beyond it fails here as on a phone.
void PrepareHeadlessGl();
// Whether an ES 3.0 context can be made on this machine at all; the reason when not.
bool GlAvailable(std::string& why);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first, as PNG files store it
  bool Load(const std::string& path);
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  float Luma(int x, int y) const {
    const uint8_t* p = At(x, y);
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
  }
};

// Pixel rectangle, top-left origin (as in the image).
struct PixelRect {
  int x0, y0, x1, y1;
};
float MeanLuma(const Image& img, PixelRect r);
// An image from GL read-back pixels (bottom row first).
Image ImageFromBottomUp(const std::vector<uint8_t>& bottomUp, int width, int height);
// Share of pixels in `r` whose colour differs by more than `threshold` (any channel) between a and b.
float DifferingShare(const Image& a, const Image& b, PixelRect r, int threshold = 24);

struct RoomOptions {
  std::string label = "NIGHT 1";
  float lampIntensity = 1.6f;
  std::string crateMaterial = "red.json";
  std::string extraObjects;  // more objects, as JSON text with a leading comma
};

// A temporary folder (the shared test helper) that test files and saves are written into.
class TempFolder {
 public:
  const std::filesystem::path& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  test::TempDir dir_{"murkel-desktop-test"};
  std::filesystem::path path_{dir_.path()};
};

// Writes the room scene (and its materials) into `folder`; returns the scene's path.
std::string WriteRoomScene(const TempFolder& folder, const RoomOptions& options);

// The label's rectangle on a `w` x `h` shot: top centre, 600 x 90 reference units at 1280 x 720.
PixelRect LabelRect(int w, int h);

}  // namespace murkel::testing
