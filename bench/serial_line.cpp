// SPDX-License-Identifier: GPL-3.0-or-later
// One SendCatCommand on a pseudo-terminal, open to close, without the wait for
// the wire: what the program itself adds to the 12.5 ms that six bytes take
// at 4800 bit/s. Prints the median and its share of that wire time.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cat_wire.h"
#include "bench/report.h"
#include "bench/timing.h"
#include "cat/cat_command.h"
#include "harness/pty_line.h"
#include "platform/line/serial.h"
#include "platform/signals/process_settings.h"

namespace {

// The last run's median; the runs before it only size the iteration count.
double lastMedianSeconds = 0;

void BM_SendCatCommand(benchmark::State& state) {
  harness::PtyLine pty;
  cat::CatLink link(pty.slavePath(), platform::WirePace::Skip);
  std::vector<double> seconds;
  float frequency = 14.25f;
  for (auto _ : state) {
    const auto start = bench::Clock::now();
    link.SendCatCommand(frequency, cat::kSetFrequency);
    const std::chrono::duration<double> took = bench::Clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
    pty.drain();
  }
  if (seconds.empty()) return;
  const double median = bench::Median(seconds);
  state.counters["median_us"] = median * 1e6;
  state.counters["pct_of_wire"] = 100.0 * median / bench::WireSeconds();
  lastMedianSeconds = median;
}
BENCHMARK(BM_SendCatCommand)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // The line as the program has it.
  platform::applyProcessSettings();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double us = lastMedianSeconds * 1e6;
  bench::Row("one SendCatCommand on a pty, open to close, less the wire (median)",
             bench::Format("%.1f us", us), "under 250 us", us < 250);
}
