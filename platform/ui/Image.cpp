/*
 * Builds the mesh of a picture, either as one quad over the rectangle or as the part of it that
 * the fill settings leave showing. PopulateMesh first fits the rectangle to the sprite's
 * proportions, then emits a cropped quad for the straight fills or hands a centre, a start angle
 * and a total angle to RadialFan, which finds its outline points with RayToEdge. Texture
 * coordinates are cropped along with the shape, so a partial fill uncovers the picture rather than
 * squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneEvent.h"

namespace murkel {

void Image::Awake() {
  Graphic::Awake();
  SetFillAmount(fillAmount_);  // a scene may have written any number
}

void Image::SetFillAmount(float amount) {
  float a = math::Clamp01(amount);
  // Compared after clamping, so going from 1 to 1.5 changes nothing and costs no rebuild.
  if (a == fillAmount_) return;
  fillAmount_ = a;
  SetVerticesDirty();
}

namespace {
constexpr float kPi = 3.14159265358979f;

// Where the ray from `c` at angle `a` (radians) leaves the rectangle.
Vec2 RayToEdge(const UIRect& r, const Vec2& c, float a) {
  Vec2 d(std::cos(a), std::sin(a));
  // The nearest edge ahead of the ray wins. Components close to zero are skipped: cos(kPi / 2)
  // comes out as a tiny negative number, and from a centre on the left edge it would otherwise
  // give t = 0 and collapse the point onto the centre.
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  return c + d * std::max(t, 0.f);
}

// The share `amount` of the radial sweep about `centre`, starting at angle `start` (clockwise:
// decreasing angles) over `total` radians, as a fan of triangles clipped to the rectangle.
void RadialFan(VertexHelper& vh, const UIRect& r, const Vec2& centre, float start, float total, float amount,
               bool clockwise, Color32 color) {
  float sweep = total * amount;
  // Both directions cover the same sector. Counter-clockwise starts at its other end and moves
  // back towards `start`.
  float a0 = clockwise ? start : start - total;
  float dir = clockwise ? -1.f : 1.f;
  std::vector<float> steps = {0.f, sweep};
  const Vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  // Each corner inside the sweep needs its own vertex, or the fan would cut straight across it. In
  // a square swept clockwise from the bottom by half a turn, the bottom-left corner lies at pi/4
  // and the top-left at 3pi/4, giving steps 0, pi/4, 3pi/4, pi and three triangles.
  for (const Vec2& k : corners) {
    // A corner that is itself the centre, as in Radial90, has no direction from it.
    if (glm::distance(k, centre) < 1e-4f) continue;
    float phi = std::atan2(k.y - centre.y, k.x - centre.x);
    float delta = std::fmod((phi - a0) * dir, 2.f * kPi);
    if (delta < 0) delta += 2.f * kPi;
    if (delta > 1e-5f && delta < sweep - 1e-5f) steps.push_back(delta);
  }
  // Triangles join neighbouring steps, so the corners must be put in sweep order.
  std::sort(steps.begin(), steps.end());
  auto uv = [&](const Vec2& p) {
    return Vec2(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0);
  };
  int base = vh.currentVertCount();
  vh.AddVert({centre, 0}, color, uv(centre));
  for (float s : steps) {
    Vec2 p = RayToEdge(r, centre, a0 + dir * s);
    vh.AddVert({p, 0}, color, uv(p));
  }
  for (int i = 0; i + 1 < static_cast<int>(steps.size()); ++i) vh.AddTriangle(base, base + 1 + i, base + 2 + i);
}
}  // namespace

void Image::PopulateMesh(VertexHelper& vh) {
  UIRect r = GetPixelAdjustedRect();
  // Shrinks the longer side about the centre: a square sprite in a 200 by 100 rectangle is drawn
  // 100 by 100. The height checks prevent division by zero.
  if (preserveAspect && sprite && sprite->height() > 0 && r.height > 0) {
    float want = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
    Vec2 c = r.center();
    if (r.width / r.height > want)
      r = {c.x - r.height * want * 0.5f, r.y, r.height * want, r.height};
    else
      r = {r.x, c.y - r.width / want * 0.5f, r.width, r.width / want};
  }
  Color32 c = Color32::From(color);
  auto quad = [&](const UIRect& q, Vec2 uvMin, Vec2 uvMax) {
    UIVertex v[4] = {{{q.xMin(), q.yMin(), 0}, c, uvMin},
                     {{q.xMin(), q.yMax(), 0}, c, {uvMin.x, uvMax.y}},
                     {{q.xMax(), q.yMax(), 0}, c, uvMax},
                     {{q.xMax(), q.yMin(), 0}, c, {uvMax.x, uvMin.y}}};
    vh.AddUIVertexQuad(v);
  };
  if (type != Type::Filled || fillAmount_ >= 1.f) {
    quad(r, {0, 0}, {1, 1});
    return;
  }
  float a = fillAmount_;
  // An empty fill leaves the mesh without vertices.
  if (a <= 0.f) return;
  int origin = fillOrigin;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // At 0.25 of a 200-wide rectangle the quad is 50 wide, with u from 0 to 0.25 at the left or
      // 0.75 to 1 at the right. An origin other than 1 counts as left.
      if (origin == 1)
        quad({r.xMax() - r.width * a, r.y, r.width * a, r.height}, {1 - a, 0}, {1, 1});
      else
        quad({r.x, r.y, r.width * a, r.height}, {0, 0}, {a, 1});
      break;
    case FillMethod::Vertical:
      if (origin == 1)
        quad({r.x, r.yMax() - r.height * a, r.width, r.height * a}, {0, 1 - a}, {1, 1});
      else
        quad({r.x, r.y, r.width, r.height * a}, {0, 0}, {1, a});
      break;
    case FillMethod::Radial90: {
      const Vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
      // Each start is the direction of the edge from which a clockwise quarter turn stays inside
      // the rectangle: up from the bottom-left corner, right from the top-left.
      const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
      int o = std::clamp(origin, 0, 3);
      RadialFan(vh, r, corners[o], starts[o], kPi / 2, a, fillClockwise, c);
      break;
    }
    case FillMethod::Radial180: {
      Vec2 m = r.center();
      const Vec2 centres[4] = {{m.x, r.yMin()}, {r.xMin(), m.y}, {m.x, r.yMax()}, {r.xMax(), m.y}};
      const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
      int o = std::clamp(origin, 0, 3);
      RadialFan(vh, r, centres[o], starts[o], kPi, a, fillClockwise, c);
      break;
    }
    case FillMethod::Radial360: {
      // Origins 1 and 3 mean right and left here, the reverse of Radial180.
      const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
      RadialFan(vh, r, r.center(), starts[std::clamp(origin, 0, 3)], 2 * kPi, a, fillClockwise, c);
      break;
    }
  }
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  // "type" names the component in scene files, so the kind of image goes by "imageType".
  v.Enum("imageType", type, {"Simple", "Sliced", "Tiled", "Filled"});
  v.Enum("fillMethod", fillMethod, {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount_);
  v("fillClockwise", fillClockwise);
  v("preserveAspect", preserveAspect);
}

void Image::Operations(OperationBinder& b) {
  b("SetFillAmount", [this](float a) { SetFillAmount(a); });
  b("SetEnabled", [this](bool on) { SetEnabled(on); });
}

}  // namespace murkel
