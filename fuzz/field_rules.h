// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of a text file by the file reader's rules, written out on their
// own, for the targets to check the program's reader against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

constexpr std::size_t kMaxField = 255;

// What a line feed without a carriage return before it is: a character of
// its field (a text file such as QSY.DAT), or the end of the line (a memory
// bank).
enum class LoneLineFeed { InField, EndsLine };

// The fields of a file by the rules: blanks before a field are skipped; a
// comma, a blank or a carriage return ends it (in a bank a line feed too), and
// so does the end of the file or a Ctrl-Z; after a carriage return one line
// feed goes with it; after a blank, further blanks and then one comma or one
// line end (CR, CR LF, or in a bank a lone LF). A field that is full ends
// before the next character that would not end it anyway.
inline std::vector<std::string> FieldsByTheRules(std::string_view bytes, LoneLineFeed lineFeed) {
  const bool lineFeedEnds = lineFeed == LoneLineFeed::EndsLine;
  const std::size_t stop = bytes.find('\x1a');
  if (stop != std::string_view::npos) bytes = bytes.substr(0, stop);
  std::vector<std::string> fields;
  std::size_t i = 0;
  auto at = [&](char c) { return i < bytes.size() && bytes[i] == c; };
  for (;;) {
    while (at(' ')) ++i;
    if (i == bytes.size()) return fields;
    std::string field;
    while (i < bytes.size()) {
      const char c = bytes[i];
      const bool ends = c == ',' || c == ' ' || c == '\r' || (c == '\n' && lineFeedEnds);
      if (!ends && field.size() == kMaxField) break;
      ++i;
      if (c == '\r' && at('\n')) ++i;
      if (c == ' ') {
        while (at(' ')) ++i;
        if (at(',')) {
          ++i;
        } else if (at('\r')) {
          ++i;
          if (at('\n')) ++i;
        } else if (at('\n') && lineFeedEnds) {
          ++i;
        }
      }
      if (ends) break;
      field.push_back(c);
    }
    fields.push_back(field);
  }
}

}  // namespace fuzzing
