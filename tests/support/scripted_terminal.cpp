// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_terminal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "forms/utf8.h"
#include "support/glyphs.h"

namespace testing_support {

// Feeds queued input events to the program and keeps the last frame and the titles it puts out.
// Keys, text and clicks all enter through event and leave through readEvent, and both call
// inputChanged so that the eventfd is readable just while events wait. On an empty queue,
// readEvent may run a scripted step that queues more, or throw ScriptExhausted.
ScriptedTerminal::ScriptedTerminal() : inputFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (inputFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

ScriptedTerminal::~ScriptedTerminal() {
  ::close(inputFd_);
}

void ScriptedTerminal::inputChanged() {
  // Acts only when the queue turns empty or stops being empty. Two events in a row write once; a
  // second read at count 0 would fail with EAGAIN and throw.
  if (input_.empty() == !readable_) return;
  std::uint64_t count = 1;
  // Reading takes the count back to 0; writing 1 makes it readable.
  const ssize_t done = input_.empty() ? ::read(inputFd_, &count, sizeof count)
                                      : ::write(inputFd_, &count, sizeof count);
  if (done != sizeof count) throw std::system_error(errno, std::generic_category(), "eventfd");
  readable_ = !input_.empty();
}

void ScriptedTerminal::event(const platform::InputEvent& e) {
  input_.push_back(e);
  inputChanged();
}

void ScriptedTerminal::setTitle(const std::u32string& words) {
  std::string title = forms::encodeUtf8(words);
  if (title == title_) return;
  title_ = title;
  titles.push_back(std::move(title));
}

void ScriptedTerminal::present(const platform::CellBuffer& cells, const platform::Cursor& cursor) {
  shown_ = cells;
  cursor_ = cursor;
  ++presents;
}

std::optional<platform::InputEvent> ScriptedTerminal::readEvent(int timeoutMs) {
  while (input_.empty() && timeoutMs < 0 && !steps_.empty()) {
    // Taken off the queue before it runs, as a step may itself add steps. One that queues no input
    // is followed at once by the next.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  if (input_.empty() && timeoutMs >= 0) {
    ++emptyPolls_;
    // With emptyPolls 3, the third empty poll runs the step, and input it queues is returned by
    // this same call.
    if (!pollSteps_.empty() && emptyPolls_ >= pollSteps_.front().emptyPolls) {
      auto step = std::move(pollSteps_.front().step);
      pollSteps_.pop_front();
      emptyPolls_ = 0;
      step();
    } else if (pollSteps_.empty() && emptyPolls_ > kPollLimit) {
      throw ScriptExhausted{"a loop polled " + std::to_string(kPollLimit) +
                            " times past the end of the input script"};
    }
  }
  if (input_.empty()) {
    if (timeoutMs < 0)
      throw ScriptExhausted{"the program waits for input after the end of the script"};
    return std::nullopt;
  }
  // Any event handed over restarts the count, so only unbroken runs of empty polls reach a step or
  // the limit.
  emptyPolls_ = 0;
  platform::InputEvent e = input_.front();
  input_.pop_front();
  inputChanged();
  return e;
}

// Decoded as the terminal back end decodes what it reads: all of it there is.
void ScriptedTerminal::key(const std::string& bytes) {
  for (const platform::InputEvent& e : decoder_.decode(bytes, true).events) event(e);
}

void ScriptedTerminal::type(const std::string& text) {
  for (char c : text) key(std::string(1, c));
}

void ScriptedTerminal::click(int row, int col) {
  using platform::MouseEvent;
  event(MouseEvent{MouseEvent::Action::Press, row, col, 1});
  event(MouseEvent{MouseEvent::Action::Release, row, col, 1});
}

std::string ScriptedTerminal::row(int r) const {
  return rowText(shown_, r);
}

std::string rowText(const platform::CellBuffer& cells, int row) {
  std::string out;
  for (int c = 0; c < platform::kScreenColumns; ++c) out += asciiGlyph(cells.at(row, c).ch);
  return out;
}

}  // namespace testing_support
