// The signal meter on a real terminal back end: the program runs in a child
// on a pseudo-terminal (80 x 25) as a terminal emulator would run it, its game
// port a FIFO that this benchmark writes. With a steady reading it reports
// passes per second, CPU time per second of wall time (aim: under 5% of one
// core) and bytes sent to the terminal per second (aim: none after the first
// frame); with a reading that changes, the delay from the event to the first
// byte of the frame that shows it (aim: under 20 ms). Prints; asserts nothing.
#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_pty.h"
#include "platform/ncurses_terminal.h"
#include "program/program.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counts the keyboard polls that pass through, one per pass of the meter,
// into memory the parent shares.
class CountingTerminal : public platform::Terminal {
 public:
  CountingTerminal(platform::Terminal& inner, std::atomic<long>& polls)
      : inner_(inner), polls_(polls) {}
  void present(const platform::CellBuffer& c, const platform::Cursor& k) override {
    inner_.present(c, k);
  }
  std::optional<platform::InputEvent> readEvent(int timeoutMs) override {
    if (timeoutMs == 0) polls_.fetch_add(1, std::memory_order_relaxed);
    return inner_.readEvent(timeoutMs);
  }
  int inputFd() const override { return inner_.inputFd(); }
  bool inputPending() const override { return inner_.inputPending(); }
  int rows() const override { return inner_.rows(); }
  int columns() const override { return inner_.columns(); }
  void bell() override { inner_.bell(); }
  void tone(int hertz, int ms) override { inner_.tone(hertz, ms); }
  void restore() override { inner_.restore(); }

 private:
  platform::Terminal& inner_;
  std::atomic<long>& polls_;
};

// Everything the child writes on its terminal, with the time of the last byte.
class TerminalReader {
 public:
  explicit TerminalReader(int master) : master_(master), thread_([this] { run(); }) {}
  ~TerminalReader() {
    stop_ = true;
    thread_.join();
  }
  long bytes() const { return bytes_; }
  // When the first byte after the first `count` came; nothing within a second.
  std::optional<Clock::time_point> firstByteAfter(long count) {
    for (auto end = Clock::now() + 1s; bytes_ <= count; std::this_thread::sleep_for(100us)) {
      if (Clock::now() > end) return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    return firstAfter_;
  }
  void markFrom(long count) {
    std::lock_guard lock(mutex_);
    markCount_ = count;
  }
  bool seen(const std::string& text) {
    std::lock_guard lock(mutex_);
    return all_.find(text) != std::string::npos;
  }

 private:
  void run() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const auto now = Clock::now();
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;  // the child has gone
      std::lock_guard lock(mutex_);
      if (bytes_ == markCount_) firstAfter_ = now;
      all_.append(buf, size_t(n));
      bytes_ += n;
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::atomic<long> bytes_{0};
  std::mutex mutex_;
  long markCount_ = -1;
  Clock::time_point firstAfter_;
  std::string all_;
  std::thread thread_;
};

// CPU time the process has used, from the scheduler's own count.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns / 1e9;
}

void Send(int fifo, int count) {
  js_event e{};
  e.value = static_cast<__s16>(count * 256 - 32768 + 128);
  e.type = JS_EVENT_AXIS;
  if (::write(fifo, &e, sizeof e) != ssize_t(sizeof e)) std::perror("FIFO");
}

bool WaitFor(TerminalReader& reader, const std::string& text) {
  for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(5ms)) {
    if (reader.seen(text)) return true;
  }
  std::fprintf(stderr, "the terminal never showed \"%s\"\n", text.c_str());
  return false;
}

void WriteAll(int fd, const std::string& bytes) {
  if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::perror("terminal");
}

}  // namespace

int main() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ft757-bench-meter-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifoPath = (dir / "js0").string();
  ::mkfifo(fifoPath.c_str(), 0600);
  const int fifo = ::open(fifoPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  bench::Pty com2;
  auto* polls = static_cast<std::atomic<long>*>(::mmap(nullptr, sizeof(std::atomic<long>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (polls) std::atomic<long>(0);
  Send(fifo, 120);

  winsize size{25, 80, 0, 0};
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    platform::NcursesTerminal terminal;
    CountingTerminal counting(terminal, *polls);
    program::Program ft757(counting, {com2.path, fifoPath, platform::WirePace::Wait});
    ::_exit(ft757.run());
  }
  auto giveUp = [&] {
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    std::filesystem::remove_all(dir);
    return 1;
  };
  {
    TerminalReader reader(master);
    if (!WaitFor(reader, "Frequency is")) return giveUp();
    std::this_thread::sleep_for(200ms);
    // A click on "Change To QUORVEX S. Meter Window" (row 15, column 51), as SGR reports.
    WriteAll(master, "\x1b[<0;51;15M\x1b[<0;51;15m");
    if (!WaitFor(reader, "FT757 SIGNAL METER")) return giveUp();
    std::this_thread::sleep_for(500ms);

    const auto t0 = Clock::now();
    const long polls0 = polls->load(), bytes0 = reader.bytes();
    const double cpu0 = CpuSeconds(child);
    std::this_thread::sleep_for(3s);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const long passes = polls->load() - polls0, bytes = reader.bytes() - bytes0;
    const double cpu = CpuSeconds(child) - cpu0;
    std::printf("steady reading, %.1f s:\n", seconds);
    std::printf("  passes per second:            %.0f\n", passes / seconds);
    std::printf("  CPU time per second:          %.2f%% of one core (aim: under 5%%)\n",
                100 * cpu / seconds);
    std::printf("  bytes to the terminal per s:  %.1f (aim: 0)\n", bytes / seconds);

    std::vector<double> delays;
    for (int i = 0; i < 40; ++i) {
      const long before = reader.bytes();
      reader.markFrom(before);
      const auto sent = Clock::now();
      Send(fifo, i % 2 ? 120 : 131);  // S7, then S3: the bar and the number change
      const auto shown = reader.firstByteAfter(before);
      if (!shown) {
        std::fprintf(stderr, "a change of reading never reached the terminal\n");
        return giveUp();
      }
      delays.push_back(std::chrono::duration<double, std::milli>(*shown - sent).count());
      std::this_thread::sleep_for(50ms);
    }
    std::sort(delays.begin(), delays.end());
    std::printf("changing reading, %zu changes:\n", delays.size());
    std::printf("  event to screen: median %.1f ms, worst %.1f ms (aim: under 20 ms)\n",
                delays[delays.size() / 2], delays.back());

    // A key ends the meter; Ctrl+Q, read after it, ends the program.
    WriteAll(master, "x\x11");
    int status = 0;
    for (int i = 0; i < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(10ms);
    if (::waitpid(child, &status, WNOHANG) == 0) {
      std::fprintf(stderr, "the program did not end; stopping it\n");
      ::kill(child, SIGTERM);
      ::waitpid(child, &status, 0);
    }
  }
  ::close(master);
  ::close(fifo);
  std::filesystem::remove_all(dir);
  return 0;
}
