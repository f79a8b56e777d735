// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen's services: drawing into the console's cells by the print
// rules, the keyboard and the number question.
#include "platform/screen/text_screen.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/numbers/number_reply.h"
#include "platform/screen/keyboard_code.h"
#include "platform/terminal/window_title.h"

namespace platform {
namespace {

constexpr int kMaxReply = 255;  // the longest reply line, as the keyboard line buffer held
constexpr int kIdlePollMs = 5;

// The program's texts are plain ASCII; anything else (a control character
// that could upset the terminal, a byte of another code) shows as '?'.
char32_t shownAs(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x20 && b < 0x7f ? char32_t(b) : U'?';
}

// A character a reply takes: plain ASCII, typed alone.
bool printable(const KeyEvent& key) {
  return key.typed() && key.text.size() == 1 && key.text[0] >= 0x20 && key.text[0] < 0x7f;
}

}  // namespace

void TextScreen::requireTextScreen() const {
  if (formsShowing_ && formsShowing_()) throw Failure(message::kInvalidWhenFormsShowing);
}

Cell TextScreen::blank() const {
  return Cell{U' ', Colour(fg_ & 15), Colour(bg_ & 7), false};
}

void TextScreen::clear() {
  requireTextScreen();
  if (printedInFrame_ == console_.frames()) present();
  drawnSincePoll_ = true;
  console_.cells().fill(blank());
  row_ = col_ = 0;
  placeCursor(false);  // nothing is being typed on a cleared screen
}

void TextScreen::name(const std::vector<std::string_view>& parts) {
  std::vector<std::u32string> words;
  for (std::string_view part : parts) {
    std::u32string shown;
    for (char c : part) shown += shownAs(c);
    words.push_back(std::move(shown));
  }
  console_.setTitle(joinWords(words));
}

void TextScreen::locate(int row, int col) {
  requireTextScreen();
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) {
    throw Failure(message::kIllegalFunctionCall);
  }
  row_ = row - 1;
  col_ = col - 1;
  placeCursor(false);
}

void TextScreen::color(int fg, int bg) {
  requireTextScreen();
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) throw Failure(message::kIllegalFunctionCall);
  fg_ = fg;
  bg_ = bg;
}

void TextScreen::print(const PrintItems& items, bool lineEnd) {
  requireTextScreen();
  drawnSincePoll_ = true;
  printedInFrame_ = console_.frames();
  for (const PrintItem& item : items) {
    const int length = static_cast<int>(item.text.size());
    if (length > kScreenColumns - col_ && col_ > 0) newLine();
    for (char c : item.text) put(shownAs(c));
  }
  if (lineEnd) newLine();
  placeCursor(false);
}

void TextScreen::placeCursor(bool visible) {
  // A full line's next character goes to the next row; till then the cursor
  // stays on the line's last cell.
  console_.setCursor(Cursor{visible, row_, std::min(col_, kScreenColumns - 1)});
}

void TextScreen::put(char32_t ch) {
  if (col_ >= kScreenColumns) newLine();
  Cell cell = blank();
  cell.ch = ch;
  cell.blink = fg_ >= 16;
  console_.cells().at(row_, col_) = cell;
  ++col_;
}

void TextScreen::newLine() {
  col_ = 0;
  if (row_ == kScreenRows - 1) {
    scroll();
  } else {
    ++row_;
  }
}

void TextScreen::scroll() {
  CellBuffer& cells = console_.cells();
  for (int r = 1; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) cells.at(r - 1, c) = cells.at(r, c);
  }
  for (int c = 0; c < kScreenColumns; ++c) cells.at(kScreenRows - 1, c) = blank();
  ++scrolls_;
}

std::string TextScreen::pollKey() {
  if (auto key = console_.pollKey()) return keyboardCode(*key);
  if (drawnSincePoll_) {
    drawnSincePoll_ = false;
    return std::string();
  }
  // Nothing drawn since the last poll: the caller only waits for a key (one
  // that means to should call waitKey). Wait a moment for one, so that such a
  // loop does not spin a core; a key that comes is still returned at once.
  auto event = console_.waitEvent(kIdlePollMs);
  const auto* key = event ? std::get_if<KeyEvent>(&*event) : nullptr;
  return key ? keyboardCode(*key) : std::string();
}

void TextScreen::present() {
  console_.flush();
  printedInFrame_ = -1;
}

std::string TextScreen::waitKey() {
  return keyboardCode(console_.waitKey());
}

float TextScreen::askNumber(std::string_view prompt) {
  requireTextScreen();
  for (;;) {
    print({std::string(prompt) + "? "}, false);
    const std::string reply = readLine();
    newLine();
    placeCursor(false);
    if (auto value = numberReply(reply)) return *value;
    print({"Redo from start"}, true);
  }
}

std::string TextScreen::readLine() {
  // Where each echoed character stands, as a row counted from the start of the
  // run (so it still holds after the screen has scrolled) and a column.
  struct Echo {
    long line;
    int col;
  };
  std::vector<Echo> echoes;
  std::string line;
  for (;;) {
    placeCursor(true);
    const KeyEvent key = console_.waitKey();
    if (key.is(Key::Enter)) break;
    if (key.is(Key::Backspace)) {
      if (line.empty()) continue;
      const Echo e = echoes.back();
      echoes.pop_back();
      line.pop_back();
      const long row = e.line - scrolls_;
      if (row < 0) continue;  // scrolled off the top: nothing left to rub out
      row_ = static_cast<int>(row);
      col_ = e.col;
      console_.cells().at(row_, col_) = blank();
      continue;
    }
    if (!printable(key)) continue;  // extended keys, Esc, Tab and the like
    if (line.size() >= kMaxReply) {
      speaker_.beep();
      continue;
    }
    if (col_ >= kScreenColumns) newLine();
    echoes.push_back({row_ + scrolls_, col_});
    put(char32_t(key.text[0]));
    line += key.text[0];
  }
  return line;
}

}  // namespace platform
