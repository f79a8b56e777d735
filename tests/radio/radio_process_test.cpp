// SPDX-License-Identifier: GPL-3.0-or-later
// The built radio as a sender meets it: a link to a real pseudo-terminal,
// opened, set up, written and closed for every command, and its logs read
// back as they grow.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/process.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
#include "support/json.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::readJsonEvents;
using testing_support::readJsonLines;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// An upper bound and not a delay: a wait returns as soon as its condition holds, so the full time
// is spent only when something did not happen.
constexpr auto kPatience = std::chrono::seconds(20);

// A file that does not exist yet reads as an empty string, so a test may start polling before the
// radio has created its output.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A newline at the end adds no empty line, but a last line still without its newline is returned
// too, so a line caught while being written can come back cut short.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Polls until `ready` holds; false when the patience runs out.
bool WaitUntil(const std::function<bool()>& ready) {
  return harness::WaitUntil(ready, kPatience);
}

// Sends like the program: open for output, set the line, write, drain, close.
void Send(const fs::path& port, const Bytes& bytes, speed_t speed = B4800, bool twoStops = false) {
  const int fd = ::open(port.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << port;
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  cfmakeraw(&t);
  t.c_cflag &= ~(CSTOPB | CRTSCTS | PARENB);
  t.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;
  t.c_iflag &= ~(IXON | IXOFF);
  if (twoStops) t.c_cflag |= CSTOPB;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::tcdrain(fd);
  ::close(fd);
}

// The radio running with its standard output and error in files.
class RadioProcess {
 public:
  RadioProcess(const std::vector<std::string>& args, const fs::path& dir)
      : out_(dir / "stdout"), err_(dir / "stderr"), process_(options(args)) {}

  // Sends `sig` (0: none) and waits for the end; the exit code, or -1 when
  // it did not end on its own in time or ended by a signal.
  int end(int sig = 0) {
    // Without a signal the radio has to finish by itself, as it does for --help or a bad command
    // line.
    const std::optional<int> code =
        sig != 0 ? process_.kill(sig, kPatience) : process_.wait(kPatience);
    // Codes from 128 up become -1, so a test that expects 0 after SIGTERM passes only when the
    // radio handled the signal and returned normally.
    return code && *code < 128 ? *code : -1;
  }

  // The file is read again on each call, so the output can be polled while the radio is running.
  std::string out() const { return ReadFile(out_); }
  std::string err() const { return ReadFile(err_); }

 private:
  harness::ProcessOptions options(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {FT757_RADIO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return {.argv = argv, .stdoutPath = out_, .stderrPath = err_};
  }

  // Both paths must stay declared before process_: members are initialised in declaration order,
  // and options() reads the paths while process_ is being built.
  fs::path out_;
  fs::path err_;
  harness::Process process_;
};

// GoogleTest makes a new fixture object for each test, so each has its own directory for the link
// and the logs. The wait functions read the JSON log again on every poll; nothing is kept between
// calls.
class RadioProcessTest : public ::testing::Test {
 protected:
  // The JSON log's block records so far.
  std::vector<Json> blocks() const { return readJsonEvents(json(), "block"); }
  // Returns once there are at least n blocks. Extra records are not noticed here, so a caller that
  // cares must compare the count itself.
  bool waitForBlocks(std::size_t n) const {
    return WaitUntil([&] { return blocks().size() >= n; });
  }
  // The tests use the link right after this returns, so the radio has to create it before it
  // writes the start event.
  bool waitForStart() const {
    return WaitUntil([&] { return !readJsonEvents(json(), "start").empty(); });
  }

  fs::path link() const { return dir_ / "radio"; }
  fs::path json() const { return dir_ / "radio.json"; }
  fs::path log() const { return dir_ / "radio.log"; }

  harness::TempDir dir_{"radio-process"};
};

// A block record's fields; null where the log must say null.
struct ExpectedRecord {
  // Upper-case hex pairs with single spaces between them, as the log writes them.
  const char* bytes;
  // A Json value and not a string, so that it can hold null when the block ended before its
  // opcode.
  Json opcode;
  // Null when the block is incomplete or its digits are not valid BCD. An unknown opcode or wrong
  // line settings still leave the decoded frequency in the record.
  Json frequencyHz;
  Json fault;
};

// The state after a record, as the JSON log gives it.
struct ExpectedState {
  // In Hz, and 0 for a VFO that has not been tuned.
  long vfoA;
  long vfoB;
  const char* active;
  bool split;
  bool clarifier;
  bool dialLock;
  bool memoryMode;
};

struct Step {
  const char* what;
  std::vector<Bytes> sends;  // each on an open of its own
  speed_t speed;
  std::vector<ExpectedRecord> records;
  ExpectedState state;    // after the step's last record
  bool twoStops = false;  // the sender sets two stop bits
};

// Compares the whole state object, so a field added to the log or missing from it fails as well as
// a wrong value. A record without a state gives null, which also fails.
void ExpectState(const Json& record, const ExpectedState& s) {
  const Json want = {{"vfo_a_hz", s.vfoA},         {"vfo_b_hz", s.vfoB},
                     {"active_vfo", s.active},     {"split", s.split},
                     {"clarifier", s.clarifier},   {"dial_lock", s.dialLock},
                     {"memory_mode", s.memoryMode}};
  EXPECT_EQ(record.value("state", Json()), want) << record.dump();
}

const Step kSession[] = {
    {"good block",
     {{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}},
     B4800,
     {{"00 50 42 01 0A 0D", "0A", 14250000, nullptr}},
     {14250000, 0, "A", false, false, false, false}},
    {"dial lock on",
     {{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}},
     B4800,
     {{"00 50 42 01 04 0D", "04", 14250000, nullptr}},
     {14250000, 0, "A", false, false, true, false}},
    {"five bytes without a carriage return, then a good block",
     {{0x00, 0x50, 0x42, 0x01, 0x0A}, {0x00, 0x00, 0x10, 0x02, 0x0A, 0x0D}},
     B4800,
     {{"00 50 42 01 0A", "0A", 14250000, nullptr}, {"00 00 10 02 0A 0D", "0A", 21000000, nullptr}},
     {21000000, 0, "A", false, false, true, false}},
    {"bad BCD",
     {{0x00, 0x5A, 0x70, 0x00, 0x0A, 0x0D}},
     B4800,
     {{"00 5A 70 00 0A 0D", "0A", nullptr, "bad BCD in byte 2"}},
     {21000000, 0, "A", false, false, true, false}},
    {"block split across two opens",
     {{0x00, 0x50}, {0x70, 0x00, 0x0A, 0x0D}},
     B4800,
     {{"00 50 70 00 0A 0D", "0A", 7050000, nullptr}},
     {7050000, 0, "A", false, false, true, false}},
    {"two stop bits",
     {{0x00, 0x50, 0x70, 0x00, 0x0A, 0x0D}},
     B4800,
     {{"00 50 70 00 0A 0D", "0A", 7050000, nullptr}},
     {7050000, 0, "A", false, false, true, false},
     true},
    {"unknown opcode",
     {{0x00, 0x50, 0x70, 0x00, 0x07, 0x0D}},
     B4800,
     {{"00 50 70 00 07 0D", "07", 7050000, "unknown opcode"}},
     {7050000, 0, "A", false, false, true, false}},
    {"clarifier at 9600 bit/s",
     {{0x00, 0x50, 0x70, 0x00, 0x09, 0x0D}},
     B9600,
     {{"00 50 70 00 09 0D", "09", 7050000, "line settings 9600 8N1 (expected 4800 8N1 or 8N2)"}},
     {7050000, 0, "A", false, false, true, false}},
    {"VFO swap, then tune VFO B",
     {{0x00, 0x50, 0x70, 0x00, 0x05, 0x0D}, {0x00, 0x00, 0x35, 0x00, 0x0A, 0x0D}},
     B4800,
     {{"00 50 70 00 05 0D", "05", 7050000, nullptr}, {"00 00 35 00 0A 0D", "0A", 3500000, nullptr}},
     {7050000, 3500000, "B", false, false, true, false}},
    {"clarifier back at 4800 bit/s",
     {{0x00, 0x00, 0x35, 0x00, 0x09, 0x0D}},
     B4800,
     {{"00 00 35 00 09 0D", "09", 3500000, nullptr}},
     {7050000, 3500000, "B", false, true, true, false}},
};

TEST_F(RadioProcessTest, ChecksEveryBlockAndKeepsTheState) {
  RadioProcess radio({"--link", link(), "--log", log(), "--json", json()}, dir_.path());
  ASSERT_TRUE(waitForStart()) << radio.err();
  ASSERT_TRUE(fs::is_symlink(link()));

  std::size_t seen = 0;
  for (const Step& step : kSession) {
    SCOPED_TRACE(step.what);
    for (const Bytes& bytes : step.sends) Send(link(), bytes, step.speed, step.twoStops);
    // Wait before the next step: the radio reads the line settings when a
    // block arrives, and the next sender may change them.
    ASSERT_TRUE(waitForBlocks(seen + step.records.size())) << ReadFile(json());
    const std::vector<Json> got = blocks();
    ASSERT_EQ(got.size(), seen + step.records.size()) << ReadFile(json());
    for (const ExpectedRecord& want : step.records) {
      const Json& record = got[seen++];
      SCOPED_TRACE(record.dump());
      EXPECT_EQ(record["seq"], seen);
      EXPECT_EQ(record["bytes"], want.bytes);
      EXPECT_EQ(record["opcode"], want.opcode);
      EXPECT_EQ(record["frequency_hz"], want.frequencyHz);
      EXPECT_EQ(record["fault"], want.fault);
      EXPECT_EQ(record["stop_bits"], step.twoStops ? 2 : 1);
    }
    ExpectState(got.back(), step.state);
  }

  // The last commands come just before the stop: the radio still takes the
  // bytes on their way, and reports the block that was cut short.
  Send(link(), {0x00, 0x00, 0x35, 0x00, 0x04, 0x0D});
  Send(link(), {0x00, 0x00});
  EXPECT_EQ(radio.end(SIGTERM), 0) << radio.err();
  EXPECT_FALSE(fs::exists(fs::symlink_status(link()))) << "link removed at exit";

  const std::vector<Json> got = blocks();
  ASSERT_EQ(got.size(), seen + 2);
  EXPECT_EQ(got[seen]["fault"], nullptr);
  EXPECT_EQ(got[seen]["state"]["dial_lock"], false);
  EXPECT_EQ(got[seen + 1]["bytes"], "00 00");
  EXPECT_EQ(got[seen + 1]["fault"], "short block");

  const Json last = readJsonLines(json()).back();
  EXPECT_EQ(last["event"], "exit");
  EXPECT_EQ(last["received"], seen + 2);
  EXPECT_EQ(last["faults"], 4);
  ExpectState(last, {7050000, 3500000, "B", false, true, false, false});

  const std::vector<std::string> readable = Lines(ReadFile(log()));
  ASSERT_EQ(readable.size(), 1 + seen + 2 + 1);
  EXPECT_EQ(readable[0].rfind("ft757-radio listening on /dev/pts/", 0), 0u) << readable[0];
  EXPECT_EQ(readable[1], "14.25000 MHz  set frequency  VFO A  (4800 8N1, gap 0 ms)");
  EXPECT_EQ(readable[2], "14.25000 MHz  dial lock toggled: on  (4800 8N1, gap 0 ms)");
  EXPECT_EQ(readable[3], "14.25000 MHz  set frequency  VFO A  (4800 8N1, gap 0 ms)");
  EXPECT_EQ(readable[4], "21.00000 MHz  set frequency  VFO A  (4800 8N1, gap 0 ms)");
  EXPECT_EQ(readable[7], "7.05000 MHz  set frequency  VFO A  (4800 8N2, gap 0 ms)");
  EXPECT_EQ(readable.back(),
            "end: 14 blocks received, 4 faults; VFO A 7.05000 MHz, VFO B 3.50000 MHz, "
            "active VFO B, split off, clarifier on, dial lock off, memory/VFO: VFO");
  EXPECT_EQ(radio.out(), "") << "logs went to their files";
}

// Hamlib's own driver for this radio writes each block as five bytes
// without a carriage return, with two stop bits and 50 ms after each byte
// ("rigctl -m 1006 --dump-caps": 8N2, write delay 50 ms). Opening the rig
// selects VFO B and then A (opcode 05 with 1, then 0, in the fourth byte),
// which the radio takes as two VFO swaps; then the frequency is set.
TEST_F(RadioProcessTest, TakesHamlibsBlocksOneByOne) {
  RadioProcess radio({"--link", link(), "--log", log(), "--json", json()}, dir_.path());
  ASSERT_TRUE(waitForStart()) << radio.err();
  harness::Process rigctl({.argv = {"rigctl", "-m", "1006", "-r", link().string(), "F", "14250000"},
                           .stdoutPath = dir_ / "rigctl.out",
                           .stderrPath = dir_ / "rigctl.err"});
  ASSERT_EQ(rigctl.wait(kPatience), 0) << ReadFile(dir_ / "rigctl.err");
  // The last block is whole once the line has been quiet for a while.
  ASSERT_TRUE(waitForBlocks(3)) << ReadFile(json());
  EXPECT_EQ(radio.end(SIGTERM), 0) << radio.err();

  const std::vector<Json> got = blocks();
  ASSERT_EQ(got.size(), 3u) << ReadFile(json());
  const char* expected[] = {"00 00 00 01 05", "00 00 00 00 05", "00 50 42 01 0A"};
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i].dump());
    EXPECT_EQ(got[i]["bytes"], expected[i]);
    EXPECT_EQ(got[i]["fault"], nullptr);
    EXPECT_EQ(got[i]["line"], "4800 8N2");
    EXPECT_EQ(got[i]["stop_bits"], 2);
    // Between 50 ms apart as written and a pause, which would have cut the
    // block: a reader that came late to one byte may see a shorter wait.
    EXPECT_GE(got[i]["largest_gap_ms"].get<int>(), 25);
    EXPECT_LT(got[i]["largest_gap_ms"].get<int>(), 200);
  }
  ExpectState(got.back(), {14250000, 0, "A", false, false, false, false});
}

TEST_F(RadioProcessTest, ReplacesAnOldLinkAndEndsOnSigint) {
  // The old link points to nothing, as one does when its pseudo-terminal has gone. Creating a
  // symbolic link fails where one already exists, so the radio has to remove the old one first.
  fs::create_symlink("/nonexistent/pts", link());
  RadioProcess radio({"--link", link(), "--json", json(), "--log", log()}, dir_.path());
  ASSERT_TRUE(waitForStart()) << radio.err();
  const Json start = readJsonLines(json()).front();
  EXPECT_EQ(start["event"], "start");
  // The path in the log and the target of the link must name the same terminal.
  EXPECT_EQ(start["slave"], fs::read_symlink(link()).string());
  EXPECT_EQ(start["link"], link().string());

  Send(link(), {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D});
  ASSERT_TRUE(waitForBlocks(1));
  EXPECT_EQ(radio.end(SIGINT), 0) << radio.err();
  EXPECT_FALSE(fs::exists(fs::symlink_status(link())));
}

TEST_F(RadioProcessTest, WithoutALinkPrintsTheSlavePathAndLogsToStandardOutput) {
  RadioProcess radio({}, dir_.path());
  ASSERT_TRUE(WaitUntil([&] { return Lines(radio.out()).size() >= 2; })) << radio.err();
  const std::string slave = Lines(radio.out()).front();
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

  Send(slave, {0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D});
  ASSERT_TRUE(WaitUntil([&] {
    return radio.out().find("14.25000 MHz  set frequency  VFO A  (4800 8N1, gap 0 ms)\n") !=
           std::string::npos;
  })) << radio.out();
  EXPECT_EQ(radio.end(SIGHUP), 0) << radio.err();
  EXPECT_EQ(Lines(radio.out()).back().rfind("end: 1 blocks received, 0 faults; VFO A 14.25000", 0),
            0u)
      << radio.out();
}

TEST_F(RadioProcessTest, RefusesToReplaceAFileThatIsNoLink) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the radio starts.
  std::ofstream(link()) << "keep me";
  RadioProcess radio({"--link", link()}, dir_.path());
  // A link that cannot be made gives 1; a command line that cannot be read gives 2.
  EXPECT_EQ(radio.end(), 1);
  EXPECT_NE(radio.err().find("not a symbolic link"), std::string::npos) << radio.err();
  EXPECT_EQ(ReadFile(link()), "keep me");
}

TEST_F(RadioProcessTest, HelpDescribesTheFlags) {
  RadioProcess radio({"--help"}, dir_.path());
  EXPECT_EQ(radio.end(), 0);
  const std::string out = radio.out();
  for (const char* flag :
       {"--link PATH", "--log FILE", "--json FILE", "--gameport PATH", "--help"}) {
    EXPECT_NE(out.find(flag), std::string::npos) << flag;
  }
  // Where the S-meter shows a signal.
  for (const char* station : {"14.25200 MHz  S9 +20 dB", "14.25550 MHz  S6", "14.24600 MHz  S2",
                              " 7.04800 MHz  S9 +40 dB", " 7.05300 MHz  S8",
                              " 3.70200 MHz  S9 +10 dB", " 3.69750 MHz  S4"}) {
    // The leading space in the 7 and 3 MHz entries is part of the match, so the help text must
    // keep its columns aligned.
    EXPECT_NE(out.find(station), std::string::npos) << station;
  }
  EXPECT_EQ(radio.err(), "");
}

struct BadCommandLine {
  std::vector<std::string> args;
  const char* message;
};

// RadioProcessTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RadioBadCommandLineTest : public RadioProcessTest,
                                public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(RadioBadCommandLineTest, ExitsWithCode2AndSaysWhy) {
  RadioProcess radio(GetParam().args, dir_.path());
  EXPECT_EQ(radio.end(), 2);
  EXPECT_NE(radio.err().find(std::string("ft757-radio: ") + GetParam().message), std::string::npos)
      << radio.err();
  // Without --link the radio prints the terminal's path here, so empty output shows that it
  // stopped before that.
  EXPECT_EQ(radio.out(), "") << "no pseudo-terminal was opened";
}

// These cases get no name generator, so the message is what tells them apart in listings.
void PrintTo(const BadCommandLine& c, std::ostream* os) {
  *os << c.message;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RadioBadCommandLineTest,
    ::testing::Values(BadCommandLine{{"--bogus"}, "unknown option '--bogus'"},
                      BadCommandLine{{"--json"}, "option '--json' needs a value"},
                      BadCommandLine{{"/tmp/radio"}, "unexpected argument '/tmp/radio'"}));

}  // namespace
