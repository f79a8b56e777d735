// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangles of screen cells, and the few operations the layer needs on them.
#pragma once

#include <algorithm>

#include "forms/layout.h"

namespace forms {

inline bool isEmpty(const Rect& r) {
  return r.height <= 0 || r.width <= 0;
}

inline bool contains(const Rect& r, int row, int col) {
  return row >= r.top && row < r.top + r.height && col >= r.left && col < r.left + r.width;
}

inline Rect intersect(const Rect& a, const Rect& b) {
  int top = std::max(a.top, b.top);
  int left = std::max(a.left, b.left);
  int bottom = std::min(a.top + a.height, b.top + b.height);
  int right = std::min(a.left + a.width, b.left + b.width);
  return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}

// The area inside a single-line border.
inline Rect inner(const Rect& r) {
  return {r.top + 1, r.left + 1, r.height - 2, r.width - 2};
}

inline bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.height == b.height && a.width == b.width;
}

}  // namespace forms
