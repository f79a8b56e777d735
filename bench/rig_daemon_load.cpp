// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon under load, on the real program (COM2 a pseudo-terminal,
// --rigctld on loopback): eight clients asking f as fast as they can while
// the main window takes a click every 100 ms; a hundred thousand connect,
// request and drop cycles; a client that sends a byte a second and one that
// never reads beside clients that poll; a client that floods sets while the
// user presses keys and clicks and another client asks f; the program out of
// descriptors with a connection it cannot take. Prints rows of the benchmark
// table.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_program.h"
#include "bench/main_window.h"
#include "bench/report.h"
#include "bench/rig_daemon_station.h"
#include "harness/descriptor_limit.h"
#include "harness/loopback.h"

namespace {

using bench::Clock;
using bench::Ms;
using bench::Station;
using harness::AskLine;
using harness::ConnectLoopback;

// "UP 1 KHz" (kUp1Khz): every click tunes 1 kHz up, so each answer to f is
// known within the clicks seen before and after it.
using bench::kUp1Khz;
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
    s.program.click(kUp1Khz.row, kUp1Khz.col);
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

// Every set-frequency block the line carries, as it comes, with the time it
// came; the program's frames are read away meanwhile, so that it never waits
// on its terminal.
class Watch {
 public:
  Watch(int line, int terminal) : line_(line), terminal_(terminal), reader_([this] { read(); }) {}
  ~Watch() {
    stop_ = true;
    reader_.join();
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // When the first block after `from` whose frequency `mine` takes came.
  std::optional<Clock::time_point> firstAfter(Clock::time_point from,
                                              const std::function<bool(long)>& mine) {
    std::unique_lock lock(m_);
    std::optional<Clock::time_point> found;
    cv_.wait_until(lock, from + std::chrono::seconds(2), [&] {
      for (auto it = blocks_.rbegin(); it != blocks_.rend() && it->at > from; ++it)
        if (mine(it->hz)) found = it->at;
      return found.has_value();
    });
    return found;
  }
  // Waits until the line has been quiet for `quiet`; the blocks that came
  // after `from`.
  long blocksAfter(Clock::time_point from, std::chrono::milliseconds quiet) {
    for (;;) {
      std::this_thread::sleep_for(quiet);
      std::lock_guard lock(m_);
      if (blocks_.empty() || Clock::now() - blocks_.back().at >= quiet)
        return long(std::count_if(blocks_.begin(), blocks_.end(),
                                  [&](const Block& b) { return b.at > from; }));
    }
  }
  long blocks() {
    std::lock_guard lock(m_);
    return long(blocks_.size());
  }

 private:
  struct Block {
    Clock::time_point at;
    long hz;
  };
  void read() {
    std::string bytes;
    while (!stop_) {
      pollfd p[2] = {{line_, POLLIN, 0}, {terminal_, POLLIN, 0}};
      if (::poll(p, 2, 10) <= 0) continue;
      char buffer[65536];
      if (p[1].revents) (void)::read(terminal_, buffer, sizeof buffer);
      if (!p[0].revents) continue;
      const ssize_t n = ::read(line_, buffer, sizeof buffer);
      const auto at = Clock::now();
      if (n <= 0) continue;
      bytes.append(buffer, std::size_t(n));
      std::lock_guard lock(m_);
      for (; bytes.size() >= 6; bytes.erase(0, 6)) {
        long hz = 0;  // four BCD pairs of 10 Hz, the least significant first
        for (int i = 3; i >= 0; --i) {
          const auto b = std::uint8_t(bytes[std::size_t(i)]);
          hz = hz * 100 + (b >> 4) * 10 + (b & 15);
        }
        blocks_.push_back({at, hz * 10});
      }
      cv_.notify_all();
    }
  }

  const int line_, terminal_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Block> blocks_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// One client sending lines of 100 sets (multiples of 10 kHz) as fast as the
// daemon takes them, and reading its answers.
class Flooder {
 public:
  explicit Flooder(int port) : fd_(ConnectLoopback(port, std::chrono::seconds(2))) {
    if (fd_ < 0) throw std::runtime_error("cannot reach the rig daemon");
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    for (int k = 0; k < 100; ++k) lines_ += "F " + std::to_string(7'000'000 + 10'000 * k) + "\n";
    writer_ = std::thread([this] { write(); });
    reader_ = std::thread([this] { read(); });
  }
  ~Flooder() { close(); }
  // Stops and closes; the time of the close.
  Clock::time_point close() {
    if (fd_ < 0) return closed_;
    stop_ = true;
    writer_.join();
    reader_.join();
    closed_ = Clock::now();
    ::close(fd_);
    fd_ = -1;
    return closed_;
  }
  long sets() const { return sets_; }
  long answers() const { return answers_; }

 private:
  void write() {
    std::size_t at = 0;
    while (!stop_) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::send(fd_, lines_.data() + at, lines_.size() - at, MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN) break;
      if (n <= 0) continue;
      for (std::size_t i = at; i < at + std::size_t(n); ++i) sets_ += lines_[i] == '\n';
      at = (at + std::size_t(n)) % lines_.size();
    }
  }
  void read() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answers_ += std::count(buffer, buffer + n, '\n');
    }
  }

  int fd_;
  std::string lines_;
  std::atomic<bool> stop_{false};
  std::atomic<long> sets_{0}, answers_{0};
  Clock::time_point closed_{};
  std::thread writer_, reader_;
};

// Presses (a key, then a click, each `n` times) during a flood of sets, each
// to its own block: the flood's frequencies are multiples of 10 kHz, and a
// press steps 1 kHz away from one.
void FloodOfSets() {
  Station s;
  Watch line(s.com2.master(), s.program.terminal());
  const auto flooding = Clock::now();
  Flooder flood(s.port);
  const auto isFlood = [](long hz) { return hz % 10'000 == 0; };
  const auto isPress = [](long hz) { return hz % 10'000 != 0; };
  if (!line.firstAfter(flooding, isFlood)) throw std::runtime_error("the flood sent no block");

  std::atomic<bool> stop{false};
  std::atomic<long> slowestUs{0}, reads{0};
  std::thread reader([&] {
    const int fd = ConnectLoopback(s.port, std::chrono::seconds(2));
    while (fd >= 0 && !stop) {
      const auto at = Clock::now();
      if (AskLine(fd, "f\n").empty()) break;
      const long us = long(Ms(Clock::now() - at) * 1000);
      slowestUs = std::max<long>(slowestUs, us);
      ++reads;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd >= 0) ::close(fd);
  });

  constexpr int kPresses = 200;
  const long blocksBefore = line.blocks();
  const double cpuBefore = s.program.cpuMs();
  const auto started = Clock::now();
  const auto press = [&](const std::function<void()>& act, std::vector<double>& times) {
    for (int i = 0; i < kPresses; ++i) {
      const auto at = Clock::now();
      act();
      const std::optional<Clock::time_point> block = line.firstAfter(at, isPress);
      if (!block) throw std::runtime_error("a press sent no block during the flood");
      times.push_back(Ms(*block - at));
      std::this_thread::sleep_until(at + std::chrono::milliseconds(50));
    }
  };
  std::vector<double> keys, clicks;
  s.program.send(bench::kTabsToDown1Khz);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  press([&] { s.program.send("\r"); }, keys);
  press([&] { s.program.click(kUp1Khz.row, kUp1Khz.col); }, clicks);
  const double seconds = Ms(Clock::now() - started) / 1000;
  const double cpuPct = (s.program.cpuMs() - cpuBefore) / (seconds * 10);
  const long blocks = line.blocks() - blocksBefore;
  stop = true;
  reader.join();
  const long sets = flood.sets(), answers = flood.answers();
  const auto closed = flood.close();
  const long after = line.blocksAfter(closed, std::chrono::milliseconds(500));

  const auto slowest = [](const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
  };
  const double keyMedian = bench::Median(keys), keySlowest = slowest(keys);
  const double clickMedian = bench::Median(clicks), clickSlowest = slowest(clicks);
  const double fSlowest = double(slowestUs) / 1000;
  bench::Row(
      "rig daemon, one client flooding sets (lines of 100) and reading its answers: a key "
      "to its block (median, slowest of 200)",
      bench::Format("%.2f ms", keyMedian) + bench::Format(", %.2f ms", keySlowest),
      "under 16 ms, under 30 ms", keyMedian < 16 && keySlowest < 30);
  bench::Row("the same: a click to its block (median, slowest of 200)",
             bench::Format("%.2f ms", clickMedian) + bench::Format(", %.2f ms", clickSlowest),
             "under 16 ms, under 30 ms", clickMedian < 16 && clickSlowest < 30);
  bench::Row("the same: another client asking f every 10 ms, the slowest answer (" +
                 std::to_string(reads) + " answers)",
             bench::Format("%.2f ms", fSlowest), "under 30 ms", reads > 0 && fSlowest < 30);
  bench::Row("the same: sets sent, answered, and blocks on the line over " +
                 bench::Format("%.0f s", seconds) + ", the presses' included",
             std::to_string(sets) + ", " + std::to_string(answers) + ", " + std::to_string(blocks) +
                 bench::Format(" (%.1f a second)", blocks / seconds),
             "stated", true);
  bench::Row("the same: the program's CPU and peak resident memory",
             bench::Format("%.0f %% of a core", cpuPct) +
                 bench::Format(", %.2f MB", s.program.peakKb() / 1024.0),
             "stated", true);
  bench::Row("the same: blocks sent after the flooder closes", std::to_string(after), "at most 1",
             after <= 1);
}

// The program's CPU over `span` while `clients` ask f ten times a second.
double CpuWhilePolled(const Station& s, const std::vector<int>& clients,
                      std::chrono::seconds span) {
  const double before = s.program.cpuMs();
  const auto started = Clock::now();
  while (Clock::now() - started < span) {
    for (int fd : clients)
      if (AskLine(fd, "f\n") != std::to_string(kStartHz))
        throw std::runtime_error("a client served was not answered");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return (s.program.cpuMs() - before) / (Ms(Clock::now() - started) * 10) * 1000;
}

// Out of descriptors (a limit of the program's own, no more than it holds
// with three clients), with three clients served and a fourth that cannot be taken: the
// program's CPU, against the same clients without the fourth.
void OutOfDescriptors() {
  Station s;
  std::vector<int> served;
  for (int i = 0; i < 3; ++i) served.push_back(ConnectLoopback(s.port));
  // Once the three are answered, the program has dropped the probe that
  // found it listening, and holds nothing more for a while.
  for (int fd : served)
    if (AskLine(fd, "f\n") != std::to_string(kStartHz))
      throw std::runtime_error("a client was not served");
  harness::DescriptorLimit limit(s.program.pid());
  double alone = 0, waiting = 0;
  constexpr int kTurns = 3;
  for (int turn = 0; turn < kTurns; ++turn) {
    limit.hold();
    alone += CpuWhilePolled(s, served, std::chrono::seconds(2)) / kTurns;
    const int fourth = ConnectLoopback(s.port);
    if (fourth < 0 || ::write(fourth, "f\n", 2) != 2)
      throw std::runtime_error("the kernel took no fourth connection");
    waiting += CpuWhilePolled(s, served, std::chrono::seconds(2)) / kTurns;
    pollfd p{fourth, POLLIN, 0};
    if (::poll(&p, 1, 0) != 0) throw std::runtime_error("the fourth was served");
    // With descriptors again the fourth is taken and answered.
    limit.release();
    if (AskLine(fourth, "") != std::to_string(kStartHz))
      throw std::runtime_error("the fourth was not served once descriptors came back");
    ::close(fourth);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (int fd : served) ::close(fd);
  bench::Row(
      "rig daemon out of descriptors, a connection waiting that it cannot take, beside "
      "three clients asking f 10 times a second: the program's CPU",
      bench::Format("%.2f %%", waiting) + bench::Format(" against %.2f %% of a core", alone) +
          " without the one waiting",
      "none but the clients' (within 0.5 %)", waiting - alone < 0.5);
}

}  // namespace

int main() {
  return bench::Run("bench_rig_daemon_load", [] {
    EightClientsAndClicks();
    Churn();
    SlowClients();
    FloodOfSets();
    OutOfDescriptors();
  });
}
