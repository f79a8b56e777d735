// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in a real terminal, COM2 on a far end that, once the line
// is set, sends without end, faster than the program reads: it always holds
// back more than one read of the line takes. Every click and key is still
// answered on the screen, and every block they cause reaches the far end
// whole and in order (with rfc2217, each inside its own raising and dropping
// of DTR); the program ends as usual.
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/loopback.h"
#include "support/frequency_display.h"
#include "support/hex_text.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

using testing_support::HexText;

using testing_support::joinRows;
using testing_support::TmuxSession;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;

// The most one read of the network line takes.
constexpr std::size_t kReadCap = 64 * 1024;

enum class Protocol { Tcp, Rfc2217 };
void PrintTo(Protocol protocol, std::ostream* os) {
  *os << (protocol == Protocol::Tcp ? "tcp:" : "rfc2217:");
}

// The far end: serves the session (with rfc2217, agrees to COM-PORT-OPTION
// and answers the line settings as ser2net does), then floods the
// connection from one thread while another reads what the program sends.
class FloodingFarEnd {
 public:
  explicit FloodingFarEnd(Protocol protocol) : protocol_(protocol) {
    listener_ = harness::ListenLoopback(port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~FloodingFarEnd() {
    stop_ = true;
    if (flooder_.joinable()) flooder_.join();
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
    ::close(listener_);
  }
  FloodingFarEnd(const FloodingFarEnd&) = delete;
  FloodingFarEnd& operator=(const FloodingFarEnd&) = delete;

  std::string endpoint() const {
    return std::string(protocol_ == Protocol::Tcp ? "tcp" : "rfc2217") +
           ":127.0.0.1:" + std::to_string(port_);
  }

  // What reached the far end as the serial line would carry it: the data
  // bytes in hex, and with rfc2217 "DTR+" and "DTR-" where DTR was raised or
  // dropped, in order.
  std::string line() {
    std::lock_guard lock(mutex_);
    return line_;
  }
  // The bytes the flood has sent so far.
  std::size_t flooded() const { return flooded_; }

  // The flood's bytes the far end holds ready that the program has not let
  // it send yet: more than a read takes means it is ahead of the reader.
  // qemu's user mode passes no SIOCOUTQNSD on (the Pi legs): there the
  // whole send queue, which on loopback is the same bytes but for the few
  // in flight.
  long heldBack() const {
    int n = -1;
    if (fd_ < 0) return -1;
    if (::ioctl(fd_, SIOCOUTQNSD, &n) == 0) return n;
    return ::ioctl(fd_, SIOCOUTQ, &n) == 0 ? n : -1;
  }

 private:
  bool live() const { return !stop_ && Clock::now() < started_ + std::chrono::seconds(60); }

  void put(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  void serve() {
    while (live() && fd_ < 0) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) == 1) fd_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (fd_ < 0) return;
    if (protocol_ == Protocol::Rfc2217) {
      using namespace std::string_literals;
      // Binary both ways and DO COM-PORT-OPTION; once the stop size is
      // asked for, the answers to the settings.
      put("\xFF\xFD\x00\xFF\xFB\x00\xFF\xFD\x2C"s);
      if (!readUntil("\xFF\xFA\x2C\x04"s)) return;
      put("\xFF\xFA\x2C\x65\x00\x00\x12\xC0\xFF\xF0\xFF\xFA\x2C\x66\x08\xFF\xF0"
          "\xFF\xFA\x2C\x67\x01\xFF\xF0\xFF\xFA\x2C\x68\x01\xFF\xF0\xFF\xFA\x2C\x69\x01\xFF\xF0"s);
    }
    flooder_ = std::thread([this] { flood(); });
    readUntil("");
  }

  // Reads and decodes until `needle` has come in the raw bytes (never, for
  // ""), the connection ends or the far end stops.
  bool readUntil(const std::string& needle) {
    while (live()) {
      if (!needle.empty() && raw_.find(needle) != std::string::npos) return true;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return false;
      raw_.append(buf, std::size_t(n));
      decode();
    }
    return false;
  }

  // The raw bytes so far as the line carries them: telnet's commands and
  // negotiations taken out, IAC IAC as one 0xFF, SET-CONTROL's DTR requests
  // noted.
  void decode() {
    std::string line;
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(raw_[i]);
      if (protocol_ == Protocol::Tcp || b != 0xFF) {
        line += HexText(std::span(&b, 1));
        continue;
      }
      if (i + 1 >= raw_.size()) break;
      const auto command = static_cast<std::uint8_t>(raw_[i + 1]);
      if (command == 0xFF) {
        line += "FF ";
        ++i;
      } else if (command == 0xFA) {  // SB ... IAC SE
        const std::size_t end = raw_.find("\xFF\xF0", i + 2);
        if (end == std::string::npos) break;
        const std::string sub = raw_.substr(i + 2, end - i - 2);
        if (sub == std::string("\x2C\x05\x08", 3)) line += "DTR+ ";
        if (sub == std::string("\x2C\x05\x09", 3)) line += "DTR- ";
        i = end + 1;
      } else if (command >= 0xFB) {  // WILL, WONT, DO, DONT and the option
        i += 2;
      } else {
        ++i;
      }
    }
    std::lock_guard lock(mutex_);
    line_ = line;
  }

  // Bytes of every value as fast as the connection takes them; with telnet,
  // 0xFF doubled as data must be.
  void flood() {
    std::string chunk;
    for (int i = 0; i < 64 * 1024; ++i) {
      chunk += static_cast<char>(i & 0xFF);
      if ((i & 0xFF) == 0xFF && protocol_ == Protocol::Rfc2217) chunk += '\xFF';
    }
    while (live()) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 20) != 1) continue;
      const ssize_t n = ::send(fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
      if (n > 0) flooded_ += std::size_t(n);
    }
  }

  const Protocol protocol_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> fd_{-1};
  const Clock::time_point started_ = Clock::now();
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> flooded_{0};
  std::string raw_;
  std::mutex mutex_;
  std::string line_;
  std::thread thread_, flooder_;
};

// A click on a button's cell (or keys, as tmux names them), what the display
// must show after it, and the block the radio must be sent, each written out
// by hand.
struct Input {
  const char* what;
  int row, col;                   // -1: keys instead
  std::vector<std::string> keys;  // names, or text typed as it stands
  const char* shows;
  const char* block;
};

// From 14.25 MHz. A toggle sends the frequency of the moment with its opcode;
// a clicked button keeps the focus, so Tab then goes on from it.
const Input kInputs[] = {
    {"UP 1 MHz", 11, 47, {}, "15.25", "00 50 52 01 0A 0D "},
    {"SPLIT ON/OFF", 22, 47, {}, "15.25", "00 50 52 01 01 0D "},
    {"direct entry of 7.05", -1, -1, {"C-d", "7.05", "Enter"}, "7.05", "00 50 70 00 0A 0D "},
    {"DOWN 100 KHz", 10, 66, {}, "6.95", "00 50 69 00 0A 0D "},
    {"CLAR/R.I.T.", 20, 30, {}, "6.95", "00 50 69 00 09 0D "},
    {"Tab to DIAL LOCK ON.OFF, Enter", -1, -1, {"Tab", "Enter"}, "6.95", "00 50 69 00 04 0D "},
    {"UP 10 Hz", 6, 47, {}, "6.95001", "01 50 69 00 0A 0D "},
    {"SWAP  VFO's", 22, 30, {}, "6.95001", "01 50 69 00 05 0D "},
};

// The line as the far end must have it: with rfc2217, DTR dropped as the line
// is set, and then each block between DTR raised and dropped.
std::string Expected(Protocol protocol, const std::vector<std::string>& blocks) {
  std::string line = protocol == Protocol::Rfc2217 ? "DTR- " : "";
  for (const std::string& block : blocks)
    line += protocol == Protocol::Rfc2217 ? "DTR+ " + block + "DTR- " : block;
  return line;
}

class FloodedLine : public testing::TestWithParam<Protocol> {};

TEST_P(FloodedLine, ClicksAndKeysAreAnsweredAndEveryBlockArrivesWholeInOrder) {
  const Protocol protocol = GetParam();
  FloodingFarEnd far(protocol);
  testing_support::ProgramInTmux program(testing_support::Com2::Named(far.endpoint()));
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();

  std::vector<std::string> blocks = {"00 50 42 01 0A 0D ", "00 50 42 01 04 0D "};
  EXPECT_TRUE(tmux.waitFor([&](const Rows&) { return far.line() == Expected(protocol, blocks); }))
      << "start-up: " << far.line();
  // The flood is ahead of the program: it holds back more than a read takes.
  ASSERT_TRUE(tmux.waitFor([&](const Rows&) { return far.heldBack() > long(kReadCap); }))
      << "the far end holds back only " << far.heldBack() << " bytes";

  for (const Input& c : kInputs) {
    SCOPED_TRACE(c.what);
    const std::size_t floodedBefore = far.flooded();
    if (c.row >= 0) {
      tmux.click(c.row, c.col);
    } else {
      tmux.sendKeys(c.keys);
    }
    blocks.push_back(c.block);
    EXPECT_TRUE(testing_support::showsFrequency(tmux, c.shows)) << joinRows(tmux.screen());
    EXPECT_TRUE(tmux.waitFor([&](const Rows&) { return far.line() == Expected(protocol, blocks); }))
        << "expected " << Expected(protocol, blocks) << "\ngot      " << far.line();
    // The program read more than one read takes while the block went out,
    // and the flood stayed ahead of it. The program reads only while it
    // sends, so what it took then the flood makes up once it is scheduled:
    // on a loaded machine that may be after the block is seen.
    EXPECT_TRUE(tmux.waitFor([&](const Rows&) { return far.flooded() - floodedBefore > kReadCap; }))
        << "the program read no more than a read: " << far.flooded() - floodedBefore << " bytes";
    EXPECT_TRUE(tmux.waitFor([&](const Rows&) { return far.heldBack() > long(kReadCap); }))
        << "the flood fell behind the program: it holds back " << far.heldBack() << " bytes";
  }

  EXPECT_EQ(program.quit(), 0) << joinRows(tmux.screen());
  blocks.push_back("01 50 69 00 04 0D ");
  EXPECT_EQ(far.line(), Expected(protocol, blocks));
}

INSTANTIATE_TEST_SUITE_P(Protocols, FloodedLine, testing::Values(Protocol::Tcp, Protocol::Rfc2217),
                         [](const testing::TestParamInfo<Protocol>& info) {
                           return info.param == Protocol::Tcp ? "Tcp" : "Rfc2217";
                         });

}  // namespace
