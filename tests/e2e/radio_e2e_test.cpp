// The whole system: ft757 in a real terminal with COM2 on the stand-in radio,
// a few clicks and Ctrl+Q, then the radio's record checked block by block.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;

class Radio {
 public:
  explicit Radio(const fs::path& dir) : link_(dir / "com2"), json_(dir / "radio.json") {
    std::vector<std::string> args = {
        FT757_RADIO_BINARY,          "--link", link_.string(), "--json", json_.string(), "--log",
        (dir / "radio.log").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Radio() { stop(); }

  bool waitForLink() {
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      if (fs::exists(link_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::vector<std::string> jsonLines(const std::string& event) const {
    std::vector<std::string> lines;
    std::ifstream in(json_);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"event\":\"" + event + "\"") != std::string::npos) lines.push_back(line);
    return lines;
  }
  const fs::path& link() const { return link_; }

 private:
  fs::path link_, json_;
  pid_t pid_ = -1;
};

bool has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

TEST(WholeSystem, ClicksAndCtrlQReachTheRadioBlockByBlock) {
  fs::path dir = fs::temp_directory_path() / ("ft757-e2e-radio-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    Radio radio(dir);
    ASSERT_TRUE(radio.waitForLink());
    TmuxSession tmux(FT757_BINARY, {{"COM2", radio.link().string()}}, dir.string());
    ASSERT_TRUE(tmux.waitForText("Frequency is  14.25  MHz"));

    tmux.click(22, 46);  // "SPLIT ON/OFF"
    tmux.click(11, 46);  // "UP 1 MHz"
    ASSERT_TRUE(tmux.waitForText("Frequency is  15.25  MHz"));
    tmux.sendKeys({"C-q"});
    ASSERT_EQ(tmux.waitExit(), 0);
    ASSERT_EQ(radio.stop(), 0);

    struct Expected {
      const char* bytes;
      const char* command;
    };
    const Expected expected[] = {
        {"00 50 42 01 0A 0D", "set frequency"},    {"00 50 42 01 04 0D", "dial lock toggle"},
        {"00 50 42 01 01 0D", "split toggle"},     {"00 50 52 01 0A 0D", "set frequency"},
        {"00 50 52 01 04 0D", "dial lock toggle"},
    };
    auto blocks = radio.jsonLines("block");
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE(blocks[i]);
      EXPECT_TRUE(has(blocks[i], std::string("\"bytes\":\"") + expected[i].bytes + "\""));
      EXPECT_TRUE(has(blocks[i], std::string("\"command\":\"") + expected[i].command + "\""));
      EXPECT_TRUE(has(blocks[i], "\"fault\":null"));
      EXPECT_TRUE(has(blocks[i], "\"line\":\"4800 8N1\""));
    }
    auto exits = radio.jsonLines("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_TRUE(has(exits[0], "\"vfo_a_hz\":15250000"));
    EXPECT_TRUE(has(exits[0], "\"split\":true"));
    EXPECT_TRUE(has(exits[0], "\"dial_lock\":false"));  // toggled twice
    EXPECT_TRUE(has(exits[0], "\"faults\":0"));
  }
  fs::remove_all(dir);
}

}  // namespace
