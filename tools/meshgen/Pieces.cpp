/*
 * Builds furniture and outdoor props from bevelled boxes, cylinders, lathed profiles and extruded
 * outlines, fitted to a requested width, height and depth. BuildPiece looks the name up in the
 * catalogue, empties the output piece and hands a Build to the matching builder, which appends
 * geometry to the main and trim meshes and, for most pieces, pushes collider boxes. Builders share
 * nothing but that Build, though Bookshelf starts from Carcass and Workbench from Table. Measures
 * written as fractions of the size stretch with it, while plain numbers stay fixed at any size.
 */
#include "tools/meshgen/Pieces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace murkel::meshgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// What every piece's builder works with: its size and the parts it adds to.
struct Build {
  // A reference to the caller's Piece, which must outlive the Build; builders write straight into
  // it.
  Piece& piece;
  float w, h, d;
  MeshData& main() { return piece.main; }
  MeshData& trim() { return piece.trim; }
  // The corners are given before `t` is applied, so a tilted part is laid out upright first and
  // turned afterwards.
  static void Box(MeshData& m, Vec3 lo, Vec3 hi, float bevel, const Mat4& t = Mat4(1)) {
    m.Append(BevelBox(lo, hi, bevel), t);
  }
  // A cylinder along y from `base`, or along x or z when turned by `t`.
  static void Post(MeshData& m, Vec3 base, float r, float len, int seg, const Mat4& t = Mat4(1)) {
    // The move to `base` happens first and `t` after it, so a turning `t` also swings the base
    // point around the origin.
    m.Append(Cylinder(r, len, seg, r * 0.25f), t * Translate(base));
  }
  // Stored as a centre and a full size, not half extents: corners (-1, 0, -1) and (1, 2, 1) give
  // centre (0, 1, 0) and size (2, 2, 2).
  void Solid(Vec3 lo, Vec3 hi) { piece.colliders.push_back({(lo + hi) * 0.5f, glm::abs(hi - lo)}); }
  // Four legs standing in the corners of the footprint, `inset` from the edges.
  void SquareLegs(MeshData& m, float top, float size, float inset) {
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) {
        // The leg's outer faces end `inset` inside the footprint. With w 1, inset 0.03 and size
        // 0.07 the centre is at x 0.435 and the leg spans 0.40 to 0.47.
        Vec3 c(sx * (w / 2 - inset - size / 2), 0, sz * (d / 2 - inset - size / 2));
        Box(m, c + Vec3(-size / 2, 0, -size / 2), c + Vec3(size / 2, top, size / 2), size * 0.15f);
      }
  }
  // Here `inset` is measured to the leg's centre line, unlike in SquareLegs, where it is measured
  // to the outer face.
  void RoundLegs(MeshData& m, float top, float r, float inset) {
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) Post(m, Vec3(sx * (w / 2 - inset), 0, sz * (d / 2 - inset)), r, top, 10);
  }
};

// A small deterministic sequence for the irregular things (books).
struct Lcg {
  // The whole state of the sequence: the same seed replays the same numbers, so a piece rebuilt at
  // the same size comes out the same.
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0
    // and strictly below 1.
    return static_cast<float>(s >> 8) / 16777216.f;
  }
};

// `cushions` must be at least 1, because the width left between the arms is divided by it.
void Sofa(Build& b, int cushions) {
  // The caps hold parts at a normal size on large pieces and let them shrink on small ones: width
  // 2 gets arms of 0.18, width 0.9 gets 0.108.
  const float leg = 0.1f, seat = std::min(0.45f, b.h * 0.6f), arm = std::min(0.18f, b.w * 0.12f);
  const float back = std::min(0.22f, b.d * 0.28f), armTop = seat + 0.2f;
  const float x0 = -b.w / 2, x1 = b.w / 2, z0 = -b.d / 2, z1 = b.d / 2;
  Build::Box(b.main(), {x0 + arm, leg, z0 + back}, {x1 - arm, seat - 0.12f, z1}, 0.03f);
  float span = (b.w - 2 * arm) / static_cast<float>(cushions);
  for (int i = 0; i < cushions; ++i) {
    float a = x0 + arm + span * static_cast<float>(i);
    // Cushions sink 0.01 into the frame, whose top is at seat - 0.12, and stay 0.005 short on
    // either side, which leaves a seam of 0.01 between neighbours.
    Build::Box(b.main(), {a + 0.005f, seat - 0.13f, z0 + back}, {a + span - 0.005f, seat, z1 - 0.01f}, 0.05f);
    Build::Box(b.main(), {a + 0.01f, seat, z0 + back - 0.02f}, {a + span - 0.01f, b.h - 0.06f, z0 + back + 0.14f},
               0.06f);
  }
  Build::Box(b.main(), {x0, leg, z0}, {x1, b.h, z0 + back}, 0.06f);
  for (float side : {0.f, 1.f}) {
    float a = side > 0 ? x1 - arm : x0;
    // The arms start 0.01 inside the back, so the two overlap instead of meeting in one plane.
    Build::Box(b.main(), {a, leg, z0 + back - 0.01f}, {a + arm, armTop, z1}, 0.06f);
  }
  b.RoundLegs(b.trim(), leg, 0.025f, 0.08f);
  // The seat block reaches down to the floor and closes the space between the legs. Back and arms
  // get their own boxes, so the seat stays open from above.
  b.Solid({x0, 0, z0 + back}, {x1, seat, z1});
  b.Solid({x0, 0, z0}, {x1, b.h, z0 + back});
  b.Solid({x0, seat, z0 + back}, {x0 + arm, armTop, z1});
  b.Solid({x1 - arm, seat, z0 + back}, {x1, armTop, z1});
}

void Table(Build& b, bool shelf, float topThick) {
  // Legs take 12% of the shorter side, up to 0.07: a table whose shorter side is 0.5 gets legs of
  // 0.06.
  const float top = b.h - topThick, leg = std::min(0.07f, std::min(b.w, b.d) * 0.12f);
  Build::Box(b.main(), {-b.w / 2, top, -b.d / 2}, {b.w / 2, b.h, b.d / 2}, 0.012f);
  // Rails under the top between the legs.
  const float rail = 0.08f, in = 0.04f;
  Build::Box(b.main(), {-b.w / 2 + in, top - rail, -b.d / 2 + in}, {b.w / 2 - in, top, -b.d / 2 + in + 0.02f}, 0.004f);
  Build::Box(b.main(), {-b.w / 2 + in, top - rail, b.d / 2 - in - 0.02f}, {b.w / 2 - in, top, b.d / 2 - in}, 0.004f);
  // An inset of 0.03 puts the legs' outer faces 0.01 outside the rails, which start at 0.04, so
  // the faces do not coincide.
  b.SquareLegs(b.main(), top, leg, in - 0.01f);
  if (shelf) Build::Box(b.main(), {-b.w / 2 + in, 0.12f, -b.d / 2 + in}, {b.w / 2 - in, 0.15f, b.d / 2 - in}, 0.006f);
  // Covers the top together with the rails' height; below it only the four leg boxes, and the
  // shelf if there is one, are solid.
  b.Solid({-b.w / 2, top - rail, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      // Repeats the centre that SquareLegs works out for inset in - 0.01. Change both together, or
      // the leg colliders drift away from the visible legs.
      Vec3 c(sx * (b.w / 2 - in - leg / 2 + 0.01f), 0, sz * (b.d / 2 - in - leg / 2 + 0.01f));
      b.Solid(c - Vec3(leg / 2, 0, leg / 2), c + Vec3(leg / 2, top - rail, leg / 2));
    }
  // Solid from the floor to the top of the shelf, so the low space under the shelf is closed.
  if (shelf) b.Solid({-b.w / 2 + in, 0, -b.d / 2 + in}, {b.w / 2 - in, 0.15f, b.d / 2 - in});
}

void Chair(Build& b) {
  const float seat = std::min(0.46f, b.h * 0.5f), leg = 0.04f;
  Build::Box(b.main(), {-b.w / 2, seat - 0.04f, -b.d / 2}, {b.w / 2, seat, b.d / 2}, 0.01f);
  b.SquareLegs(b.main(), seat - 0.04f, leg, 0.02f);
  for (float sx : {-1.f, 1.f}) {
    // The same offset SquareLegs uses for inset 0.02, so the back posts carry on straight up from
    // the rear legs.
    float x = sx * (b.w / 2 - 0.02f - leg / 2);
    Build::Box(b.main(), {x - leg / 2, seat, -b.d / 2 + 0.02f}, {x + leg / 2, b.h, -b.d / 2 + 0.02f + leg}, 0.008f);
  }
  for (float y : {b.h - 0.14f, seat + 0.22f})
    Build::Box(b.main(), {-b.w / 2 + 0.03f, y, -b.d / 2 + 0.025f}, {b.w / 2 - 0.03f, y + 0.1f, -b.d / 2 + 0.055f},
               0.008f);
  // The pad starts at 0.06 from the back edge, just clear of the slats, which end at 0.055.
  Build::Box(b.trim(), {-b.w / 2 + 0.03f, seat, -b.d / 2 + 0.06f}, {b.w / 2 - 0.03f, seat + 0.04f, b.d / 2 - 0.02f},
             0.015f);
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, seat, b.d / 2});
  b.Solid({-b.w / 2, seat, -b.d / 2}, {b.w / 2, b.h, -b.d / 2 + 0.08f});
}

// A box of boards: sides, top, bottom and back, open at the front; shelves inside.
void Carcass(Build& b, int shelves, float plinth, float t) {
  const float x0 = -b.w / 2, x1 = b.w / 2, z0 = -b.d / 2, z1 = b.d / 2;
  Build::Box(b.main(), {x0, 0, z0}, {x0 + t, b.h, z1}, 0.004f);
  Build::Box(b.main(), {x1 - t, 0, z0}, {x1, b.h, z1}, 0.004f);
  Build::Box(b.main(), {x0, b.h - t, z0}, {x1, b.h, z1}, 0.004f);
  // The bottom board and the plinth are one box that reaches the floor, set back 0.02 from the
  // front edges of the sides.
  Build::Box(b.main(), {x0 + t, 0, z0 + t}, {x1 - t, plinth + t, z1 - 0.02f}, 0.004f);
  Build::Box(b.main(), {x0 + t, plinth + t, z0}, {x1 - t, b.h - t, z0 + t}, 0.0f);
  for (int i = 1; i <= shelves; ++i) {
    // Spreads the shelf centres evenly over the clear height. Height 2, plinth 0.06 and t 0.025
    // leave 1.89, so a single shelf is centred at 0.085 + 0.945 = 1.03.
    float y = plinth + t + (b.h - plinth - 2 * t) * static_cast<float>(i) / static_cast<float>(shelves + 1);
    Build::Box(b.main(), {x0 + t, y - t / 2, z0 + t}, {x1 - t, y + t / 2, z1 - 0.01f}, 0.003f);
  }
}

void Bookshelf(Build& b) {
  // Height 1.8 gives int(4.5) - 1 = 3 shelves and so four rows of books; low pieces still get one
  // shelf.
  const int shelves = std::max(1, static_cast<int>(b.h / 0.4f) - 1);
  const float t = 0.025f, plinth = 0.06f;
  Carcass(b, shelves, plinth, t);
  // Seeded from width and height, so the same size gets the same books each time. Depth has no
  // part in the seed.
  Lcg rnd{static_cast<uint32_t>(b.w * 1000 + b.h * 100)};
  // Must stay equal to the shelf spacing in Carcass, or the books would float above the boards or
  // sink into them.
  const float gap = (b.h - plinth - 2 * t) / static_cast<float>(shelves + 1);
  for (int row = 0; row <= shelves; ++row) {
    // Row 0 stands on the bottom board, whose top is at plinth + t. The other rows stand on
    // shelves centred on their height, hence the extra half thickness.
    float y = plinth + t + gap * static_cast<float>(row) + (row ? t / 2 : 0);
    float x = -b.w / 2 + t + 0.01f;
    while (true) {
      // Widths run from 0.025 to 0.055 and heights from 60% to 90% of the gap. Each draw moves the
      // sequence on, so adding or reordering one changes every later book.
      float bw = 0.025f + 0.03f * rnd.Next(), bh = gap * (0.6f + 0.3f * rnd.Next());
      // The only way out of the loop. Every other pass moves x on by a book or by an empty 0.08,
      // so the row does come to an end.
      if (x + bw > b.w / 2 - t - 0.01f) break;
      if (rnd.Next() < 0.08f) {  // a gap on the shelf
        x += 0.08f;
        continue;
      }
      float depth = b.d * (0.65f + 0.15f * rnd.Next());
      Build::Box(b.trim(), {x, y, -b.d / 2 + t}, {x + bw, y + bh, -b.d / 2 + t + depth}, 0.0f);
      x += bw + 0.002f;
    }
  }
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

// Cupboards, wardrobes, sideboards and drawers: a carcass closed by door or drawer fronts.
void Cabinet(Build& b, int doorsAcross, int rows, float plinth, bool handlesOnTrim) {
  const float t = 0.02f, front = b.d / 2;
  Build::Box(b.main(), {-b.w / 2, plinth, -b.d / 2}, {b.w / 2, b.h, front - t}, 0.006f);
  Build::Box(b.main(), {-b.w / 2 + 0.03f, 0, -b.d / 2 + 0.03f}, {b.w / 2 - 0.03f, plinth, front - 0.05f}, 0.0f);
  // 0.005 stays free at each edge and the rest is divided equally, so both counts must be at least
  // 1. Every front then loses 0.004 on each side, which leaves gaps of 0.008.
  const float fw = (b.w - 0.01f) / static_cast<float>(doorsAcross), fh = (b.h - plinth - 0.01f) / static_cast<float>(rows);
  MeshData& handle = handlesOnTrim ? b.trim() : b.main();
  for (int i = 0; i < doorsAcross; ++i)
    for (int j = 0; j < rows; ++j) {
      float x0 = -b.w / 2 + 0.005f + fw * static_cast<float>(i), y0 = plinth + 0.005f + fh * static_cast<float>(j);
      // The fronts begin 0.001 inside the body, which ends at front - t, so no slit opens behind
      // them.
      Build::Box(b.main(), {x0 + 0.004f, y0 + 0.004f, front - t - 0.001f}, {x0 + fw - 0.004f, y0 + fh - 0.004f, front},
                 0.006f);
      // Several rows mean drawers, with a wide handle centred on each; a single row means doors
      // with upright handles.
      bool drawer = rows > 1;
      // Even doors carry the handle near their right edge and odd ones near their left, so pairs
      // open from the middle: width 1 with two doors puts them at x -0.06 and 0.06.
      float hx = drawer ? x0 + fw / 2 : (i % 2 ? x0 + 0.06f : x0 + fw - 0.06f);
      // Doors on pieces taller than 1.4 have the handle at half height, lower ones at 80%, within
      // easier reach.
      float hy = drawer ? y0 + fh * 0.7f : y0 + fh * (b.h > 1.4f ? 0.5f : 0.8f);
      Vec3 lo = drawer ? Vec3(hx - 0.06f, hy - 0.01f, front) : Vec3(hx - 0.01f, hy - 0.06f, front);
      Vec3 hi = drawer ? Vec3(hx + 0.06f, hy + 0.01f, front + 0.025f) : Vec3(hx + 0.01f, hy + 0.06f, front + 0.025f);
      Build::Box(handle, lo, hi, 0.005f);
    }
  // The handles stick out 0.025 past `front` and are left out of the collider.
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, front});
}

void KitchenUnit(Build& b) {
  const float top = 0.04f, plinth = 0.1f, t = 0.02f;
  const float body = b.h - top, back = -b.d / 2, front = b.d / 2 - 0.02f;
  Build::Box(b.main(), {-b.w / 2, plinth, back}, {b.w / 2, body, front - t}, 0.004f);
  Build::Box(b.main(), {-b.w / 2, 0, back}, {b.w / 2, plinth, front - 0.06f}, 0.0f);
  // Rounds the longer side to whole doors of about 0.6, at least one: 1.6 gives lround(2.67) = 3
  // doors of about 0.533.
  int doors = std::max(1, static_cast<int>(std::lround(std::max(b.w, b.d) / 0.6f)));
  // A square unit counts as running along x.
  bool alongX = b.w >= b.d;
  // Units run along their width; a unit deeper than wide is a row running along z, fronts to +x.
  for (int i = 0; i < doors; ++i) {
    float span = (alongX ? b.w : b.d) / static_cast<float>(doors);
    float a = (alongX ? -b.w / 2 : -b.d / 2) + span * static_cast<float>(i);
    if (alongX) {
      // Each span has a door below and a drawer front above it, 0.005 apart; the one handle sits
      // on the drawer front.
      Build::Box(b.main(), {a + 0.003f, plinth + 0.004f, front - t}, {a + span - 0.003f, body - 0.15f, front}, 0.005f);
      Build::Box(b.main(), {a + 0.003f, body - 0.145f, front - t}, {a + span - 0.003f, body - 0.004f, front}, 0.005f);
      Build::Box(b.trim(), {a + span / 2 - 0.08f, body - 0.085f, front}, {a + span / 2 + 0.08f, body - 0.065f, front + 0.025f}, 0.006f);
    } else {
      float fx = b.w / 2 - 0.02f;
      Build::Box(b.main(), {fx - t, plinth + 0.004f, a + 0.003f}, {fx, body - 0.15f, a + span - 0.003f}, 0.005f);
      Build::Box(b.main(), {fx - t, body - 0.145f, a + 0.003f}, {fx, body - 0.004f, a + span - 0.003f}, 0.005f);
      Build::Box(b.trim(), {fx, body - 0.085f, a + span / 2 - 0.08f}, {fx + 0.025f, body - 0.065f, a + span / 2 + 0.08f}, 0.006f);
    }
  }
  Build::Box(b.trim(), {-b.w / 2, body, -b.d / 2}, {b.w / 2, b.h, b.d / 2}, 0.008f);
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

// Adds no collider, unlike the fridge and the washing machine.
void Hob(Build& b) {
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2}, 0.004f);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      // The product of the signs is positive on one diagonal and negative on the other, so plates
      // of equal size lie diagonally opposite.
      float r = sx * sz > 0 ? 0.09f : 0.07f;
      Build::Post(b.trim(), {sx * b.w / 4, b.h, sz * b.d / 4}, r, 0.012f, 16);
    }
}

void Fridge(Build& b) {
  // Both doors and both handles are placed from this height, so they move together: height 1.8
  // splits at 1.116, with a gap of 0.012 between the doors.
  const float split = b.h * 0.62f;
  Build::Box(b.main(), {-b.w / 2, 0.02f, -b.d / 2}, {b.w / 2, b.h, b.d / 2 - 0.04f}, 0.03f);
  Build::Box(b.main(), {-b.w / 2 + 0.005f, 0.03f, b.d / 2 - 0.05f}, {b.w / 2 - 0.005f, split - 0.006f, b.d / 2}, 0.025f);
  Build::Box(b.main(), {-b.w / 2 + 0.005f, split + 0.006f, b.d / 2 - 0.05f}, {b.w / 2 - 0.005f, b.h - 0.01f, b.d / 2},
             0.025f);
  float hx = b.w / 2 - 0.07f;
  Build::Box(b.trim(), {hx - 0.012f, split - 0.45f, b.d / 2}, {hx + 0.012f, split - 0.1f, b.d / 2 + 0.035f}, 0.008f);
  Build::Box(b.trim(), {hx - 0.012f, split + 0.08f, b.d / 2}, {hx + 0.012f, split + 0.3f, b.d / 2 + 0.035f}, 0.008f);
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

void Bed(Build& b) {
  // b.h is the top of the mattress, not of the whole piece: the headboard rises to at least 0.9,
  // and the pillow and cover lie above b.h. The mattress needs b.h above `frame` to have any
  // thickness.
  const float frame = 0.3f, head = std::max(b.h, 0.9f);
  const float z0 = -b.d / 2, z1 = b.d / 2;
  Build::Box(b.main(), {-b.w / 2, 0.08f, z0 + 0.05f}, {b.w / 2, frame, z1 - 0.04f}, 0.01f);
  // The end boards stand 0.03 past the width on each side, while the colliders keep to the width.
  Build::Box(b.main(), {-b.w / 2 - 0.03f, 0, z0}, {b.w / 2 + 0.03f, head, z0 + 0.05f}, 0.012f);
  Build::Box(b.main(), {-b.w / 2 - 0.03f, 0, z1 - 0.04f}, {b.w / 2 + 0.03f, frame + 0.2f, z1}, 0.012f);
  Build::Box(b.trim(), {-b.w / 2 + 0.02f, frame, z0 + 0.06f}, {b.w / 2 - 0.02f, b.h, z1 - 0.05f}, 0.06f);
  Build::Box(b.trim(), {-b.w / 2 + 0.12f, b.h, z0 + 0.1f}, {b.w / 2 - 0.12f, b.h + 0.12f, z0 + 0.45f}, 0.05f);
  // Reaches 0.01 further out than the mattress on each side and 0.02 below its top, so it wraps
  // over the edge.
  Build::Box(b.trim(), {-b.w / 2 + 0.01f, b.h - 0.02f, z0 + 0.6f}, {b.w / 2 - 0.01f, b.h + 0.05f, z1 - 0.1f}, 0.03f);
  b.Solid({-b.w / 2, 0, z0 + 0.05f}, {b.w / 2, b.h, z1});
  b.Solid({-b.w / 2, 0, z0}, {b.w / 2, head, z0 + 0.05f});
}

void Desk(Build& b) {
  const float top = b.h - 0.035f, ped = std::min(0.42f, b.w * 0.3f);
  Build::Box(b.main(), {-b.w / 2, top, -b.d / 2}, {b.w / 2, b.h, b.d / 2}, 0.01f);
  Build::Box(b.main(), {b.w / 2 - ped, 0, -b.d / 2 + 0.03f}, {b.w / 2 - 0.02f, top, b.d / 2 - 0.04f}, 0.006f);
  for (int i = 0; i < 3; ++i) {
    // Divides the height from 0.04 to top - 0.01 into three equal drawers: desk height 0.75 gives
    // top 0.715 and about 0.222 for each.
    float y0 = 0.04f + (top - 0.05f) * static_cast<float>(i) / 3.f, y1 = 0.04f + (top - 0.05f) * static_cast<float>(i + 1) / 3.f;
    Build::Box(b.main(), {b.w / 2 - ped + 0.01f, y0 + 0.005f, b.d / 2 - 0.045f}, {b.w / 2 - 0.03f, y1 - 0.005f, b.d / 2 - 0.02f},
               0.005f);
    // The middle of the pedestal, which stops 0.02 short of the desk's edge; that is where the
    // 0.01 comes from.
    float cx = b.w / 2 - ped / 2 - 0.01f, cy = y1 - 0.06f;
    Build::Box(b.trim(), {cx - 0.05f, cy - 0.008f, b.d / 2 - 0.02f}, {cx + 0.05f, cy + 0.008f, b.d / 2}, 0.004f);
  }
  Build::Box(b.main(), {-b.w / 2 + 0.02f, 0, -b.d / 2 + 0.03f}, {-b.w / 2 + 0.05f, top, b.d / 2 - 0.04f}, 0.004f);
  Build::Box(b.main(), {-b.w / 2 + 0.05f, top - 0.45f, -b.d / 2 + 0.03f}, {b.w / 2 - ped, top, -b.d / 2 + 0.05f}, 0.0f);
  // Top, pedestal and side panel are separate boxes, so the space for the knees stays open. The
  // thin panel at the back has no collider.
  b.Solid({-b.w / 2, top, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
  b.Solid({b.w / 2 - ped, 0, -b.d / 2}, {b.w / 2, top, b.d / 2});
  b.Solid({-b.w / 2, 0, -b.d / 2}, {-b.w / 2 + 0.05f, top, b.d / 2});
}

void Bath(Build& b) {
  const float wall = 0.07f;
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, 0.12f, b.d / 2}, 0.02f);
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {-b.w / 2 + wall, b.h, b.d / 2}, 0.025f);
  Build::Box(b.main(), {b.w / 2 - wall, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2}, 0.025f);
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, -b.d / 2 + wall}, 0.025f);
  Build::Box(b.main(), {-b.w / 2, 0, b.d / 2 - wall}, {b.w / 2, b.h, b.d / 2}, 0.025f);
  // One full block, so the hollow between the walls is for the eye only and nothing can stand in
  // it.
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

void Toilet(Build& b) {
  const float tank = std::min(0.18f, b.d * 0.3f), seat = std::min(0.42f, b.h);
  // Fits the bowl within the width and within the depth left in front of the tank, less 5%. Width
  // 0.4 and depth 0.7 give tank 0.18 and radius min(0.2, 0.26) * 0.95 = 0.19.
  const float bowlR = std::min(b.w / 2, (b.d - tank) / 2) * 0.95f;
  Mat4 at = Translate({0, 0, -b.d / 2 + tank + bowlR - 0.02f});
  // The profile is pairs of radius and height that begin and end at radius 0, which closes the
  // bowl below and above. The stretch along z is applied before the move, so it works about the
  // bowl's own axis.
  b.main().Append(Lathe({{0, 0}, {bowlR * 0.55f, 0}, {bowlR * 0.5f, 0.15f}, {bowlR * 0.8f, seat - 0.06f},
                         {bowlR, seat - 0.03f}, {bowlR * 0.98f, seat}, {0, seat}},
                        16),
                  at * glm::scale(Mat4(1), Vec3(1, 1, 1.15f)));
  // Tank and lid are measured up from the seat, so b.h has an effect only when it is below 0.42.
  Build::Box(b.main(), {-b.w / 2, seat - 0.05f, -b.d / 2}, {b.w / 2, seat + 0.38f, -b.d / 2 + tank}, 0.02f);
  Build::Box(b.main(), {-b.w / 2 - 0.01f, seat + 0.38f, -b.d / 2 - 0.01f}, {b.w / 2 + 0.01f, seat + 0.41f, -b.d / 2 + tank + 0.01f}, 0.01f);
  Build::Box(b.main(), {-0.12f, 0, -b.d / 2 + 0.04f}, {0.12f, seat - 0.05f, -b.d / 2 + tank + 0.05f}, 0.02f);
  b.Solid({-b.w / 2, 0, -b.d / 2 + tank}, {b.w / 2, seat, b.d / 2});
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, seat + 0.41f, -b.d / 2 + tank});
}

void Basin(Build& b) {
  const float bowl = 0.18f, top = b.h;
  b.main().Append(Lathe({{0, 0}, {0.14f, 0}, {0.09f, 0.08f}, {0.08f, top - bowl}, {0, top - bowl}}, 14),
                  Translate({0, 0, -b.d * 0.15f}));
  Build::Box(b.main(), {-b.w / 2, top - bowl, -b.d / 2}, {b.w / 2, top, b.d / 2 - 0.05f}, 0.04f);
  Build::Post(b.trim(), {0, top, -b.d / 2 + 0.06f}, 0.015f, 0.12f, 10);
  Build::Box(b.trim(), {-0.012f, top + 0.1f, -b.d / 2 + 0.05f}, {0.012f, top + 0.12f, -b.d / 2 + 0.16f}, 0.006f);
  b.Solid({-b.w / 2, top - bowl, -b.d / 2}, {b.w / 2, top, b.d / 2});
  // Repeats the pedestal's foot radius of 0.14 and its offset of -0.15 of the depth; keep the
  // numbers in step with the lathed shape above.
  b.Solid({-0.14f, 0, -b.d * 0.15f - 0.14f}, {0.14f, top - bowl, -b.d * 0.15f + 0.14f});
}

void Washer(Build& b) {
  Build::Box(b.main(), {-b.w / 2, 0.02f, -b.d / 2}, {b.w / 2, b.h, b.d / 2}, 0.025f);
  float r = std::min(b.w, b.h) * 0.3f, cy = b.h * 0.45f;
  // Tips the cylinder's axis from y to z first and then moves it. The disc starts 0.01 inside the
  // front face and ends 0.03 in front of it.
  Mat4 face = Translate({0, cy, b.d / 2 - 0.01f}) * RotateX(90);
  b.trim().Append(Cylinder(r, 0.04f, 24, 0.012f), face);
  Build::Box(b.trim(), {-b.w / 2 + 0.03f, b.h - 0.13f, b.d / 2 - 0.005f}, {b.w / 2 - 0.03f, b.h - 0.03f, b.d / 2 + 0.01f}, 0.005f);
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

void Computer(Build& b) {
  // A tube monitor on the desk and its keyboard in front.
  const float screen = b.h * 0.9f, depth = b.d * 0.7f;
  Build::Box(b.main(), {-b.w / 2, 0.03f, -b.d / 2}, {b.w / 2, screen, -b.d / 2 + depth}, 0.02f);
  Build::Box(b.main(), {-b.w / 2 + 0.05f, 0.08f, -b.d / 2 + depth}, {b.w / 2 - 0.05f, screen - 0.05f, -b.d / 2 + depth + 0.02f},
             0.015f);
  Build::Box(b.main(), {-b.w / 4, 0, -b.d / 2 + 0.05f}, {b.w / 4, 0.04f, -b.d / 2 + depth - 0.05f}, 0.01f);
  // The keyboard takes the last 0.14 of the depth. At depth 0.6 it starts at z 0.16, while the
  // screen ends at 0.14. No part of this piece has a collider.
  Build::Box(b.main(), {-b.w / 2, 0, b.d / 2 - 0.14f}, {b.w / 2, 0.03f, b.d / 2}, 0.008f);
}

void Piano(Build& b) {
  const float keys = std::min(0.75f, b.h * 0.62f), shelf = std::min(0.25f, b.d * 0.4f);
  // The z of the case's front face; the keyboard fills the space from here to b.d / 2. Depth 0.6
  // gives shelf 0.24 and body 0.06.
  const float body = -b.d / 2 + (b.d - shelf);
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, body}, 0.015f);
  Build::Box(b.main(), {-b.w / 2 - 0.01f, b.h - 0.03f, -b.d / 2 - 0.01f}, {b.w / 2 + 0.01f, b.h + 0.01f, body + 0.02f}, 0.01f);
  for (float sx : {-1.f, 1.f}) {
    float x = sx * (b.w / 2 - 0.03f);
    Build::Box(b.main(), {x - 0.03f, 0, body}, {x + 0.03f, keys + 0.08f, b.d / 2}, 0.01f);
    Build::Box(b.main(), {x - 0.025f, 0, b.d / 2 - 0.08f}, {x + 0.025f, keys - 0.1f, b.d / 2 - 0.02f}, 0.008f);
  }
  Build::Box(b.main(), {-b.w / 2 + 0.06f, keys - 0.08f, body}, {b.w / 2 - 0.06f, keys - 0.01f, b.d / 2 - 0.01f}, 0.006f);
  const float keyArea = b.w - 0.14f;
  // The number of keys follows the width: 1.4 leaves 1.26 for keys, and 1.26 / 0.0235 gives 53.
  // The keys are then widened slightly to fill the area exactly.
  const int white = std::max(8, static_cast<int>(keyArea / 0.0235f));
  const float kw = keyArea / static_cast<float>(white);
  for (int i = 0; i < white; ++i) {
    float x = -keyArea / 2 + kw * static_cast<float>(i);
    Build::Box(b.main(), {x + 0.001f, keys - 0.01f, body}, {x + kw - 0.001f, keys + 0.01f, b.d / 2 - 0.015f}, 0.0f);
    int n = i % 7;
    // Counting from C, there is no black key after the third and seventh white key of each octave
    // (E and B). The last white key gets none either, as it would hang over the end.
    if (n != 2 && n != 6 && i + 1 < white)
      Build::Box(b.main(), {x + kw * 0.7f, keys + 0.01f, body}, {x + kw * 1.3f, keys + 0.025f, body + shelf * 0.6f}, 0.0f);
  }
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, body});
  // Only the keyboard itself is solid here, from 0.1 below the keys, so there is room for legs
  // underneath.
  b.Solid({-b.w / 2, keys - 0.1f, body}, {b.w / 2, keys + 0.03f, b.d / 2});
}

void Television(Build& b) {
  Build::Box(b.main(), {-b.w / 2, 0.05f, -b.d / 2}, {b.w / 2, b.h, b.d / 2 - 0.01f}, 0.012f);
  // The screen starts 0.002 inside the case and stands 0.01 out in front of it. This piece has no
  // collider.
  Build::Box(b.main(), {-b.w / 2 + 0.03f, 0.08f, b.d / 2 - 0.012f}, {b.w / 2 - 0.03f, b.h - 0.03f, b.d / 2}, 0.002f);
  Build::Box(b.main(), {-0.15f, 0, -b.d / 2}, {0.15f, 0.05f, b.d / 2}, 0.008f);
}

void Car(Build& b) {
  // The side profile along the car's length (x here), pushed through its width, then turned so
  // that the length runs along z.
  const float L = b.d / 2, H = b.h, sill = 0.28f, belt = H * 0.58f;
  // The points go round counter-clockwise, with length to the right and height up, as do the other
  // outlines given to Extrude here. Keep that order when adding points.
  std::vector<Vec2> side = {{-L, sill + 0.05f}, {-L + 0.05f, sill}, {L - 0.05f, sill}, {L, sill + 0.05f},
                            {L, belt - 0.08f},  {L - 0.1f, belt},    {L * 0.45f, belt + 0.02f},
                            {L * 0.12f, H},     {-L * 0.55f, H},     {-L * 0.78f, belt + 0.02f},
                            {-L + 0.06f, belt}, {-L, belt - 0.1f}};
  b.main().Append(Extrude(side, -b.w / 2 + 0.03f, b.w / 2 - 0.03f), RotateY(-90));
  for (float sl : {-1.f, 1.f})
    for (float sw : {-1.f, 1.f}) {
      // Read from right to left: the cylinder is centred on its width (half of 0.22), laid on its
      // side, then moved to its corner. The height equals the radius of 0.32, so the wheel just
      // touches the floor.
      Mat4 wheel = Translate({sw * (b.w / 2 - 0.12f), 0.32f, sl * L * 0.62f}) * RotateZ(90) * Translate({0, -0.11f, 0});
      b.main().Append(Cylinder(0.32f, 0.22f, 18, 0.05f), wheel);
    }
  // The bumpers are centred on the car's ends, so they stick out 0.06 past the length and past the
  // lower collider.
  for (float sl : {-1.f, 1.f})
    Build::Box(b.main(), {-b.w / 2, sill + 0.05f, sl * L - 0.06f}, {b.w / 2, sill + 0.2f, sl * L + 0.06f}, 0.03f);
  b.Solid({-b.w / 2, 0, -L}, {b.w / 2, belt, L});
  b.Solid({-b.w / 2, belt, -L * 0.45f}, {b.w / 2, H, L * 0.78f});
}

void Shed(Build& b) {
  const float wall = b.h * 0.75f, over = 0.2f;
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, wall, b.d / 2}, 0.02f);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      Build::Box(b.main(), {sx * b.w / 2 - 0.06f, 0, sz * b.d / 2 - 0.06f}, {sx * b.w / 2 + 0.06f, wall, sz * b.d / 2 + 0.06f}, 0.01f);
  // The eaves reach 0.2 past the front and back walls and dip 0.05 below the wall tops, which
  // hides the joint.
  std::vector<Vec2> gable = {{-b.d / 2 - over, wall - 0.05f}, {b.d / 2 + over, wall - 0.05f}, {0, b.h}};
  // The ridge runs along x: the gable is drawn in (z, y) and pushed along x.
  b.trim().Append(Extrude(gable, -b.w / 2 - over, b.w / 2 + over), RotateY(-90));
  Build::Box(b.trim(), {-0.45f, 0.02f, b.d / 2}, {0.45f, wall - 0.25f, b.d / 2 + 0.04f}, 0.01f);
  // Widened by 0.06 on every side to take in the outer halves of the corner posts.
  b.Solid({-b.w / 2 - 0.06f, 0, -b.d / 2 - 0.06f}, {b.w / 2 + 0.06f, wall, b.d / 2 + 0.06f});
  // One box stands in for the sloping roof, half its height above the walls and half the shed's
  // depth: height 2.4 gives walls of 1.8 and a box up to 2.1.
  b.Solid({-b.w / 2, wall, -b.d / 4}, {b.w / 2, (wall + b.h) / 2, b.d / 4});
}

void Fence(Build& b) {
  // Bays of boards between posts along x.
  const float bay = 2.4f, post = 0.1f;
  // The bays stretch or shrink to fill the width: 10 gives lround(4.17) = 4 bays of 2.5. The depth
  // is not used; the posts set the thickness.
  int bays = std::max(1, static_cast<int>(std::lround(b.w / bay)));
  float step = b.w / static_cast<float>(bays);
  for (int i = 0; i <= bays; ++i) {
    float x = -b.w / 2 + step * static_cast<float>(i);
    // Pulls the two end posts inside the width, where half of each would otherwise stick out.
    // std::clamp needs its bounds in order, so the width must be at least `post`.
    x = std::clamp(x, -b.w / 2 + post / 2, b.w / 2 - post / 2);
    Build::Box(b.main(), {x - post / 2, 0, -post / 2}, {x + post / 2, b.h + 0.05f, post / 2}, 0.01f);
  }
  for (int i = 0; i < bays; ++i) {
    float x0 = -b.w / 2 + step * static_cast<float>(i) + post / 2, x1 = x0 + step - post;
    Build::Box(b.main(), {x0, 0.05f, -0.015f}, {x1, b.h - 0.05f, 0.015f}, 0.0f);
    // The two rails lie only on the -z side of the boards.
    for (float y : {0.35f, b.h - 0.4f})
      Build::Box(b.main(), {x0, y, -post / 2 + 0.01f}, {x1, y + 0.09f, -0.015f}, 0.0f);
  }
  b.Solid({-b.w / 2, 0, -post / 2}, {b.w / 2, b.h, post / 2});
}

void Tree(Build& b) {
  // Width and depth set the trunk's thickness only. The crown ignores them, with blobs of radius
  // 1.2 to 1.8.
  const float r = std::min(b.w, b.d) * 0.4f, trunk = b.h * 0.55f;
  b.main().Append(Lathe({{0, 0}, {r * 1.3f, 0}, {r, 0.3f}, {r * 0.7f, trunk}, {r * 0.35f, b.h * 0.9f}, {0, b.h * 0.92f}}, 10),
                  Mat4(1));
  // Seeded by height alone, so trees of equal height get the same crown.
  Lcg rnd{static_cast<uint32_t>(b.h * 977)};
  for (int i = 0; i < 4; ++i) {
    float a = static_cast<float>(i) * 2.3f, rad = 1.2f + 0.6f * rnd.Next();
    // The first blob sits on the trunk's axis; the others are 0.6 away, each turned 2.3 radians
    // further and 0.55 higher than the one before.
    Vec3 c(std::cos(a) * 0.6f * (i ? 1.f : 0.f), trunk + 0.3f + 0.55f * static_cast<float>(i), std::sin(a) * 0.6f * (i ? 1.f : 0.f));
    std::vector<Vec2> blob;
    for (int k = 0; k <= 6; ++k) {
      float t = kPi * static_cast<float>(k) / 6.f;
      // Half an ellipse from the bottom pole to the top one: k 0 gives (0, -0.7 rad), k 3 gives
      // (rad, 0). Both ends lie on the axis, which closes the blob.
      blob.push_back({std::sin(t) * rad, -std::cos(t) * rad * 0.7f});
    }
    // Blobs have 12 sides, 30 degrees each, so turning by 37 degrees keeps the facets of
    // neighbours from lining up.
    b.trim().Append(Lathe(blob, 12), Translate(c) * RotateY(static_cast<float>(i) * 37.f));
  }
  // Only the trunk is solid; the leaves can be walked through.
  b.Solid({-r, 0, -r}, {r, b.h * 0.9f, r});
}

void RockingChair(Build& b) {
  // The seat height is fixed. Width spaces the sides, b.h sets the length of the back and b.d only
  // the length of the rockers. No collider is added.
  const float seat = 0.45f;
  for (float sx : {-1.f, 1.f}) {
    std::vector<Vec2> arc;
    const int n = 8;
    for (int k = 0; k <= n; ++k) {
      float t = -0.5f + static_cast<float>(k) / n;
      // The lower edge of the rocker is a parabola, lowest in the middle: 0.05 at t 0 and 0.05 +
      // 0.25 * 0.35 = 0.1375 at both ends.
      arc.push_back({t * b.d, 0.05f + t * t * 0.35f});
    }
    // Comes back along the upper edge, 0.05 higher, in the opposite direction, so the points form
    // one closed strip.
    for (int k = n; k >= 0; --k) {
      float t = -0.5f + static_cast<float>(k) / n;
      arc.push_back({t * b.d * 0.97f, 0.1f + t * t * 0.35f});
    }
    b.main().Append(Extrude(arc, -0.02f, 0.02f), Translate({sx * (b.w / 2 - 0.04f), 0, 0}) * RotateY(-90));
    Build::Box(b.main(), {sx * (b.w / 2 - 0.04f) - 0.02f, 0.08f, 0.15f}, {sx * (b.w / 2 - 0.04f) + 0.02f, seat + 0.25f, 0.19f}, 0.006f);
    Build::Box(b.main(), {sx * (b.w / 2 - 0.04f) - 0.025f, seat + 0.25f, -0.2f}, {sx * (b.w / 2 - 0.04f) + 0.025f, seat + 0.28f, 0.22f},
               0.008f);
  }
  Build::Box(b.main(), {-b.w / 2 + 0.02f, seat - 0.04f, -0.22f}, {b.w / 2 - 0.02f, seat, 0.2f}, 0.01f);
  Build::Box(b.main(), {-b.w / 2 + 0.04f, 0.08f, -0.2f}, {-b.w / 2 + 0.08f, seat, -0.16f}, 0.006f);
  Build::Box(b.main(), {b.w / 2 - 0.08f, 0.08f, -0.2f}, {b.w / 2 - 0.04f, seat, -0.16f}, 0.006f);
  // The frame of the back: its origin is at seat height near the rear edge, tipped 12 degrees
  // backwards. Boxes placed with it count height from the seat, hence b.h - seat.
  Mat4 lean = Translate({0, seat, -0.2f}) * RotateX(-12);
  for (int i = 0; i < 5; ++i) {
    float x = -b.w / 2 + 0.1f + (b.w - 0.2f) * static_cast<float>(i) / 4.f;
    Build::Box(b.main(), {x - 0.02f, 0, -0.015f}, {x + 0.02f, b.h - seat - 0.05f, 0.015f}, 0.005f, lean);
  }
  Build::Box(b.main(), {-b.w / 2 + 0.04f, b.h - seat - 0.08f, -0.025f}, {b.w / 2 - 0.04f, b.h - seat, 0.025f}, 0.01f, lean);
}

void Clock(Build& b) {
  const float base = 0.25f, hood = b.h - 0.55f;
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, base, b.d / 2}, 0.015f);
  Build::Box(b.main(), {-b.w / 2 + 0.05f, base, -b.d / 2 + 0.03f}, {b.w / 2 - 0.05f, hood, b.d / 2 - 0.04f}, 0.01f);
  Build::Box(b.main(), {-b.w / 2 + 0.1f, base + 0.3f, b.d / 2 - 0.05f}, {b.w / 2 - 0.1f, hood - 0.15f, b.d / 2 - 0.03f}, 0.005f);
  Build::Box(b.main(), {-b.w / 2 + 0.02f, hood, -b.d / 2 + 0.01f}, {b.w / 2 - 0.02f, b.h - 0.06f, b.d / 2}, 0.015f);
  Build::Box(b.main(), {-b.w / 2, b.h - 0.06f, -b.d / 2}, {b.w / 2, b.h, b.d / 2 + 0.01f}, 0.015f);
  // Turned to face the front and centred 0.25 above the bottom of the hood: height 2 puts the hood
  // at 1.45 and the dial at 1.7.
  b.main().Append(Cylinder(b.w * 0.32f, 0.02f, 24, 0.006f), Translate({0, hood + 0.25f, b.d / 2}) * RotateX(90));
}

void Mailbox(Build& b) {
  const float top = b.h, boxH = 0.25f;
  Build::Box(b.main(), {-0.04f, 0, -0.04f}, {0.04f, top - boxH, 0.04f}, 0.01f);
  // Starts with the flat bottom edge; the loop then adds the arch from +x over to -x. The sides
  // rise to 0.1375 and the crown of the arch reaches the full 0.25.
  std::vector<Vec2> arch = {{-b.w / 2, 0}, {b.w / 2, 0}};
  for (int k = 0; k <= 8; ++k) {
    float t = kPi * static_cast<float>(k) / 8.f;
    arch.push_back({std::cos(t) * b.w / 2, boxH * 0.55f + std::sin(t) * boxH * 0.45f});
  }
  b.main().Append(Extrude(arch, -b.d / 2 - 0.1f, b.d / 2 + 0.1f), Translate({0, top - boxH, 0}));
  b.Solid({-0.04f, 0, -0.04f}, {0.04f, top - boxH, 0.04f});
  // The 0.1 added at each end matches the extruded box, which is longer than b.d by 0.2.
  b.Solid({-b.w / 2, top - boxH, -b.d / 2 - 0.1f}, {b.w / 2, top, b.d / 2 + 0.1f});
}

void Shelving(Build& b) {
  const float post = 0.035f;
  // The posts' outer faces lie on the edges of the footprint. The conditional terms move only the
  // inner corner, so each post grows inwards by 0.035.
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      Build::Box(b.main(), {sx * b.w / 2 - (sx > 0 ? post : 0), 0, sz * b.d / 2 - (sz > 0 ? post : 0)},
                 {sx * b.w / 2 + (sx < 0 ? post : 0), b.h, sz * b.d / 2 + (sz < 0 ? post : 0)}, 0.004f);
  for (int i = 0; i < 4; ++i) {
    // Four shelves from 0.1 up to b.h - 0.05: height 1.8 puts them at 0.1, 0.65, 1.2 and 1.75.
    float y = 0.1f + (b.h - 0.15f) * static_cast<float>(i) / 3.f;
    Build::Box(b.main(), {-b.w / 2, y, -b.d / 2}, {b.w / 2, y + 0.03f, b.d / 2}, 0.004f);
  }
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

void Chest(Build& b) {
  Build::Box(b.main(), {-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h * 0.8f, b.d / 2}, 0.015f);
  Build::Box(b.main(), {-b.w / 2 - 0.01f, b.h * 0.8f, -b.d / 2 - 0.01f}, {b.w / 2 + 0.01f, b.h, b.d / 2 + 0.01f}, 0.03f);
  // Each band is one box running right through the chest. It shows only where it passes the
  // surface, by 0.005 at the lid and 0.015 at the body.
  for (float x : {-b.w / 3, b.w / 3})
    Build::Box(b.trim(), {x - 0.03f, -0.005f, -b.d / 2 - 0.015f}, {x + 0.03f, b.h + 0.005f, b.d / 2 + 0.015f}, 0.004f);
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

void Bench(Build& b) {
  for (int i = 0; i < 3; ++i) {
    // Three slats share the depth, with 0.01 between them: depth 0.36 gives slats of 0.11.
    float z0 = -b.d / 2 + b.d * static_cast<float>(i) / 3.f;
    Build::Box(b.main(), {-b.w / 2, b.h - 0.04f, z0 + 0.005f}, {b.w / 2, b.h, z0 + b.d / 3 - 0.005f}, 0.008f);
  }
  for (float sx : {-1.f, 1.f})
    Build::Box(b.main(), {sx * (b.w / 2 - 0.1f) - 0.03f, 0, -b.d / 2 + 0.03f}, {sx * (b.w / 2 - 0.1f) + 0.03f, b.h - 0.04f, b.d / 2 - 0.03f},
               0.008f);
  b.Solid({-b.w / 2, 0, -b.d / 2}, {b.w / 2, b.h, b.d / 2});
}

void Workbench(Build& b) {
  // Table supplies all the colliders; the trim block added on top of it is not solid.
  Table(b, true, 0.06f);
  Build::Box(b.trim(), {-b.w / 2 + 0.05f, b.h, b.d / 2 - 0.25f}, {-b.w / 2 + 0.2f, b.h + 0.08f, b.d / 2 - 0.05f}, 0.01f);
}

using Builder = std::function<void(Build&)>;

const std::map<std::string, Builder>& Catalogue() {
  // Made on the first call and kept until the program ends, so references to it stay valid.
  // BuildPiece and PieceNames both read this map, so a new piece needs an entry only here, and the
  // map's key order is what sorts the names.
  static const std::map<std::string, Builder> pieces = {
      {"armchair", [](Build& b) { Sofa(b, 1); }},
      {"basin", Basin},
      {"bath", Bath},
      {"bed", Bed},
      {"bench", Bench},
      {"bookshelf", Bookshelf},
      {"car", Car},
      {"chair", Chair},
      {"chest", Chest},
      {"clock", Clock},
      {"coffee_table", [](Build& b) { Table(b, true, 0.035f); }},
      {"computer", Computer},
      {"cupboard", [](Build& b) { Cabinet(b, 2, 1, 0.06f, true); }},
      {"desk", Desk},
      {"drawers", [](Build& b) { Cabinet(b, 1, 4, 0.04f, true); }},
      {"fence", Fence},
      {"fridge", Fridge},
      {"hob", Hob},
      {"kitchen_unit", KitchenUnit},
      {"mailbox", Mailbox},
      {"piano", Piano},
      {"rocking_chair", RockingChair},
      {"shed", Shed},
      {"shelving", Shelving},
      {"sideboard", [](Build& b) { Cabinet(b, 2, 1, 0.08f, true); }},
      {"sofa", [](Build& b) { Sofa(b, 3); }},
      {"table", [](Build& b) { Table(b, false, 0.04f); }},
      {"television", Television},
      {"toilet", Toilet},
      {"tree", Tree},
      {"wardrobe", [](Build& b) { Cabinet(b, 2, 1, 0.08f, true); }},
      {"washing_machine", Washer},
      {"workbench", Workbench},
  };
  return pieces;
}

}  // namespace

bool BuildPiece(const std::string& name, Vec3 size, Piece& out) {
  auto it = Catalogue().find(name);
  if (it == Catalogue().end()) return false;
  // Builders only append, so whatever the caller's piece held has to go first. An unknown name
  // returns before this and leaves `out` untouched.
  out = Piece{};
  Build b{out, size.x, size.y, size.z};
  it->second(b);
  return true;
}

const std::vector<std::string>& PieceNames() {
  // Filled once from the catalogue; later calls return the same vector.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [name, builder] : Catalogue()) n.push_back(name);
    return n;
  }();
  return names;
}

}  // namespace murkel::meshgen
