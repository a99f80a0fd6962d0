// The layout language: one command per line, positional numbers first, then keyword options.
// Walls are expanded here into the boxes between and around their openings, rooms into their
// floor, ceiling and trigger volume, stairs into their steps.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "tools/levelgen/Furniture.h"
#include "tools/levelgen/Level.h"
#include "tools/texturegen/TextureSynth.h"

namespace murkel::levelgen {
namespace {

// ParseLayout reserves room for this many areas and AreaCmd refuses one more, so the list never
// reallocates and the parser's pointer to the current area stays valid.
constexpr size_t kMaxAreas = 64;
// Every number of a layout is a length, a height, an angle, a count or a light's strength: none
// comes near this, and within it every size the painter and the scene writer derive stays small.
constexpr double kMaxNumber = 10000;
// A plan shows at least 8 pixels per metre; this keeps an image within 2400 x 2400 pixels.
constexpr double kMaxViewMetres = 300;

// The flag keeps a quoted "12" from being read as a number, and lets an empty quoted text exist as
// a token of its own.
struct Token {
  std::string text;
  bool quoted = false;
};

// #rrggbb, or #rrggbbaa where a colour may be see-through (a material's glass).
bool IsColour(const std::string& t, bool withAlpha = false) {
  // The length is tested first, so t[0] is never read from an empty word. Seven characters are
  // #rrggbb; nine pass only when the caller allows alpha.
  if (!(t.size() == 7 || (withAlpha && t.size() == 9)) || t[0] != '#') return false;
  return std::all_of(t.begin() + 1, t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Splits a line into words and "quoted texts"; a word starting with '#' that is not a colour
// starts a comment.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "a quoted text is not closed";
        return false;
      }
      // Quotes count only at the start of a token. An unquoted word runs to the next space, so
      // field="a b" would split into two words; that is why a component's text is written field=
      // "a b".
      out.push_back({line.substr(i + 1, end - i - 1), true});
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    std::string word = line.substr(i, end - i);
    // Only a '#' at the start of a word can begin a comment. "# text" always does, but a word such
    // as "#facade" is six hex digits after the '#' and is kept as a colour.
    if (word[0] == '#' && !IsColour(word, true)) break;
    out.push_back({word, false});
    i = end;
  }
  return true;
}

// Rounds to thousandths, so 1.23456 becomes 1.235. A value like -0.0004 rounds to negative zero,
// which compares equal to 0 and is replaced by plain 0.
double Round3(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0 : r;  // no "-0" in the output
}

// A cursor over the tokens of one line. The reading methods return false on failure and leave the
// message in error, so a command can pass the false straight up without building a message itself.
class LineReader {
 public:
  LineReader(std::vector<Token> tokens, std::string where) : t_(std::move(tokens)), where_(std::move(where)) {}

  bool done() const { return pos_ >= t_.size(); }
  // Must not be called once done() is true, since it indexes the tokens without a check.
  const std::string& peek() const { return t_[pos_].text; }
  // The whole token has to parse: "3" is a number, "3m" is not. strtod also accepts "inf" and
  // "nan", which pass here and are turned down by the finite test in Number.
  bool PeekIsNumber() const {
    if (done() || t_[pos_].quoted) return false;
    char* end = nullptr;
    std::strtod(t_[pos_].text.c_str(), &end);
    return end && *end == '\0' && !t_[pos_].text.empty();
  }
  bool PeekIsQuoted() const { return !done() && t_[pos_].quoted; }
  bool Word(std::string& out, const char* what) {
    if (done()) return Fail(std::string("expected ") + what);
    out = t_[pos_++].text;
    return true;
  }
  bool Number(double& out, const char* what) {
    if (!PeekIsNumber()) return Fail(std::string("expected a number for ") + what + (done() ? "" : ", found '" + peek() + "'"));
    double v = std::strtod(t_[pos_].text.c_str(), nullptr);
    if (!std::isfinite(v) || std::fabs(v) > kMaxNumber)
      return Fail(std::string("the number for ") + what + " must lie within -10000 and 10000, found '" + peek() + "'");
    // The cursor moves only after the checks, so the messages above can still show the token at
    // fault, and out is left untouched on failure.
    ++pos_;
    out = v;
    return true;
  }
  bool Numbers(double* out, int n, const char* what) {
    for (int i = 0; i < n; ++i)
      if (!Number(out[i], what)) return false;
    return true;
  }
  // Keeps the first message and ignores later ones, so the cause closest to the fault is reported.
  // It always returns false, which allows "return r.Fail(...)" and "r.done() || r.Fail(...)".
  bool Fail(const std::string& what) {
    if (error.empty()) error = where_ + ": " + what;
    return false;
  }
  std::string error;

 private:
  std::vector<Token> t_;
  size_t pos_ = 0;
  std::string where_;
};

// Defaults a wall starts from. doorbase is the level, above the wall's base, from which its
// openings are measured: with doorbase 0.3 a door 2.2 high spans 0.3 to 2.5.
struct WallStyle {
  double base = 0, height = 3, thick = 0.2, doorbase = 0;
  std::string material = "plaster";
};

// An opening while its wall is being built. Its position is the middle, so at 2 with width 1
// covers 1.5 to 2.5 along the wall.
struct Gap {
  std::string kind;
  double at, width, bottom, top;  // along the wall from its start; heights from the wall's base
};

// Turns lines into entries of the level. Call Line for the lines in order, then Finish once. The
// current area, the wall styles and the id counters carry over from line to line; a new area
// restarts the counters but keeps the styles.
class Parser {
 public:
  Parser(Level& level, std::string file) : level_(level), file_(std::move(file)) {}

  bool Line(const std::string& text, int lineNo, std::string& error) {
    std::vector<Token> tokens;
    std::string where = file_ + ":" + std::to_string(lineNo);
    if (!Tokenize(text, tokens, error)) {
      error = where + ": " + error;
      return false;
    }
    // Blank lines and lines holding only a comment are accepted and do nothing.
    if (tokens.empty()) return true;
    LineReader r(std::move(tokens), where);
    // Kept for the commands, which stamp it on what they create; Finish runs after the last line
    // and needs those numbers for its messages.
    line_ = lineNo;
    std::string cmd;
    r.Word(cmd, "a command");
    bool ok = false;
    // The commands tested before the area_ check work without an area. Those after it use area_
    // without testing it again, so a new command that touches the area belongs below that check.
    if (cmd == "material") ok = Material(r);
    else if (cmd == "nav") ok = Nav(r);
    else if (cmd == "rooms") ok = Rooms(r);
    else if (cmd == "style") ok = Style(r);
    else if (cmd == "area") ok = AreaCmd(r);
    else if (!area_) ok = r.Fail("'" + cmd + "' must come after an 'area' line");
    else if (cmd == "room") ok = Room(r, true);
    else if (cmd == "zone") ok = Room(r, false);
    else if (cmd == "slab") ok = Slab(r);
    else if (cmd == "wall") ok = Wall(r);
    else if (cmd == "block") ok = Block(r);
    else if (cmd == "stairs") ok = Stairs(r);
    else if (cmd == "place") ok = PlaceCmd(r);
    else if (cmd == "component") ok = ComponentCmd(r);
    else if (cmd == "light") ok = Light(r);
    else if (cmd == "view") ok = View(r);
    else ok = r.Fail("unknown command '" + cmd + "'");
    if (!ok) error = r.error;
    return ok;
  }

  // Runs after the last line because a material may be declared below its first use. It stops at
  // the first problem found. The id set spans all areas, and boxes, zones, lights, places and the
  // areas themselves share it.
  bool Finish(std::string& error) {
    // Every material used must be declared, every place parent must exist, every id be unique.
    std::set<std::string> ids;
    for (auto& a : level_.areas) {
      auto check = [&](const std::string& id, int line) {
        if (!ids.insert(id).second) {
          error = file_ + ":" + std::to_string(line) + ": the id '" + id + "' is used twice";
          return false;
        }
        return true;
      };
      auto known = [&](const std::string& m, int line) {
        // An empty name passes: a place need not have a material.
        if (m.empty() || level_.materials.count(m)) return true;
        error = file_ + ":" + std::to_string(line) + ": material '" + m + "' is not declared";
        return false;
      };
      if (!check(a.id, a.line)) return false;
      for (auto& b : a.boxes)
        if (!check(b.id, b.line) || !known(b.material, b.line) || !known(b.trim, b.line)) return false;
      for (auto& z : a.zones)
        if (!check(z.id, z.line)) return false;
      for (auto& l : a.lights)
        if (!check(l.id, l.line)) return false;
      for (auto& p : a.places) {
        if (!check(p.id, p.line) || !known(p.material, p.line)) return false;
        if (p.visual && !known(p.visual->material, p.line)) return false;
        if (!p.parent.empty()) {
          auto it = std::find_if(a.places.begin(), a.places.end(), [&](const Place& q) { return q.id == p.parent; });
          // Requiring a smaller line number rules out a place that is its own parent and any loop
          // of parents, since a chain can only lead upwards in the file.
          if (it == a.places.end() || it->line >= p.line) {
            error = file_ + ":" + std::to_string(p.line) + ": place '" + p.id + "': parent '" + p.parent +
                    "' must be a place of the same area, listed before it";
            return false;
          }
        }
      }
    }
    return true;
  }

 private:
  // The area's id in front keeps generated ids apart between areas, whose counters each start
  // again: "house_floor01" and "yard_floor01". Place ids do not go through here and are used as
  // written.
  std::string Id(const std::string& base) { return area_->id + "_" + base; }

  bool Material(LineReader& r) {
    MaterialDef m;
    if (!r.Word(m.name, "a material name")) return false;
    m.color = "#808080";
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "color") {
        if (!r.Word(m.color, "a colour") ) return false;
        if (!IsColour(m.color, true)) return r.Fail("colour '" + m.color + "' is not #rrggbb or #rrggbbaa");
      } else if (k == "physics") {
        if (!r.Word(m.physics, "a physical material")) return false;
        // "none" is stored as an empty name, so it cannot be used as the name of a physical
        // material.
        if (m.physics == "none") m.physics.clear();
      } else if (k == "texture") {
        if (!r.Word(m.texture, "a texture")) return false;
        if (!texturegen::IsTextureKind(m.texture)) {
          std::string kinds;
          for (const std::string& kind : texturegen::TextureKinds()) kinds += (kinds.empty() ? "" : ", ") + kind;
          return r.Fail("texture '" + m.texture + "' is not one the texture tool makes (" + kinds + ")");
        }
      } else if (k == "scale") {
        if (!r.Number(m.textureScale, "a scale in metres")) return false;
        if (!(m.textureScale > 0.01 && m.textureScale < 100.0)) return r.Fail("scale must lie between 0.01 and 100 metres");
      } else {
        return r.Fail("material: unknown option '" + k + "'");
      }
    }
    // A second declaration of the same name replaces the first one entirely, options included.
    level_.materials[m.name] = m;
    return true;
  }

  bool Nav(LineReader& r) {
    std::string key;
    double v;
    if (!r.Word(key, "a navigation setting") || !r.Number(v, key.c_str())) return false;
    // The key is not checked here, and a repeated key is kept as a further entry in file order
    // rather than replacing the earlier one.
    level_.nav.emplace_back(key, v);
    return r.done() || r.Fail("nav: one setting per line");
  }

  // rooms report <object id> <operation>: every room volume calls that operation with its name.
  bool Rooms(LineReader& r) {
    std::string what;
    RoomListener l;
    if (!r.Word(what, "'report'")) return false;
    if (what != "report") return r.Fail("rooms: expected 'report', got '" + what + "'");
    if (!r.Word(l.target, "the id of the object told") || !r.Word(l.call, "an operation")) return false;
    // A layout may hold one report line in all; the message names the object that the earlier line
    // chose.
    if (level_.roomListener) return r.Fail("rooms: the room volumes already report to '" + level_.roomListener->target + "'");
    l.line = line_;
    level_.roomListener = l;
    return r.done() || r.Fail("rooms report: one object and one operation");
  }

  bool Style(LineReader& r) {
    std::string name;
    if (!r.Word(name, "a wall style name")) return false;
    WallStyle s;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "base") { if (!r.Number(s.base, "base")) return false; }
      else if (k == "height") { if (!r.Number(s.height, "height")) return false; }
      else if (k == "thick") { if (!r.Number(s.thick, "thick")) return false; }
      else if (k == "doorbase") { if (!r.Number(s.doorbase, "doorbase")) return false; }
      else if (k == "material") { if (!r.Word(s.material, "a material")) return false; }
      else return r.Fail("style: unknown option '" + k + "'");
    }
    // Declaring a style again replaces it for the walls that follow. Walls already read keep their
    // sizes, as their boxes exist by then.
    styles_[name] = s;
    return true;
  }

  bool AreaCmd(LineReader& r) {
    Area a;
    a.line = line_;
    if (!r.Word(a.id, "an area id")) return false;
    a.title = a.id;
    a.kind = "side";
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "at") { if (!r.Number(a.origin.x, "x") || !r.Number(a.origin.y, "y") || !r.Number(a.origin.z, "z")) return false; }
      else if (k == "title") { if (!r.Word(a.title, "a title")) return false; }
      else if (k == "kind") { if (!r.Word(a.kind, "a kind")) return false; }
      else if (k == "inactive") a.active = false;
      else return r.Fail("area: unknown option '" + k + "'");
    }
    // Checked here as well as through Finish's id set, so the message appears at the second 'area'
    // line before anything is added to it.
    for (auto& other : level_.areas)
      if (other.id == a.id) return r.Fail("area '" + a.id + "' is declared twice");
    if (level_.areas.size() >= kMaxAreas) return r.Fail("more than " + std::to_string(kMaxAreas) + " areas");
    level_.areas.push_back(std::move(a));
    // Taken after the push, because the area now lives in the level's list and the local one has
    // been moved from.
    area_ = &level_.areas.back();
    counter_.clear();
    return true;
  }

  // Counts from 1 per prefix within the current area: "floor01", "floor02". Two digits are the
  // minimum, so the hundredth is "floor100". The numbers follow the order of the lines, so
  // inserting a line early renumbers later ids with the same prefix.
  std::string Next(const std::string& what) {
    int n = ++counter_[what];
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return what + buf;
  }

  // Boxes enter the area through here, which gives them the same rounding and the line number that
  // Finish reports. Callers leave the line unset.
  void AddBox(Box b) {
    b.center = {Round3(b.center.x), Round3(b.center.y), Round3(b.center.z)};
    b.size = {Round3(b.size.x), Round3(b.size.y), Round3(b.size.z)};
    b.line = line_;
    area_->boxes.push_back(std::move(b));
  }

  // The corners may be given in any order: 4 0 1 3 becomes x 1 to 4 and z 0 to 3. Callers can then
  // rely on x0 < x1 and z0 < z1, with each side at least 5 cm.
  static bool Rect(LineReader& r, double& x0, double& z0, double& x1, double& z1) {
    double v[4];
    if (!r.Numbers(v, 4, "a rectangle x0 z0 x1 z1")) return false;
    x0 = std::min(v[0], v[2]);
    x1 = std::max(v[0], v[2]);
    z0 = std::min(v[1], v[3]);
    z1 = std::max(v[1], v[3]);
    if (x1 - x0 < 0.05 || z1 - z0 < 0.05) return r.Fail("the rectangle is empty");
    return true;
  }

  // room "Name" x0 z0 x1 z1 [y f] [height h] [floor m|none] [ceiling m|none] [slab t] [label "l"]
  // zone "Name" ... the same, trigger only.
  bool Room(LineReader& r, bool withSurfaces) {
    Zone z;
    z.line = line_;
    if (!r.Word(z.name, "a room name")) return false;
    double x0, z0, x1, z1;
    if (!Rect(r, x0, z0, x1, z1)) return false;
    double y = 0, h = 2.8, slab = 0.3;
    std::string floor = withSurfaces ? "wood" : "none", ceiling = withSurfaces ? "plaster" : "none";
    z.label = z.name;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "y") { if (!r.Number(y, "y")) return false; }
      else if (k == "height") { if (!r.Number(h, "height")) return false; }
      else if (k == "slab") { if (!r.Number(slab, "slab")) return false; }
      else if (k == "floor") { if (!r.Word(floor, "a material")) return false; }
      else if (k == "ceiling") { if (!r.Word(ceiling, "a material")) return false; }
      else if (k == "label") { if (!r.Word(z.label, "a label")) return false; }
      else return r.Fail(std::string(withSurfaces ? "room" : "zone") + ": unknown option '" + k + "'");
    }
    std::string slug = z.label;
    for (auto& c : slug) c = std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_';
    // The volume stays inside the wall faces so that two rooms never overlap in a doorway.
    const double inset = 0.1;
    // The id comes from the label, not the name: label "Living Room" in area "house" gives
    // "house_room_living_room_01". Rooms sharing a label are told apart by the number.
    z.id = Id(Next("room_" + slug + "_"));
    z.center = {Round3((x0 + x1) / 2), Round3(y + h / 2), Round3((z0 + z1) / 2)};
    z.size = {Round3(x1 - x0 - 2 * inset), Round3(h), Round3(z1 - z0 - 2 * inset)};
    // The floor hangs below y and the ceiling sits on top of the height, so the height given is
    // the clear one. With y 0, height 2.8 and slab 0.3 the floor spans -0.3 to 0 and the ceiling
    // 2.8 to 3.0. Both cover the full rectangle, without the inset.
    if (floor != "none")
      AddBox({Id(Next("floor")), "Floor (" + z.label + ")", "floor", floor,
              {(x0 + x1) / 2, y - slab / 2, (z0 + z1) / 2}, {x1 - x0, slab, z1 - z0}});
    if (ceiling != "none")
      AddBox({Id(Next("ceiling")), "Ceiling (" + z.label + ")", "ceiling", ceiling,
              {(x0 + x1) / 2, y + h + 0.1, (z0 + z1) / 2}, {x1 - x0, 0.2, z1 - z0}});
    // Moved last, since the floor and ceiling above still read the label.
    area_->zones.push_back(std::move(z));
    return true;
  }

  // slab <name> x0 z0 x1 z1 top y [thick t] material m [kind k] [nocollide] [label "l"]
  bool Slab(LineReader& r) {
    std::string name;
    if (!r.Word(name, "a slab name")) return false;
    double x0, z0, x1, z1;
    if (!Rect(r, x0, z0, x1, z1)) return false;
    double top = 0, thick = 0.3;
    Box b;
    b.kind = "floor";
    b.material = "concrete";
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "top") { if (!r.Number(top, "top")) return false; }
      else if (k == "thick") { if (!r.Number(thick, "thick")) return false; }
      else if (k == "material") { if (!r.Word(b.material, "a material")) return false; }
      else if (k == "kind") { if (!r.Word(b.kind, "a kind")) return false; }
      else if (k == "nocollide") b.collider = false;
      else if (k == "label") { if (!r.Word(b.label, "a label")) return false; }
      else return r.Fail("slab: unknown option '" + k + "'");
    }
    // Numbered by "slab" alone, so slabs may share a name without their ids clashing.
    b.id = Id(Next("slab"));
    b.name = name;
    // The thickness goes downwards from top: top 0.1 with thick 0.3 puts the centre at -0.05, and
    // the walking surface stays at 0.1.
    b.center = {(x0 + x1) / 2, top - thick / 2, (z0 + z1) / 2};
    b.size = {x1 - x0, thick, z1 - z0};
    AddBox(std::move(b));
    return true;
  }

  // wall <style> x0 z0 x1 z1 [material m] [height h] [base b] [thick t]
  //      {door at width [height] | window at width [sill [top]] | opening at width height}
  bool Wall(LineReader& r) {
    std::string styleName;
    if (!r.Word(styleName, "a wall style")) return false;
    auto st = styles_.find(styleName);
    if (st == styles_.end()) return r.Fail("wall style '" + styleName + "' is not declared");
    // A copy, so the options on this line change this wall only and not the style.
    WallStyle s = st->second;
    double p[4];
    if (!r.Numbers(p, 4, "the wall's ends x0 z0 x1 z1")) return false;
    bool alongX = std::abs(p[1] - p[3]) < 1e-9, alongZ = std::abs(p[0] - p[2]) < 1e-9;
    // Both flags are true when the two ends coincide and both are false for a slanted wall; either
    // way they are equal and the wall is refused.
    if (alongX == alongZ) return r.Fail("walls run along x or along z, with a length");
    std::vector<Gap> gaps;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "material") { if (!r.Word(s.material, "a material")) return false; }
      else if (k == "height") { if (!r.Number(s.height, "height")) return false; }
      else if (k == "base") { if (!r.Number(s.base, "base")) return false; }
      else if (k == "thick") { if (!r.Number(s.thick, "thick")) return false; }
      else if (k == "door" || k == "window" || k == "opening") {
        Gap g{k, 0, 0, 0, 0};
        if (!r.Number(g.at, "the opening's position") || !r.Number(g.width, "the opening's width")) return false;
        double a = 0, b = 0;
        // The heights after a door or window are optional: a number is taken only if it comes
        // next, otherwise the word is left for the option loop. A single number after a window is
        // its sill, and the top stays at 2.1.
        if (k == "door") {
          a = 2.2;
          if (r.PeekIsNumber() && !r.Number(a, "the door's height")) return false;
          g.bottom = s.doorbase;
          g.top = s.doorbase + a;
        } else if (k == "window") {
          a = 0.9, b = 2.1;
          if (r.PeekIsNumber() && !r.Number(a, "the sill")) return false;
          if (r.PeekIsNumber() && !r.Number(b, "the window's top")) return false;
          g.bottom = s.doorbase + a;
          g.top = s.doorbase + b;
        } else {
          if (!r.Number(a, "the opening's height")) return false;
          g.bottom = s.doorbase;
          g.top = s.doorbase + a;
        }
        gaps.push_back(g);
      } else {
        return r.Fail("wall: unknown option '" + k + "'");
      }
    }
    double x0 = p[0], z0 = p[1];
    // Positions along the wall count from the first end given, whichever way it runs. For a wall
    // from x 5 to x 1, dir is -1 and len is 4, so a door at 1 has its middle at x = 4.
    double len = alongX ? p[2] - p[0] : p[3] - p[1];
    double dir = len < 0 ? -1 : 1;
    len = std::abs(len);
    // The check and the building below both sweep once from the wall's start, which works only
    // with the openings in order along it. On the line they may come in any order.
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.at < b.at; });
    double cursor = 0;
    // All openings are checked before the first box is made. Openings may touch but not overlap:
    // after one covering 0.5 to 1.5, the next may start at 1.5 but not at 1.3. The small tolerance
    // absorbs rounding in the sums.
    for (auto& g : gaps) {
      double lo = g.at - g.width / 2, hi = g.at + g.width / 2;
      if (lo < cursor - 1e-9 || hi > len + 1e-9)
        return r.Fail(g.kind + " at " + std::to_string(g.at) + " does not fit in the wall or overlaps another opening");
      if (g.top > s.height + 1e-9) return r.Fail(g.kind + " at " + std::to_string(g.at) + " is taller than the wall");
      cursor = hi;
    }
    std::string wallId = Next("wall");
    char piece = 'a';
    // A piece of the wall from `a` to `b` along it, between heights lo and hi above the base.
    auto emit = [&](double a, double b, double lo, double hi, const std::string& kind, bool extendStart, bool extendEnd) {
      // Empty pieces are dropped without using up a letter. A door with doorbase 0 has no
      // threshold, and an opening as tall as the wall has no lintel.
      if (b - a < 1e-6 || hi - lo < 1e-6) return;
      // The outer ends reach half a thickness further, so two walls of equal thickness that meet
      // at a corner fill it instead of leaving a notch.
      double ea = extendStart ? a - s.thick / 2 : a, eb = extendEnd ? b + s.thick / 2 : b;
      // dir is applied to the middle only; the length stays positive for walls that run backwards.
      double mid = (ea + eb) / 2 * dir, length = eb - ea;
      Box box;
      box.id = Id(wallId + "_" + std::string(1, piece++));
      box.name = kind == "wall" ? "Wall" : "Wall (" + kind + ")";
      box.kind = kind == "wall" ? "wall" : "lintel";
      box.material = s.material;
      double cy = s.base + (lo + hi) / 2;
      if (alongX) {
        box.center = {x0 + mid, cy, z0};
        box.size = {length, hi - lo, s.thick};
      } else {
        box.center = {x0, cy, z0 + mid};
        box.size = {s.thick, hi - lo, length};
      }
      AddBox(std::move(box));
    };
    cursor = 0;
    // For each opening this makes the wall before it, the part under it and the part over it. A 5
    // m wall, 3 high and 0.2 thick, with a door at 2 of width 1 gives a full-height piece from
    // -0.1 to 1.5, a lintel from 1.5 to 2.5 between 2.2 and 3, and, after the loop, a piece from
    // 2.5 to 5.1.
    for (size_t i = 0; i < gaps.size(); ++i) {
      auto& g = gaps[i];
      double lo = g.at - g.width / 2, hi = g.at + g.width / 2;
      emit(cursor, lo, 0, s.height, "wall", i == 0, false);
      emit(lo, hi, 0, g.bottom, g.kind == "window" ? "sill" : "threshold", false, false);
      emit(lo, hi, g.top, s.height, "lintel", false, false);
      Opening o{g.kind, 0, 0, 0, 0};
      // The recorded ends are in area coordinates on the wall's centre line. For a wall that runs
      // backwards the first end has the larger coordinate.
      if (alongX) o = {g.kind, x0 + lo * dir, z0, x0 + hi * dir, z0};
      else o = {g.kind, x0, z0 + lo * dir, x0, z0 + hi * dir};
      area_->openings.push_back(o);
      cursor = hi;
    }
    // The rest after the last opening. Without openings this is the whole wall as one box, so it
    // must then be extended at its start as well.
    emit(cursor, len, 0, s.height, "wall", gaps.empty(), true);
    return true;
  }

  // block <name> cx cz width depth height [y base] [material m] [yaw deg] [label "l"] [nocollide]
  bool Block(LineReader& r) {
    Box b;
    b.kind = "block";
    b.material = "wood";
    if (!r.Word(b.name, "a block name")) return false;
    double v[5];
    if (!r.Numbers(v, 5, "cx cz width depth height")) return false;
    double base = 0;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "y") { if (!r.Number(base, "y")) return false; }
      else if (k == "material") { if (!r.Word(b.material, "a material")) return false; }
      else if (k == "yaw") { if (!r.Number(b.yaw, "yaw")) return false; }
      else if (k == "label") { if (!r.Word(b.label, "a label")) return false; }
      else if (k == "nocollide") b.collider = false;
      else if (k == "mesh") { if (!r.Word(b.mesh, "a furniture mesh")) return false; }
      else if (k == "trim") { if (!r.Word(b.trim, "a material")) return false; }
      else return r.Fail("block: unknown option '" + k + "'");
    }
    // Checked while reading, so the message can list the pieces there are and later steps can rely
    // on the name. An empty mesh means a plain box.
    if (!b.mesh.empty() && FurniturePiece(b.mesh).empty())
      return r.Fail("block '" + b.name + "': no furniture mesh '" + b.mesh + "' (furniture/ followed by one of: " +
                    FurniturePieceList() + ")");
    // Done after the options, because material may follow trim on the line. With equal materials
    // both parts of a piece fall into the same batch.
    if (b.trim.empty()) b.trim = b.material;
    std::string slug = b.name;
    for (auto& c : slug) c = std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_';
    b.id = Id(Next("block_" + slug + "_"));
    // The line gives width, depth, height, but size is stored as x, y, z, so the last two swap.
    // The block stands on its base: height 0.9 at y 0 has its centre at 0.45.
    b.center = {v[0], base + v[4] / 2, v[1]};
    b.size = {v[2], v[4], v[3]};
    AddBox(std::move(b));
    return true;
  }

  // stairs <name> x0 z0 x1 z1 up +x|-x|+z|-z rise r steps n [y base] [material m]
  bool Stairs(LineReader& r) {
    std::string name;
    if (!r.Word(name, "a name")) return false;
    double x0, z0, x1, z1;
    if (!Rect(r, x0, z0, x1, z1)) return false;
    std::string up = "+z", material = "wood";
    double rise = 0.3, base = 0, stepsD = 2;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "up") { if (!r.Word(up, "a direction")) return false; }
      else if (k == "rise") { if (!r.Number(rise, "rise")) return false; }
      else if (k == "steps") { if (!r.Number(stepsD, "steps")) return false; }
      else if (k == "y") { if (!r.Number(base, "y")) return false; }
      else if (k == "material") { if (!r.Word(material, "a material")) return false; }
      else return r.Fail("stairs: unknown option '" + k + "'");
    }
    // A fraction is cut off, so 3.7 means 3 steps. Number has already limited the value, so the
    // conversion cannot overflow.
    int steps = static_cast<int>(stepsD);
    if (steps < 1 || steps > 40) return r.Fail("stairs: between 1 and 40 steps");
    // Must come before up[0] and up[1] are read below, which count on a sign and an axis letter.
    if (up != "+x" && up != "-x" && up != "+z" && up != "-z") return r.Fail("stairs: up is +x, -x, +z or -z");
    std::string id = Next("stairs");
    bool alongX = up[1] == 'x';
    double run = alongX ? x1 - x0 : z1 - z0;
    // rise is the height of the whole flight, not of one step: rise 0.6 with 2 steps makes each
    // step 0.3 higher than the last.
    double tread = run / steps, stepRise = rise / steps;
    for (int i = 0; i < steps; ++i) {
      // Step i stands from the low end up to its own height and reaches to the top end, so the
      // stairs are solid underneath.
      double h = stepRise * (i + 1);
      double from = tread * i;
      Box b;
      b.id = Id(id + "_" + std::to_string(i + 1));
      b.name = name + " (step " + std::to_string(i + 1) + ")";
      b.kind = "step";
      b.material = material;
      double len = run - from;
      double mid;
      // The low end is the smaller coordinate for '+' and the larger for '-'. With z from 0 to 2
      // and 2 steps, the second step is 1 long; its middle is at 0 + 1 + 0.5 = 1.5 for +z and at 2
      // - 1 - 0.5 = 0.5 for -z.
      if (up[0] == '+') mid = (alongX ? x0 : z0) + from + len / 2;
      else mid = (alongX ? x1 : z1) - from - len / 2;
      if (alongX) {
        b.center = {mid, base + h / 2, (z0 + z1) / 2};
        b.size = {len, h, z1 - z0};
      } else {
        b.center = {(x0 + x1) / 2, base + h / 2, mid};
        b.size = {x1 - x0, h, len};
      }
      AddBox(std::move(b));
    }
    return true;
  }

  bool Vec(LineReader& r, V3& v, const char* what) {
    return r.Number(v.x, what) && r.Number(v.y, what) && r.Number(v.z, what);
  }

  // place <id> x y z [yaw d] [tag T] [name "n"] [layer L] [kind k] [note "t"] [parent id] [probe]
  //       [inactive] [fixed] [box w h d [at ox oy oz]] [material m] [solid w h d] [trigger w h d]
  bool PlaceCmd(LineReader& r) {
    Place p;
    p.line = line_;
    p.kind = "point";
    if (!r.Word(p.id, "a place id") || !Vec(r, p.pos, "the place's x y z")) return false;
    // The id stays as written, without the area in front, because parent options and component
    // lines refer to it in that form.
    p.name = p.id;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "yaw") { if (!r.Number(p.yaw, "yaw")) return false; }
      else if (k == "tag") { if (!r.Word(p.tag, "a tag")) return false; }
      else if (k == "name") { if (!r.Word(p.name, "a name")) return false; }
      else if (k == "layer") { if (!r.Word(p.layer, "a layer")) return false; }
      else if (k == "kind") { if (!r.Word(p.kind, "a kind")) return false; }
      else if (k == "note") { if (!r.Word(p.note, "a note")) return false; }
      else if (k == "parent") { if (!r.Word(p.parent, "a parent id")) return false; }
      else if (k == "probe") p.probe = true;
      else if (k == "inactive") p.active = false;
      else if (k == "fixed") p.fixed = true;
      else if (k == "material") { if (!r.Word(p.material, "a material")) return false; }
      else if (k == "mesh") { if (!r.Word(p.mesh, "a mesh")) return false; }
      else if (k == "box") {
        Visual v;
        if (!Vec(r, v.size, "the box's width height depth")) return false;
        // Unless an offset follows, the box stands on the place's point rather than being centred
        // on it. The word "at" is understood only directly after the three sizes.
        v.offset = {0, v.size.y / 2, 0};
        if (!r.done() && r.peek() == "at") {
          std::string at;
          r.Word(at, "at");
          if (!Vec(r, v.offset, "the box's offset")) return false;
        }
        p.visual = v;
      } else if (k == "solid") {
        V3 s;
        if (!Vec(r, s, "the collider's size")) return false;
        p.solid = s;
      } else if (k == "trigger") {
        V3 s;
        if (!Vec(r, s, "the trigger's size")) return false;
        p.trigger = s;
      } else {
        return r.Fail("place: unknown option '" + k + "'");
      }
    }
    // Settled after the loop so that material and mesh may stand before or after box on the line.
    if (p.visual) p.visual->material = p.material.empty() ? "wood" : p.material;
    // Only names that start with "furniture/" are looked up in the catalogue; other mesh names are
    // taken as given.
    if (!p.mesh.empty() && p.mesh.rfind(kFurniturePrefix, 0) == 0 && FurniturePiece(p.mesh).empty())
      return r.Fail("place '" + p.id + "': no furniture mesh '" + p.mesh + "' (furniture/ followed by one of: " +
                    FurniturePieceList() + ")");
    if (p.visual && !p.mesh.empty()) p.visual->mesh = p.mesh;
    if (p.solid && p.material.empty()) p.material = "wood";
    area_->places.push_back(std::move(p));
    return true;
  }

  // component <place id> <Type> [field=value ...]: a component on a place of this area, written
  //   after the place's collider and trigger. A value is a number, true or false, a list of
  //   values separated by commas (a vector, a list of clips), a "quoted text" (field= "a b")
  //   or a word (a text: a clip, an object id).
  bool ComponentCmd(LineReader& r) {
    std::string id;
    ComponentDef c;
    c.line = line_;
    if (!r.Word(id, "a place id") || !r.Word(c.type, "a component type")) return false;
    // Only places already read in the current area are found, so a component line has to follow
    // its place. The iterator is used within this call alone, before another place can be added to
    // the list.
    auto place = std::find_if(area_->places.begin(), area_->places.end(), [&](const Place& p) { return p.id == id; });
    if (place == area_->places.end()) return r.Fail("component: no place '" + id + "' before this line in this area");
    while (!r.done()) {
      std::string word;
      r.Word(word, "a field");
      // Splits at the first '=', so a value may contain more of them: "a=b=c" is field a with
      // value "b=c".
      size_t eq = word.find('=');
      if (eq == std::string::npos || eq == 0) return r.Fail("component: expected field=value, found '" + word + "'");
      ComponentDef::Field f{word.substr(0, eq), word.substr(eq + 1), false};
      // Nothing after the '=' means that a quoted text must follow as the next token. That text
      // may itself be empty, which is the way to give an empty value.
      if (f.value.empty()) {
        if (r.done() || !r.PeekIsQuoted()) return r.Fail("component: field '" + f.name + "' has no value");
        r.Word(f.value, "a text");
        f.quoted = true;
      }
      for (auto& other : c.fields)
        if (other.name == f.name) return r.Fail("component: field '" + f.name + "' is given twice");
      c.fields.push_back(std::move(f));
    }
    place->components.push_back(std::move(c));
    return true;
  }

  // light <id> x y z [intensity i] [range r] [color #hex] [kind point|spot|directional]
  //   [aim pitch yaw] [name "n"]: a point light unless told otherwise; spot and directional
  //   lights shine along their aim.
  bool Light(LineReader& r) {
    LightDef l;
    l.line = line_;
    if (!r.Word(l.id, "a light id") || !Vec(r, l.pos, "the light's x y z")) return false;
    l.name = l.id;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "intensity") { if (!r.Number(l.intensity, "intensity")) return false; }
      else if (k == "range") { if (!r.Number(l.range, "range")) return false; }
      else if (k == "name") { if (!r.Word(l.name, "a name")) return false; }
      else if (k == "kind") {
        std::string kind;
        if (!r.Word(kind, "point, spot or directional")) return false;
        if (kind == "point") l.kind = "Point";
        else if (kind == "spot") l.kind = "Spot";
        else if (kind == "directional") l.kind = "Directional";
        else return r.Fail("light kind '" + kind + "' is not point, spot or directional");
      } else if (k == "aim") {
        if (!r.Number(l.aim.x, "the aim's pitch") || !r.Number(l.aim.y, "the aim's yaw")) return false;
      }
      else if (k == "color") {
        if (!r.Word(l.color, "a colour")) return false;
        // Alpha is not accepted for a light, unlike for a material's colour.
        if (!IsColour(l.color)) return r.Fail("colour '" + l.color + "' is not #rrggbb");
      } else return r.Fail("light: unknown option '" + k + "'");
    }
    // Prefixed only now, so the default name and the messages use the id as written: "lamp" in
    // area "house" is named "lamp" and gets the id "house_lamp".
    l.id = Id(l.id);
    area_->lights.push_back(std::move(l));
    return true;
  }

  // view <file> x0 z0 x1 z1 [title "t"]: a plan of part of the area.
  bool View(LineReader& r) {
    PlanView v;
    if (!r.Word(v.file, "a plan file name")) return false;
    // The plan is written as <file>.png in the plans folder, so the name is a plain file name.
    bool plain = !v.file.empty() && v.file.size() <= 64 && v.file[0] != '.' &&
                 std::all_of(v.file.begin(), v.file.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
                 });
    // No slash or backslash passes the test above, and a leading dot is refused, which also rules
    // out "..". At most 64 characters are taken.
    if (!plain) return r.Fail("view: the plan's name '" + v.file + "' must be letters, digits, '_', '-' or '.'");
    if (!Rect(r, v.x0, v.z0, v.x1, v.z1)) return false;
    if (v.x1 - v.x0 > kMaxViewMetres || v.z1 - v.z0 > kMaxViewMetres)
      return r.Fail("view: a plan covers at most 300 m by 300 m");
    // The area's title is the default and is already final here, as it can be set only on the
    // 'area' line.
    v.title = area_->title;
    while (!r.done()) {
      std::string k;
      r.Word(k, "an option");
      if (k == "title") { if (!r.Word(v.title, "a title")) return false; }
      else return r.Fail("view: unknown option '" + k + "'");
    }
    area_->views.push_back(v);
    return true;
  }

  Level& level_;
  std::string file_;
  // Points into level_.areas and is null until the first 'area' line. It would dangle if that list
  // ever reallocated.
  Area* area_ = nullptr;
  int line_ = 0;
  std::map<std::string, WallStyle> styles_;
  std::map<std::string, int> counter_;
};

}  // namespace

// Returns a pointer into this level, valid as long as its lists are not changed, or null when no
// place has the id. area may be null; it is written only when the place is found.
const Place* Level::FindPlace(const std::string& id, const Area** area) const {
  for (auto& a : areas)
    for (auto& p : a.places)
      if (p.id == id) {
        if (area) *area = &a;
        return &p;
      }
  return nullptr;
}

V3 WorldPosition(const Level&, const Area& area, const Place& place) {
  // Adds the area's origin only. A parent is not taken into account, and neither is any yaw.
  return {area.origin.x + place.pos.x, area.origin.y + place.pos.y, area.origin.z + place.pos.z};
}

namespace {
// The line (from 1) of the first byte that is not UTF-8 or is a control character other than a
// tab or a line end, or 0 when there is none. Texts of a layout end up in scene files and plans.
int BadTextLine(const std::string& text, std::string& what) {
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c < 0x80) {
      // The comma sets what first and then returns the line. A carriage return passes, and
      // Tokenize later skips it as white space.
      if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) return what = "a control character", line;
      ++i;
      continue;
    }
    size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return what = "a byte that is not UTF-8", line;
    uint32_t cp = c & (n == 2 ? 0x1f : n == 3 ? 0x0f : 0x07);
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xc0) != 0x80) return what = "a byte that is not UTF-8", line;
      // Each following byte adds six bits: E2 82 AC starts with 2, then gives 0x82, then 0x20AC.
      cp = (cp << 6) | (d & 0x3f);
    }
    // A character written in more bytes than it needs is refused, such as E0 80 80 for zero; so
    // are surrogates, which UTF-8 does not allow.
    bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return what = "a byte that is not UTF-8", line;
    // These are U+0080 to U+009F, control characters that take two bytes and so get past the test
    // for single bytes.
    if (cp < 0xa0) return what = "a control character", line;
    i += n;
  }
  return 0;
}
}  // namespace

bool ParseLayout(const std::string& text, const std::string& file, Level& out, std::string& error) {
  // The caller's level is emptied first, and on failure it holds whatever was read up to the
  // error, so it should be used only when this returns true.
  out = Level{};
  out.file = file;
  std::string what;
  // The whole text is checked before any line is parsed, so the error messages that quote words
  // from the layout do not carry the bytes refused here.
  if (int bad = BadTextLine(text, what)) {
    error = file + ":" + std::to_string(bad) + ": " + what + "; a layout is UTF-8 text";
    return false;
  }
  out.areas.reserve(kMaxAreas);  // the parser keeps a pointer to the area it fills
  Parser parser(out, file);
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // A line ending in '\' continues on the next one.
    while (!line.empty() && line.back() == '\\') {
      // The backslash is replaced by a space, so the words on either side stay apart. Every line
      // taken is counted, so a joined command is reported under its last line. A backslash on the
      // very last line is simply dropped.
      line.pop_back();
      std::string more;
      if (!std::getline(in, more)) break;
      ++n;
      line += " " + more;
    }
    if (!parser.Line(line, n, error)) return false;
  }
  // Reached only when every line was accepted; the checks across lines need the complete level.
  return parser.Finish(error);
}

}  // namespace murkel::levelgen
