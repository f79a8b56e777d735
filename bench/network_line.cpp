// SPDX-License-Identifier: GPL-3.0-or-later
// SendCatCommand with COM2 on a real ser2net over loopback TCP, whose device
// is a pseudo-terminal: one command less the wire time (what the program and
// the network add to the 12.5 ms that six bytes take at 4800 bit/s), and a
// band scan's pace (blocks a second against the line's 80), for the rfc2217
// and the raw tcp accepter. Needs ser2net on the PATH.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cat_wire.h"
#include "bench/report.h"
#include "bench/timing.h"
#include "cat/cat_command.h"
#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "platform/failures/failure.h"
#include "platform/line/serial.h"
#include "platform/signals/process_settings.h"

namespace {

using harness::FreePort;
using harness::Listening;

using bench::Clock;
using bench::Median;
using bench::WireSeconds;

// A pty whose master is read empty all the time, so ser2net never waits on it.
class DrainedPty {
 public:
  DrainedPty() : reader_([this] { drain(); }) {}
  ~DrainedPty() {
    stop_ = true;
    reader_.join();
  }
  const std::string& path() const { return pty_.slavePath(); }

 private:
  void drain() {
    while (!stop_) {
      pollfd p{pty_.master(), POLLIN, 0};
      if (::poll(&p, 1, 20) == 1) pty_.drain();
    }
  }
  harness::PtyLine pty_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// ser2net with one accepter per measurement, each on its own pty: telnet
// (rfc2217) opening its device at 9600 (the program sets 4800), or raw tcp at
// 4800n81. Each link is made once and kept, as the program keeps its own.
class Ser2net {
 public:
  static constexpr int kRoutes = 4;  // rfc2217 and tcp, without and with the wire time

  Ser2net() {
    config_ = (dir_ / "ser2net.yaml").string();
    std::ofstream config(config_);
    config << "%YAML 1.1\n---\n";
    for (int r = 0; r < kRoutes; ++r) {
      ports_[r] = FreePort();
      config << "connection: &route" << r << "\n"
             << "  accepter: " << (telnet(r) ? "telnet(rfc2217),tcp" : "tcp") << ",127.0.0.1,"
             << ports_[r] << "\n"
             << "  connector: serialdev," << ptys_[r].path() << ","
             << (telnet(r) ? "9600n81" : "4800n81") << ",local\n";
    }
    config.close();
    try {
      process_ = std::make_unique<harness::Process>(
          harness::ProcessOptions{.argv = {"ser2net", "-n", "-u", "-c", config_}});
    } catch (const std::runtime_error&) {
      return;  // not installed: never ready
    }
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (process_->running() && !ready() && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Ser2net() {
    for (auto& link : links_) link.reset();
    if (process_) process_->kill(SIGTERM);
  }
  bool ready() const {
    for (int port : ports_)
      if (!Listening(port)) return false;
    return process_ != nullptr;
  }
  // Route 0 and 1: rfc2217 and tcp without the wire time; 2 and 3: with it.
  cat::CatLink& link(int route) {
    if (!links_[route]) {
      const std::string endpoint = std::string(telnet(route) ? "rfc2217" : "tcp") +
                                   ":127.0.0.1:" + std::to_string(ports_[route]);
      links_[route] = std::make_unique<cat::CatLink>(
          endpoint, route < 2 ? platform::WirePace::Skip : platform::WirePace::Wait);
    }
    return *links_[route];
  }

 private:
  static bool telnet(int route) { return route % 2 == 0; }

  DrainedPty ptys_[kRoutes];
  int ports_[kRoutes] = {};
  std::unique_ptr<cat::CatLink> links_[kRoutes];
  harness::TempDir dir_{"bench-ser2net"};
  std::string config_;
  std::unique_ptr<harness::Process> process_;
};

Ser2net* server = nullptr;
const char* const kNames[] = {"rfc2217", "tcp"};
double sendMedianUs[2] = {0, 0};
double scanBlocksPerSecond[2] = {0, 0};

// One command, the wire time not waited: the connection is made before the
// timing starts, as it is kept for the session.
void BM_NetworkSend(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  cat::CatLink& link = server->link(which);
  float frequency = 14.25f;
  link.SendCatCommand(frequency, cat::kSetFrequency);
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto start = Clock::now();
    link.SendCatCommand(frequency, cat::kSetFrequency);
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
  }
  const double median = Median(seconds);
  state.counters["median_us"] = median * 1e6;
  state.counters["pct_of_wire"] = 100.0 * median / WireSeconds();
  sendMedianUs[which] = median * 1e6;
}
BENCHMARK(BM_NetworkSend)
    ->ArgName("rfc2217_0_tcp_1")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// A band scan's sweep: set-frequency commands one after the other, each
// taking its wire time, 10 kHz apart.
void BM_BandScan(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  cat::CatLink& link = server->link(2 + which);
  float frequency = 14.0f;
  link.SendCatCommand(frequency, cat::kSetFrequency);
  constexpr int kBlocks = 240;  // three seconds of the line
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < kBlocks; ++i) {
      frequency += 0.01f;
      link.SendCatCommand(frequency, cat::kSetFrequency);
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    scanBlocksPerSecond[which] = kBlocks / took.count();
  }
  state.counters["blocks_per_s"] = scanBlocksPerSecond[which];
  state.counters["pct_of_line"] = 100.0 * scanBlocksPerSecond[which] * WireSeconds();
}
BENCHMARK(BM_BandScan)
    ->ArgName("rfc2217_0_tcp_1")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The line's waits as the program has them.
  platform::applyProcessSettings();
  benchmark::Initialize(&argc, argv);
  Ser2net ser2net;
  if (!ser2net.ready()) {
    std::fprintf(stderr, "ser2net did not start (is it installed?): nothing measured\n");
    return 1;
  }
  server = &ser2net;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const platform::Failure& failure) {
    // Caught, so that ser2net is stopped on the way out.
    std::fprintf(stderr, "a send failed: %s\n", failure.what());
    return 1;
  }
  benchmark::Shutdown();
  const double wire = WireSeconds();
  for (int which = 0; which < 2; ++which) {
    const std::string through = std::string(" through ser2net (") + kNames[which] + ", loopback)";
    bench::Row("one SendCatCommand" + through + ", less the wire (median)",
               bench::Format("%.1f us", sendMedianUs[which]), "under 250 us",
               sendMedianUs[which] < 250);
    const double share = 100.0 * scanBlocksPerSecond[which] * wire;
    bench::Row(
        "band scan" + through + ": blocks a second, against the line's 80",
        bench::Format("%.1f", scanBlocksPerSecond[which]) + bench::Format(" (%.1f %%)", share),
        "at least 97 %", share >= 97);
  }
}
