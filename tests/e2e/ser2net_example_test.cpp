// SPDX-License-Identifier: GPL-3.0-or-later
// The example ser2net configuration that ships with the program works as its
// comments say: a real ser2net runs it (on a free loopback port, its
// connector the stand-in radio's line) and ft757 reaches the radio through
// it. Its port is none that Debian's own sample configuration takes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "json.h"
#include "loopback.h"
#include "process.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Process;

const fs::path kExample = fs::path(FT757_SOURCE_DIR) / ".." / "contrib" / "ser2net.yaml";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An accepter line of a ser2net configuration; its port the first group.
const std::regex kAccepter(R"(accepter:\s*\S*?,(\d+)\s*$)", std::regex::multiline);

// The ports of every accepter in a ser2net configuration.
std::set<int> AccepterPorts(const std::string& config) {
  std::set<int> ports;
  for (std::sregex_iterator it(config.begin(), config.end(), kAccepter), end; it != end; ++it)
    ports.insert(std::stoi((*it)[1]));
  return ports;
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Ser2netExample, TakesNoPortOfDebiansSample) {
  const std::set<int> ours = AccepterPorts(ReadFile(kExample));
  ASSERT_EQ(ours.size(), 1u) << "one accepter with its port in " << kExample;
  const fs::path sample = "/etc/ser2net.yaml";
  if (!fs::exists(sample)) GTEST_SKIP() << "no " << sample << " (ser2net is not installed)";
  const std::set<int> taken = AccepterPorts(ReadFile(sample));
  ASSERT_FALSE(taken.empty()) << "no accepter port read from " << sample;
  EXPECT_EQ(taken.count(*ours.begin()), 0u) << "port " << *ours.begin() << " is in " << sample;
}

TEST(Ser2netExample, ServesTheRadioToTheProgram) {
  testing_support::TempDir dir("ser2net-example");
  const fs::path link = dir / "radio-line", json = dir / "radio.json";
  Process radio({.argv = {FT757_RADIO_BINARY, "--link", link.string(), "--json", json.string(),
                          "--log", (dir / "radio.log").string()}});
  ASSERT_TRUE(WaitFor([&] { return fs::exists(link); }));

  // Only the port (a free one, on the loopback) and the device are changed.
  const int port = testing_support::FreePort();
  std::string config = ReadFile(kExample);
  std::smatch accepter;
  ASSERT_TRUE(std::regex_search(config, accepter, kAccepter));
  config.replace(accepter.position(1), accepter.length(1), "127.0.0.1," + std::to_string(port));
  config = std::regex_replace(config, std::regex(R"(serialdev,[^,]+,)"),
                              "serialdev," + link.string() + ",");
  std::ofstream(dir / "ser2net.yaml") << config;
  // -u: no UUCP lock files, which tests running side by side would share.
  Process ser2net({.argv = {"ser2net", "-n", "-d", "-u", "-c", (dir / "ser2net.yaml").string()},
                   .stdoutPath = dir / "ser2net.log",
                   .stderrPath = dir / "ser2net.err"});
  WaitFor([&] { return testing_support::Listening(port) || !ser2net.running(); });
  ASSERT_TRUE(testing_support::Listening(port))
      << "ser2net: " << ReadFile(dir / "ser2net.err") << ReadFile(dir / "ser2net.log");

  testing_support::TmuxSession tmux(
      FT757_BINARY, {{"COM2", "rfc2217:127.0.0.1:" + std::to_string(port)}}, dir.str());
  ASSERT_TRUE(tmux.waitForText("Frequency is  14.25  MHz"));
  tmux.sendKeys({"C-q"});
  ASSERT_EQ(tmux.waitExit(), 0);
  ASSERT_EQ(radio.kill(SIGTERM), 0);

  const char* expected[] = {"00 50 42 01 0A 0D", "00 50 42 01 04 0D", "00 50 42 01 04 0D"};
  const auto blocks = testing_support::readJsonEvents(json, "block");
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(blocks[i].dump());
    EXPECT_EQ(blocks[i]["bytes"], expected[i]);
    EXPECT_EQ(blocks[i]["line"], "4800 8N1");
    EXPECT_EQ(blocks[i]["fault"], nullptr);
  }
}

}  // namespace
