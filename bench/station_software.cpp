// SPDX-License-Identifier: GPL-3.0-or-later
// Station software's load on the program: Debian's fldigi, set up as a user
// sets it (Hamlib's NET rigctl at the rig daemon), on an X server of its own,
// polling through a relay that counts its requests. Prints its requests a
// second and the program's CPU at that load; a figure that could not be
// measured ends it with a non-zero status.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_program.h"
#include "bench/report.h"
#include "harness/fldigi_settings.h"
#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/pty_line.h"
#include "harness/temp_dir.h"
#include "harness/x_display.h"
#include "harness/xmlrpc.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using namespace std::chrono_literals;

// Between fldigi and the daemon: passes every byte both ways and counts the
// request lines.
class CountingRelay {
 public:
  explicit CountingRelay(int daemonPort) : daemonPort_(daemonPort) {
    listener_ = harness::ListenLoopback(port_);
    if (listener_ < 0) throw std::runtime_error("no relay port");
    thread_ = std::thread([this] { run(); });
  }
  ~CountingRelay() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  long requests() const { return requests_; }

 private:
  void run() {
    std::vector<std::pair<int, int>> pairs;  // (client, daemon)
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (auto& [c, d] : pairs) {
        fds.push_back({c, POLLIN, 0});
        fds.push_back({d, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int d = harness::ConnectLoopback(daemonPort_, 2s);
        if (c >= 0 && d >= 0) pairs.emplace_back(c, d);
      }
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto& [c, d] = pairs[i];
        const short ready = POLLIN | POLLHUP | POLLERR;
        bool alive = !(fds[1 + 2 * i].revents & ready) || pass(c, d, true);
        if (alive && (fds[2 + 2 * i].revents & ready)) alive = pass(d, c, false);
        if (!alive) {
          ::close(c);
          ::close(d);
          c = -1;
        }
      }
      std::erase_if(pairs, [](const std::pair<int, int>& p) { return p.first < 0; });
    }
    for (auto& [c, d] : pairs) {
      ::close(c);
      ::close(d);
    }
  }
  // Passes what has come; false once either side has gone.
  bool pass(int from, int to, bool count) {
    char buffer[65536];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0) return false;
    if (count)
      for (ssize_t i = 0; i < n; ++i) requests_ += buffer[i] == '\n';
    return ::send(to, buffer, std::size_t(n), MSG_NOSIGNAL) == n;
  }

  int daemonPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<long> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

int Measure() {
  const harness::TempDir temp("bench-station");
  const fs::path& dir = temp.path();

  harness::PtyLine com2;
  const int daemonPort = harness::FreePort();
  bench::Program program(com2.slavePath(), (dir / "no-gameport").string(), "--rigctld",
                         "127.0.0.1:" + std::to_string(daemonPort));
  // The radio's line and the program's terminal are read away throughout.
  std::atomic<bool> done{false};
  std::thread drain([&] {
    while (!done) {
      com2.drain();
      bench::ReadUntilQuiet(program.terminal(), 5ms, Clock::now() + 5ms);
    }
  });
  struct Join {
    std::atomic<bool>& done;
    std::thread& t;
    ~Join() {
      done = true;
      t.join();
    }
  } join{done, drain};
  CountingRelay relay(daemonPort);
  const harness::XDisplay x(dir);

  fs::create_directories(dir / "fldigi" / ".fldigi");
  fs::create_directories(dir / "home");
  std::ofstream(dir / "fldigi" / ".fldigi" / "fldigi_def.xml")
      << harness::FldigiSettings(relay.port());
  const int rpcPort = harness::FreePort();
  harness::Process fldigi(
      {.argv = harness::FldigiArgs((dir / "fldigi").string(), rpcPort),
       .env = {
           {"HOME", (dir / "home").string()}, {"DISPLAY", x.name()}, {"TMPDIR", dir.string()}}});

  // fldigi has the rig once its dial reads the program's frequency.
  const auto giveUp = Clock::now() + 90s;
  while (harness::FldigiFrequency(rpcPort) != 14250000.0) {
    if (Clock::now() > giveUp) {
      std::fprintf(stderr, "fldigi did not open the rig\n");
      return 1;
    }
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(2s);  // past its start-up requests

  const auto start = Clock::now();
  const long requestsBefore = relay.requests();
  const double cpuBefore = program.cpuMs();
  std::this_thread::sleep_for(20s);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double rate = double(relay.requests() - requestsBefore) / seconds;
  const double cpuPercent = (program.cpuMs() - cpuBefore) / (seconds * 1000) * 100;
  if (rate <= 0 || cpuBefore < 0) {
    std::fprintf(stderr, "no requests from fldigi\n");
    return 1;
  }
  bench::Row("fldigi through the rig daemon: its requests a second", bench::Format("%.1f", rate),
             "(the load)", true);
  bench::Row("the program's CPU at fldigi's load", bench::Format("%.2f %% of a core", cpuPercent),
             "under 1 %", cpuPercent < 1.0);
  return 0;
}

}  // namespace

int main() {
  try {
    return Measure();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
