// uiart: draws the menu's button pictures (unselected, selected, locked) and writes them to
// content/ui/; then the unlock track's icons and the advertisements (GameArt.cpp). The output
// is the same on every run, so it is committed.
#include <CLI/CLI.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GameArt.h"

namespace {

constexpr int kSize = 128;

struct Rgba {
  float r, g, b, a = 1;
};

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// How far inside the picture's edge a pixel lies, in pixels (0 on the outermost ring).
float Inset(int x, int y) { return static_cast<float>(std::min({x, y, kSize - 1 - x, kSize - 1 - y})); }

struct Look {
  std::string file, what;
  Rgba top, bottom;  // the fill, from top to bottom
  Rgba border;
  float borderWidth;
  bool padlock;
};

// A small padlock near the top right corner, clear of the centred caption.
bool OnPadlock(int x, int y) {
  const float cx = 98, bodyTop = 26, bodyBottom = 44, halfWidth = 12;
  if (y >= bodyTop && y <= bodyBottom && std::abs(x - cx) <= halfWidth) return true;
  // The shackle: half a ring above the body.
  const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - bodyTop;
  const float r = std::sqrt(dx * dx + dy * dy);
  return dy <= 0 && r >= 5.5f && r <= 9.f;
}

std::vector<unsigned char> Draw(const Look& look) {
  std::vector<unsigned char> px(static_cast<size_t>(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Rgba c = Mix(look.top, look.bottom, static_cast<float>(y) / (kSize - 1));
      const float inset = Inset(x, y);
      if (inset < look.borderWidth) {
        c = look.border;
      } else if (inset < look.borderWidth + 6) {
        // A soft glow just inside the border.
        c = Mix(look.border, c, (inset - look.borderWidth) / 6.f * 0.7f + 0.3f);
      }
      if (look.padlock && OnPadlock(x, y)) c = {0.55f, 0.55f, 0.58f, 1};
      unsigned char* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
      for (float v : {c.r, c.g, c.b, c.a}) *p++ = static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the menu's button pictures into content/ui/"};
  std::string out = std::string(MURKEL_CONTENT_DIR) + "/ui";
  app.add_option("--out", out, "folder to write the PNG files and README.md into");
  CLI11_PARSE(app, argc, argv);

  const std::vector<Look> looks = {
      {"button_unselected.png", "A difficulty not chosen: slate with a grey rim.", {0.20f, 0.21f, 0.25f},
       {0.12f, 0.12f, 0.15f}, {0.45f, 0.47f, 0.52f}, 3, false},
      {"button_selected.png", "The chosen difficulty: dark red with a glowing red rim.", {0.34f, 0.09f, 0.09f},
       {0.18f, 0.04f, 0.05f}, {0.88f, 0.22f, 0.18f}, 6, false},
      {"button_locked.png", "A difficulty not yet unlocked: near black with a padlock.", {0.09f, 0.09f, 0.10f},
       {0.05f, 0.05f, 0.06f}, {0.24f, 0.24f, 0.26f}, 3, true},
  };
  std::filesystem::create_directories(out);
  std::ofstream readme(out + "/README.md");
  readme << "# Interface pictures\n\n"
            "Drawn by `tools/uiart` (run `uiart` from the build's `tools/uiart/` folder to remake them; the\n"
            "output is the same every time). 128 x 128 RGBA PNG, stretched to the element they sit on.\n\n"
            "| file | what |\n|---|---|\n";
  for (const Look& look : looks) {
    const std::vector<unsigned char> px = Draw(look);
    const std::string path = out + "/" + look.file;
    if (!stbi_write_png(path.c_str(), kSize, kSize, 4, px.data(), kSize * 4)) {
      std::fprintf(stderr, "uiart: %s: write failed\n", path.c_str());
      return 1;
    }
    readme << "| `" << look.file << "` | " << look.what << " |\n";
  }
  if (!readme) {
    std::fprintf(stderr, "uiart: %s/README.md: write failed\n", out.c_str());
    return 1;
  }
  std::printf("uiart: %zu pictures in %s\n", looks.size(), out.c_str());
  if (!uiart::DrawGameArt(std::filesystem::path(out).parent_path().string())) return 1;
  std::printf("uiart: the unlock track's, the backpack's and the advertisements' pictures in %s\n",
              std::filesystem::path(out).parent_path().c_str());
  return 0;
}
