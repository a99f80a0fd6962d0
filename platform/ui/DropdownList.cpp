/*
 * Places an open drop-down's list from the drop-down's screen rectangle and converts between
 * options and rows, with y growing upwards and options running down from the panel's top.
 */
#include "platform/ui/DropdownList.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace murkel {

DropdownList DropdownList::For(Dropdown& d) {
  UIRect r = d.rectTransform().screenRect();
  DropdownList list;
  list.rowHeight = r.height;
  list.first = d.firstVisibleRow();
  list.rows = d.visibleRows();
  float h = list.rowHeight * static_cast<float>(std::max(list.rows, 1));
  list.panel = {r.x, r.y - h, r.width, h};
  if (list.panel.y < 0) list.panel.y = r.yMax();  // no room below: open upwards
  return list;
}

UIRect DropdownList::Row(size_t i) const {
  float top = panel.yMax() - rowHeight * static_cast<float>(static_cast<int>(i) - first);
  return {panel.x, top - rowHeight, panel.width, rowHeight};
}

int DropdownList::RowAt(const Vec2& p) const {
  if (rowHeight <= 0 || !panel.Contains(p)) return -1;
  // At the panel's bottom edge the division can give shown itself, one past the last row, so it is
  // clamped. With first 3 and three rows, the result is 3 to 5.
  int shown = static_cast<int>(std::lround(panel.height / rowHeight));
  return first + std::clamp(static_cast<int>((panel.yMax() - p.y) / rowHeight), 0, shown - 1);
}

}  // namespace murkel
