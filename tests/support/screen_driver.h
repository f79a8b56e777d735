// SPDX-License-Identifier: GPL-3.0-or-later
// Queues input on a scripted terminal the way a user gives it (clicks on what
// shows, keys, menu choices) and reads what the terminal shows. The drivers of
// the window layer alone and of the whole program build on it.
#pragma once

#include <optional>
#include <string>

#include "forms/window_layer.h"
#include "support/scripted_terminal.h"

namespace testing_support {

class ScreenDriver {
 public:
  explicit ScreenDriver(ScriptedTerminal& terminal) : t_(terminal) {}
  virtual ~ScreenDriver() = default;

  ScriptedTerminal& terminal() { return t_; }
  virtual forms::WindowLayer& ui() = 0;

  // Runs until no input waits and nothing is pending. Returns the exit code
  // when the program ended.
  virtual std::optional<int> run() = 0;

  // Queue input; nothing runs until run(). A control, title or item must be
  // showing when its click is queued (the click goes to the centre of what shows).
  void click(const forms::Form& form, const std::string& control);
  void clickCell(int row, int col) { t_.click(row, col); }
  void clickMenuTitle(const forms::Form& form, const std::string& title);
  // Opens the title with the mouse, runs until idle, then queues the item's click.
  void openAndClickItem(const forms::Form& form, const std::string& title, const std::string& item);
  void key(const std::string& bytes) { t_.key(bytes); }  // as the terminal sends them
  void key(const platform::KeyEvent& key) { t_.key(key); }
  void key(platform::Key key) { t_.key(platform::KeyEvent::named(key)); }
  void ctrl(char letter);
  void alt(char letter);
  void type(const std::string& text) { t_.type(text); }

  // What the terminal shows.
  std::string row(int r) const { return t_.row(r); }
  std::string text(int row, int col, int length) const {
    return this->row(row).substr(size_t(col), size_t(length));
  }
  // Rows first..last, each followed by a line end.
  std::string rows(int first = 0, int last = platform::kScreenRows - 1) const {
    std::string text;
    for (int r = first; r <= last; ++r) text += row(r) + "\n";
    return text;
  }
  const platform::Cell& cell(int row, int col) const { return t_.shown().at(row, col); }

 private:
  ScriptedTerminal& t_;
};

}  // namespace testing_support
