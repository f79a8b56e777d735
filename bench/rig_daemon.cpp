// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon on the real program (--rigctld on loopback): the round trip
// of f, and eight clients polling it during a band scan, with the sweep's
// pace beside them as a share of its pace without them. Prints rows of the
// benchmark table.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/main_window.h"
#include "bench/report.h"
#include "bench/rig_daemon_station.h"
#include "harness/loopback.h"

namespace {

using namespace bench;
using harness::AskLine;
using harness::ConnectLoopback;

void RoundTrip(const Station& s) {
  const int fd = ConnectLoopback(s.port, std::chrono::seconds(2));
  if (fd < 0) throw std::runtime_error("cannot reach the rig daemon");
  std::vector<double> trips;
  for (int i = 0; i < 200; ++i) {
    const auto at = Clock::now();
    if (AskLine(fd, "f\n").empty()) throw std::runtime_error("no answer to f");
    trips.push_back(Ms(Clock::now() - at));
  }
  ::close(fd);
  const double trip = Median(trips);
  Row("rig daemon: the round trip of f on loopback (median)", Format("%.3f ms", trip), "under 1 ms",
      trip < 1);
}

// The sweep's pace with the clients polling and without them, in turns
// within the same run, so that what else the machine does weighs on both.
void PollingDuringScan(Station& s) {
  StartScan(s.program);
  std::atomic<bool> stop{false}, polling{false};
  std::atomic<long> slowestUs{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&] {
      const int client = ConnectLoopback(s.port, std::chrono::seconds(2));
      while (client >= 0 && !stop) {
        if (polling) {
          const auto at = Clock::now();
          if (AskLine(client, "f\n").empty()) break;
          const long us = long(Ms(Clock::now() - at) * 1000);
          for (long seen = slowestUs; us > seen && !slowestUs.compare_exchange_weak(seen, us);) {
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (client >= 0) ::close(client);
    });
  }
  double alone = 0, polled = 0;
  constexpr int kTurns = 3;
  for (int turn = 0; turn < kTurns; ++turn) {
    polling = false;
    alone += SweepRate(s.program, s.com2, nullptr) / kTurns;
    polling = true;
    polled += SweepRate(s.program, s.com2, nullptr) / kTurns;
  }
  stop = true;
  for (auto& t : clients) t.join();
  const double slowest = double(slowestUs) / 1000;
  const double ratio = polled / alone;
  Row("rig daemon, eight clients polling f 10 times a second during a band scan: the "
      "slowest answer",
      Format("%.2f ms", slowest), "under 50 ms", slowest < 50);
  Row("rig daemon, the same: the sweep's blocks a second with the clients, against the same "
      "sweep without them",
      Format("%.1f", polled) + Format(" against %.1f", alone) + Format(" (%.1f %%)", 100 * ratio),
      "at least 99 %", ratio >= 0.99);
  LeaveScan(s.program);
}

}  // namespace

int main() {
  return bench::Run("bench_rig_daemon", [] {
    Station s;
    RoundTrip(s);
    PollingDuringScan(s);
  });
}
