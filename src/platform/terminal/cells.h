// SPDX-License-Identifier: GPL-3.0-or-later
// The 80 x 25 text screen as the program sees it: one cell per character position.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// A byte of a text that begins no character of UTF-8 (one typed or saved in
// an 8-bit locale, or a stray piece of a character) is held in a cell as the
// code point kRawByte + byte, in a range no character takes: the back end
// shows it as the locale's character for that byte, where the locale is not
// UTF-8 and has one.
inline constexpr char32_t kRawByte = 0xdc00;
constexpr bool isRawByte(char32_t ch) {
  return ch >= kRawByte + 0x80 && ch <= kRawByte + 0xff;
}

// The PC palette, in DOS order.
enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

// Box-drawing characters are stored as Unicode code points; the back end
// substitutes the terminal's line-drawing set where Unicode is not available.
struct Cell {
  char32_t ch = U' ';
  Colour fg = kLightGrey;
  Colour bg = kBlack;  // the back end may show only the first eight
  bool blink = false;
  // Only where colours do not show: what keeps a control apart from the
  // panel it stands on when both would show alike.
  bool underline = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Where the terminal's own cursor stands (0-based), and whether it shows. A
// hidden cursor is still placed there: screen readers and braille displays
// follow it to what has the focus.
struct Cursor {
  bool visible = false;
  int row = 0;
  int col = 0;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class CellBuffer {
 public:
  CellBuffer() = default;
  Cell& at(int row, int col) { return cells_[row * kScreenColumns + col]; }
  const Cell& at(int row, int col) const { return cells_[row * kScreenColumns + col]; }
  static bool inside(int row, int col) {
    return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenColumns;
  }
  // Writes a cell only when it lies on the screen, so callers may draw past edges.
  void put(int row, int col, const Cell& c) {
    if (inside(row, col)) at(row, col) = c;
  }
  void fill(const Cell& c) { cells_.fill(c); }
  friend bool operator==(const CellBuffer&, const CellBuffer&) = default;

 private:
  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
};

}  // namespace platform
