// SPDX-License-Identifier: GPL-3.0-or-later
// The plain 80 x 25 text screen that a full-screen loop uses while the screen
// of forms is hidden: clear, place the cursor, set colours, print, poll the
// keyboard and ask for a number. It rings the speaker it is given (the
// program's one, speaker.h) when a reply is too long.
//
// It draws into the console's cells and waits for input through the console,
// so output is flushed before every wait and throttled while a loop polls.
// The colours are kept here for the whole run: they persist while the screen
// of forms is shown and hidden again. The terminal's cursor stands where the
// next character would go, after the last print, so that a screen reader reads
// from there; it shows only while a reply is typed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"
#include "platform/screen/print_item.h"
#include "platform/screen/speaker.h"

namespace platform {

class TextScreen {
 public:
  // `formsShowing` tells whether the screen of forms is showing (the window
  // layer knows): while it is, the text screen may not draw. Without it the
  // text screen is the only screen.
  TextScreen(Console& console, Speaker& speaker, std::function<bool()> formsShowing = {})
      : console_(console), speaker_(speaker), formsShowing_(std::move(formsShowing)) {}

  // The screen blank in the current background colour; the cursor at row 1,
  // column 1. What was printed before and not yet presented is presented
  // first, so that no print is lost to the clear.
  void clear();
  // Row 1..25, column 1..80.
  void locate(int row, int col);
  // Foreground 0..15 (16..31: the same colour blinking), background 0..15 of
  // which only the low three bits show.
  void color(int fg, int bg);
  // Items one after another; an item that does not fit in the rest of the line
  // starts on the next row (unless the cursor is at the start of a line); a long
  // item wraps at column 80; a line end on row 25 scrolls the screen up.
  void print(const PrintItems& items, bool lineEnd);

  // Empty when no key waits, else the key's code in the PC keyboard buffer
  // (keyboard_code.h): one character, or NUL and the scan code for an
  // extended key. Mouse reports and resizes are dropped. Returns at once,
  // except that a poll with nothing drawn since the last one waits a few
  // milliseconds for a key, so that a loop doing nothing else does not spin.
  std::string pollKey();
  // Presents what was drawn, then waits for the next key (coded as pollKey
  // codes it), dropping mouse reports and resizes. No processor time is spent
  // while it waits.
  std::string waitKey();

  // Names the screen in the terminal's title, where a screen reader hears
  // it: its parts (the screen's name, what it asks), each trimmed, joined by
  // commas. Said once for each change, whatever is printed meanwhile.
  void name(const std::vector<std::string_view>& parts);

  // Presents what was drawn now, for a loop about to wait on something
  // other than the keyboard (a command going out on the line).
  void present();
  // Returns once the terminal is large enough to show the screen: a loop
  // that should not go on unseen holds here while the terminal shows its
  // notice instead.
  void waitUntilOnShow() { console_.waitUntilOnShow(); }

  // The prompt, "? ", a line edited with Backspace and ended with Enter, then
  // the next row. Asks again after "Redo from start" until the reply is empty
  // (0) or one number.
  float askNumber(std::string_view prompt);

 private:
  void requireTextScreen() const;
  Cell blank() const;
  void put(char32_t ch);           // one character at the cursor, wrapping at column 80
  void newLine();                  // to the start of the next row, scrolling on row 25
  void placeCursor(bool visible);  // the terminal's cursor where the next character goes
  void scroll();
  std::string readLine();

  Console& console_;
  Speaker& speaker_;
  std::function<bool()> formsShowing_;
  int row_ = 0;  // 0-based; col_ == kScreenColumns: the line is full and
  int col_ = 0;  // the next character goes to the start of the next row
  int fg_ = kLightGrey;
  int bg_ = kBlack;
  long scrolls_ = 0;            // rows scrolled so far, to follow echoed text up the screen
  bool drawnSincePoll_ = true;  // false: the caller only polls, so a poll may wait a moment
  long printedInFrame_ = -1;    // the console's frame count at the last print not yet presented
};

}  // namespace platform
