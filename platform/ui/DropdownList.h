#pragma once
// The list an open drop-down shows: one row per option, each as tall as the drop-down, below it
// (above it when the screen has no room below). The UI lays it out and takes its presses; a
// drawing backend only draws it, so a headless run presses it exactly as the window does.
#include <cstddef>

#include "platform/ui/UIRect.h"

namespace murkel {

class Dropdown;

struct DropdownList {
  UIRect panel;        // screen pixels
  float rowHeight = 0;
  int first = 0;       // the option in the top row: a list longer than the drop-down's
  int rows = 0;        // maxVisibleRows shows that many and scrolls

  static DropdownList For(Dropdown& dropdown);
  // The row of option `i` (one in view) in screen pixels.
  UIRect Row(size_t i) const;
  // The option under `screenPoint`, or -1 outside the list.
  int RowAt(const Vec2& screenPoint) const;
};

}  // namespace murkel
