// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's figures, measured on the real binary as a user runs it:
// its terminal a pseudo-terminal of 80 x 25 (xterm-256color), COM2 another
// one, the game port a FIFO of joystick records. Start-up, a click and a key
// to their block and frame, the idle CPU, the signal meter and the band scan,
// and the peak resident memory. Prints rows of the benchmark table; a figure
// that could not be measured ends it with a non-zero status.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_program.h"
#include "bench_pty.h"
#include "loopback.h"
#include "report.h"

namespace {

using testing_support::FreePort;

using bench::Median;
using bench::Ms;
using bench::Program;
using bench::ReadUntil;
using bench::ReadUntilQuiet;
using Clock = std::chrono::steady_clock;
constexpr double kBlockWireMs = 12.5;  // six bytes at 4800 bit/s, 10 bits each

// Screen places of the main window's buttons (row, column of their middle).
// Steps of 1 kHz, so that every press changes what the display shows.
constexpr int kUp1KhzRow = 8, kUp1KhzCol = 47;
// Places count from 0, as Program::click takes them. It adds one to each and sends the column
// first, so 14, 58 goes out as 59;15.
constexpr int kMeterRow = 14, kMeterCol = 58;
constexpr int kScanRow = 18, kScanCol = 58;

// Measures the real program one subject at a time. Each method starts its own program on its own
// COM2, prints its rows and throws when a figure cannot be had. The methods share the scratch
// directory with its FIFO and the running maximum peakKb_, so memory() means something only after
// the others have run.
class Figures {
 public:
  Figures() {
    // A writable array, since mkdtemp puts the name it made in place of the X's.
    char dir[] = "/tmp/ft757-bench-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("mkdtemp");
    dir_ = dir;
    fifo_ = dir_ + "/js0";
    ::mkfifo(fifo_.c_str(), 0600);
  }
  // The FIFO goes before the directory, because rmdir removes only an empty one. The stick is
  // still -1 when signalMeter() was never reached.
  ~Figures() {
    if (stick_ >= 0) ::close(stick_);
    ::unlink(fifo_.c_str());
    ::rmdir(dir_.c_str());
  }

  void startUp() {
    std::vector<double> toBlock, toFrame;
    for (int i = 0; i < 15; ++i) {
      bench::Pty com2;
      // Nothing creates "none" in the scratch directory, so this program runs without a game port.
      Program p(com2.path, dir_ + "/none");
      const auto deadline = Clock::now() + std::chrono::seconds(5);
      auto block = ReadUntil(com2.master, deadline);
      // Returns the time of the last bytes read, not of the end of the 60 ms silence, so that wait
      // is not part of the figure.
      auto frame = ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(60), deadline);
      if (!block || !frame) throw std::runtime_error("no start-up block or frame");
      toBlock.push_back(Ms(*block - p.started()));
      // The frame comes after both start-up blocks, whose 25 ms belong to the line. A frame
      // complete at 45 ms counts as 20 ms.
      toFrame.push_back(Ms(*frame - p.started()) - 2 * kBlockWireMs);
      // Read before quit(), since /proc has no memory figures for a program that has ended. A
      // failed reading is -1 and leaves the maximum as it was.
      peakKb_ = std::max(peakKb_, p.peakKb());
      p.quit();
    }
    const double b = Median(toBlock), f = Median(toFrame);
    bench::Row("start-up: exec to the first start-up block on the line (median)",
               bench::Format("%.2f ms", b), "under 15 ms", b < 15);
    bench::Row("start-up: exec to the first full frame, less the two blocks' wire time (median)",
               bench::Format("%.2f ms", f), "under 30 ms", f < 30);
  }

  void mainWindow() {
    bench::Pty com2;
    Program p(com2.path, dir_ + "/none");
    // Start-up work must be over before the CPU time is read, or it would count as idle time.
    settle(p, com2);
    // Idle: nothing to do, so nothing may wake the program.
    const double before = p.cpuMs();
    ::sleep(5);
    const double idle = p.cpuMs() - before;
    bench::Row("CPU while the main window waits for input, over 5 s",
               bench::Format("%.2f ms", idle), "0 ms (no wake-ups)", idle < 0.5);

    std::vector<double> clickToBlock, clickToFrame, keyToBlock, keyToFrame;
    // Tab from the first control onto "DOWN 1 KHz", then Enter presses it.
    p.send("\t\t\t\t\t");
    // Reads away what the Tabs redraw, so that the first press is not credited with their output.
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(60),
                   Clock::now() + std::chrono::seconds(2));
    // The keys come before the clicks, while the focus is still where the Tabs left it.
    for (int i = 0; i < 40; ++i)
      press(
          p, com2, [&] { p.send("\r"); }, keyToBlock, keyToFrame);
    for (int i = 0; i < 40; ++i)
      press(
          p, com2, [&] { p.click(kUp1KhzRow, kUp1KhzCol); }, clickToBlock, clickToFrame);

    const double cb = Median(clickToBlock), cf = Median(clickToFrame);
    const double kb = Median(keyToBlock), kf = Median(keyToFrame);
    bench::Row("a mouse click to its block on the line (median)", bench::Format("%.2f ms", cb),
               "under 16 ms", cb < 16);
    bench::Row("a mouse click to its frame, less the wire time (median)",
               bench::Format("%.2f ms", cf), "under 16 ms", cf < 16);
    bench::Row("a key to its block on the line (median)", bench::Format("%.2f ms", kb),
               "under 16 ms", kb < 16);
    bench::Row("a key to its frame, less the wire time (median)", bench::Format("%.2f ms", kf),
               "under 16 ms", kf < 16);
    peakKb_ = std::max(peakKb_, p.peakKb());
    p.quit();
  }

  void signalMeter() {
    bench::Pty com2;
    // Opened before the program starts and kept open, so that the reading written below waits in
    // the FIFO until it is read.
    openStick();
    Program p(com2.path, fifo_);
    settle(p, com2);
    // A reading of 0 to 255 spans the axis in steps of 256 from -32768, so 120 becomes -2048 and
    // the weaker 80 used below becomes -12288.
    stickTo(-32768 + 120 * 256);  // a steady S7
    p.click(kMeterRow, kMeterCol);
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(200),
                   Clock::now() + std::chrono::seconds(3));
    std::size_t bytes = 0;
    const double before = p.cpuMs();
    const auto from = Clock::now();
    // The silence asked for is as long as the window: a quiet terminal ends this in one 3 s wait.
    // Output on the way starts the wait again, so the call can last longer than 3 s.
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(3000), from + std::chrono::seconds(3),
                   &bytes);
    // The time that really passed, as the read above may overrun its window.
    const double seconds = Ms(Clock::now() - from) / 1000;
    // Milliseconds of CPU over seconds times 1000, times 100 for per cent, shortens to seconds
    // times 10: 30 ms in 3 s is 1 %.
    const double cpuPct = (p.cpuMs() - before) / (seconds * 10);
    bench::Row("signal meter, steady reading: CPU", bench::Format("%.2f %% of a core", cpuPct),
               "under 5 %", cpuPct < 5);
    bench::Row("signal meter, steady reading: terminal bytes a second after the first frame",
               bench::Format("%.0f", double(bytes) / seconds), "0", bytes == 0);

    std::vector<double> toScreen;
    for (int i = 0; i < 30; ++i) {
      const auto at = Clock::now();
      // Starts with the weaker reading, as the meter stands at 120, so each event is a change the
      // screen has to show.
      stickTo(-32768 + (i % 2 ? 120 : 80) * 256);
      auto shown = ReadUntil(p.terminal(), at + std::chrono::seconds(2));
      if (!shown) throw std::runtime_error("the meter did not follow the reading");
      toScreen.push_back(Ms(*shown - at));
      // Takes the rest of this redraw, which the next round would otherwise mistake for its own
      // answer.
      ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(50),
                     Clock::now() + std::chrono::seconds(1));
    }
    const double m = Median(toScreen);
    bench::Row("signal meter, changing reading: the event to the screen (median)",
               bench::Format("%.2f ms", m), "under 20 ms", m < 20);
    p.send(" ");
    peakKb_ = std::max(peakKb_, p.peakKb());
    p.quit();
  }

  void bandScan() {
    bench::Pty com2;
    Program p(com2.path, dir_ + "/none");
    settle(p, com2);
    startScan(p);
    double cpuMsPerBlock = 0;
    const double perSecond = sweepRate(p, com2, &cpuMsPerBlock);
    bench::Row("band scan on a pty: the program's own time (CPU) per step, less the wire",
               bench::Format("%.3f ms", cpuMsPerBlock), "under 0.35 ms", cpuMsPerBlock < 0.35);
    // 80 blocks are 100 %, hence the division by 0.8: 78 a second is 97.5 %, and the aim is met
    // from 77.6.
    bench::Row("band scan on a pty: blocks a second, against the line's 80",
               bench::Format("%.1f", perSecond) + bench::Format(" (%.1f %%)", perSecond / 0.8),
               "at least 97 %", perSecond >= 0.97 * 80);
    leaveScan(p);
    peakKb_ = std::max(peakKb_, p.peakKb());
    p.quit();
  }

  static void startScan(Program& p) {
    p.click(kScanRow, kScanCol);
    // Each answer waits until the terminal has been quiet for 100 ms, so it is not typed ahead of
    // the drawing. The range holds 3500 steps, about 44 s at 80 a second, well beyond the 4 s that
    // sweepRate measures.
    for (const char* answer : {"14\r", "14.35\r", ".0001\r"}) {
      ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100),
                     Clock::now() + std::chrono::seconds(2));
      p.send(answer);
    }
  }

  // Whole blocks a second over a few seconds of the sweep, and the CPU time
  // the program took for each.
  static double sweepRate(Program& p, bench::Pty& com2, double* cpuMsPerBlock) {
    // Waits for the sweep's first bytes and leaves them out, so the window opens on a running
    // sweep. If none come, the check on blocks below throws.
    ReadUntil(com2.master, Clock::now() + std::chrono::seconds(3));
    const double cpuBefore = p.cpuMs();
    const auto from = Clock::now();
    std::size_t bytes = 0;
    while (Clock::now() - from < std::chrono::seconds(4)) {
      char buffer[4096];
      // Both ends are read in one loop. A terminal left unread would fill up and hold the program
      // in its writes, which would slow the sweep being measured.
      pollfd fds[2] = {{com2.master, POLLIN, 0}, {p.terminal(), POLLIN, 0}};
      if (::poll(fds, 2, 50) <= 0) continue;
      if (fds[0].revents) {
        ssize_t n = ::read(com2.master, buffer, sizeof buffer);
        if (n > 0) bytes += size_t(n);
      }
      if (fds[1].revents) (void)::read(p.terminal(), buffer, sizeof buffer);
    }
    const double seconds = Ms(Clock::now() - from) / 1000;
    // Counts bytes, not reads, since one read may bring part of a block or several. 1872 bytes are
    // 312 blocks, or 78 a second over 4 s.
    const double blocks = double(bytes) / 6;
    if (blocks < 1) throw std::runtime_error("the band scan sent nothing");
    if (cpuMsPerBlock) *cpuMsPerBlock = (p.cpuMs() - cpuBefore) / blocks;
    return blocks / seconds;
  }

  static void leaveScan(Program& p) {
    p.send(" ");
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100),
                   Clock::now() + std::chrono::seconds(2));
    p.send("s");
  }

  void rigDaemon() {
    // Chosen before the program starts, because the number goes on its command line.
    const int port = FreePort();
    bench::Pty com2;
    Program p(com2.path, dir_ + "/none", "--rigctld", "127.0.0.1:" + std::to_string(port));
    settle(p, com2);
    int fd = testing_support::ConnectLoopback(port, std::chrono::seconds(2));
    if (fd < 0) throw std::runtime_error("cannot reach the rig daemon");
    std::vector<double> trips;
    for (int i = 0; i < 200; ++i) {
      const auto at = Clock::now();
      if (testing_support::AskLine(fd, "f\n").empty()) throw std::runtime_error("no answer to f");
      trips.push_back(Ms(Clock::now() - at));
    }
    ::close(fd);
    const double trip = Median(trips);
    bench::Row("rig daemon: the round trip of f on loopback (median)",
               bench::Format("%.3f ms", trip), "under 1 ms", trip < 1);

    startScan(p);
    std::atomic<bool> stop{false};
    std::atomic<long> slowestUs{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c) {
      // The clients hold references to the port, the flag and the maximum, which must outlive
      // them; the join below sees to that.
      clients.emplace_back([&] {
        int client = testing_support::ConnectLoopback(port, std::chrono::seconds(2));
        while (client >= 0 && !stop) {
          const auto at = Clock::now();
          if (testing_support::AskLine(client, "f\n").empty()) break;
          const long us = long(Ms(Clock::now() - at) * 1000);
          // Raises the shared maximum without a lock. A failed exchange loads the current value
          // into seen and the test runs again: with 900 in hand and 1200 just stored by another
          // client, the loop ends and 1200 stays.
          for (long seen = slowestUs; us > seen && !slowestUs.compare_exchange_weak(seen, us);) {
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (client >= 0) ::close(client);
      });
    }
    // Runs on this thread while the clients poll. No CPU time per block is asked for, as it would
    // include the work of answering them.
    const double perSecond = sweepRate(p, com2, nullptr);
    stop = true;
    // Joined before the maximum is read, so that the last answers are in it. A client sees the
    // flag after its pause of 100 ms at the latest.
    for (auto& t : clients) t.join();
    const double slowest = double(slowestUs) / 1000;
    bench::Row(
        "rig daemon, eight clients polling f 10 times a second during a band scan: the "
        "slowest answer",
        bench::Format("%.2f ms", slowest), "under 50 ms", slowest < 50);
    bench::Row("rig daemon, the same: the sweep's blocks a second, against the line's 80",
               bench::Format("%.1f", perSecond) + bench::Format(" (%.1f %%)", perSecond / 0.8),
               "at least 97 %", perSecond >= 0.97 * 80);
    leaveScan(p);
    p.quit();
  }

  // The peak is in kB, so the limit lies at 8192. With no usable reading peakKb_ is still 0, and
  // the row does not count as met.
  void memory() const {
    const double mb = double(peakKb_) / 1024;
    bench::Row("peak resident memory", bench::Format("%.1f MB", mb), "under 8 MB",
               peakKb_ > 0 && mb < 8);
  }

 private:
  // Start-up done: both blocks on the line and the terminal quiet.
  static void settle(Program& p, bench::Pty& com2) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::string line;
    // The two blocks of six bytes may come in pieces, so reads are gathered until there are 12 or
    // the deadline, shared with the wait below, has passed.
    while (line.size() < 12 && ReadUntil(com2.master, deadline, &line)) {
    }
    if (line.size() < 12) throw std::runtime_error("no start-up blocks");
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100), deadline);
  }

  template <typename Act>
  static void press(Program& p, bench::Pty& com2, Act act, std::vector<double>& toBlock,
                    std::vector<double>& toFrame) {
    // Taken before the act, so that writing the key or click to the terminal is part of both
    // times.
    const auto at = Clock::now();
    act();
    auto block = ReadUntil(com2.master, at + std::chrono::seconds(2));
    auto frame =
        ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(40), at + std::chrono::seconds(2));
    if (!block || !frame)
      throw std::runtime_error(std::string("a press sent no ") + (block ? "frame" : "block"));
    toBlock.push_back(Ms(*block - at));
    toFrame.push_back(Ms(*frame - at) - kBlockWireMs);
    // The timed read may have caught only the start of the block. What is left would pass for the
    // next press's block and make it look too fast.
    com2.drain();
  }

  void openStick() {
    // Opened for reading and writing, so that it never blocks and never ends.
    if (stick_ < 0) stick_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  // Needs openStick() first, as the write fails and throws without a descriptor. The value is
  // clamped before it is narrowed to 16 bits, where it would otherwise wrap round.
  void stickTo(int value) const {
    js_event e{};
    e.type = JS_EVENT_AXIS;
    e.number = 0;
    e.value = static_cast<__s16>(std::clamp(value, -32768, 32767));
    if (::write(stick_, &e, sizeof e) != ssize_t(sizeof e))
      throw std::runtime_error("cannot write the game port");
  }

  std::string dir_, fifo_;
  int stick_ = -1;
  long peakKb_ = 0;
};

}  // namespace

int main() {
  try {
    // Lives inside the try block, so that its destructor removes the FIFO and directory when a
    // measurement throws.
    Figures f;
    f.startUp();
    f.mainWindow();
    f.signalMeter();
    f.bandScan();
    f.rigDaemon();
    f.memory();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_program_figures: %s\n", e.what());
    return 1;
  }
  return 0;
}
