// One SendCatCommand on a pseudo-terminal, open to close, without the wait for
// the wire: what the program itself adds to the 12.5 ms that six bytes take
// at 4800 bit/s. Prints the median and its share of that wire time.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cat/cat_command.h"
#include "platform/serial.h"

namespace {

// The far end: a pty master, drained between commands, and a slave held open
// so that the link's closes never hang the line up.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;

  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    path = name;
    slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("cannot open " + path);
  }
  ~Pty() {
    ::close(slave);
    ::close(master);
  }
  void drain() const {
    char buf[256];
    while (::read(master, buf, sizeof buf) > 0) {
    }
  }
};

// The last run's median; the runs before it only size the iteration count.
double lastMedianSeconds = 0;

double WireSeconds() {
  const platform::SerialSettings line = platform::ParseOpenString(cat::kCom2OpenString);
  return std::chrono::duration<double>(platform::WireTime(line, 6)).count();
}

void BM_SendCatCommand(benchmark::State& state) {
  Pty pty;
  cat::CatLink link(pty.path, platform::WirePace::Skip);
  std::vector<double> seconds;
  float frequency = 14.25f;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    link.SendCatCommand(frequency, cat::kSetFrequency);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
    pty.drain();
  }
  if (seconds.empty()) return;
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  const double median = seconds[seconds.size() / 2];
  state.counters["median_us"] = median * 1e6;
  state.counters["pct_of_wire"] = 100.0 * median / WireSeconds();
  lastMedianSeconds = median;
}
BENCHMARK(BM_SendCatCommand)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double wire = WireSeconds();
  std::printf(
      "SendCatCommand, open to close, less the wire: median %.1f us = %.2f%% of the %.1f ms "
      "wire time (target: under 250 us, 2%%)\n",
      lastMedianSeconds * 1e6, 100.0 * lastMedianSeconds / wire, wire * 1e3);
}
