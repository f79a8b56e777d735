// SPDX-License-Identifier: GPL-3.0-or-later
// The example ser2net configuration that ships with the program works as its
// comments say: appended to Debian's own sample configuration, as the
// package installs it, a real ser2net takes the whole file, serves the
// stand-in radio to ft757 on the example's port, and listens there on the
// loopback only. Only what a test must change is changed: every accepter's
// port is moved to a free one (fixed ports would meet other runs and the
// machine's own ser2net), and the connector names the stand-in radio's line.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/loopback.h"
#include "harness/process.h"
#include "harness/process_tree.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "support/program_in_tmux.h"
#include "support/stand_in_radio.h"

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

// The TCP sockets process `pid` listens on at `port`.
std::vector<harness::Listener> ListeningAt(pid_t pid, int port) {
  std::vector<harness::Listener> found;
  for (const harness::Listener& l : harness::ListenersOf({pid}))
    if (l.table.starts_with("tcp") && l.port == port) found.push_back(l);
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
    EXPECT_TRUE(harness::WaitUntil(
        [&] { return !ListeningAt(ser2net.pid(), served).empty() || !ser2net.running(); }));
    ASSERT_FALSE(ListeningAt(ser2net.pid(), to).empty())
        << "nothing listens for the accepter of port " << from << ": "
        << ReadFile(dir / "ser2net.err") << ReadFile(dir / "ser2net.log");
  }
  const int port = moved.at(example);
  for (const harness::Listener& l : ListeningAt(ser2net.pid(), port))
    EXPECT_TRUE(l.loopback) << "the example's port listens on " << l.address;

  testing_support::ProgramInTmux program(
      testing_support::Com2("rfc2217://localhost:" + std::to_string(port), radio),
      {.cwd = dir.path()});
  ASSERT_TRUE(program.started());
  ASSERT_EQ(program.quit(), 0);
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
