// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing into the screen's cells through a clip rectangle: whatever lies
// outside the clip (a container's interior, the screen) is left untouched.
#pragma once

#include <string>
#include <vector>

#include "forms/geometry.h"
#include "platform/terminal/cells.h"

namespace forms {

class Canvas {
 public:
  Canvas(platform::CellBuffer& cells, Rect clip);

  Canvas clipped(const Rect& r) const { return Canvas(cells_, intersect(clip_, r)); }
  const Rect& clip() const { return clip_; }

  void put(int row, int col, char32_t ch, platform::Colour fg, platform::Colour bg);
  void fill(const Rect& r, platform::Colour fg, platform::Colour bg, char32_t ch = U' ');
  void text(int row, int col, const std::u32string& s, platform::Colour fg, platform::Colour bg);
  // A single-line frame on the edge of r.
  void box(const Rect& r, platform::Colour fg, platform::Colour bg);
  // Underlines what stands in r.
  void underline(const Rect& r);

 private:
  platform::CellBuffer& cells_;
  Rect clip_;
};

// The text centred in a field of this width: cut when longer, blanks around otherwise.
std::u32string centred(const std::u32string& s, int width);

// Breaks a text between words into lines of at most `width` characters; a word
// longer than a line is cut. At most maxLines lines are kept.
std::vector<std::u32string> wrapWords(const std::u32string& text, int width, int maxLines);

}  // namespace forms
