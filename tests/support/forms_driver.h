// Drives the window layer headless for tests: a scripted terminal under a real
// Console and WindowLayer, so input takes the program's own paths.
#pragma once

#include <optional>
#include <string>

#include "forms/window_layer.h"
#include "platform/console.h"
#include "scripted_terminal.h"

namespace testing_support {

class FormsDriver {
 public:
  FormsDriver() : console_(terminal_), ui_(console_) {}

  ScriptedTerminal& terminal() { return terminal_; }
  platform::Console& console() { return console_; }
  const platform::Console& console() const { return console_; }
  forms::WindowLayer& ui() { return ui_; }

  // Shows the form (running its Load) and runs until idle.
  void start(forms::Form& form);

  // Queue input; nothing runs until run(). A control, title or item must be
  // showing when its click is queued (the click goes to the centre of what shows).
  void click(const forms::Form& form, const std::string& control);
  void clickCell(int row, int col) { terminal_.click(row, col); }
  void clickMenuTitle(const forms::Form& form, const std::string& title);
  // Opens the title with the mouse, runs until idle, then queues the item's click.
  void openAndClickItem(const forms::Form& form, const std::string& title, const std::string& item);
  void key(const std::string& code) { terminal_.key(code); }
  void ctrl(char letter);
  void alt(char letter);  // as the terminal back end delivers Esc + letter
  void extended(unsigned char scan);
  void type(const std::string& text) { terminal_.type(text); }

  // Runs until no input waits and nothing is pending. Returns the exit code
  // when a handler ended the program.
  std::optional<int> run();

  // What the terminal shows.
  std::string row(int r) const { return terminal_.row(r); }
  std::string text(int row, int col, int length) const {
    return this->row(row).substr(col, length);
  }
  // Rows first..last, each followed by a line end.
  std::string rows(int first = 0, int last = platform::kScreenRows - 1) const {
    std::string text;
    for (int r = first; r <= last; ++r) text += row(r) + "\n";
    return text;
  }
  const platform::Cell& cell(int row, int col) const { return terminal_.shown().at(row, col); }

 private:
  ScriptedTerminal terminal_;
  platform::Console console_;
  forms::WindowLayer ui_;
};

}  // namespace testing_support
