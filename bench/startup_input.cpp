// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and input on the real program, its terminal a pseudo-terminal of
// 80 x 25 and COM2 another one: exec to the first block and the first frame,
// the CPU while the main window waits, and a click and a key to their block
// and frame. Prints rows of the benchmark table.
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "bench/bench_program.h"
#include "bench/main_window.h"
#include "bench/report.h"
#include "harness/pty_line.h"

namespace {

using namespace bench;

void StartUp() {
  std::vector<double> toBlock, toFrame;
  for (int i = 0; i < 15; ++i) {
    harness::PtyLine com2;
    Program p(com2.slavePath(), kNoGamePort);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    auto block = ReadUntil(com2.master(), deadline);
    auto frame = ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(60), deadline);
    if (!block || !frame) throw std::runtime_error("no start-up block or frame");
    toBlock.push_back(Ms(*block - p.started()));
    toFrame.push_back(Ms(*frame - p.started()) - 2 * WireMs());
    p.quit();
  }
  const double b = Median(toBlock), f = Median(toFrame);
  Row("start-up: exec to the first start-up block on the line (median)", Format("%.2f ms", b),
      "under 15 ms", b < 15);
  Row("start-up: exec to the first full frame, less the two blocks' wire time (median)",
      Format("%.2f ms", f), "under 30 ms", f < 30);
}

void MainWindow() {
  harness::PtyLine com2;
  Program p(com2.slavePath(), kNoGamePort);
  Settle(p, com2);
  // Idle: nothing to do, so nothing may wake the program.
  const double before = p.cpuMs();
  ::sleep(5);
  const double idle = p.cpuMs() - before;
  Row("CPU while the main window waits for input, over 5 s", Format("%.2f ms", idle),
      "0 ms (no wake-ups)", idle < 0.5);

  const PressTimes t = KeysThenClicks(p, com2, 40);
  const double cb = Median(t.clickToBlock), cf = Median(t.clickToFrame);
  const double kb = Median(t.keyToBlock), kf = Median(t.keyToFrame);
  Row("a mouse click to its block on the line (median)", Format("%.2f ms", cb), "under 16 ms",
      cb < 16);
  Row("a mouse click to its frame, less the wire time (median)", Format("%.2f ms", cf),
      "under 16 ms", cf < 16);
  Row("a key to its block on the line (median)", Format("%.2f ms", kb), "under 16 ms", kb < 16);
  Row("a key to its frame, less the wire time (median)", Format("%.2f ms", kf), "under 16 ms",
      kf < 16);
  p.quit();
}

}  // namespace

int main() {
  return bench::Run("bench_startup_input", [] {
    StartUp();
    MainWindow();
  });
}
