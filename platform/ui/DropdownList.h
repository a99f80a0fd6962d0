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

  static DropdownList For(Dropdown& dropdown);
  // Row `i` (0 at the top) in screen pixels.
  UIRect Row(size_t i) const;
  // The row under `screenPoint`, or -1 outside the list.
  int RowAt(const Vec2& screenPoint) const;
};

}  // namespace murkel
