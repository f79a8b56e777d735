// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan on the real program, COM2 a pseudo-terminal: the program's
// own CPU time per step and the sweep's blocks a second against the line's
// 80; and with the line set for an interface that needs two stop bits and a
// pause after each byte, the blocks a second against what that line takes.
// Prints rows of the benchmark table.
#include <string>

#include "bench/bench_program.h"
#include "bench/main_window.h"
#include "bench/report.h"
#include "harness/pty_line.h"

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

void BandScanOnATunedLine() {
  constexpr platform::LineTuning kTuning{.stopBits = 2, .byteGapMs = 10};
  harness::PtyLine com2;
  Program p(com2.slavePath(), kNoGamePort, "", "",
            {{"COM2_STOP_BITS", std::to_string(*kTuning.stopBits)},
             {"COM2_BYTE_GAP_MS", std::to_string(kTuning.byteGapMs)}});
  Settle(p, com2);
  StartScan(p);
  const double perSecond = SweepRate(p, com2, nullptr);
  const double line = LineBlocksPerSecond(kTuning);
  Row("band scan on a pty, 8N2 and " + std::to_string(kTuning.byteGapMs) +
          " ms after each byte: blocks a second, against the line's " + Format("%.1f", line),
      SweepFigure(perSecond, line), "97 % to 103 %",
      // Faster than the line would be bytes sent without their pauses.
      SweepHolds(perSecond, line) && perSecond <= 1.03 * line);
  LeaveScan(p);
  p.quit();
}

}  // namespace

int main() {
  return bench::Run("bench_band_scan", [] {
    BandScan();
    BandScanOnATunedLine();
  });
}
