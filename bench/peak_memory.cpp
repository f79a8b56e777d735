// SPDX-License-Identifier: GPL-3.0-or-later
// The program's peak resident memory over a session that goes through every
// screen in turn: start-up, clicks and keys on the main window, the signal
// meter on a changing reading, and a band scan. Prints a row of the
// benchmark table.
#include <chrono>

#include "bench/bench_program.h"
#include "bench/main_window.h"
#include "bench/report.h"
#include "harness/pty_line.h"
#include "harness/stick_fifo.h"

namespace {

using namespace bench;

void PeakMemory() {
  harness::PtyLine com2;
  harness::StickFifo port;
  Program p(com2.slavePath(), port.path());
  Settle(p, com2);

  KeysThenClicks(p, com2, 20);

  OpenMeter(p, port);
  for (int i = 0; i < 10; ++i) {
    port.send(i % 2 ? kS7Reading : kWeakReading);
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(50),
                   Clock::now() + std::chrono::seconds(1));
  }
  p.send(" ");
  ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100),
                 Clock::now() + std::chrono::seconds(2));

  StartScan(p);
  SweepRate(p, com2, nullptr);
  LeaveScan(p);

  const long peakKb = p.peakKb();
  p.quit();
  const double mb = double(peakKb) / 1024;
  Row("peak resident memory", Format("%.1f MB", mb), "under 8 MB", peakKb > 0 && mb < 8);
}

}  // namespace

int main() {
  return bench::Run("bench_peak_memory", PeakMemory);
}
