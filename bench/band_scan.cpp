// The band scan's sweep through the whole program, COM2 on a pseudo-terminal:
// blocks per second, the program's own time per step (port open to close,
// the key poll and the three rows, less the wait for the wire), and how many
// frames reach the terminal a second. Unpaced, the sweep runs as fast as the
// program can go; at the line's pace, each block takes its 12.5 ms on the wire.
// Aims: under 350 us a step, so that at 4800 bit/s the sweep keeps to 97% or
// more of the line's 80 blocks a second; about 60 frames a second at most.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench_pty.h"
#include "cat/cat_command.h"
#include "forms/window_layer.h"
#include "platform/serial.h"
#include "program/program.h"
#include "shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers the band scan: the click and the replies when it waits, nothing to
// its polls until `steps` blocks after the first, then the space bar; "S" in
// the pause. Counts the frames presented while it times the sweep.
class SweepingTerminal : public platform::Terminal {
 public:
  void present(const platform::CellBuffer&, const platform::Cursor&) override {
    if (timing_) ++frames;
  }
  std::optional<platform::InputEvent> readEvent(int timeoutMs) override {
    if (timeoutMs == 0 && sweeping_) return poll();
    if (queue_.empty()) return std::nullopt;
    platform::InputEvent e = queue_.front();
    queue_.pop_front();
    if (queue_.empty() && !left_) sweeping_ = true;  // the step is answered
    return e;
  }
  int rows() const override { return platform::kScreenRows; }
  int columns() const override { return platform::kScreenColumns; }
  void bell() override {}
  void tone(int, int) override {}
  void restore() override {}

  // Queues one visit: a click at (row, col), the replies, then `steps` blocks.
  void visit(int row, int col, const std::string& replies, long steps) {
    using platform::MouseEvent;
    queue_.push_back(MouseEvent{MouseEvent::Action::Press, row, col, 1});
    queue_.push_back(MouseEvent{MouseEvent::Action::Release, row, col, 1});
    for (char c : replies) queue_.push_back(platform::KeyEvent{std::string(1, c)});
    steps_ = steps;
    polls_ = 0;
    frames = 0;
    left_ = false;
  }

  long frames = 0;
  Clock::time_point start, end;

 private:
  std::optional<platform::InputEvent> poll() {
    ++polls_;
    if (polls_ == 1) {
      start = Clock::now();
      timing_ = true;
    }
    if (polls_ <= steps_) return std::nullopt;
    end = Clock::now();
    timing_ = sweeping_ = false;
    left_ = true;
    queue_.push_back(platform::KeyEvent{"S"});
    return platform::KeyEvent{" "};
  }

  std::deque<platform::InputEvent> queue_;
  long steps_ = 0, polls_ = 0;
  bool sweeping_ = false, timing_ = false, left_ = true;
};

// The radio's end: reads everything, so that the line never fills.
class LineReader {
 public:
  explicit LineReader(int master) : master_(master), thread_([this] { read(); }) {}
  ~LineReader() {
    stop_ = true;
    thread_.join();
  }

 private:
  void read() {
    char buf[512];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) (void)!::read(master_, buf, sizeof buf);
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double WireSeconds() {
  const platform::SerialSettings line = platform::ParseOpenString(cat::kCom2OpenString);
  return std::chrono::duration<double>(platform::WireTime(line, 6)).count();
}

struct Figures {
  // Per step, what the step takes beyond the wire: unpaced, the program's own
  // time; paced, that and the wake-up after the wait for the wire.
  double blocksPerSecond = 0, beyondWireMicroseconds = 0, framesPerSecond = 0;
};
Figures unpaced, paced;

// One visit a iteration: 1 to 29 MHz in 10 kHz steps, paused after `steps`
// blocks past the first.
void Sweep(benchmark::State& state, platform::WirePace pace, long steps, Figures& figures) {
  bench::Pty pty;
  LineReader reader(pty.master);
  SweepingTerminal terminal;
  program::Program ft757(terminal, {pty.path, "/nonexistent", pace});
  ft757.start();
  const auto rect = ft757.ui().screenRect(ft757.mainWindow().form(), "Command6");
  const double wire = pace == platform::WirePace::Wait ? WireSeconds() : 0;
  double seconds = 0, frames = 0;
  long blocks = 0;
  for (auto _ : state) {
    terminal.visit(rect->top, rect->left + 2, "1\r29\r.01\r", steps);
    ft757.runUntilIdle();
    const double took = std::chrono::duration<double>(terminal.end - terminal.start).count();
    state.SetIterationTime(took);
    seconds += took;
    frames += double(terminal.frames);
    blocks += steps;
  }
  figures.blocksPerSecond = double(blocks) / seconds;
  figures.beyondWireMicroseconds = (seconds / double(blocks) - wire) * 1e6;
  figures.framesPerSecond = frames / seconds;
  state.counters["blocks_per_s"] = figures.blocksPerSecond;
  state.counters[wire > 0 ? "beyond_wire_us_per_step" : "own_us_per_step"] =
      figures.beyondWireMicroseconds;
  state.counters["frames_per_s"] = figures.framesPerSecond;
  if (wire > 0) state.counters["pct_of_line"] = 100.0 * figures.blocksPerSecond * wire;
}

void BM_SweepUnpaced(benchmark::State& state) {
  Sweep(state, platform::WirePace::Skip, 5000, unpaced);
}
void BM_SweepAtLinePace(benchmark::State& state) {
  Sweep(state, platform::WirePace::Wait, 240, paced);
}
BENCHMARK(BM_SweepUnpaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SweepAtLinePace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double line = 1 / WireSeconds();
  std::printf(
      "band scan, unpaced: %.0f blocks/s, own time %.1f us a step (target: under 350 us), "
      "%.1f frames/s\n",
      unpaced.blocksPerSecond, unpaced.beyondWireMicroseconds, unpaced.framesPerSecond);
  std::printf(
      "band scan at 4800 bit/s: %.2f blocks/s = %.1f%% of the line's %.0f (target: 97%% or "
      "more), %.1f us a step beyond the wire, %.1f frames/s (target: about 60 at most)\n",
      paced.blocksPerSecond, 100.0 * paced.blocksPerSecond / line, line,
      paced.beyondWireMicroseconds, paced.framesPerSecond);
}
