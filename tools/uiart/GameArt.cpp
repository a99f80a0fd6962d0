/*
 * Draws small pictures in code and writes them as PNG files, with a README.md table in each
 * folder. A picture is a function from a pixel position to a colour, which paints shapes from back
 * to front by passing signed distances to Over. Write calls that function at each pixel,
 * WriteFolder does so for a list of pictures, and DrawGameArt holds the lists. The painters use no
 * random numbers and keep nothing from pixel to pixel, so a picture depends only on its
 * coordinates and constants.
 */
#include "GameArt.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace uiart {

namespace {

// Channels run from 0 to 1. Alpha defaults to 1, so a colour given as three numbers is opaque and
// an empty canvas must spell out its zero alpha.
struct Rgba {
  float r, g, b, a = 1;
};

// Clamping t lets callers pass a gradient that runs past its ends: it then holds the end colour.
Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Paints over what is there with `c`, by the coverage of a shape whose signed distance (pixels,
// negative inside) is d: one pixel of soft edge.
Rgba Over(const Rgba& under, const Rgba& c, float d) {
  // The edge is half covered at d = 0, fully covered from d = -0.5 inwards and untouched from d =
  // 0.5 outwards. Adding to d therefore shrinks a shape, and subtracting grows it.
  const float cover = std::clamp(0.5f - d, 0.f, 1.f) * c.a;
  Rgba out = Mix(under, {c.r, c.g, c.b, 1}, cover);
  // Replaces the alpha that Mix worked out. Coverage fills part of what was still transparent, so
  // 0.5 under a cover of 0.5 becomes 0.75, and painting never lowers alpha.
  out.a = under.a + (1 - under.a) * cover;
  return out;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// Folding the circle's distance with abs leaves a band around its line: r = 15 and half = 6 cover
// radii 9 to 21.
float Ring(float x, float y, float cx, float cy, float r, float half) {
  return std::abs(Circle(x, y, cx, cy, r)) - half;
}
// A box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
float Box(float x, float y, float cx, float cy, float hx, float hy, float r = 0) {
  // Measures from a box shrunk by r, then takes r off again, which rounds the corners. For half
  // sizes 30 and 5 with r = 2, the centre gives qx = -28 and qy = -3, so the result is -3 - 2 =
  // -5, the depth below the nearest side.
  const float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
// A point is inside the union if it is inside either shape. Joining before painting gives the
// parts one shared rim, with no line where they overlap.
float Union(float a, float b) { return std::min(a, b); }

using Painter = std::function<Rgba(float x, float y)>;

// The size must suit the coordinates fixed in the painter, since nothing scales them. The text in
// `what` goes into a Markdown table row as it is.
struct Picture {
  std::string file, what;
  int width, height;
  Painter paint;
};

bool Write(const std::string& dir, const Picture& p) {
  std::vector<unsigned char> px(static_cast<size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Samples at the pixel's centre. Rows are stored from the top, so y grows downwards in all
      // the painters.
      const Rgba c = p.paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      unsigned char* o = &px[(static_cast<size_t>(y) * p.width + x) * 4];
      // Clamps before converting, as a value outside 0 to 255 would not fit the byte. 0.5 becomes
      // 127.5 and rounds to 128.
      for (float v : {c.r, c.g, c.b, c.a}) *o++ = static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    }
  const std::string path = dir + "/" + p.file;
  if (!stbi_write_png(path.c_str(), p.width, p.height, 4, px.data(), p.width * 4)) {
    std::fprintf(stderr, "uiart: %s: write failed\n", path.c_str());
    return false;
  }
  return true;
}

// A key lying diagonally: a ring for the bow, a shaft and two teeth, in `metal` with a darker rim.
Rgba Key(float x, float y, const Rgba& metal, const Rgba& accent) {
  Rgba c{0, 0, 0, 0};
  // Rotate the picture by 45 degrees about its centre so that the key lies corner to corner.
  const float u = ((x - 64) + (y - 64)) * 0.7071f + 64, v = ((y - 64) - (x - 64)) * 0.7071f + 64;
  // In the turned coordinates u runs along the shaft towards the lower right. The bow's centre at
  // u = 30, v = 64 lands near (40, 40) in the picture.
  float shape = Ring(u, v, 30, 64, 15, 6);
  shape = Union(shape, Box(u, v, 70, 64, 30, 5, 2));
  shape = Union(shape, Box(u, v, 88, 74, 4, 8, 1));
  shape = Union(shape, Box(u, v, 98, 72, 3, 6, 1));
  // The rim is the whole key grown by two pixels and painted first, so only its outer border is
  // left showing.
  c = Over(c, {metal.r * 0.5f, metal.g * 0.5f, metal.b * 0.5f}, shape - 2);
  // Lightens towards smaller v, the upper right side: nothing at v = 64, and the full 0.35 from v
  // = 50 on.
  c = Over(c, Mix(metal, {1, 1, 1}, std::clamp((64 - v) / 40.f, 0.f, 0.35f)), shape);
  c = Over(c, accent, Circle(u, v, 30, 64, 5));
  return c;
}

Rgba Bomb(float x, float y) {
  Rgba c{0, 0, 0, 0};
  const float body = Circle(x, y, 58, 74, 36);
  c = Over(c, {0.02f, 0.02f, 0.03f}, body - 2);
  // The highlight is centred up and left of the body's middle and fades out over 30 pixels, so it
  // is at half strength 15 pixels away.
  c = Over(c, Mix({0.16f, 0.17f, 0.2f}, {0.45f, 0.47f, 0.52f}, std::clamp((1 - std::hypot(x - 46, y - 60) / 30.f), 0.f, 1.f)),
           body);
  c = Over(c, {0.3f, 0.3f, 0.32f}, Box(x, y, 82, 44, 9, 7, 2));
  // The fuse curls up to a spark.
  c = Over(c, {0.75f, 0.62f, 0.4f}, Ring(x, y, 100, 40, 12, 2.2f) + (x < 100 || y > 40 ? 0 : 40));
  const float spark = Circle(x, y, 110, 22, 9);
  c = Over(c, {1, 0.55f, 0.1f}, spark);
  c = Over(c, {1, 0.95f, 0.6f}, Circle(x, y, 110, 22, 4));
  return c;
}

Rgba CarKey(float x, float y) {
  // The key goes down first because the fob has to hide most of its bow, which lies near (40, 40).
  Rgba c = Key(x, y, {0.78f, 0.8f, 0.84f}, {0.1f, 0.1f, 0.1f});
  // The remote: a black fob with a red button over the bow.
  const float fob = Box(x, y, 38, 38, 22, 26, 10);
  c = Over(c, {0.06f, 0.06f, 0.07f}, fob);
  c = Over(c, {0.85f, 0.12f, 0.1f}, Circle(x, y, 38, 30, 7));
  c = Over(c, {0.35f, 0.35f, 0.38f}, Circle(x, y, 38, 50, 5));
  return c;
}

Rgba Badge(float x, float y) {
  Rgba c{0, 0, 0, 0};
  // A twelve-pointed star seal with a tick.
  const float dx = x - 64, dy = y - 64, a = std::atan2(dy, dx), r = std::hypot(dx, dy);
  // The radius swings between 45 and 59. The factor must be a whole number, or the outline would
  // break where atan2 jumps from pi to -pi.
  const float edge = 52 + 7 * std::cos(a * 12);
  c = Over(c, {0.55f, 0.36f, 0.05f}, r - edge);
  c = Over(c, {0.98f, 0.78f, 0.2f}, r - edge + 4);
  c = Over(c, {0.75f, 0.5f, 0.08f}, Ring(x, y, 64, 64, 38, 2));
  // The tick, as two thick strokes.
  auto segment = [&](float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, ux = bx - ax, uy = by - ay;
    // How far along the stroke the nearest point lies; the clamp gives round ends. For (44, 64) to
    // (58, 80), the point (51, 72) gives 226 / 452 = 0.5. The two ends must differ, or this
    // divides by zero.
    const float t = std::clamp((px * ux + py * uy) / (ux * ux + uy * uy), 0.f, 1.f);
    return std::hypot(px - ux * t, py - uy * t) - 6;
  };
  c = Over(c, {0.2f, 0.35f, 0.1f}, Union(segment(44, 64, 58, 80), segment(58, 80, 86, 48)));
  return c;
}

Rgba Backpack(float x, float y) {
  Rgba c{0, 0, 0, 0};
  // Adding 40 below y = 30 lifts the distance well above 0.5, so only the ring's upper half is
  // painted.
  const float straps = Ring(x, y, 64, 30, 16, 4) + (y > 30 ? 40 : 0);
  c = Over(c, {0.3f, 0.2f, 0.12f}, straps);
  const float body = Box(x, y, 64, 74, 38, 42, 16);
  c = Over(c, {0.22f, 0.15f, 0.08f}, body);
  c = Over(c, {0.52f, 0.36f, 0.2f}, body + 3);
  const float flap = Box(x, y, 64, 52, 36, 18, 12);
  c = Over(c, {0.42f, 0.28f, 0.15f}, flap);
  // The buckle spans y 63 to 73, across the flap's lower edge at 70, so it has to follow both body
  // and flap.
  c = Over(c, {0.85f, 0.72f, 0.3f}, Box(x, y, 64, 68, 6, 5, 2));
  c = Over(c, {0.36f, 0.24f, 0.13f}, Box(x, y, 64, 96, 22, 12, 5));
  return c;
}

// The advertisements: made-up products on bright posters, 16:9.
constexpr int kAdW = 640, kAdH = 360;

Rgba AdHills(float x, float y) {
  // The first colour belongs to the bottom: y = 0 gives t = 1, the blue.
  Rgba sky = Mix({0.98f, 0.62f, 0.3f}, {0.38f, 0.7f, 0.95f}, 1 - y / kAdH);
  Rgba c = Over(sky, {1, 0.92f, 0.55f}, Circle(x, y, 460, 120, 58));
  // Height below a wavy line serves as the distance: negative under the line, which fills the
  // ground. The nearer hill is painted next, over this one.
  c = Over(c, {0.3f, 0.62f, 0.3f}, y - (250 + 40 * std::sin(x / 90.f)));
  c = Over(c, {0.2f, 0.48f, 0.22f}, y - (290 + 30 * std::sin(x / 60.f + 1.3f)));
  c = Over(c, {1, 1, 1, 0.85f}, Box(x, y, 170, 70, 130, 34, 16));
  return c;
}

Rgba AdSoda(float x, float y) {
  Rgba c = Mix({0.55f, 0.05f, 0.35f}, {0.12f, 0.02f, 0.25f}, y / kAdH);
  for (int i = 0; i < 14; ++i) {
    // Scatters the bubbles by arithmetic so that they stay put: i = 2 gives x = 142 and y = 330 -
    // (388 mod 300) = 242.
    const float bx = 60 + 41.f * static_cast<float>(i), by = 330 - std::fmod(97.f * static_cast<float>(i * i), 300.f);
    c = Over(c, {1, 1, 1, 0.35f}, Ring(x, y, bx, by, 8 + static_cast<float>(i % 4) * 3, 1.5f));
  }
  const float bottle = Union(Box(x, y, 470, 230, 56, 110, 26), Box(x, y, 470, 100, 20, 40, 6));
  c = Over(c, {0.05f, 0.35f, 0.15f}, bottle);
  c = Over(c, {0.2f, 0.8f, 0.4f}, bottle + 4);
  c = Over(c, {0.95f, 0.9f, 0.3f}, Box(x, y, 470, 230, 58, 30, 4));
  c = Over(c, {0.9f, 0.1f, 0.2f}, Box(x, y, 470, 58, 24, 8, 3));
  return c;
}

Rgba AdPuzzle(float x, float y) {
  Rgba c = Mix({0.1f, 0.14f, 0.3f}, {0.05f, 0.06f, 0.14f}, y / kAdH);
  // Static because the painter runs once per pixel and the table need not be rebuilt each time.
  static const Rgba tiles[] = {{0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.45f}, {0.3f, 0.55f, 0.95f}, {0.98f, 0.8f, 0.25f}};
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 6; ++col) {
      // Keeps k within the four tiles: row 2, column 1 gives 19 % 4 = 3. In row 1 each column adds
      // 4, so that whole row has one colour.
      const int k = (row * 7 + col * 3 + row * col) % 4;
      const float cx = 330 + static_cast<float>(col) * 48, cy = 70 + static_cast<float>(row) * 48;
      // Shadow, tile and gloss must be painted in this order. Tiles are 40 wide on a step of 48,
      // which leaves gaps of 8.
      c = Over(c, {0, 0, 0, 0.5f}, Box(x, y, cx + 3, cy + 4, 20, 20, 6));
      c = Over(c, tiles[k], Box(x, y, cx, cy, 20, 20, 6));
      c = Over(c, {1, 1, 1, 0.25f}, Box(x, y, cx - 5, cy - 8, 10, 4, 3));
    }
  c = Over(c, {1, 0.85f, 0.3f}, Box(x, y, 150, 180, 110, 110, 20) + 0);
  c = Over(c, {0.1f, 0.14f, 0.3f}, Box(x, y, 150, 180, 100, 100, 16));
  c = Over(c, {1, 0.85f, 0.3f}, Circle(x, y, 150, 180, 46));
  return c;
}

// Stops at the first picture that fails, leaving earlier files in place and the table without the
// remaining rows.
bool WriteFolder(const std::string& dir, const std::string& title, const std::string& intro,
                 const std::vector<Picture>& pictures) {
  std::filesystem::create_directories(dir);
  std::ofstream readme(dir + "/README.md");
  readme << "# " << title << "\n\n" << intro
         << "\n\n| file | what |\n|---|---|\n";
  for (const Picture& p : pictures) {
    if (!Write(dir, p)) return false;
    readme << "| `" << p.file << "` | " << p.what << " |\n";
  }
  if (!readme) {
    std::fprintf(stderr, "uiart: %s/README.md: write failed\n", dir.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Returns true only if both folders were written; when the icons fail, the advertisements are not
// attempted.
bool DrawGameArt(const std::string& contentDir) {
  const std::vector<Picture> icons = {
      {"attic_key.png", "The attic key: a brass key.", 128, 128,
       [](float x, float y) { return Key(x, y, {0.86f, 0.66f, 0.25f}, {0.4f, 0.25f, 0.05f}); }},
      {"cellar_key.png", "The cellar key: an old iron key.", 128, 128,
       [](float x, float y) { return Key(x, y, {0.5f, 0.52f, 0.55f}, {0.2f, 0.2f, 0.22f}); }},
      {"car_key.png", "The car key: a steel key with a black remote.", 128, 128, CarKey},
      {"bomb.png", "The bomb: a round black bomb with a lit fuse.", 128, 128, Bomb},
      {"unlock_badge.png", "The reward screen's unlock badge: a gold seal with a tick.", 128, 128, Badge},
      {"backpack.png", "The backpack button: a leather backpack.", 128, 128, Backpack},
  };
  const std::vector<Picture> ads = {
      {"sunny_hills.png", "Holidays in green hills under an evening sun.", kAdW, kAdH, AdHills},
      {"fizz_soda.png", "A green soda bottle in a purple fizz.", kAdW, kAdH, AdSoda},
      {"tile_puzzle.png", "A tile-matching puzzle game.", kAdW, kAdH, AdPuzzle},
  };
  const std::string note =
      "Drawn by `tools/uiart` (run `uiart` from the build's `tools/uiart/` folder to remake them; the\n"
      "output is the same every time).";
  return WriteFolder(contentDir + "/progression/icons", "Unlock track and backpack pictures",
                     note + " 128 x 128 RGBA PNG.", icons) &&
         WriteFolder(contentDir + "/ads", "Advertisement pictures",
                     note + " 640 x 360 PNG, shown by the local ad network (`platform/services/LocalAdNetwork`);\n"
                            "`network.json` beside them configures it.",
                     ads);
}

}  // namespace uiart
