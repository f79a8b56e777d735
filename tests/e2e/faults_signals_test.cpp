// SPDX-License-Identifier: GPL-3.0-or-later
// Signals from another process wherever the program stands: on its main
// window, in an input box, half-way through a new memory bank, loading a
// bank from a FIFO whose writer never writes, in the signal meter and in the
// band scan; every signal whose default action ends a process and that can
// be caught; and the terminal closed under it (its tmux session or server
// killed). Each time the program ends as its own exit does: the dial lock
// toggle reaches the radio once more, so that the dial is as the program
// found it; the shell gets its terminal back as it was, the program ends with
// the signal's usual status, and no file is touched: the old bank stays whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/faults_support.h"
#include "harness/process_tree.h"
#include "harness/wait_until.h"
#include "support/glyphs.h"
#include "support/program_in_tmux.h"
#include "support/stand_in_radio.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::StandInRadio;
using testing_support::TmuxSession;

// Brings the program from its main window to a place, and says whether it
// got there; where the screen cannot show it, `settled` waits until the
// process with that id stands there, the session's directory given.
struct Place {
  const char* name;
  std::function<bool(TmuxSession&)> reach;
  std::function<bool(pid_t, const fs::path&)> settled = nullptr;
};

// The FIFO in every session's directory, whose writer (the test) never writes.
constexpr const char* kFifoBank = "PIPE";

bool Type(TmuxSession& tmux, const std::string& text) {
  tmux.sendText(text);
  tmux.sendKeys({"Enter"});
  return true;
}

// Text that may stand on a frame line, drawn with box-drawing characters.
bool WaitForFolded(TmuxSession& tmux, const std::string& text) {
  return tmux.waitFor([&](const std::vector<std::string>& rows) {
    for (const auto& r : rows)
      if (testing_support::foldUtf8(r).find(text) != std::string::npos) return true;
    return false;
  });
}

const Place kPlaces[] = {
    {"MainWindow", [](TmuxSession&) { return true; }},
    {"InputBox",
     [](TmuxSession& tmux) {
       tmux.sendKeys({"C-d"});
       return tmux.waitForText(" QSY FREQUENCY ");
     }},
    {"BankDialogue",
     [](TmuxSession& tmux) {
       testing_support::Click(tmux, testing_support::kMemoryWindowButton);
       if (!tmux.waitForText("Make New Memory File")) return false;
       testing_support::Click(tmux, testing_support::kMakeNewMemoryFile);
       if (!tmux.waitForText("INPUT FILE NAME")) return false;
       Type(tmux, "BANK");
       // Three frequencies given, the fourth asked for: the boxes are titled 1 to 27.
       for (const char* title : {"- 1-", "- 2-", "- 3-"}) {
         if (!WaitForFolded(tmux, title)) return false;
         Type(tmux, "3.5");
       }
       return WaitForFolded(tmux, "- 4-");
     }},
    {"FifoBank",
     [](TmuxSession& tmux) {
       testing_support::Click(tmux, testing_support::kMemoryWindowButton);
       if (!tmux.waitForText("Load File To Memories")) return false;
       testing_support::Click(tmux, testing_support::kLoadFileToMemories);
       if (!tmux.waitForText("FILE NAME TO OPEN?")) return false;
       return Type(tmux, kFifoBank);
     },
     // Asleep with the FIFO open: waiting for its first byte.
     [](pid_t pid, const fs::path& dir) {
       return harness::WaitUntil([&] {
         return harness::HoldsOpen(pid, (dir / kFifoBank).string()) &&
                harness::ProcessState(pid) == 'S';
       });
     }},
    {"SignalMeter",
     [](TmuxSession& tmux) {
       testing_support::Click(tmux, testing_support::kSignalMeterButton);
       return tmux.waitForText("FT757 SIGNAL METER");
     }},
    {"BandScan",
     [](TmuxSession& tmux) {
       testing_support::Click(tmux, testing_support::kBandScanButton);
       const std::pair<const char*, const char*> answers[] = {
           {"LOWER Frequency", "7"}, {"UPPER Frequency", "7.3"}, {"STEP Spaceing", ".1"}};
       for (const auto& [prompt, answer] : answers) {
         if (!tmux.waitForText(prompt)) return false;
         Type(tmux, answer);
       }
       return tmux.waitForText("Scanning Frequency>>>>>");
     }},
};

void PrintTo(const Place& p, std::ostream* os) {
  *os << p.name;
}

struct Signal {
  const char* name;
  int number;
};

void PrintTo(const Signal& s, std::ostream* os) {
  *os << s.name;
}
// Every signal whose default action ends a process and that can be caught,
// but those a crash sends and the two the program ignores (SIGPIPE, SIGXFSZ).
const Signal kSignals[] = {
    {"Sigterm", SIGTERM},   {"Sighup", SIGHUP},       {"Sigint", SIGINT},
    {"Sigquit", SIGQUIT},   {"Sigusr1", SIGUSR1},     {"Sigusr2", SIGUSR2},
    {"Sigalrm", SIGALRM},   {"Sigvtalrm", SIGVTALRM}, {"Sigprof", SIGPROF},
    {"Sigxcpu", SIGXCPU},   {"Sigpwr", SIGPWR},       {"Sigsys", SIGSYS},
    {"Sigio", SIGIO},       {"Sigtrap", SIGTRAP},     {"Sigstkflt", SIGSTKFLT},
    {"Sigrtmin", SIGRTMIN}, {"Sigrtmax", SIGRTMAX},
};

// Once the program has ended: start-up's two blocks, then whatever the place
// sent, and last the one more toggle, the only other; the radio's dial lock
// is off again.
void ExpectTheDialAsFound(StandInRadio& radio) {
  ASSERT_EQ(radio.stop(), 0);
  const std::vector<std::string> opcodes = radio.opcodes();
  ASSERT_GE(opcodes.size(), 3u);
  EXPECT_EQ(opcodes[0], "0A");
  EXPECT_EQ(opcodes[1], "04");
  EXPECT_EQ(opcodes.back(), "04");
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), "04"), 2);
  const auto exits = radio.records("exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0]["state"]["dial_lock"], false);
  EXPECT_EQ(exits[0]["faults"], 0);
}

// A session's directory with a bank, a QSY.DAT and a FIFO bank in it, and
// the stand-in radio's line in another, so that the picture of the first
// shows any file touched; the program in a terminal on that line, brought to
// a place. A signal that dumps core leaves no core file to show: the program
// runs without them.
class PlacesTest {
 protected:
  PlacesTest() {
    std::ofstream(dir_ / "BANK", std::ios::binary) << "14.2505\r\n7.05\r\n";
    std::ofstream(dir_ / "QSY.DAT", std::ios::binary) << "7.05\r\n";
    EXPECT_EQ(::mkfifo((dir_ / kFifoBank).c_str(), 0666), 0);
    fifoWriter_ = ::open((dir_ / kFifoBank).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fifoWriter_, 0);
    const rlimit noCore = {0, 0};
    EXPECT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    before_ = testing_support::Picture(dir_.path());
  }
  ~PlacesTest() { ::close(fifoWriter_); }

  // Starts the program, brings it to `place` and gives its process id (0
  // when it did not get there).
  pid_t reach(const Place& place) {
    if (!radio_.waitForLink()) return 0;
    program_ = std::make_unique<ProgramInTmux>(radio_,
                                               testing_support::ProgramOptions{.cwd = dir_.path()});
    EXPECT_TRUE(program_->started());
    TmuxSession& tmux = program_->tmux();
    if (!place.reach(tmux) || (place.settled && !place.settled(program_->pid(), dir_.path()))) {
      ADD_FAILURE() << "never reached " << place.name << "\n" << joinRows(tmux.screen());
      return 0;
    }
    return program_->pid();
  }

  TempDir dir_{"faults-signal"};
  TempDir lineDir_{"faults-signal-line"};
  decltype(testing_support::Picture(fs::path())) before_;
  StandInRadio radio_{lineDir_.path()};
  std::unique_ptr<ProgramInTmux> program_;
  int fifoWriter_ = -1;
};

class SignalFromOutside : public PlacesTest,
                          public testing::TestWithParam<std::tuple<Place, Signal>> {};

TEST_P(SignalFromOutside, EndsAsTheExitDoesAndRestoresTheTerminal) {
  const auto& [place, signal] = GetParam();
  const pid_t pid = reach(place);
  ASSERT_GT(pid, 0);

  if (::kill(pid, signal.number) != 0) {
    // qemu's user mode keeps the highest real-time signals for itself: there
    // the signal cannot be sent at all, which no real system refuses.
    if (errno == EINVAL && signal.number >= SIGRTMIN)
      GTEST_SKIP() << "this system cannot send signal " << signal.number;
    FAIL() << "kill: " << std::strerror(errno);
  }
  const std::optional<int> code = program_->waitExit();
#ifdef FT757_UNDER_EMULATOR
  // qemu's user mode gives the real-time signals other numbers on the
  // machine it runs on, and the shell hears of a death by one of those.
  if (signal.number >= SIGRTMIN && code && *code > 128 + SIGRTMIN && *code <= 128 + 64) {
    std::cout << "died of the machine's signal " << *code - 128 << " for " << signal.number << "\n";
  } else
#endif
  {
    EXPECT_EQ(code, 128 + signal.number);
  }
  EXPECT_TRUE(program_->leftTheTerminalAsItWas());
  EXPECT_EQ(testing_support::Picture(dir_.path()), before_) << "a file was touched";
  ExpectTheDialAsFound(radio_);
}

INSTANTIATE_TEST_SUITE_P(Places, SignalFromOutside,
                         testing::Combine(testing::ValuesIn(kPlaces), testing::ValuesIn(kSignals)),
                         [](const testing::TestParamInfo<std::tuple<Place, Signal>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The terminal closed under the program, as closing its window or a logout
// closes it: tmux kills the pane, its terminal hangs up, the program gets
// SIGHUP and its terminal is gone.
struct Closing {
  const char* name;
  std::vector<std::string> command;
};

void PrintTo(const Closing& c, std::ostream* os) {
  *os << c.name;
}
const Closing kClosings[] = {{"KillSession", {"kill-session", "-t", "0"}},
                             {"KillServer", {"kill-server"}}};

class TerminalClosed : public PlacesTest,
                       public testing::TestWithParam<std::tuple<Place, Closing>> {};

TEST_P(TerminalClosed, EndsAsTheExitDoes) {
  const auto& [place, closing] = GetParam();
  const pid_t pid = reach(place);
  ASSERT_GT(pid, 0);

  program_->tmux().command(closing.command);
  EXPECT_TRUE(harness::WaitUntilGone(pid)) << "still running after its terminal was closed";
  EXPECT_EQ(testing_support::Picture(dir_.path()), before_) << "a file was touched";
  ExpectTheDialAsFound(radio_);
}

INSTANTIATE_TEST_SUITE_P(Places, TerminalClosed,
                         testing::Combine(testing::ValuesIn(kPlaces), testing::ValuesIn(kClosings)),
                         [](const testing::TestParamInfo<std::tuple<Place, Closing>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
