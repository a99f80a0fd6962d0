/*
 * Computes surface patterns as functions of u, v and a seed, and bakes one into a colour map and a
 * normal map. Samplers build a Texel from the noise and cell helpers; the Kinds table ties each to
 * a name and a bump strength, and both SampleSurface and Synthesize reach it through FindKind.
 * Synthesize samples the whole field before it writes a byte, because levelling needs the means
 * and slopes need neighbouring heights. Tiling rests on whole-number periods and on wrapping cell
 * indices before they are hashed, so a new sampler must do the same or a seam shows.
 */
#include "tools/texturegen/TextureSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace murkel::texturegen {

namespace {

constexpr float kTau = 6.2831853f;

// Mixes lattice coordinates and a seed into 32 bits. The arithmetic is unsigned, so overflow wraps
// in a defined way and the result is repeatable.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}
// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
// round up to 1.
float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.f / 16777216.f); }
float Rand(int x, int y, uint32_t seed) { return Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed)); }

// The % operator keeps the sign of i, so -1 % 8 is -1; adding n gives 7, the cell on the far side
// of the tile. n must be positive.
int Mod(int i, int n) {
  int m = i % n;
  return m < 0 ? m + n : m;
}
float Fract(float x) { return x - std::floor(x); }
// The slope is zero at t = 0 and t = 1, so noise blended with it crosses lattice lines without a
// crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Eases from 0 at e0 to 1 at e1 and stays flat outside. The two edges must differ, or this divides
// by zero.
float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// Sums octaves of gradient noise, each twice the frequency of the last; about [-1, 1].
float Fbm(float u, float v, int px, int py, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Shifting the periods keeps them whole, so each octave still wraps. The seed step gives each
    // octave its own lattice; with a shared one their features would line up.
    sum += amp * GradientNoise(u, v, px << o, py << o, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= gain;
  }
  // Dividing by the summed amplitudes keeps the range whatever the octave count: three octaves at
  // gain 0.5 give a norm of 1.75.
  return sum / norm;
}

// Cells around one jittered point per lattice cell: the nearest and second-nearest distances
// (in cells) and the nearest cell's id.
struct Cell {
  // 9 is beyond what the 3 by 3 search can meet, which is under 2.7 cells, so the first point
  // tested replaces f1.
  float f1 = 9, f2 = 9;
  uint32_t id = 0;
};
Cell Voronoi(float u, float v, int period, uint32_t seed) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  Cell c;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      // The wrapped index goes to the hash and the unwrapped one to the position below. That way a
      // cell past the tile's edge has the same point and id as its twin, yet is measured at its
      // true distance.
      int cx = Mod(ix + dx, period), cy = Mod(iy + dy, period);
      uint32_t h = Hash(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
      // The jitter keeps a point between 0.1 and 0.9 of its cell, so points in neighbouring cells
      // cannot coincide.
      float px = static_cast<float>(ix + dx) + 0.1f + 0.8f * Unit(h);
      float py = static_cast<float>(iy + dy) + 0.1f + 0.8f * Unit(Hash(h, 7u, seed));
      float d = std::hypot(px - x, py - y);
      if (d < c.f1) {
        // The old nearest must move to f2 before f1 is overwritten. Samplers read f2 - f1 as
        // closeness to a border, since it falls to 0 where two cells meet.
        c.f2 = c.f1;
        c.f1 = d;
        c.id = h;
      } else if (d < c.f2) {
        c.f2 = d;
      }
    }
  return c;
}

// One texel of a kind: a colour in [0, 1] and a height in [0, 1].
struct Texel {
  float r, g, b, h;
};
using Sampler = std::function<Texel(float u, float v, uint32_t seed)>;

// k scales the three colour channels together; the height passes through unscaled.
Texel Tint(float r, float g, float b, float k, float h) { return {r * k, g * k, b * k, h}; }

// Boards along u: eight rows per tile, two boards per row, each row's joints shifted at random.
Texel Planks(float u, float v, uint32_t s, int rows, float dark) {
  float rv = v * static_cast<float>(rows);
  int row = static_cast<int>(std::floor(rv));
  float fv = rv - static_cast<float>(row);
  // Wrapped only after fv is taken. With v = -0.01 and 8 rows, rv is -0.08 and the raw row -1, so
  // fv is 0.92; the row then becomes 7 for hashing.
  row = Mod(row, rows);
  float shift = Rand(row, 0, s);
  // Moving u by 1 adds exactly 2 to ru, which the Mod below removes, so the joints wrap whatever
  // the shift.
  float ru = u * 2 + shift;
  int col = Mod(static_cast<int>(std::floor(ru)), 2);
  float fu = Fract(ru);
  uint32_t id = Hash(static_cast<uint32_t>(row), static_cast<uint32_t>(col), s);
  float warp = GradientNoise(u, v, 3, 3 * rows, s + 3);
  // Five rings per row make a whole number over the tile, so they meet at the seam. The phase from
  // id breaks the rings at each joint, as between separate pieces of wood.
  float rings = 0.5f + 0.5f * std::sin((rv + 0.45f * warp) * kTau * 5 + Unit(id) * kTau);
  // Adding id % 17 to the seed picks one of 17 fibre patterns, so the fibre does not run on across
  // a joint.
  float fibre = ValueNoise(u, v, 32, 32 * rows, s + id % 17);
  float tone = 0.8f + 0.4f * Unit(id);
  float grain = 0.7f + 0.2f * rings * rings + 0.1f * fibre;
  // A groove along each board's sides and a finer joint at its ends.
  float edge = std::min({Smooth(0.f, 0.06f, fv), Smooth(0.f, 0.06f, 1 - fv), Smooth(0.f, 0.012f, fu),
                         Smooth(0.f, 0.012f, 1 - fu)});
  float k = tone * grain * Lerp(dark, 1.f, edge);
  return Tint(0.56f, 0.38f, 0.22f, k, edge * (0.9f + 0.1f * rings));
}

// Square tiles with grout between, the grout centred on the tile's edges so that it wraps.
Texel Tiles(float u, float v, uint32_t s, int count, float groutWidth, float r, float g, float b) {
  float x = u * static_cast<float>(count), y = v * static_cast<float>(count);
  int ix = Mod(static_cast<int>(std::floor(x)), count), iy = Mod(static_cast<int>(std::floor(y)), count);
  float fx = Fract(x), fy = Fract(y);
  // Distance to the nearest side in tile widths, from 0 to 0.5.
  float d = std::min({fx, 1 - fx, fy, 1 - fy});
  // 0 is pure grout and 1 pure tile. A groutWidth of 0.025 leaves flat grout up to 0.025 and full
  // tile from 0.055; as both neighbours add their half, the flat part is 0.05 of a tile wide.
  float face = Smooth(groutWidth, groutWidth * 2.2f, d);
  float mottle = 0.5f + 0.5f * Fbm(u, v, 4, 4, 3, s + 1);
  float tone = 0.94f + 0.08f * Rand(ix, iy, s) + 0.04f * mottle;
  float grit = ValueNoise(u, v, 128, 128, s + 2);
  Texel tile = Tint(r, g, b, tone, 0.8f + 0.2f * face);
  Texel grout = Tint(0.55f, 0.54f, 0.5f, 0.85f + 0.25f * grit, 0.25f * grit);
  return {Lerp(grout.r, tile.r, face), Lerp(grout.g, tile.g, face), Lerp(grout.b, tile.b, face),
          Lerp(grout.h, tile.h, face)};
}

// Bricks in running bond: eight courses per tile, four bricks a course.
Texel Brick(float u, float v, uint32_t s) {
  float y = v * 8;
  int course = static_cast<int>(std::floor(y));
  // Odd courses slide by half a brick. The number of courses must stay even, or two courses with
  // the same offset would meet at the seam.
  float x = u * 4 + (Mod(course, 2) ? 0.5f : 0.f);
  int brick = Mod(static_cast<int>(std::floor(x)), 4);
  float fx = Fract(x), fy = Fract(y);
  // A brick is twice as long as it is high, so the end distances are scaled up to give joints of
  // similar width. At d = 0.05 an end joint reaches 0.0057 of the tile and a side joint 0.0063.
  float d = std::min({fx * 2.2f, (1 - fx) * 2.2f, fy, 1 - fy});
  float face = Smooth(0.05f, 0.11f, d);
  float tone = 0.75f + 0.45f * Rand(brick, Mod(course, 8), s);
  float rough = 0.5f + 0.5f * Fbm(u, v, 16, 16, 3, s + 1);
  Texel b = Tint(0.6f, 0.27f, 0.19f, tone * (0.85f + 0.25f * rough), 0.75f + 0.25f * rough);
  Texel m = Tint(0.62f, 0.6f, 0.56f, 0.8f + 0.3f * rough, 0.15f * rough);
  return {Lerp(m.r, b.r, face), Lerp(m.g, b.g, face), Lerp(m.b, b.b, face), Lerp(m.h, b.h, face)};
}

// Paper with a repeated flower motif and stripes, faded unevenly as old wallpaper is.
Texel Wallpaper(float u, float v, uint32_t s) {
  float stripe = 0.5f + 0.5f * std::cos(u * 8 * kTau);
  // The motif sits on a half-drop grid of 4 by 4.
  float gx = u * 4, gy = v * 4 + (Mod(static_cast<int>(std::floor(u * 4)), 2) ? 0.5f : 0.f);
  float px = Fract(gx) - 0.5f, py = Fract(gy) - 0.5f;
  float r = std::hypot(px, py), a = std::atan2(py, px);
  // The divisor swings between 0.4 and 1 five times around the circle, giving five petals that end
  // at a radius of 0.24, with notches at 0.096. Both are under 0.5, so the flower stays within its
  // grid cell.
  float petal = 1 - Smooth(0.2f, 0.24f, r / (0.7f + 0.3f * std::cos(5 * a)));
  float heart = 1 - Smooth(0.04f, 0.06f, r);
  // Low-frequency noise picks the worn areas; there the motif drops to 35% of its strength and the
  // stripes to 40%.
  float fade = Smooth(-0.6f, 0.7f, Fbm(u, v, 2, 2, 3, s));
  float fibre = ValueNoise(u, v, 96, 96, s + 1);
  float stain = 0.5f + 0.5f * Fbm(u, v, 3, 3, 4, s + 2);
  float motif = std::max(petal * 0.8f, heart) * (0.35f + 0.65f * fade);
  float lines = stripe * 0.6f * (0.4f + 0.6f * fade);
  float k = (0.92f + 0.08f * fibre) * (0.86f + 0.14f * stain);
  float cr = Lerp(0.8f, 0.66f, motif) - 0.04f * lines, cg = Lerp(0.74f, 0.6f, motif) - 0.03f * lines,
        cb = Lerp(0.6f, 0.58f, motif) - 0.01f * lines;
  return {cr * k, cg * k, cb * k, 0.5f + 0.15f * motif + 0.1f * fibre};
}

Texel Carpet(float u, float v, uint32_t s) {
  float tuft = ValueNoise(u, v, 128, 128, s) * 0.6f + ValueNoise(u, v, 64, 64, s + 1) * 0.4f;
  float mottle = 0.5f + 0.5f * Fbm(u, v, 4, 4, 3, s + 2);
  return Tint(0.6f, 0.4f, 0.4f, (0.7f + 0.4f * tuft) * (0.88f + 0.2f * mottle), tuft);
}

Texel Fabric(float u, float v, uint32_t s) {
  // Must be even: the over-and-under pattern alternates by cell, and an odd count would put two
  // like cells side by side at the seam.
  constexpr float kThreads = 48;
  float x = u * kThreads, y = v * kThreads;
  int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  bool warpOver = (cx + cy) % 2 == 0;
  // Where the warp is on top the thread runs along v, so x measures across it; elsewhere the roles
  // swap.
  float across = warpOver ? Fract(x) : Fract(y);
  float along = warpOver ? Fract(y) : Fract(x);
  // The first sine rounds the thread, falling to 0 at its sides; the second lowers it to 75% at
  // the cell's ends, where it dives under its neighbour.
  float thread = std::sin(across * 3.14159f) * (0.75f + 0.25f * std::sin(along * 3.14159f));
  float slub = ValueNoise(u, v, 24, 24, s);
  float k = (0.7f + 0.35f * thread) * (0.9f + 0.15f * slub) * (warpOver ? 1.f : 0.93f);
  return Tint(0.5f, 0.44f, 0.62f, k, thread);
}

Texel Concrete(float u, float v, uint32_t s) {
  float f = Fbm(u, v, 8, 8, 5, s);
  Cell pit = Voronoi(u, v, 24, s + 1);
  float hole = 1 - Smooth(0.05f, 0.12f, pit.f1) * 1.f;
  // Only cells whose id draws above 0.7 keep their pit, about 30% of them, so the pits look
  // scattered and not like a grid.
  hole *= Unit(pit.id) > 0.7f ? 1.f : 0.f;
  float k = (0.85f + 0.25f * f) * (1 - 0.35f * hole);
  return Tint(0.66f, 0.66f, 0.64f, k, 0.6f + 0.3f * f - 0.5f * hole);
}

Texel Plaster(float u, float v, uint32_t s) {
  float f = Fbm(u, v, 4, 4, 5, s, 0.55f);
  // The offset f is itself periodic, so bending u by it leaves the pattern tileable.
  float trowel = GradientNoise(u + 0.2f * f, v, 3, 6, s + 1);
  return Tint(0.9f, 0.88f, 0.84f, 0.9f + 0.08f * f + 0.05f * trowel, 0.5f + 0.3f * f + 0.2f * trowel);
}

Texel Asphalt(float u, float v, uint32_t s) {
  float fine = ValueNoise(u, v, 192, 192, s);
  Cell stone = Voronoi(u, v, 48, s + 1);
  // About a quarter of the cells show a pale stone, full within 0.15 of the cell's point and gone
  // by 0.35.
  float speck = Unit(stone.id) > 0.75f ? 1 - Smooth(0.15f, 0.35f, stone.f1) : 0.f;
  float patch = 0.5f + 0.5f * Fbm(u, v, 3, 3, 3, s + 2);
  float k = (0.65f + 0.4f * fine) * (0.85f + 0.25f * patch) + 0.5f * speck;
  return Tint(0.36f, 0.36f, 0.37f, k, 0.4f * fine + 0.6f * speck);
}

Texel Grass(float u, float v, uint32_t s) {
  // 160 cells across u against 40 along v make marks four times as long as they are wide; the
  // small warp bends them.
  float blades = ValueNoise(u + 0.03f * GradientNoise(u, v, 8, 8, s + 9), v, 160, 40, s);
  float clumps = 0.5f + 0.5f * Fbm(u, v, 6, 6, 3, s + 1);
  float dry = Smooth(0.2f, 0.8f, 0.5f + 0.5f * Fbm(u, v, 2, 2, 3, s + 2));
  float k = (0.45f + 0.75f * blades * blades) * (0.75f + 0.35f * clumps);
  return {Lerp(0.26f, 0.5f, dry) * k, Lerp(0.5f, 0.47f, dry) * k, Lerp(0.18f, 0.24f, dry) * k, blades * clumps};
}

Texel Gravel(float u, float v, uint32_t s) {
  Cell c = Voronoi(u, v, 14, s);
  float gap = Smooth(0.02f, 0.14f, c.f2 - c.f1);
  // A rounded top that reaches 0 near f1 = 0.67. Beyond that the term turns negative, and the max
  // keeps the square root from returning NaN.
  float dome = std::sqrt(std::max(0.f, 1 - c.f1 * c.f1 * 2.2f));
  float tone = 0.7f + 0.5f * Unit(c.id);
  // Hashing the id again gives a draw separate from the one used for tone, so a stone's warmth
  // does not follow its brightness.
  float warm = Unit(Hash(c.id, 3u, s));
  float grit = ValueNoise(u, v, 128, 128, s + 1);
  float k = tone * (0.85f + 0.2f * grit) * Lerp(0.35f, 1.f, gap);
  return {Lerp(0.62f, 0.72f, warm) * k, 0.62f * k, Lerp(0.6f, 0.52f, warm) * k, gap * (0.4f + 0.6f * dome)};
}

// Overlapping leaves: a cell each, darker in the gaps, lit towards the middle.
Texel Leaves(float u, float v, uint32_t s) {
  Cell c = Voronoi(u, v, 20, s);
  float leaf = Smooth(0.f, 0.16f, c.f2 - c.f1);
  float tone = 0.65f + 0.6f * Unit(c.id);
  // About 15% of the leaves turn yellow, each as a whole because the draw depends on the cell's id
  // alone.
  float yellow = Unit(Hash(c.id, 5u, s)) > 0.85f ? 1.f : 0.f;
  float k = tone * Lerp(0.3f, 1.f, leaf) * (1 - 0.25f * c.f1);
  return {Lerp(0.3f, 0.55f, yellow) * k, Lerp(0.48f, 0.5f, yellow) * k, 0.22f * k, leaf * (1 - 0.6f * c.f1)};
}

Texel Rock(float u, float v, uint32_t s) {
  float ridged = 0, amp = 1, norm = 0;
  for (int o = 0; o < 5; ++o) {
    // The noise crosses zero along lines; 1 - |n| turns those into sharp crests and squaring
    // narrows them.
    float n = 1 - std::abs(GradientNoise(u, v, 4 << o, 4 << o, s + static_cast<uint32_t>(o)));
    ridged += amp * n * n;
    norm += amp;
    amp *= 0.5f;
  }
  ridged /= norm;
  // Six bands per tile, a whole number so that they wrap, bent by periodic noise.
  float strata = 0.5f + 0.5f * std::sin((v * 6 + 0.3f * Fbm(u, v, 2, 2, 2, s + 9)) * kTau);
  float k = (0.6f + 0.55f * ridged) * (0.9f + 0.12f * strata);
  return Tint(0.5f, 0.47f, 0.43f, k, ridged);
}

Texel Bark(float u, float v, uint32_t s) {
  float warp = GradientNoise(u, v, 4, 2, s + 1);
  // 14 cells across u and 3 along v give close ridges that run long in v.
  float ridge = 1 - std::abs(GradientNoise(u + 0.08f * warp, v, 14, 3, s));
  float fine = Fbm(u, v, 16, 8, 3, s + 2);
  float h = ridge * ridge * (0.8f + 0.2f * fine);
  float k = 0.45f + 0.7f * h;
  return Tint(0.42f, 0.34f, 0.27f, k, h);
}

Texel Metal(float u, float v, uint32_t s) {
  // Very few cells along u and many along v stretch the noise into brushed streaks that run along
  // u.
  float brushed = ValueNoise(u, v, 3, 256, s) * 0.6f + ValueNoise(u, v, 6, 128, s + 1) * 0.4f;
  float tarnish = 0.5f + 0.5f * Fbm(u, v, 3, 3, 4, s + 2);
  float k = (0.85f + 0.2f * brushed) * (0.85f + 0.2f * tarnish);
  return Tint(0.55f, 0.57f, 0.6f, k, 0.5f + 0.2f * brushed);
}

Texel Rubber(float u, float v, uint32_t s) {
  float x = Fract(u * 16) - 0.5f, y = Fract(v * 16) - 0.5f;
  float stud = 1 - Smooth(0.22f, 0.3f, std::hypot(x, y));
  float grit = ValueNoise(u, v, 128, 128, s);
  return Tint(0.5f, 0.3f, 0.2f, 0.85f + 0.1f * stud + 0.1f * grit, 0.2f + 0.6f * stud + 0.2f * grit);
}

Texel SmoothSurface(float u, float v, uint32_t s) {
  float f = Fbm(u, v, 2, 2, 4, s);
  return Tint(0.5f, 0.5f, 0.5f, 1 + 0.04f * f, 0.5f + 0.1f * f);
}

Texel Glaze(float u, float v, uint32_t s) {
  float f = Fbm(u, v, 3, 3, 4, s);
  float speck = ValueNoise(u, v, 96, 96, s + 1);
  return Tint(0.9f, 0.9f, 0.88f, 0.97f + 0.04f * f - 0.03f * speck * speck, 0.5f + 0.05f * f);
}

Texel Ripples(float u, float v, uint32_t s) {
  // Waves with whole numbers of crests across the tile, so that they wrap.
  const int waves[4][2] = {{3, 1}, {-2, 3}, {5, -2}, {1, 6}};
  float h = 0;
  for (int i = 0; i < 4; ++i)
    h += std::sin((static_cast<float>(waves[i][0]) * u + static_cast<float>(waves[i][1]) * v) * kTau +
                  Rand(i, 0, s) * kTau + 0.6f * GradientNoise(u, v, 3, 3, s + static_cast<uint32_t>(i)));
  // Four sines sum to [-4, 4], so dividing by 8 and adding 0.5 gives [0, 1]. A change in the
  // number of waves needs a new divisor.
  h = 0.5f + h / 8;
  return Tint(0.3f, 0.45f, 0.6f, 0.85f + 0.3f * h, h);
}

Texel Paper(float u, float v, uint32_t s) {
  float fibre = ValueNoise(u, v, 160, 160, s) * 0.5f + ValueNoise(u, v, 40, 200, s + 1) * 0.5f;
  float cloud = Fbm(u, v, 4, 4, 3, s + 2);
  return Tint(0.92f, 0.9f, 0.82f, 0.93f + 0.07f * fibre + 0.04f * cloud, fibre);
}

Texel Stain(float u, float v, uint32_t s) {
  float f = Fbm(u, v, 3, 3, 5, s, 0.6f);
  // Noise below -0.1 gives bare surface and above 0.35 a full blot, so the stain has plateaus with
  // soft rims.
  float blot = Smooth(-0.1f, 0.35f, f);
  return Tint(0.5f, 0.5f, 0.5f, 0.75f + 0.4f * blot, blot);
}

struct Kind {
  const char* name;
  float bump;  // how steep the normal map makes a height step of 1, in texels
  Sampler sample;
};

const std::vector<Kind>& Kinds() {
  // Built on the first call and constant from then on, so the pointers FindKind returns stay
  // valid. The order here is the order TextureKinds reports.
  static const std::vector<Kind> kinds = {
      {"planks", 6, [](float u, float v, uint32_t s) { return Planks(u, v, s, 8, 0.35f); }},
      {"boards", 6, [](float u, float v, uint32_t s) { return Planks(u, v, s, 5, 0.25f); }},
      {"wallpaper", 2, Wallpaper},
      {"tiles", 8, [](float u, float v, uint32_t s) { return Tiles(u, v, s, 4, 0.025f, 0.92f, 0.93f, 0.94f); }},
      {"mosaic", 6, [](float u, float v, uint32_t s) { return Tiles(u, v, s, 12, 0.06f, 0.8f, 0.85f, 0.88f); }},
      {"carpet", 3, Carpet},
      {"fabric", 3, Fabric},
      {"concrete", 4, Concrete},
      {"plaster", 3, Plaster},
      {"brick", 8, Brick},
      {"grass", 5, Grass},
      {"gravel", 8, Gravel},
      {"asphalt", 3, Asphalt},
      {"bark", 8, Bark},
      {"leaves", 6, Leaves},
      {"metal", 2, Metal},
      {"rubber", 4, Rubber},
      {"rock", 10, Rock},
      {"glaze", 1, Glaze},
      {"smooth", 1, SmoothSurface},
      {"ripples", 4, Ripples},
      {"paper", 1.5f, Paper},
      {"stain", 3, Stain},
  };
  return kinds;
}

const Kind* FindKind(const std::string& name) {
  for (const Kind& k : Kinds())
    if (name == k.name) return &k;
  return nullptr;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

float ValueNoise(float u, float v, int periodX, int periodY, uint32_t seed) {
  float x = u * static_cast<float>(periodX), y = v * static_cast<float>(periodY);
  float fx0 = std::floor(x), fy0 = std::floor(y);
  int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
  float tx = Fade(x - fx0), ty = Fade(y - fy0);
  // Wrapping the corner indices makes the noise periodic: with a period of 8, the corner right of
  // cell 7 is corner 0. Periods must be positive.
  auto at = [&](int ix, int iy) { return Rand(Mod(ix, periodX), Mod(iy, periodY), seed); };
  return Lerp(Lerp(at(x0, y0), at(x0 + 1, y0), tx), Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

float GradientNoise(float u, float v, int periodX, int periodY, uint32_t seed) {
  float x = u * static_cast<float>(periodX), y = v * static_cast<float>(periodY);
  float fx0 = std::floor(x), fy0 = std::floor(y);
  int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
  float dx = x - fx0, dy = y - fy0;
  // Projects the offset from a corner onto that corner's random unit direction, so the noise is 0
  // at the lattice points. The offsets stay unwrapped; only the hashed index wraps.
  auto dot = [&](int ix, int iy, float ox, float oy) {
    float a = Rand(Mod(x0 + ix, periodX), Mod(y0 + iy, periodY), seed) * kTau;
    return std::cos(a) * (dx - ox) + std::sin(a) * (dy - oy);
  };
  float tx = Fade(dx), ty = Fade(dy);
  float n = Lerp(Lerp(dot(0, 0, 0, 0), dot(1, 0, 1, 0), tx), Lerp(dot(0, 1, 0, 1), dot(1, 1, 1, 1), tx), ty);
  // With unit directions the blend peaks near 0.707, at a cell's centre, so the square root of 2
  // stretches it to about 1; the clamp makes the bound exact.
  return std::clamp(n * 1.41421f, -1.f, 1.f);
}

const std::vector<std::string>& TextureKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Kind& k : Kinds()) n.emplace_back(k.name);
    return n;
  }();
  return names;
}

bool IsTextureKind(const std::string& kind) { return FindKind(kind) != nullptr; }

SurfaceSample SampleSurface(const std::string& kind, uint32_t seed, float u, float v) {
  const Kind* k = FindKind(kind);
  if (!k) return {};
  Texel t = k->sample(u, v, seed);
  return {t.r, t.g, t.b, t.h};
}

uint32_t DefaultSeed(const std::string& kind) {
  uint32_t h = 2166136261u;  // FNV-1a
  // The cast matters where char is signed: a byte above 127 would otherwise sign-extend and change
  // the upper bits of the hash.
  for (char c : kind) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

TextureMaps Synthesize(const std::string& kind, uint32_t seed, int size) {
  TextureMaps out;
  const Kind* k = FindKind(kind);
  // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is 296.
  // A refused request returns empty maps with size 0.
  if (!k || size < 16 || size > 512 || (size & (size - 1)) != 0) return out;
  const size_t n = static_cast<size_t>(size);
  std::vector<Texel> field(n * n);
  // Row j counts up from the bottom, as texture coordinate v does.
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Samples at texel centres, so the last texel of one tile and the first of the next are one
      // step apart, like any other neighbours.
      float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(size);
      float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(size);
      field[static_cast<size_t>(j) * n + static_cast<size_t>(i)] = k->sample(u, v, seed);
    }
  // A detail map: every channel's mean at mid-grey, so the material's colour is the surface's mean.
  double mean[3] = {0, 0, 0};
  for (const Texel& t : field) mean[0] += t.r, mean[1] += t.g, mean[2] += t.b;
  float gain[3];
  // mean holds sums here, so this is 0.5 over the true mean: a channel averaging 0.4 gets a gain
  // of 1.25. A channel that is black throughout keeps 1, which avoids dividing by zero.
  for (int c = 0; c < 3; ++c) gain[c] = mean[c] > 0 ? static_cast<float>(0.5 * static_cast<double>(field.size()) / mean[c]) : 1.f;

  out.size = size;
  out.color.resize(n * n * 4);
  out.normal.resize(n * n * 4);
  // Wraps at the borders, so slopes on an edge use the heights from the opposite side and the
  // lighting shows no seam.
  auto h = [&](int i, int j) { return field[static_cast<size_t>(Mod(j, size)) * n + static_cast<size_t>(Mod(i, size))].h; };
  // The bump is given per texel of a 256 texture; finer maps keep the same slopes per tile.
  const float bump = k->bump * static_cast<float>(size) / 256.f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const Texel& t = field[static_cast<size_t>(j) * n + static_cast<size_t>(i)];
      // The field counts rows from the bottom and the image from the top: at size 256, j = 0 lands
      // in row 255.
      size_t at = (static_cast<size_t>(size - 1 - j) * n + static_cast<size_t>(i)) * 4;  // top row first
      out.color[at] = Byte(t.r * gain[0]);
      out.color[at + 1] = Byte(t.g * gain[1]);
      out.color[at + 2] = Byte(t.b * gain[2]);
      out.color[at + 3] = 255;
      // Half the difference between the two neighbours is the height change per texel, centred on
      // this one.
      float du = (h(i + 1, j) - h(i - 1, j)) * 0.5f * bump, dv = (h(i, j + 1) - h(i, j - 1)) * 0.5f * bump;
      float len = std::sqrt(du * du + dv * dv + 1);
      // The normal leans away from rising height, hence the minus signs, and [-1, 1] is packed
      // into [0, 1]. A slope of du = 1, dv = 0 gives bytes 37, 128, 218; flat ground gives 128,
      // 128, 255.
      out.normal[at] = Byte(-du / len * 0.5f + 0.5f);
      out.normal[at + 1] = Byte(-dv / len * 0.5f + 0.5f);
      out.normal[at + 2] = Byte(1 / len * 0.5f + 0.5f);
      out.normal[at + 3] = Byte(t.h);
    }
  return out;
}

}  // namespace murkel::texturegen
