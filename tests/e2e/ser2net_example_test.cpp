// SPDX-License-Identifier: GPL-3.0-or-later
// The example ser2net configuration that ships with the program works as its
// comments say: appended to Debian's own sample configuration, as the
// package installs it, a real ser2net takes the whole file, serves the
// stand-in radio to ft757 on the example's port, and listens there on the
// loopback only. Only what a test must change is changed: every accepter's
// port is moved to a free one (fixed ports would meet other runs and the
// machine's own ser2net), and the connector names the stand-in radio's line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/temp_dir.h"
#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using harness::Process;

const fs::path kExample = fs::path(FT757_SOURCE_DIR) / ".." / "contrib" / "ser2net.yaml";
const fs::path kDebianSample = "/etc/ser2net.yaml";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An accepter line of a ser2net configuration (commented out or not): all
// before its port, and the port.
const std::regex kAccepter(R"((accepter:\s*\S*?,)(\d+)\s*$)", std::regex::multiline);

// The ports of every accepter in a ser2net configuration.
std::set<int> AccepterPorts(const std::string& config) {
  std::set<int> ports;
  for (std::sregex_iterator it(config.begin(), config.end(), kAccepter), end; it != end; ++it)
    ports.insert(std::stoi((*it)[2]));
  return ports;
}

// The configuration with each accepter's port replaced as `moved` says.
std::string WithPorts(const std::string& config, const std::map<int, int>& moved) {
  std::string out;
  auto last = config.cbegin();
  for (std::sregex_iterator it(config.begin(), config.end(), kAccepter), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(last, m[2].first).append(std::to_string(moved.at(std::stoi(m[2]))));
    last = m[2].second;
  }
  return out.append(last, config.cend());
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A socket a process listens on, as the kernel's tables have it.
struct Listener {
  std::string address;  // "127.0.0.1", "::1", "0.0.0.0", "::"
  bool loopback;
};

// The sockets process `pid` listens on at TCP port `port`: its own sockets
// (the inodes behind its descriptors) found in /proc/net/tcp and tcp6.
std::vector<Listener> ListeningSockets(pid_t pid, int port) {
  std::set<std::string> inodes;
  std::error_code ignored;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    const std::string target = fs::read_symlink(fd.path(), ignored).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  std::vector<Listener> found;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      const std::size_t colon = local.find(':');
      if (state != "0A" || !inodes.count(inode) || colon == std::string::npos ||
          std::stoi(local.substr(colon + 1), nullptr, 16) != port)
        continue;
      // The address in the kernel's own words: 32-bit groups in hex, each as
      // the machine holds it.
      char text[INET6_ADDRSTRLEN] = "";
      if (colon == 8) {
        in_addr a{};
        a.s_addr = static_cast<std::uint32_t>(std::stoul(local.substr(0, 8), nullptr, 16));
        ::inet_ntop(AF_INET, &a, text, sizeof text);
        found.push_back({text, (ntohl(a.s_addr) >> 24) == 127});
      } else {
        in6_addr a{};
        for (int group = 0; group < 4; ++group) {
          const auto word =
              static_cast<std::uint32_t>(std::stoul(local.substr(8 * group, 8), nullptr, 16));
          std::memcpy(&a.s6_addr[4 * group], &word, 4);
        }
        ::inet_ntop(AF_INET6, &a, text, sizeof text);
        const bool mappedLoopback = IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
        found.push_back({text, IN6_IS_ADDR_LOOPBACK(&a) || mappedLoopback});
      }
    }
  }
  return found;
}

TEST(Ser2netExample, TakesNoPortOfDebiansSample) {
  const std::set<int> ours = AccepterPorts(ReadFile(kExample));
  ASSERT_EQ(ours.size(), 1u) << "one port for the accepters in " << kExample;
  if (!fs::exists(kDebianSample)) GTEST_SKIP() << "no " << kDebianSample << " (no ser2net)";
  const std::set<int> taken = AccepterPorts(ReadFile(kDebianSample));
  ASSERT_FALSE(taken.empty()) << "no accepter port read from " << kDebianSample;
  EXPECT_EQ(taken.count(*ours.begin()), 0u)
      << "port " << *ours.begin() << " is in " << kDebianSample;
}

TEST(Ser2netExample, AppendedToDebiansSampleServesTheRadioOnTheLoopbackOnly) {
  if (!fs::exists(kDebianSample)) GTEST_SKIP() << "no " << kDebianSample << " (no ser2net)";
  // Debian's own, not one its admin has changed: the package's checksum.
  const std::string sums =
      harness::runCapture({"dpkg-query", "-W", "-f=${Conffiles}\n", "ser2net"});
  const std::string sum = harness::runCapture({"md5sum", kDebianSample.string()});
  if (sum.size() < 32 ||
      sums.find(kDebianSample.string() + " " + sum.substr(0, 32)) == std::string::npos)
    GTEST_SKIP() << kDebianSample << " is not as the ser2net package installed it";

  harness::TempDir dir("ser2net-example");
  testing_support::StandInRadio radio(dir.path());
  ASSERT_TRUE(radio.waitForLink());
  const fs::path link = radio.link();

  // The sample copied, the example appended as its comment says (cat >>).
  fs::copy_file(kDebianSample, dir / "ser2net.yaml");
  { std::ofstream(dir / "ser2net.yaml", std::ios::app) << ReadFile(kExample); }
  std::string config = ReadFile(dir / "ser2net.yaml");
  const int example = *AccepterPorts(ReadFile(kExample)).begin();
  std::map<int, int> moved;
  std::set<int> used;
  for (int port : AccepterPorts(config)) {
    int free;
    do free = harness::FreePort();
    while (!used.insert(free).second);
    moved[port] = free;
  }
  config = WithPorts(config, moved);
  config = std::regex_replace(config, std::regex(R"(serialdev,/dev/serial/by-id/[^,]+,)"),
                              "serialdev," + link.string() + ",");
  ASSERT_NE(config.find("serialdev," + link.string() + ",4800n81,local"), std::string::npos)
      << "the example's connector is not as it was";
  std::ofstream(dir / "ser2net.yaml", std::ios::trunc) << config;

  // -u: no UUCP lock files, which tests running side by side would share.
  Process ser2net({.argv = {"ser2net", "-n", "-d", "-u", "-c", (dir / "ser2net.yaml").string()},
                   .stdoutPath = dir / "ser2net.log",
                   .stderrPath = dir / "ser2net.err"});
  // Every connection of the file is served: ser2net took it whole.
  for (const auto& [from, to] : moved) {
    const int served = to;
    EXPECT_TRUE(WaitFor(
        [&] { return !ListeningSockets(ser2net.pid(), served).empty() || !ser2net.running(); }));
    ASSERT_FALSE(ListeningSockets(ser2net.pid(), to).empty())
        << "nothing listens for the accepter of port " << from << ": "
        << ReadFile(dir / "ser2net.err") << ReadFile(dir / "ser2net.log");
  }
  const int port = moved.at(example);
  for (const Listener& l : ListeningSockets(ser2net.pid(), port))
    EXPECT_TRUE(l.loopback) << "the example's port listens on " << l.address;

  testing_support::TmuxSession tmux(
      FT757_BINARY, {{"COM2", "rfc2217://localhost:" + std::to_string(port)}}, dir.str());
  ASSERT_TRUE(tmux.waitForText("Frequency is  14.25  MHz"))
      << testing_support::joinRows(tmux.screen());
  tmux.sendKeys({"C-q"});
  ASSERT_EQ(tmux.waitExit(), 0);
  ASSERT_EQ(radio.stop(), 0);

  const char* expected[] = {"00 50 42 01 0A 0D", "00 50 42 01 04 0D", "00 50 42 01 04 0D"};
  const auto blocks = radio.records("block");
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(blocks[i].dump());
    EXPECT_EQ(blocks[i]["bytes"], expected[i]);
    EXPECT_EQ(blocks[i]["line"], "4800 8N1");
    EXPECT_EQ(blocks[i]["fault"], nullptr);
  }
}

}  // namespace
