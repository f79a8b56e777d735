// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen reader test holds its desktop to: no socket listening
// beyond loopback, no device node open but the few every program has. The
// socket tables are the kernel's format, written here with one socket of
// this process's in them at each address; the devices are real ones held by
// real children.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/process_tree.h"
#include "harness/pty.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "support/test_devices.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

constexpr char kHeading[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n";

// A socket of this process's: its inode, as its descriptor names it.
class OwnSocket {
 public:
  OwnSocket() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = harness::LoopbackAddress(0);
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    const std::string link =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd_)).string();
    inode_ = link.substr(link.find('[') + 1, link.find(']') - link.find('[') - 1);
  }
  ~OwnSocket() { ::close(fd_); }
  const std::string& inode() const { return inode_; }

 private:
  int fd_ = -1;
  std::string inode_;
};

struct Listed {
  const char* table;
  const char* local;  // as the kernel writes it: each 32-bit word little-endian
  const char* state;  // 0A: TCP listening; 07: UDP unconnected; 01: connected
  const char* found;  // the end of the line reported; nullptr: none
};

// The four socket tables in `dir`, the socket's line in the one the case names.
void WriteTables(const std::filesystem::path& dir, const Listed& c, const OwnSocket& socket) {
  for (const char* table : {"tcp", "tcp6", "udp", "udp6"}) {
    std::ofstream out(dir / table);
    out << kHeading;
    if (std::string(table) == c.table)
      out << "   0: " << c.local << " 00000000:0000 " << c.state
          << " 00000000:00000000 00:00000000 00000000  1000        0 " << socket.inode()
          << " 1 0000000000000000 100 0 0 10 0\n";
  }
}

TEST(ListeningBeyondLoopback, NamesWhatListensOnAnyAddressButLoopback) {
  const Listed cases[] = {
      {"tcp", "00000000:1998", "0A", ": tcp 0.0.0.0:6552"},
      {"tcp", "0100000A:1998", "0A", ": tcp 10.0.0.1:6552"},
      {"tcp", "0100007F:1998", "0A", nullptr},
      {"tcp", "0101007F:1998", "0A", nullptr},  // 127.0.1.1
      {"tcp", "00000000:1998", "01", nullptr},
      {"tcp6", "00000000000000000000000000000000:1998", "0A", ": tcp6 [0:0:0:0:0:0:0:0]:6552"},
      {"tcp6", "00000000000000000000000001000000:1998", "0A", nullptr},  // ::1
      {"tcp6", "0000000000000000FFFF00000100007F:1998", "0A", nullptr},  // ::ffff:127.0.0.1
      {"udp", "00000000:14E9", "07", ": udp 0.0.0.0:5353"},
      {"udp", "0100007F:14E9", "07", nullptr},
      {"udp", "00000000:0000", "07", nullptr},  // bound to no port
      {"udp6", "00000000000000000000000000000000:14E9", "07", ": udp6 [0:0:0:0:0:0:0:0]:5353"},
  };
  const OwnSocket socket;
  harness::TempDir dir("process-tree");
  for (const Listed& c : cases) {
    WriteTables(dir.path(), c, socket);
    const auto found = harness::ListeningBeyondLoopback({::getpid()}, dir.path());
    if (c.found) {
      EXPECT_THAT(found, ElementsAre(EndsWith(c.found))) << c.table << " " << c.local;
    } else {
      EXPECT_THAT(found, IsEmpty()) << c.table << " " << c.local;
    }
  }
  // The machine's own tables: this process's socket listens on loopback.
  EXPECT_THAT(harness::ListeningBeyondLoopback({::getpid()}), IsEmpty());
}

// Loopback too, each listener with its holder, its table, its address, its
// port and whether the address is loopback's; a connected socket is none.
TEST(ListenersOf, GivesEachWithItsAddressAndPort) {
  const struct {
    Listed listed;
    const char* address;  // nullptr: no listener
    int port;
    bool loopback;
  } cases[] = {
      {{"tcp", "0100007F:1998", "0A", nullptr}, "127.0.0.1", 6552, true},
      {{"tcp", "00000000:1998", "0A", nullptr}, "0.0.0.0", 6552, false},
      {{"tcp6", "00000000000000000000000001000000:0FCE", "0A", nullptr},
       "[0:0:0:0:0:0:0:1]",
       4046,
       true},
      {{"udp", "0100000A:14E9", "07", nullptr}, "10.0.0.1", 5353, false},
      {{"tcp", "0100007F:1998", "01", nullptr}, nullptr, 0, false},
  };
  const OwnSocket socket;
  harness::TempDir dir("listeners");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.listed.table) + " " + c.listed.local);
    WriteTables(dir.path(), c.listed, socket);
    const std::vector<harness::Listener> found = harness::ListenersOf({::getpid()}, dir.path());
    if (!c.address) {
      EXPECT_THAT(found, IsEmpty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].holder.substr(found[0].holder.rfind(' ') + 1), std::to_string(::getpid()));
    EXPECT_EQ(found[0].table, c.listed.table);
    EXPECT_EQ(found[0].address, c.address);
    EXPECT_EQ(found[0].port, c.port);
    EXPECT_EQ(found[0].loopback, c.loopback);
  }
}

TEST(DeviceNodesHeld, NamesADeviceButNotNullOrATerminal) {
  const std::string full = testing_support::TestDevices().full;
  harness::Pty pty;
  harness::Process onTerminal({.argv = {"sleep", "60"}, .terminal = pty.slavePath()});
  harness::Process holdingFull({.argv = {"sh", "-c", "exec sleep 60 <\"$0\"", full}});
  // Until the shell has opened the device and become sleep.
  ASSERT_TRUE(harness::WaitUntil([&] { return harness::ProgramOf(holdingFull.pid()) == "sleep"; }));
  EXPECT_THAT(harness::DeviceNodesHeld({onTerminal.pid()}), IsEmpty());
  EXPECT_THAT(harness::DeviceNodesHeld({holdingFull.pid()}), ElementsAre(EndsWith(": " + full)));
  onTerminal.kill(SIGTERM);
  holdingFull.kill(SIGTERM);
}

}  // namespace
