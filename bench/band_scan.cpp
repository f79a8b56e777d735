// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan on the real program, COM2 a pseudo-terminal: the program's
// own CPU time per step and the sweep's blocks a second against the line's
// 80. Prints rows of the benchmark table.
#include "bench_program.h"
#include "main_window.h"
#include "pty_line.h"
#include "report.h"

namespace {

using namespace bench;

void BandScan() {
  harness::PtyLine com2;
  Program p(com2.slavePath(), kNoGamePort);
  Settle(p, com2);
  StartScan(p);
  double cpuMsPerBlock = 0;
  const double perSecond = SweepRate(p, com2, &cpuMsPerBlock);
  Row("band scan on a pty: the program's own time (CPU) per step, less the wire",
      Format("%.3f ms", cpuMsPerBlock), "under 0.35 ms", cpuMsPerBlock < 0.35);
  Row("band scan on a pty: blocks a second, against the line's 80", SweepFigure(perSecond),
      "at least 97 %", SweepHolds(perSecond));
  LeaveScan(p);
  p.quit();
}

}  // namespace

int main() {
  return bench::Run("bench_band_scan", BandScan);
}
