// From a mouse click on "UP 10 Hz" to its block on the line, and from the
// block to the display: the program's own share of a press, measured on the
// real window layer, main window and serial link, COM2 on a pseudo-terminal.
// Prints medians; the aim is under one frame (16 ms) for each.
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>
#include <vector>

#include "bench_pty.h"
#include "forms/window_layer.h"
#include "program/program.h"
#include "shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// A terminal that clicks on cue and notes when the display is presented.
class ClickingTerminal : public platform::Terminal {
 public:
  void present(const platform::CellBuffer& cells, const platform::Cursor&) override {
    shown = cells;
    lastPresent = Clock::now();
  }
  std::optional<platform::InputEvent> readEvent(int) override {
    if (queue.empty()) return std::nullopt;
    auto e = queue.front();
    queue.pop_front();
    // The release is what clicks; the press before it only arms the button.
    if (std::holds_alternative<platform::MouseEvent>(e)) clickedAt = Clock::now();
    return e;
  }
  int rows() const override { return platform::kScreenRows; }
  int columns() const override { return platform::kScreenColumns; }
  void bell() override {}
  void tone(int, int) override {}
  void restore() override {}

  std::deque<platform::InputEvent> queue;
  platform::CellBuffer shown;
  Clock::time_point clickedAt, lastPresent;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The far end: notes when the first byte of each block arrives.
class LineWatcher {
 public:
  explicit LineWatcher(int master) : master_(master), thread_([this] { watch(); }) {}
  ~LineWatcher() {
    stop_ = true;
    thread_.join();
  }
  void expectBlock() { arrived_ = false; }
  Clock::time_point waitBlock() {
    while (!arrived_) std::this_thread::yield();
    return at_;
  }

 private:
  void watch() {
    char buf[64];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      auto now = Clock::now();
      if (read(master_, buf, sizeof buf) > 0 && !arrived_) {
        at_ = now;
        arrived_ = true;
      }
    }
  }
  int master_;
  std::atomic<bool> stop_{false}, arrived_{true};
  Clock::time_point at_;
  std::thread thread_;
};

}  // namespace

int main() {
  bench::Pty pty;
  ClickingTerminal terminal;
  // The real wire pace: 12.5 ms a block.
  program::Program ft757(terminal, {pty.path, "/nonexistent", platform::WirePace::Wait});
  ft757.start();
  pty.drain();
  auto rect = ft757.ui().screenRect(ft757.mainWindow().form(), "Command15");
  const int row = rect->top, col = rect->left + 2;
  const double wireMs = 12.5;
  std::vector<double> toLine, toDisplay;
  LineWatcher watcher(pty.master);
  for (int i = 0; i < 200; ++i) {
    using platform::MouseEvent;
    terminal.queue.push_back(MouseEvent{MouseEvent::Action::Press, row, col, 1});
    terminal.queue.push_back(MouseEvent{MouseEvent::Action::Release, row, col, 1});
    watcher.expectBlock();
    ft757.runUntilIdle();  // flushes, as the loop does before it next waits for input
    auto onLine = watcher.waitBlock();
    toLine.push_back(
        std::chrono::duration<double, std::milli>(onLine - terminal.clickedAt).count());
    toDisplay.push_back(
        std::chrono::duration<double, std::milli>(terminal.lastPresent - onLine).count() - wireMs);
  }
  std::printf("click report to first byte on the line: median %.3f ms (frame: 16.7 ms)\n",
              median(toLine));
  std::printf("first byte to display presented, less the %.1f ms wire time: median %.3f ms\n",
              wireMs, median(toDisplay));
  return 0;
}
