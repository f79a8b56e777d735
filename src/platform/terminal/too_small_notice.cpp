// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/too_small_notice.h"

#include "platform/terminal/cells.h"

namespace platform {
namespace {

// Builds the rows shown in place of a screen that does not fit: a full sentence wrapped between
// words is tried first, and when it needs too much width or too many rows, a shorter text is cut
// into plain slices instead.
std::string size(int columns, int rows) {
  return std::to_string(columns) + " x " + std::to_string(rows);
}

// The words on rows of at most `width`, or nothing when a word is longer
// than that.
std::vector<std::string> wrapWords(const std::vector<std::string>& words, std::size_t width) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (word.size() > width) return {};
    // The 1 is the joining blank: at width 20, "The terminal is" (15) and "20 x 5;" (7) would need
    // 23, so the size starts a new row.
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> tooSmallNotice(int columns, int rows) {
  if (columns <= 0 || rows <= 0) return {};
  const std::string here = size(columns, rows);
  const std::string needed = size(kScreenColumns, kScreenRows);
  // A size is never broken between rows.
  std::vector<std::string> lines = wrapWords({"The", "terminal", "is", here + ";", "ft757", "needs",
                                              needed + ":", "please", "enlarge", "it"},
                                             std::size_t(columns));
  // An empty result means that some word was wider than a row, not that there was nothing to say.
  if (!lines.empty() && lines.size() <= std::size_t(rows)) return lines;
  const std::string brief = here + "; needs " + needed + ": please enlarge the terminal";
  lines.clear();
  for (std::size_t at = 0; at < brief.size() && lines.size() < std::size_t(rows);
       at += std::size_t(columns))
    lines.push_back(brief.substr(at, std::size_t(columns)));
  return lines;
}

}  // namespace platform
