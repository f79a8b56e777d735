// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing into the screen's cells through a clip rectangle: whatever lies
// outside the clip (a container's interior, the screen) is left untouched.
#pragma once

#include <string>

#include "forms/geometry.h"
#include "platform/terminal/cells.h"

namespace forms {

class Canvas {
 public:
  Canvas(platform::CellBuffer& cells, Rect clip);

  Canvas clipped(const Rect& r) const { return Canvas(cells_, intersect(clip_, r)); }
  const Rect& clip() const { return clip_; }

  void put(int row, int col, char32_t ch, int fg, int bg);
  void fill(const Rect& r, int fg, int bg, char32_t ch = U' ');
  void text(int row, int col, const std::u32string& s, int fg, int bg);
  // A single-line frame on the edge of r.
  void box(const Rect& r, int fg, int bg);
  // Underlines what stands in r.
  void underline(const Rect& r);

 private:
  platform::CellBuffer& cells_;
  Rect clip_;
};

// The text centred in a field of this width: cut when longer, blanks around otherwise.
std::u32string centred(const std::u32string& s, int width);

}  // namespace forms
