#pragma once
// A rectangle of the user interface: position of its bottom-left corner and its size, in screen
// pixels (origin bottom-left) or in an element's own units, as each use says.
#include <algorithm>

#include "platform/core/Math.h"

namespace murkel {

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  static UIRect MinMax(const Vec2& mn, const Vec2& mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

  // Edges count as inside, so that adjacent elements share their border.
  bool Contains(const Vec2& p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  bool Overlaps(const UIRect& o) const {
    return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
  }
  UIRect Intersection(const UIRect& o) const {
    Vec2 mn = glm::max(min(), o.min()), mx = glm::min(max(), o.max());
    return MinMax(mn, glm::max(mn, mx));
  }
  bool operator==(const UIRect&) const = default;
};

}  // namespace murkel
