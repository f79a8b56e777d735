// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal for tests: input comes from a script, presented frames are kept.
// Its descriptor (an eventfd) is readable while scripted input waits, so
// that a wait that polls it with other sources finds the input as on a real
// terminal.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal.h"

namespace platform {

// A cursor in a failing test's message.
inline void PrintTo(const Cursor& c, std::ostream* os) {
  *os << (c.visible ? "shown" : "hidden") << " at row " << c.row << ", column " << c.col;
}

}  // namespace platform

namespace testing_support {

// Thrown when the program waits for input with no limit and the script is
// empty, or a loop polls on past the end of the script: a test that forgot an
// input fails instead of hanging. Not a std::exception, so that the program's
// own handling of failures lets it through to the test.
struct ScriptExhausted {
  std::string what;
};

class ScriptedTerminal : public platform::Terminal {
 public:
  ScriptedTerminal();
  ~ScriptedTerminal() override;
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  void present(const platform::CellBuffer& cells, const platform::Cursor& cursor) override;
  void setTitle(const std::u32string& words) override;
  std::optional<platform::InputEvent> readEvent(int timeoutMs) override;
  int inputFd() const override { return inputFd_; }
  bool inputPending() const override { return !input_.empty(); }
  bool showsColours() const override { return colours_; }
  int rows() const override { return rows_; }
  int columns() const override { return columns_; }
  void bell() override { ++bells; }
  void tone(int hertz, int durationMs) override { tones.push_back({hertz, durationMs}); }
  void restore() override { ++restores; }

  // Script.
  void key(const std::string& bytes);  // what a terminal sends for a key ("\r", "\x1b", "\x11")
  void key(const platform::KeyEvent& key) { event(key); }
  void type(const std::string& text);  // one key per character
  void click(int row, int col);        // press and release of the left button
  void event(const platform::InputEvent& e);
  bool scriptEmpty() const { return input_.empty(); }
  // A step to take when the program next waits for input with the script run
  // dry (say, with an input box open): look at the screen, queue more input.
  // Steps run in the order given, one for each time the script runs dry.
  // (With input sources joined the wait polls the descriptor instead, and
  // waits for the sources: no step runs there.)
  void whenWaiting(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // A step to take when a loop that polls (the signal meter, the band scan)
  // has found nothing `emptyPolls` times in a row: "press the space bar after
  // the third block". Poll steps run in the order given. A loop that polls
  // more than kPollLimit times in a row with no poll step left fails the test.
  void whenPolled(int emptyPolls, std::function<void()> step) {
    pollSteps_.push_back({emptyPolls, std::move(step)});
  }
  static constexpr int kPollLimit = 5000;
  void setSize(int rows, int columns) { rows_ = rows, columns_ = columns; }
  // A terminal without colours (TERM=vt220, NO_COLOR).
  void setColours(bool shown) { colours_ = shown; }

  // What the terminal shows now.
  const platform::CellBuffer& shown() const { return shown_; }
  const platform::Cursor& cursor() const { return cursor_; }
  std::string row(int r) const;  // the 80 characters of a row (box drawing as '+', '-', '|')
  // The window title as the program last named it (UTF-8), and every change
  // of it, in order: what a terminal that takes titles would be sent.
  const std::string& title() const { return title_; }
  std::vector<std::string> titles;
  int presents = 0;
  int bells = 0;
  int restores = 0;
  struct Tone {
    int hertz, durationMs;
  };
  std::vector<Tone> tones;

 private:
  void inputChanged();  // the descriptor readable while input waits

  std::deque<platform::InputEvent> input_;
  platform::KeyDecoder decoder_;
  int inputFd_ = -1;
  bool readable_ = false;
  std::deque<std::function<void()>> steps_;
  struct PollStep {
    int emptyPolls;
    std::function<void()> step;
  };
  std::deque<PollStep> pollSteps_;
  int emptyPolls_ = 0;  // polls in a row that found no input
  platform::CellBuffer shown_;
  platform::Cursor cursor_;
  std::string title_;
  int rows_ = platform::kScreenRows;
  int columns_ = platform::kScreenColumns;
  bool colours_ = true;
};

// The text of one row of a buffer, box drawing folded to ASCII.
std::string rowText(const platform::CellBuffer& cells, int row);

}  // namespace testing_support
