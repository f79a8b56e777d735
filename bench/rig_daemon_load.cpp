// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon under load, on the real program (COM2 a pseudo-terminal,
// --rigctld on loopback): eight clients asking f as fast as they can while
// the main window takes a click every 100 ms; a hundred thousand connect,
// request and drop cycles; a client that sends a byte a second and one that
// never reads beside clients that poll. Prints rows of the benchmark table.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_program.h"
#include "loopback.h"
#include "main_window.h"
#include "report.h"
#include "rig_daemon_station.h"

namespace {

using bench::Clock;
using bench::Ms;
using bench::Station;
using harness::AskLine;
using harness::ConnectLoopback;

// "UP 1 KHz" (kUp1KhzRow, kUp1KhzCol): every click tunes 1 kHz up, so each
// answer to f is known within the clicks seen before and after it.
using bench::kUp1KhzCol;
using bench::kUp1KhzRow;
constexpr long kStartHz = 14'250'000;

// A thread's slowest answer and count, gathered when it ends.
struct Tally {
  long answers = 0, wrong = 0;
  double slowestMs = 0;
};

void EightClientsAndClicks() {
  Station s;
  std::atomic<bool> stop{false};
  std::atomic<int> clicks{0};
  std::vector<Tally> tallies(8);
  std::vector<std::thread> clients;
  for (Tally& t : tallies) {
    clients.emplace_back([&s, &stop, &clicks, &t] {
      const int fd = ConnectLoopback(s.port, std::chrono::seconds(2));
      long last = kStartHz;
      while (fd >= 0 && !stop) {
        // Clicks done before the question bound the answer from below, those
        // done by its end from above; it never goes back.
        const int before = clicks;
        const auto at = Clock::now();
        const std::string answer = AskLine(fd, "f\n");
        t.slowestMs = std::max(t.slowestMs, Ms(Clock::now() - at));
        const int after = clicks;
        ++t.answers;
        const long hz = answer.empty() ? -1 : std::atol(answer.c_str());
        // The steps are the program's single precision, whose error adds up
        // over the run (some tens of Hz): a wrong step is a kHz off.
        const long steps = std::lround(double(hz - kStartHz) / 1000);
        if (hz < last || std::labs(hz - kStartHz - 1000 * steps) > 300 || steps < before - 1 ||
            steps > after + 1) {
          ++t.wrong;
        }
        last = std::max(last, hz);
        if (answer.empty()) break;
      }
      if (fd >= 0) ::close(fd);
    });
  }
  std::vector<double> toBlock;
  const double cpuBefore = s.program.cpuMs();
  const auto started = Clock::now();
  while (Clock::now() - started < std::chrono::seconds(20)) {
    const auto at = Clock::now();
    s.program.click(kUp1KhzRow, kUp1KhzCol);
    const auto block = bench::ReadUntil(s.com2.master(), at + std::chrono::seconds(2));
    if (!block) throw std::runtime_error("a click sent no block");
    toBlock.push_back(Ms(*block - at));
    ++clicks;
    // The rest of the block and the frame, then the next click on the 100 ms.
    std::this_thread::sleep_until(at + std::chrono::milliseconds(100));
    s.com2.drain();
    bench::ReadUntilQuiet(s.program.terminal(), std::chrono::milliseconds(1), at);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const double cpuPct = (s.program.cpuMs() - cpuBefore) / (seconds * 10);
  stop = true;
  for (auto& c : clients) c.join();

  Tally all;
  for (const Tally& t : tallies) {
    all.answers += t.answers;
    all.wrong += t.wrong;
    all.slowestMs = std::max(all.slowestMs, t.slowestMs);
  }
  const double median = bench::Median(toBlock);
  const double slowest = *std::max_element(toBlock.begin(), toBlock.end());
  bench::Row("rig daemon, eight clients asking f without pause for 20 s: answers, wrong ones",
             std::to_string(all.answers) + ", " + std::to_string(all.wrong) + " wrong",
             "every answer right", all.answers > 0 && all.wrong == 0);
  bench::Row("the same: answers a second", bench::Format("%.0f", double(all.answers) / seconds),
             "stated", true);
  bench::Row("the same: a click every 100 ms to its block on the line (median)",
             bench::Format("%.2f ms", median), "under 16 ms", median < 16);
  bench::Row("the same: a click to its block (slowest of " + std::to_string(toBlock.size()) + ")",
             bench::Format("%.2f ms", slowest), "under 16 ms", slowest < 16);
  bench::Row("the same: the program's CPU", bench::Format("%.0f %% of a core", cpuPct), "stated",
             true);
}

void Churn() {
  Station s;
  constexpr int kCycles = 100'000;
  // One cycle first, so that what the first client brings for good (the
  // allocator's arenas) counts in the start.
  if (const int fd = ConnectLoopback(s.port); fd >= 0) {
    AskLine(fd, "f\n");
    ::close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long kbBefore = s.program.residentKb();
  const int fdsBefore = s.program.openDescriptors();
  int failed = 0;
  const auto started = Clock::now();
  for (int i = 0; i < kCycles; ++i) {
    const int fd = ConnectLoopback(s.port);
    if (fd < 0 || AskLine(fd, "f\n") != std::to_string(kStartHz)) ++failed;
    if (fd >= 0) ::close(fd);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // The last drops are seen at the program's next wake: a request wakes it,
  // and its own client is closed before the count.
  if (const int fd = ConnectLoopback(s.port); fd >= 0) {
    AskLine(fd, "f\n");
    ::close(fd);
  }
  int fdsAfter = 0;
  const auto giveUp = Clock::now() + std::chrono::seconds(2);
  while ((fdsAfter = s.program.openDescriptors()) > fdsBefore && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const long kbAfter = s.program.residentKb();
  bench::Row("rig daemon: 100,000 connect, f, drop cycles, failed ones (cycles a second)",
             std::to_string(failed) + bench::Format(" (%.0f a second)", kCycles / seconds), "none",
             failed == 0);
  bench::Row(
      "the same: resident memory, start to end",
      bench::Format("%.2f MB", kbBefore / 1024.0) + bench::Format(" to %.2f MB", kbAfter / 1024.0),
      "within 1 MB", kbBefore > 0 && kbAfter - kbBefore <= 1024);
  bench::Row("the same: open descriptors, start to end",
             std::to_string(fdsBefore) + " to " + std::to_string(fdsAfter), "none left behind",
             fdsAfter <= fdsBefore);
}

void SlowClients() {
  Station s;
  std::atomic<bool> stop{false};
  // One byte a second: "f", then its line end a second later, and again.
  std::thread trickle([&] {
    const int fd = ConnectLoopback(s.port, std::chrono::seconds(2));
    for (int i = 0; fd >= 0 && !stop; ++i) {
      const char c = i % 2 == 0 ? 'f' : '\n';
      if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
      for (int w = 0; w < 100 && !stop; ++w)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd >= 0) ::close(fd);
  });
  // Asks for the capabilities block again and again and reads none of it.
  std::thread deaf([&] {
    const int fd = ConnectLoopback(s.port, std::chrono::seconds(2));
    const std::string ask = "\\dump_state\n";
    while (fd >= 0 && !stop) {
      if (::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
        break;  // dropped, as it should be
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd >= 0) ::close(fd);
  });
  std::vector<Tally> tallies(6);
  std::vector<std::thread> polling;
  for (Tally& t : tallies) {
    polling.emplace_back([&s, &stop, &t] {
      const int fd = ConnectLoopback(s.port, std::chrono::seconds(2));
      while (fd >= 0 && !stop) {
        const auto at = Clock::now();
        const std::string answer = AskLine(fd, "f\n");
        t.slowestMs = std::max(t.slowestMs, Ms(Clock::now() - at));
        ++t.answers;
        if (answer != std::to_string(kStartHz)) {
          ++t.wrong;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (fd >= 0) ::close(fd);
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(10));
  stop = true;
  for (auto& p : polling) p.join();
  trickle.join();
  deaf.join();
  Tally all;
  for (const Tally& t : tallies) {
    all.answers += t.answers;
    all.wrong += t.wrong;
    all.slowestMs = std::max(all.slowestMs, t.slowestMs);
  }
  bench::Row(
      "rig daemon, a client sending a byte a second and one never reading, beside six polling "
      "f every 10 ms for 10 s: the slowest answer (" +
          std::to_string(all.answers) + " answers, " + std::to_string(all.wrong) + " wrong)",
      bench::Format("%.2f ms", all.slowestMs), "under 50 ms",
      all.wrong == 0 && all.answers > 0 && all.slowestMs < 50);
}

}  // namespace

int main() {
  return bench::Run("bench_rig_daemon_load", [] {
    EightClientsAndClicks();
    Churn();
    SlowClients();
  });
}
