// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {
namespace {

// Replays terminal output onto a grid of 25 rows by 80 cells and logs the texts each row passes
// through. Bytes gather in pending_, and feed cuts whole units off its front: control bytes move
// the cursor, escape sequences go through escape and often on to csi, and the rest is printed.
// These handlers share the cursor, the scrolling region and the delayed-wrap flag. Code that
// changes cells_ has to call record for the row afterwards, or history_ and everShowed miss that
// state.
constexpr int kRows = 25;
constexpr int kColumns = 80;

// Bytes in a UTF-8 character that starts with this byte.
std::size_t utf8Length(unsigned char b) {
  // A stray continuation byte (0x80 to 0xbf) counts as 1, so feed still moves on. 0xe2, which
  // starts a box-drawing character, gives 3.
  return b < 0xc0 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
}

// Where an escape sequence at the start of `s` ends (its length), 0 if not yet whole.
std::size_t escapeLength(std::string_view s) {
  if (s.size() < 2) return 0;
  const char kind = s[1];
  if (kind == '[') {
    // The scan starts after '[', which itself lies in the final-byte range. ESC [ 1 2 H ends at
    // index 4, so its length is 5.
    for (std::size_t i = 2; i < s.size(); ++i)
      if (s[i] >= 0x40 && s[i] <= 0x7e) return i + 1;
    return 0;
  }
  if (kind == ']' || kind == 'P') {  // a string, ended by BEL or ST
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      // An ESC that is the last byte so far gives 0, so the sequence waits for its backslash.
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return 0;
  }
  if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#')
    return s.size() >= 3 ? 3 : 0;
  return 2;
}

}  // namespace

TerminalModel::TerminalModel()
    : cells_(kRows, std::vector<std::string>(kColumns, " ")), history_(kRows) {
  // Each row's history thus begins with its blank text.
  for (int r = 0; r < kRows; ++r) record(r);
}

std::vector<std::string> TerminalModel::rows() const {
  std::vector<std::string> out;
  for (const auto& row : cells_) {
    std::string text;
    for (const auto& c : row) text += c;
    out.push_back(text);
  }
  return out;
}

bool TerminalModel::everShowed(int row, std::string_view prefix) const {
  // The match is from column 0, so leading blanks belong in the prefix; row must be 0 to 24.
  return std::any_of(history_[row].begin(), history_[row].end(),
                     [&](const std::string& text) { return text.starts_with(prefix); });
}

void TerminalModel::record(int row) {
  std::string text;
  for (const auto& c : cells_[row]) text += c;
  // Only a repeat of the latest text is dropped: A, B, A stays as three entries.
  if (history_[row].empty() || history_[row].back() != text) history_[row].push_back(text);
}

void TerminalModel::feed(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    const auto b = static_cast<unsigned char>(rest[0]);
    if (b == 0x1b) {
      const std::size_t n = escapeLength(rest);
      // The unfinished tail stays in pending_ and is read again from its ESC on the next feed.
      if (n == 0) break;
      escape(rest.substr(0, n));
      at += n;
    } else if (b < 0x20 || b == 0x7f) {
      control(char(b));
      ++at;
    } else {
      const std::size_t n = utf8Length(b);
      if (rest.size() < n) break;
      print(std::string(rest.substr(0, n)));
      at += n;
    }
  }
  pending_.erase(0, at);
}

void TerminalModel::control(char c) {
  switch (c) {
    case '\r':
      col_ = 0;
      wrapPending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      lineFeed();
      break;
    case '\b':
      if (col_ > 0) --col_;
      wrapPending_ = false;
      break;
    case '\t':
      // Column 3 goes to 8; from column 72 on, the next stop would be 80, so the cursor stops at
      // 79.
      col_ = std::min(kColumns - 1, (col_ / 8 + 1) * 8);
      break;
    default:
      break;  // bell, shift in and out
  }
}

void TerminalModel::lineFeed() {
  wrapPending_ = false;
  // Only the region's bottom row scrolls. A cursor below the region moves down to row 24 and stays
  // there.
  if (row_ == bottom_) {
    scrollUp(top_, bottom_);
  } else if (row_ < kRows - 1) {
    ++row_;
  }
}

void TerminalModel::scrollUp(int top, int bottom) {
  cells_.erase(cells_.begin() + top);
  // After the erase the rows below have moved up by one, and this insert puts them back. With top
  // 2 and bottom 5, rows 3 to 5 become 2 to 4 and the blank is row 5.
  cells_.insert(cells_.begin() + bottom, std::vector<std::string>(kColumns, " "));
  for (int r = top; r <= bottom; ++r) record(r);
}

void TerminalModel::scrollDown(int top, int bottom) {
  cells_.erase(cells_.begin() + bottom);
  cells_.insert(cells_.begin() + top, std::vector<std::string>(kColumns, " "));
  for (int r = top; r <= bottom; ++r) record(r);
}

void TerminalModel::eraseCells(int row, int from, int to) {
  for (int c = std::max(from, 0); c <= std::min(to, kColumns - 1); ++c)
    cells_[row][c].assign(1, ' ');
  record(row);
}

void TerminalModel::print(const std::string& ch) {
  // A character in column 79 leaves the cursor there, and the wrap waits for the next one.
  // Otherwise filling the bottom row would scroll the screen at once.
  if (wrapPending_) {
    col_ = 0;
    lineFeed();
  }
  cells_[row_][col_] = ch;
  last_ = ch;
  record(row_);
  if (col_ == kColumns - 1) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
}

void TerminalModel::escape(std::string_view seq) {
  if (seq[1] == '[') {
    // Drops ESC, '[' and the final byte: ESC [ 12;5H passes "12;5" and 'H'.
    csi(seq.substr(2, seq.size() - 3), seq.back());
    return;
  }
  switch (seq[1]) {
    case '7':
      savedRow_ = row_, savedCol_ = col_;
      break;
    case '8':
      row_ = savedRow_, col_ = savedCol_;
      break;
    case 'M':  // reverse index
      if (row_ == top_) {
        scrollDown(top_, bottom_);
      } else if (row_ > 0) {
        --row_;
      }
      break;
    case 'E':
      col_ = 0;
      lineFeed();
      break;
    case 'D':
      lineFeed();
      break;
    default:
      break;  // character sets, keypad modes, strings
  }
}

int TerminalModel::param(std::size_t k, int fallback) const {
  // A parameter that is missing or 0 takes the fallback.
  return k < params_.size() && params_[k] > 0 ? params_[k] : fallback;
}

void TerminalModel::csi(std::string_view params, char final) {
  params_.clear();
  const bool priv = !params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=');
  if (priv) params.remove_prefix(1);
  std::string number;
  // The added ';' flushes the last number, so "5;;7" gives 5, 0, 7 and an empty string gives a
  // single 0.
  for (char c : std::string(params) + ";") {
    if (c == ';' || c == ':') {
      params_.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      number.clear();
    } else {
      number += c;
    }
  }
  // A colour change between column 79 and the next character must not cancel the wrap; other
  // sequences do.
  wrapPending_ = wrapPending_ && final == 'm';
  const int n = param(0, 1);
  auto clampRow = [](int r) { return std::clamp(r, 0, kRows - 1); };
  auto clampCol = [](int c) { return std::clamp(c, 0, kColumns - 1); };
  if (priv) {
    // The alternate screen starts blank.
    if ((final == 'h' || final == 'l') && params_.size() == 1 && params_[0] == 1049) {
      // Leaving blanks the cells as entering does, as no copy of the other screen is kept.
      for (int r = 0; r < kRows; ++r) eraseCells(r, 0, kColumns - 1);
    }
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      // Parameters count from 1: "12;5" is row 11, column 4.
      row_ = clampRow(param(0, 1) - 1);
      col_ = clampCol(param(1, 1) - 1);
      break;
    case 'd':
      row_ = clampRow(n - 1);
      break;
    case 'G':
    case '`':
      col_ = clampCol(n - 1);
      break;
    case 'A':
      row_ = clampRow(row_ - n);
      break;
    case 'B':
    case 'e':
      row_ = clampRow(row_ + n);
      break;
    case 'C':
    case 'a':
      col_ = clampCol(col_ + n);
      break;
    case 'D':
      col_ = clampCol(col_ - n);
      break;
    case 'K': {
      const int mode = params_.empty() ? 0 : params_[0];
      if (mode == 0) eraseCells(row_, col_, kColumns - 1);
      if (mode == 1) eraseCells(row_, 0, col_);
      if (mode == 2) eraseCells(row_, 0, kColumns - 1);
      break;
    }
    case 'J': {
      const int mode = params_.empty() ? 0 : params_[0];
      if (mode == 0) {
        eraseCells(row_, col_, kColumns - 1);
        for (int r = row_ + 1; r < kRows; ++r) eraseCells(r, 0, kColumns - 1);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) eraseCells(r, 0, kColumns - 1);
        eraseCells(row_, 0, col_);
      } else {
        for (int r = 0; r < kRows; ++r) eraseCells(r, 0, kColumns - 1);
      }
      break;
    }
    case 'X':
      eraseCells(row_, col_, col_ + n - 1);
      break;
    case 'P': {
      auto& row = cells_[row_];
      // Each pass removes one cell and adds a blank at the right, keeping the row at 80 cells.
      for (int k = 0; k < n && col_ < kColumns; ++k) {
        row.erase(row.begin() + col_);
        row.push_back(" ");
      }
      record(row_);
      break;
    }
    case '@': {
      auto& row = cells_[row_];
      for (int k = 0; k < n; ++k) {
        row.insert(row.begin() + col_, " ");
        row.pop_back();
      }
      record(row_);
      break;
    }
    case 'L':
      // Rows from the cursor to the region's bottom shift, one line per pass, so history_ also
      // gets the steps between.
      if (row_ >= top_ && row_ <= bottom_)
        for (int k = 0; k < n; ++k) scrollDown(row_, bottom_);
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_)
        for (int k = 0; k < n; ++k) scrollUp(row_, bottom_);
      break;
    case 'S':
      for (int k = 0; k < n; ++k) scrollUp(top_, bottom_);
      break;
    case 'T':
      for (int k = 0; k < n; ++k) scrollDown(top_, bottom_);
      break;
    case 'b':
      for (int k = 0; k < n && !last_.empty(); ++k) print(last_);
      break;
    case 'r':
      top_ = clampRow(param(0, 1) - 1);
      // Without parameters the region is the whole screen, 0 to 24; "5;20" gives 4 to 19.
      bottom_ = clampRow(param(1, kRows) - 1);
      row_ = col_ = 0;
      break;
    default:
      break;  // attributes, modes, reports
  }
}

}  // namespace testing_support
