// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/canvas.h"

namespace forms {

// Draws single characters, fills, text and frames into a shared cell buffer, confined to one clip
// rectangle. The clip is cut to the screen on construction, so a nested or oversized area cannot
// lead a write past the screen's edge. put tests each cell against the clip and the shapes are
// built on it; underline cuts its rectangle itself, since it changes a flag on existing cells. The
// two free functions fit text to a width before it is drawn.
Canvas::Canvas(platform::CellBuffer& cells, Rect clip)
    : cells_(cells),
      clip_(intersect(clip, {0, 0, platform::kScreenRows, platform::kScreenColumns})) {}

void Canvas::put(int row, int col, char32_t ch, platform::Colour fg, platform::Colour bg) {
  if (!contains(clip_, row, col)) return;
  cells_.at(row, col) = platform::Cell{ch, fg, bg, false};
}

void Canvas::fill(const Rect& r, platform::Colour fg, platform::Colour bg, char32_t ch) {
  Rect f = intersect(r, clip_);
  for (int row = f.top; row < f.top + f.height; ++row)
    for (int col = f.left; col < f.left + f.width; ++col) put(row, col, ch, fg, bg);
}

void Canvas::underline(const Rect& r) {
  Rect f = intersect(r, clip_);
  for (int row = f.top; row < f.top + f.height; ++row)
    for (int col = f.left; col < f.left + f.width; ++col) cells_.at(row, col).underline = true;
}

// The text stays on its row without wrapping. Characters outside the clip are dropped one by one,
// so a text starting left of it still shows its remaining part in the right columns.
void Canvas::text(int row, int col, const std::u32string& s, platform::Colour fg,
                  platform::Colour bg) {
  for (size_t i = 0; i < s.size(); ++i) put(row, col + int(i), s[i], fg, bg);
}

void Canvas::box(const Rect& r, platform::Colour fg, platform::Colour bg) {
  if (isEmpty(r)) return;
  int bottom = r.top + r.height - 1, right = r.left + r.width - 1;
  for (int col = r.left + 1; col < right; ++col) {
    put(r.top, col, U'─', fg, bg);
    put(bottom, col, U'─', fg, bg);
  }
  for (int row = r.top + 1; row < bottom; ++row) {
    put(row, r.left, U'│', fg, bg);
    put(row, right, U'│', fg, bg);
  }
  put(r.top, r.left, U'┌', fg, bg);
  put(r.top, right, U'┐', fg, bg);
  // In a box one row high, bottom equals top, and the lower corners would overwrite the upper
  // ones.
  if (bottom > r.top) {
    put(bottom, r.left, U'└', fg, bg);
    put(bottom, right, U'┘', fg, bg);
  }
}

std::u32string centred(const std::u32string& s, int width) {
  if (width <= 0) return {};
  if (int(s.size()) >= width) return s.substr(0, size_t(width));
  // An odd blank goes to the right: 3 characters in a width of 8 get 2 blanks before and 3 after.
  int before = (width - int(s.size())) / 2;
  std::u32string out(size_t(before), U' ');
  out += s;
  out.resize(size_t(width), U' ');
  return out;
}

std::vector<std::u32string> wrapWords(const std::u32string& text, int width, int maxLines) {
  std::vector<std::u32string> lines;
  if (width <= 0) return lines;
  std::u32string line;
  size_t i = 0;
  auto flush = [&] {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    lines.push_back(line);
    line.clear();
  };
  while (i < text.size()) {
    if (text[i] == U' ') {
      // Blanks at the start of a line or past its full width are dropped; a run of blanks inside a
      // line is kept.
      if (!line.empty() && int(line.size()) < width) line += U' ';
      ++i;
      continue;
    }
    size_t end = text.find(U' ', i);
    if (end == std::u32string::npos) end = text.size();
    std::u32string word = text.substr(i, end - i);
    i = end;
    // The line still carries its trailing blank here: at width 10, "hello " (6) and "world" (5)
    // make 11, so "hello" is flushed and trimmed.
    if (int(line.size() + word.size()) > width && !line.empty()) flush();
    // A word this long has already forced a flush, so the line is empty and the pieces keep their
    // order. At width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" starts the next line.
    while (int(word.size()) > width) {
      lines.push_back(word.substr(0, size_t(width)));
      word.erase(0, size_t(width));
    }
    line += word;
  }
  if (!line.empty()) flush();
  if (int(lines.size()) > maxLines) lines.resize(size_t(maxLines));
  return lines;
}

}  // namespace forms
