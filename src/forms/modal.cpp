// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/modal.h"

#include "forms/style.h"

namespace forms {

void drawDialogFrame(Canvas& canvas, const Rect& r, const std::u32string& title) {
  canvas.fill(r, style::kDialogFore, style::kDialogBack);
  canvas.box(r, style::kDialogFore, style::kDialogBack);
  if (title.empty()) return;
  // Leaves at least a corner and one frame column on each side of the title. The clamp matters in
  // a box under 4 wide, where a negative count would turn into a huge size_t.
  std::u32string shown = title.substr(0, size_t(std::max(0, r.width - 4)));
  int col = r.left + (r.width - int(shown.size())) / 2;
  canvas.text(r.top, col, shown, style::kDialogFore, style::kDialogBack);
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
      // Blanks never open a line or push it past the width.
      if (!line.empty() && int(line.size()) < width) line += U' ';
      ++i;
      continue;
    }
    size_t end = text.find(U' ', i);
    if (end == std::u32string::npos) end = text.size();
    std::u32string word = text.substr(i, end - i);
    i = end;
    // The blank after the previous word counts: at width 10, "hello " and "world" make 11, so
    // "hello" is flushed without its blank.
    if (int(line.size() + word.size()) > width && !line.empty()) flush();
    // The line is empty by now, so pieces keep their order. At width 10 a 25-character word gives
    // two full lines, and its last 5 characters start a line that later words can join.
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
