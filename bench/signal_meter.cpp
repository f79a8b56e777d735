// SPDX-License-Identifier: GPL-3.0-or-later
// The signal meter on the real program, the game port a FIFO of joystick
// records: its CPU and terminal bytes on a steady reading, and a changing
// reading's event to the screen. Prints rows of the benchmark table.
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "bench/bench_program.h"
#include "bench/main_window.h"
#include "bench/report.h"
#include "harness/pty_line.h"
#include "harness/stick_fifo.h"

namespace {

using namespace bench;

void SignalMeter() {
  harness::PtyLine com2;
  harness::StickFifo port;
  Program p(com2.slavePath(), port.path());
  Settle(p, com2);
  OpenMeter(p, port);
  std::size_t bytes = 0;
  const double before = p.cpuMs();
  const auto from = Clock::now();
  ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(3000), from + std::chrono::seconds(3),
                 &bytes);
  const double seconds = Ms(Clock::now() - from) / 1000;
  const double cpuPct = (p.cpuMs() - before) / (seconds * 10);
  Row("signal meter, steady reading: CPU", Format("%.2f %% of a core", cpuPct), "under 5 %",
      cpuPct < 5);
  Row("signal meter, steady reading: terminal bytes a second after the first frame",
      Format("%.0f", double(bytes) / seconds), "0", bytes == 0);

  std::vector<double> toScreen;
  for (int i = 0; i < 30; ++i) {
    const auto at = Clock::now();
    port.send(i % 2 ? kS7Reading : kWeakReading);
    auto shown = ReadUntil(p.terminal(), at + std::chrono::seconds(2));
    if (!shown) throw std::runtime_error("the meter did not follow the reading");
    toScreen.push_back(Ms(*shown - at));
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(50),
                   Clock::now() + std::chrono::seconds(1));
  }
  const double m = Median(toScreen);
  Row("signal meter, changing reading: the event to the screen (median)", Format("%.2f ms", m),
      "under 20 ms", m < 20);
  p.send(" ");
  p.quit();
}

}  // namespace

int main() {
  return bench::Run("bench_signal_meter", SignalMeter);
}
