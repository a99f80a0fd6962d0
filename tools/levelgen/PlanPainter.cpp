// Plan images: each area seen from above, north up, with floors in their material's colour,
// furniture, walls, windows, room names and numbered marks for the named places, and a legend
// that lists the marks. Text is drawn from stb_easy_font's quads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// stb_easy_font is all static functions, some of which we never call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

#include "tools/levelgen/LevelGen.h"

namespace murkel::levelgen {
namespace {

// Paints each area of a level from above and returns the images by file name. The entry function
// at the end picks the views, or derives one from an area's boxes, and hands each to a painter
// that sizes the image, maps metres to pixels and draws layer over layer, so later layers cover
// earlier ones. Drawing goes through a small canvas whose pixel writes all pass one clip test. The
// map is drawn under a clip that is lifted again for the legend. Map marks and legend entries
// share one filtered list of places, which makes their numbers agree.
struct Rgb {
  uint8_t r, g, b;
};

// The font has the printable ASCII characters only: every other character (a tab, a line end,
// each UTF-8 sequence as a whole) is drawn as '?'.
std::string Drawable(const std::string& text) {
  // Continuation bytes (0x80 to 0xbf) match neither branch and vanish, so the two bytes of an
  // accented letter give one '?', not two.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else if (c < 0x80 || (c & 0xc0) == 0xc0) {
      out += '?';  // a control character, or the first byte of a sequence
    }
  }
  return out;
}

// Expects '#' and six hex digits: "#ff8000" parses to 0xff8000 and the shifts and casts cut it
// into 255, 128, 0. Text without hex digits there makes the standard calls throw.
Rgb Hex(const std::string& h) {
  auto v = std::stoul(h.substr(1, 6), nullptr, 16);  // a see-through colour's alpha is not drawn
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
Rgb Shade(Rgb c, double f) {
  auto s = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
  return {s(c.r), s(c.g), s(c.b)};
}

class Canvas {
 public:
  Canvas(int w, int h, Rgb bg) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 3) {
    // Rgb is copied as three raw bytes here and in Set, so it must remain exactly r, g, b with no
    // other field.
    for (int i = 0; i < w * h; ++i) std::memcpy(&px_[static_cast<size_t>(i) * 3], &bg, 3);
    NoClip();
  }
  int width() const { return w_; }
  int height() const { return h_; }
  // Drawing outside [x0, x1) x [y0, y1) is dropped.
  void Clip(int x0, int y0, int x1, int y1) { clip_[0] = x0, clip_[1] = y0, clip_[2] = x1, clip_[3] = y1; }
  void NoClip() { Clip(0, 0, w_, h_); }

  // Corners may come in either order. Edges round outwards, so every pixel touched is painted in
  // full, and an empty span is widened to one pixel: 3.0 to 3.0 paints column 3. Thin walls and
  // font strokes therefore never disappear at a small scale.
  void Fill(double x0, double y0, double x1, double y1, Rgb c) {
    int a = static_cast<int>(std::floor(std::min(x0, x1))), b = static_cast<int>(std::ceil(std::max(x0, x1)));
    int d = static_cast<int>(std::floor(std::min(y0, y1))), e = static_cast<int>(std::ceil(std::max(y0, y1)));
    if (b == a) ++b;
    if (e == d) ++e;
    for (int y = std::max(d, 0); y < std::min(e, h_); ++y)
      for (int x = std::max(a, 0); x < std::min(b, w_); ++x) Set(x, y, c);
  }
  // Expects x0 <= x1 and y0 <= y1, since the strips lie inside the rectangle. With fractional
  // corners a strip can cover two pixels, as Fill rounds outwards.
  void Outline(double x0, double y0, double x1, double y1, Rgb c) {
    Fill(x0, y0, x1, y0 + 1, c);
    Fill(x0, y1 - 1, x1, y1, c);
    Fill(x0, y0, x0 + 1, y1, c);
    Fill(x1 - 1, y0, x1, y1, c);
  }
  // A pixel belongs to the disc when its centre lies within the radius. The loops are not limited
  // to the image; only the clip test in Set keeps the writes inside it.
  void Disc(double cx, double cy, double r, Rgb c) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) Set(x, y, c);
  }
  // Stamps discs about half a pixel apart, which leaves no gaps. A line of zero length still gets
  // n = 1, so the division is defined and a dot appears.
  void Line(double x0, double y0, double x1, double y1, double width, Rgb c) {
    double len = std::hypot(x1 - x0, y1 - y0);
    int n = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= n; ++i) {
      double t = static_cast<double>(i) / n;
      Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
    }
  }
  // Text with its top left at (x, y); `scale` 1 is stb_easy_font's own size (about 7 px high).
  void Text(double x, double y, const std::string& text, double scale, Rgb c) {
    // One buffer is reused by all calls and overwritten each time. At 64 bytes a quad it holds
    // 3125 quads, and stb_easy_font stops when it is full.
    static std::vector<char> buffer(200000);
    std::string drawn = Drawable(text);
    int quads = stb_easy_font_print(0, 0, drawn.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    for (int q = 0; q < quads; ++q) {
      const float* v = reinterpret_cast<const float*>(buffer.data() + q * 64);
      // Each vertex is x, y, z and a packed colour: 16 bytes, four per quad.
      double ax = v[0], ay = v[1], bx = v[8], by = v[9];
      Fill(x + ax * scale, y + ay * scale, x + bx * scale, y + by * scale, c);
    }
  }
  // Text with a light halo, legible over any floor colour.
  void Label(double x, double y, const std::string& text, double scale, Rgb c, Rgb halo) {
    // Eight copies shifted by one pixel form the halo. They must all come before the real text, or
    // they would paint over its strokes.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) Text(x + dx, y + dy, text, scale, halo);
    Text(x, y, text, scale, c);
  }
  static double TextWidth(const std::string& text, double scale) {
    // Measures the text after the same substitution that Text makes, so centring and column widths
    // fit what is really drawn. A line end counts as a '?' and never starts a new line.
    std::string drawn = Drawable(text);
    return stb_easy_font_width(drawn.data()) * scale;
  }

  // The pixels as they are, rows of RGB: what a caller that only checks the painting takes.
  std::string Pixels() const { return std::string(reinterpret_cast<const char*>(px_.data()), px_.size()); }

  std::string EncodePng() const {
    std::string out;
    // The callback appends, so the image comes out whole however many pieces the writer delivers.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w_, h_, 3, px_.data(), w_ * 3);
    return out;
  }

 private:
  // Fill limits itself to the image but Disc does not, so a clip rectangle must lie inside the
  // image or this would write outside the pixel buffer.
  void Set(int x, int y, Rgb c) {
    if (x < clip_[0] || y < clip_[1] || x >= clip_[2] || y >= clip_[3]) return;
    std::memcpy(&px_[(static_cast<size_t>(y) * w_ + x) * 3], &c, 3);
  }
  int w_, h_;
  int clip_[4];
  std::vector<uint8_t> px_;
};

struct Category {
  const char* kind;
  const char* label;
  Rgb color;
};

// The order is the legend's order, and the last entry doubles as the fallback in CategoryOf, so
// new categories belong before it.
const Category kCategories[] = {
    {"spawn", "player spawn and return points", {30, 170, 60}},
    {"door", "doors, cupboards, hatches", {150, 90, 30}},
    {"observe", "observe points (outside)", {240, 140, 0}},
    {"stalk", "stalk points (with probes)", {210, 30, 30}},
    {"device", "devices and chores", {40, 90, 220}},
    {"marker", "chore markers", {0, 170, 190}},
    {"item", "items, keys, notes, codes", {190, 40, 170}},
    {"transfer", "area transfers and arrivals", {120, 60, 200}},
    {"point", "other places", {90, 90, 90}},
};

const Category& CategoryOf(const std::string& kind) {
  for (auto& c : kCategories)
    if (kind == c.kind) return c;
  return kCategories[std::size(kCategories) - 1];
}

void Paint(const Level& level, const Area& area, const PlanView& view, PlanEncoding encoding, std::string& png) {
  const double w = view.x1 - view.x0, h = view.z1 - view.z0;
  // The longer side gets about 1000 pixels, at a whole number of pixels per metre from 8 to 60. A
  // 20 x 12 m view gets 50 and a map of 1000 x 600; a 5 m view would get 200 and is held at 60.
  const double ppm = std::clamp(std::floor(1000.0 / std::max(w, h)), 8.0, 60.0);
  const int mapW = static_cast<int>(std::ceil(w * ppm)), mapH = static_cast<int>(std::ceil(h * ppm));
  const int header = 44;

  // A place's number is its position in this list plus one, so numbering starts afresh in each
  // view. Places exactly on the view's edge are included.
  std::vector<const Place*> places;
  for (auto& p : area.places)
    if (p.pos.x >= view.x0 && p.pos.x <= view.x1 && p.pos.z >= view.z0 && p.pos.z <= view.z1) places.push_back(&p);

  // The legend: categories, then every mark's number and id, in columns as tall as the map.
  const double legendScale = 1.5, lineH = 14;
  const int legendTop = header + 16 + static_cast<int>(std::size(kCategories)) * 18 + 12;
  // With a 600 px map and nine categories, legendTop is 234 and (640 + 44 - 234 - 10) / 14 gives
  // 31 rows.
  int rows = std::max(10, static_cast<int>((std::max(mapH, 640) + header - legendTop - 10) / lineH));
  // Rounds up: 40 places in rows of 31 need (40 + 30) / 31 = 2 columns. Without places it is still
  // one.
  int columns = std::max(1, static_cast<int>((places.size() + rows - 1) / rows));
  double colW = 0;
  for (size_t i = 0; i < places.size(); ++i)
    colW = std::max(colW, Canvas::TextWidth(std::to_string(i + 1) + "  " + places[i]->id, legendScale) + 24);
  colW = std::max(colW, 150.0);
  int legendW = std::max(330, static_cast<int>(columns * colW) + 20);
  int imgW = mapW + legendW, imgH = std::max(mapH, 640) + header + 10;

  const Rgb paper{244, 241, 234}, ink{25, 25, 30}, wallInk{20, 20, 24};
  Canvas c(imgW, imgH, paper);
  auto X = [&](double x) { return (x - view.x0) * ppm; };
  // z grows northwards but pixel rows grow downwards, hence the flip: view.z1 lands just under the
  // header.
  auto Y = [&](double z) { return header + (view.z1 - z) * ppm; };

  c.Text(10, 10, view.title, 3, ink);
  char scaleText[96];
  std::snprintf(scaleText, sizeof scaleText, "north is up   grid 1 m   %g px per m", ppm);
  c.Text(mapW - Canvas::TextWidth(scaleText, 1.5) - 10, 16, scaleText, 1.5, Shade(paper, 0.5));

  // Boxes and labels may reach past the view; the clip keeps them off the header and the legend.
  c.Clip(0, header, mapW, header + mapH);
  // Floors, lowest first, then a metre grid drawn faintly over them.
  std::vector<const Box*> floors, solids, walls;
  // Ceilings are left out, as they would cover the rooms, and window boxes too, since windows are
  // drawn from the openings.
  for (auto& b : area.boxes) {
    if (b.kind == "floor") floors.push_back(&b);
    else if (b.kind == "block" || b.kind == "step") solids.push_back(&b);
    else if (b.kind == "wall") walls.push_back(&b);
  }
  // Sorted by top surface, so a raised slab covers the one below it. The stable sort keeps layout
  // order for equal heights, where the later floor wins.
  std::stable_sort(floors.begin(), floors.end(), [](const Box* a, const Box* b) {
    return a->center.y + a->size.y / 2 < b->center.y + b->size.y / 2;
  });
  // A material the level does not define is drawn mid grey.
  auto colorOf = [&](const std::string& m) {
    auto it = level.materials.find(m);
    return it == level.materials.end() ? Rgb{128, 128, 128} : Hex(it->second.color);
  };
  // Boxes are always drawn upright: a yaw nearer to a quarter turn swaps width and depth, any
  // other is ignored. 270 leaves 90 after fmod and swaps; 30 does not.
  auto rect = [&](const Box& b, double& x0, double& y0, double& x1, double& y1) {
    double sx = b.size.x, sz = b.size.z;
    if (std::fmod(std::abs(b.yaw), 180.0) > 45 && std::fmod(std::abs(b.yaw), 180.0) < 135) std::swap(sx, sz);
    x0 = X(b.center.x - sx / 2), x1 = X(b.center.x + sx / 2);
    y0 = Y(b.center.z + sz / 2), y1 = Y(b.center.z - sz / 2);
  };
  for (auto* b : floors) {
    double x0, y0, x1, y1;
    rect(*b, x0, y0, x1, y1);
    c.Fill(x0, y0, x1, y1, colorOf(b->material));
  }
  // Draws a dot at each whole-metre crossing, not lines. ceil starts at the first whole metre
  // inside the view, so -0.5 begins at 0.
  for (int gx = static_cast<int>(std::ceil(view.x0)); gx <= view.x1; ++gx)
    for (int gz = static_cast<int>(std::ceil(view.z0)); gz <= view.z1; ++gz) c.Fill(X(gx), Y(gz), X(gx) + 1, Y(gz) + 1, Shade(paper, 0.55));
  for (auto* b : solids) {
    double x0, y0, x1, y1;
    rect(*b, x0, y0, x1, y1);
    c.Fill(x0, y0, x1, y1, Shade(colorOf(b->material), 0.8));
    c.Outline(x0, y0, x1, y1, Shade(colorOf(b->material), 0.45));
  }
  for (auto* b : walls) {
    double x0, y0, x1, y1;
    rect(*b, x0, y0, x1, y1);
    // A wall under 2.5 m whose colour has red above 100 keeps its own darkened colour; the others
    // get the wall ink.
    bool fence = b->size.y < 2.5 && colorOf(b->material).r > 100;
    c.Fill(x0, y0, x1, y1, fence ? Shade(colorOf(b->material), 0.6) : wallInk);
  }
  // Has to follow the walls, so that doors and windows show on top of them.
  for (auto& o : area.openings) {
    if (o.kind == "window") c.Line(X(o.x0), Y(o.z0), X(o.x1), Y(o.z1), std::max(2.0, 0.2 * ppm), {120, 190, 240});
    else c.Line(X(o.x0), Y(o.z0), X(o.x1), Y(o.z1), 2, {200, 150, 90});
  }
  // A second pass over the furniture, so no block, wall or opening painted later can hide a label.
  for (auto* b : solids)
    if (!b->label.empty()) {
      double tw = Canvas::TextWidth(b->label, 1.2);
      c.Label(X(b->center.x) - tw / 2, Y(b->center.z) - 4, b->label, 1.2, Shade(ink, 1.5), paper);
    }
  // Room names, split into words when the room is narrow.
  for (auto& z : area.zones) {
    std::string text = z.label == z.name ? z.name : z.label + " (" + z.name + ")";
    double scale = ppm >= 20 ? 2.2 : 1.8;
    std::vector<std::string> lines{text};
    // Breaks at every space, not only where needed: "Hallway (Misc)" becomes "Hallway" over
    // "(Misc)".
    if (Canvas::TextWidth(text, scale) > z.size.x * ppm - 8) {
      lines.clear();
      size_t s = 0, e;
      while ((e = text.find(' ', s)) != std::string::npos) {
        lines.push_back(text.substr(s, e - s));
        s = e + 1;
      }
      lines.push_back(text.substr(s));
    }
    // Centres the lines on the room, then from 20 pixels per metre lifts them 2.2 m north. That
    // 2.2 is in metres and independent of the equal text scale.
    double top = Y(z.center.z) - lines.size() * 9 * scale / 2 - (ppm >= 20 ? 2.2 * ppm : 0);
    for (size_t i = 0; i < lines.size(); ++i) {
      double tw = Canvas::TextWidth(lines[i], scale);
      c.Label(X(z.center.x) - tw / 2, top + i * 9 * scale, lines[i], scale, {60, 20, 90}, paper);
    }
  }
  for (auto& l : area.lights) {
    double x = X(l.pos.x), y = Y(l.pos.z);
    c.Line(x - 4, y, x + 4, y, 1.5, {200, 160, 0});
    c.Line(x, y - 4, x, y + 4, 1.5, {200, 160, 0});
  }
  // What the player uses or bumps into at a place (the car, the safe, the rubble), as outlines.
  for (auto* p : places) {
    if (!p->solid) continue;
    double sx = p->solid->x, sz = p->solid->z;
    if (std::fmod(std::abs(p->yaw), 180.0) > 45 && std::fmod(std::abs(p->yaw), 180.0) < 135) std::swap(sx, sz);
    double cx = p->pos.x, cz = p->pos.z;
    if (p->visual) {
      double a = p->yaw * M_PI / 180.0, ox = p->visual->offset.x, oz = p->visual->offset.z;
      // Turns the offset from the place's frame into the area's. At yaw 90 an offset of z = 1
      // becomes x = 1, matching the facing ticks below.
      cx += ox * std::cos(a) + oz * std::sin(a);
      cz += -ox * std::sin(a) + oz * std::cos(a);
    }
    c.Outline(X(cx - sx / 2) - 1, Y(cz + sz / 2) - 1, X(cx + sx / 2) + 1, Y(cz - sz / 2) + 1, CategoryOf(p->kind).color);
  }
  // Marks: a disc in the category's colour, a tick towards where the place faces, its number.
  for (size_t i = 0; i < places.size(); ++i) {
    const Place& p = *places[i];
    double x = X(p.pos.x), y = Y(p.pos.z), a = p.yaw * M_PI / 180.0;
    Rgb col = CategoryOf(p.kind).color;
    // Yaw 0 points up and 90 right. The tick goes first so that the disc covers its inner end, and
    // the larger ink disc leaves a one-pixel rim.
    c.Line(x, y, x + std::sin(a) * 11, y - std::cos(a) * 11, 2, Shade(col, 0.6));
    c.Disc(x, y, 5, ink);
    c.Disc(x, y, 4, col);
    c.Label(x + 6, y - 11, std::to_string(i + 1), 1.3, ink, paper);
  }

  // Legend.
  c.NoClip();
  double lx = mapW + 14;
  c.Fill(mapW, 0, mapW + 2, imgH, Shade(paper, 0.7));
  c.Text(lx, header, "Legend", 2, ink);
  double ly = header + 22;
  for (auto& cat : kCategories) {
    c.Disc(lx + 6, ly + 5, 5, ink);
    c.Disc(lx + 6, ly + 5, 4, cat.color);
    c.Text(lx + 18, ly, cat.label, 1.5, ink);
    ly += 18;
  }
  for (size_t i = 0; i < places.size(); ++i) {
    // Fills column by column: with 31 rows, index 31 starts the second column.
    int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    double x = lx + col * colW, y = legendTop + row * lineH;
    c.Disc(x + 4, y + 4, 3.5, CategoryOf(places[i]->kind).color);
    c.Text(x + 12, y, std::to_string(i + 1) + "  " + places[i]->id, legendScale, ink);
  }
  png = encoding == PlanEncoding::Png ? c.EncodePng() : c.Pixels();
}

}  // namespace

std::map<std::string, std::string> PlanImages(const Level& level, PlanEncoding encoding) {
  std::map<std::string, std::string> out;
  for (auto& area : level.areas) {
    // A copy, so that the derived view can be added while the level stays unchanged. An area with
    // neither views nor boxes gives no image.
    std::vector<PlanView> views = area.views;
    if (views.empty() && !area.boxes.empty()) {
      // The whole area with a margin.
      PlanView v{area.id, 1e9, 1e9, -1e9, -1e9, area.title};
      // The bounds start inside out, so the first box sets all four.
      for (auto& b : area.boxes) {
        double hx = b.size.x / 2, hz = b.size.z / 2;
        if (std::fmod(std::abs(b.yaw), 180.0) > 45 && std::fmod(std::abs(b.yaw), 180.0) < 135) std::swap(hx, hz);
        v.x0 = std::min(v.x0, b.center.x - hx);
        v.x1 = std::max(v.x1, b.center.x + hx);
        v.z0 = std::min(v.z0, b.center.z - hz);
        v.z1 = std::max(v.z1, b.center.z + hz);
      }
      // One metre of margin, then outwards to whole metres: 0.3 to 9.6 becomes -1 to 11.
      v.x0 = std::floor(v.x0 - 1), v.z0 = std::floor(v.z0 - 1), v.x1 = std::ceil(v.x1 + 1), v.z1 = std::ceil(v.z1 + 1);
      views.push_back(v);
    }
    // The key ends in ".png" for raw pixels too. Views that share a file name share an entry, and
    // the last one painted stays.
    for (auto& v : views) Paint(level, area, v, encoding, out[v.file + ".png"]);
  }
  return out;
}

}  // namespace murkel::levelgen
