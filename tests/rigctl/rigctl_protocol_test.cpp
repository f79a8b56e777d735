// SPDX-License-Identifier: GPL-3.0-or-later
// The rig daemon's protocol: each request line and the exact answers a client
// reads, short and extended, one for each command of the line, against a
// station that records what it is asked.
#include "rigctl/rigctl_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_station.h"

namespace {

using rigctl::respond;
using rigctl::Station;
using testing_support::RecordingStation;

struct Case {
  // Becomes the last part of the test's name, so it must be unique within its suite and hold only
  // letters, digits and underscores.
  const char* name;
  // One line without its line end. As a C string it stops at the first zero byte, so a request
  // with one inside can't be written here.
  const char* request;
  const char* answer;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state of its own. Both suites below run through it, and their prefixes, Requests and
// Lines, keep apart names that occur in either.
class Answers : public ::testing::TestWithParam<Case> {};

// Each case gets a new station, so a set in one can't change the 14250000 that another reads. Only
// the text is compared; the close flag and the command count have tests of their own further down.
TEST_P(Answers, AreWhatTheClientReads) {
  RecordingStation station;
  EXPECT_EQ(respond(GetParam().request, station).text, GetParam().answer);
}

// A short read is answered by its bare value, a set by RPRT and a code. The extended form puts the
// command's name and arguments first, labels the values and ends with RPRT; chk_vfo is an
// exception, with neither header nor RPRT, and the short get_lock_mode has an RPRT that other
// short reads lack. Code -1 is Hamlib's invalid parameter, -11 its not available. 29999995 fails
// because it rounds to 30000000, past the top of 29999990.
INSTANTIATE_TEST_SUITE_P(
    Requests, Answers,
    ::testing::Values(
        Case{"get_freq", "f", "14250000\n"}, Case{"get_freq_long", "\\get_freq", "14250000\n"},
        Case{"get_freq_extended", "+f", "get_freq:\nFrequency: 14250000\nRPRT 0\n"},
        Case{"get_freq_separator", ";f", "get_freq:;Frequency: 14250000;RPRT 0\n"},
        Case{"set_freq", "F 14074000.000000", "RPRT 0\n"},
        Case{"set_freq_extended", "+F 14074000", "set_freq: 14074000\nRPRT 0\n"},
        Case{"set_freq_not_a_number", "F abc", "RPRT -1\n"},
        Case{"set_freq_trailing_junk", "F 14074000x", "RPRT -1\n"},
        Case{"set_freq_missing", "F", "RPRT -1\n"},
        Case{"set_freq_above", "F 30000000", "RPRT -1\n"},
        Case{"set_freq_below", "F 499994", "RPRT -1\n"},
        Case{"set_freq_rounds_above", "F 29999995", "RPRT -1\n"},
        Case{"set_freq_infinite", "F inf", "RPRT -1\n"}, Case{"set_freq_nan", "F nan", "RPRT -1\n"},
        Case{"set_freq_underflow", "F 1e-400", "RPRT -1\n"}, Case{"chk_vfo", "\\chk_vfo", "0\n"},
        Case{"chk_vfo_extended", "+\\chk_vfo", "ChkVFO: 0\n"},
        Case{"powerstat", "\\get_powerstat", "1\n"},
        Case{"powerstat_extended", "+\\get_powerstat", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
        Case{"lock_mode", "\\get_lock_mode", "0\nRPRT 0\n"}, Case{"mode", "m", "RPRT -11\n"},
        Case{"set_mode", "M USB 2400", "RPRT -11\n"},
        Case{"set_mode_extended", "+M USB 2400", "set_mode: USB 2400\nRPRT -11\n"},
        Case{"ptt", "T 1", "RPRT -11\n"}, Case{"vfo", "v", "RPRT -11\n"},
        Case{"split", "s", "RPRT -11\n"}, Case{"unknown_long", "\\set_level AF 0.5", "RPRT -11\n"},
        Case{"binary_junk", "\x01\x02\xff\xfe", "RPRT -1\n"}, Case{"empty_line", "", ""},
        Case{"blanks", "   ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Several commands on one line, each answered in turn, as the daemon's
// clients read them: the frequency, mode and VFO poll of a logger; a set
// among reads; commands this radio cannot do, or that stand for nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, Answers,
    ::testing::Values(
        Case{"three_reads", "fmv", "14250000\nRPRT -11\nRPRT -11\n"},
        Case{"three_reads_with_blanks", " f  m\tv ", "14250000\nRPRT -11\nRPRT -11\n"},
        Case{"the_same_twice", "ff", "14250000\n14250000\n"},
        Case{"set_then_read", "F 7074000 m", "RPRT 0\nRPRT -11\n"},
        Case{"read_set_read", "f F 7074000 f", "14250000\nRPRT 0\n7074000\n"},
        Case{"set_twice", "F 7074000 F 3573000 f", "RPRT 0\nRPRT 0\n3573000\n"},
        Case{"set_glued_to_its_letter", "fF7074000", "14250000\nRPRT 0\n"},
        Case{"bad_set_among_reads", "F abc f", "RPRT -1\n14250000\n"},
        Case{"set_without_its_number", "F", "RPRT -1\n"},
        Case{"mode_takes_two_words", "M USB 2400 f", "RPRT -11\n14250000\n"},
        Case{"mode_takes_the_read_as_its_passband", "M USB f", "RPRT -11\n"},
        Case{"split_frequency_then_read", "I  145900000 f", "RPRT -11\n14250000\n"},
        Case{"split_vfo_then_read", "S 1 VFOA f", "RPRT -11\n14250000\n"},
        Case{"letter_the_radio_cannot_do", "fxv", "14250000\nRPRT -11\nRPRT -11\n"},
        Case{"character_of_no_command", "f0v", "14250000\nRPRT -11\n"},
        Case{"only_characters_of_no_command", "0(5)", ""},
        Case{"ending_in_a_long_command", "f\\get_powerstat", "14250000\n1\n"},
        Case{"long_command_then_letter", "\\get_powerstat f", "1\n14250000\n"},
        Case{"long_command_with_its_argument", "\\set_powerstat 1 f", "RPRT -11\n14250000\n"},
        Case{"long_set_then_read", "\\set_freq 7074000 \\get_freq", "RPRT 0\n7074000\n"},
        Case{"long_name_runs_to_the_blank", "\\chk_vfo\\chk_vfo", "RPRT -11\n"},
        Case{"unknown_long_name_takes_the_rest", "\\stream_caps f", "RPRT -11\n"},
        Case{"morse_takes_the_rest", "b CQ f", "RPRT -11\n"},
        Case{"backslash_alone_ends_the_line", "f\\ m", "14250000\n"},
        Case{"comment", "f # m", "14250000\n"}, Case{"comment_glued", "f#m", "14250000\n"},
        Case{"extended_first_only", "+fmv",
             "get_freq:\nFrequency: 14250000\nRPRT 0\nRPRT -11\nRPRT -11\n"},
        Case{"extended_in_the_middle", "f+m", "14250000\nget_mode:\nRPRT -11\n"},
        Case{"extended_each", ";f;m", "get_freq:;Frequency: 14250000;RPRT 0\nget_mode:;RPRT -11\n"},
        Case{"extended_after_a_blank", "+ f", "get_freq:\nFrequency: 14250000\nRPRT 0\n"},
        Case{"plus_names_the_separator", "++f", "get_freq:+Frequency: 14250000+RPRT 0\n"},
        Case{"first_prefix_counts", ";+f", "get_freq:;Frequency: 14250000;RPRT 0\n"},
        Case{"extended_set_then_read", "+F 7074000 +\\get_powerstat",
             "set_freq: 7074000\nRPRT 0\nget_powerstat:\nPower Status: 1\nRPRT 0\n"},
        Case{"prefix_without_a_command", "f+", "14250000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the mode the operator declared, USB and its 2400 Hz, the mode is read
// as Hamlib's rigctld answers it for a rig in USB with that passband, in every
// form; a set of that mode (with any passband) is answered and sends nothing,
// one of another is not available, as without a declared mode.
class AnswersWithAModeDeclared : public ::testing::TestWithParam<Case> {};

// The check on sets holds for every case of this suite, so a case with a frequency set that
// succeeds doesn't belong here: the station would record it and the test would fail.
TEST_P(AnswersWithAModeDeclared, AreRigctldsForThatMode) {
  RecordingStation station;
  // The passband stays at 2400 whatever a client sets: "M USB 1800 m" is answered RPRT 0 and then
  // still reads 2400.
  station.mode = rigctl::DeclaredMode{"USB", 2400};
  EXPECT_EQ(respond(GetParam().request, station).text, GetParam().answer);
  EXPECT_TRUE(station.sets.empty()) << "a mode is never sent";
}

// Two kinds of refusal are kept apart: a missing or unreadable argument is -1, a mode other than
// the declared one is -11, whether or not its name exists. The name must match exactly here, so
// "usb" is refused although an operator may declare it that way. Passbands 0 and -1 are both
// accepted. A prefix covers only the command right after it, so in "+fmv" the mode comes back in
// short form.
INSTANTIATE_TEST_SUITE_P(
    Requests, AnswersWithAModeDeclared,
    ::testing::Values(
        Case{"get_mode", "m", "USB\n2400\n"}, Case{"get_mode_long", "\\get_mode", "USB\n2400\n"},
        Case{"get_mode_extended", "+m", "get_mode:\nMode: USB\nPassband: 2400\nRPRT 0\n"},
        Case{"get_mode_long_extended", "+\\get_mode",
             "get_mode:\nMode: USB\nPassband: 2400\nRPRT 0\n"},
        Case{"get_mode_separator", ";m", "get_mode:;Mode: USB;Passband: 2400;RPRT 0\n"},
        Case{"the_loggers_poll", "fmv", "14250000\nUSB\n2400\nRPRT -11\n"},
        Case{"the_loggers_poll_extended", "+fmv",
             "get_freq:\nFrequency: 14250000\nRPRT 0\nUSB\n2400\nRPRT -11\n"},
        Case{"read_then_mode_extended", "f+m",
             "14250000\nget_mode:\nMode: USB\nPassband: 2400\nRPRT 0\n"},
        Case{"mode_then_read", "m f", "USB\n2400\n14250000\n"},
        Case{"set_mode", "M USB 2400", "RPRT 0\n"},
        Case{"set_mode_passband_0", "M USB 0", "RPRT 0\n"},
        Case{"set_mode_passband_unchanged", "M USB -1", "RPRT 0\n"},
        Case{"set_mode_another_passband", "M USB 1800", "RPRT 0\n"},
        Case{"set_mode_long", "\\set_mode USB 500", "RPRT 0\n"},
        Case{"set_mode_extended", "+M USB 2400", "set_mode: USB 2400\nRPRT 0\n"},
        Case{"set_mode_long_extended", "+\\set_mode USB 0", "set_mode: USB 0\nRPRT 0\n"},
        Case{"set_then_read_the_mode", "M USB 1800 m", "RPRT 0\nUSB\n2400\n"},
        Case{"set_mode_then_frequency", "M USB 2400 f", "RPRT 0\n14250000\n"},
        Case{"another_mode", "M LSB 2400", "RPRT -11\n"},
        Case{"another_mode_passband_0", "M CW 0", "RPRT -11\n"},
        Case{"another_mode_extended", "+M PKTUSB 0", "set_mode: PKTUSB 0\nRPRT -11\n"},
        Case{"the_name_in_another_case", "M usb 0", "RPRT -11\n"},
        Case{"a_bad_mode_name", "M FOO 0", "RPRT -11\n"},
        Case{"a_bad_passband", "M USB abc", "RPRT -1\n"}, Case{"no_passband", "M USB", "RPRT -1\n"},
        Case{"no_mode", "M", "RPRT -1\n"},
        Case{"no_passband_extended", "+M USB", "set_mode: USB\nRPRT -1\n"},
        // The rest is as without a declared mode.
        Case{"vfo", "v", "RPRT -11\n"}, Case{"split_mode", "x", "RPRT -11\n"},
        Case{"vfo_info", "\\get_vfo_info VFOA", "RPRT -11\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A set reaches the station rounded to the nearest 10 Hz, half-way up, the
// same on every band; outside the range once rounded, it never reaches it.
struct Rounding {
  const char* request;
  long hz;  // what the station is asked for; 0: nothing, and RPRT -1
};

// 3573045 is 357304.5 steps and must become 3573050; rounding halves to even would give 3573040.
// The number must be rounded once, from its full value: 14250054.999 taken to whole Hz first would
// be 14250055 and end at 14250060 instead of 14250050. The range is checked afterwards, so 499995
// passes as 500000, while 499994.99 becomes 499990 and is refused.
TEST(SetFrequency, IsRoundedToTheNearestStepTheSameOnEveryBand) {
  const Rounding cases[] = {
      {"F 14250055", 14250060},
      {"F 14074055", 14074060},
      {"F 7074055", 7074060},
      {"F 14250051", 14250050},
      {"F 14250054.999", 14250050},
      {"F 3573045", 3573050},
      {"F 1840005", 1840010},
      {"F 28074005", 28074010},
      {"F 14074000.000000", 14074000},
      {"F 29999994", 29999990},
      {"F 29999995", 0},
      {"F 29999990", 29999990},
      {"F 29999991", 29999990},
      {"F 499995", 500000},
      {"F 499994.99", 0},
      {"F 500000", 500000},
      {"F 500004", 500000},
      {"F 1e7", 10000000},
      {"F 1.4074055e7", 14074060},
      {"F -14074000", 0},
      {"F 0", 0},
      {"F 1e300", 0},
  };
  for (const Rounding& c : cases) {
    // A new station for each row, so that sets holds what this request alone caused.
    RecordingStation station;
    const std::string answer = respond(c.request, station).text;
    // Zero can stand for a refusal because it lies below the range and so is never a frequency the
    // station is asked for.
    if (c.hz == 0) {
      EXPECT_EQ(answer, "RPRT -1\n") << c.request;
      EXPECT_TRUE(station.sets.empty()) << c.request;
    } else {
      EXPECT_EQ(answer, "RPRT 0\n") << c.request;
      // Comparing the whole list also catches a set that is sent twice.
      EXPECT_EQ(station.sets, std::vector<long>{c.hz}) << c.request;
    }
  }
}

// A busy program rejects the set; a line that fails it is Hamlib's I/O
// error. Either way the frequency read back is the one before.
TEST(SetFrequency, ABusyProgramRejectsItAndAFailedLineIsAnIoError) {
  // The codes are Hamlib's: -9 is a command rejected by the rig, -6 an I/O error. The extended
  // form still repeats the requested frequency before the code, so that line is no sign that the
  // set succeeded.
  const struct {
    Station::SetResult result;
    const char* answer;
    const char* extended;
  } cases[] = {
      {Station::SetResult::Rejected, "RPRT -9\n", "set_freq: 14074000\nRPRT -9\n"},
      {Station::SetResult::LineFailed, "RPRT -6\n", "set_freq: 14074000\nRPRT -6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    RecordingStation station;
    // Applies to every set on this station, so the three requests below all meet the same failure.
    station.result = c.result;
    EXPECT_EQ(respond("F 14074000", station).text, c.answer);
    EXPECT_EQ(respond("+F 14074000", station).text, c.extended);
    // A failed set doesn't end the line: the read after it is still answered, and with the old
    // 14250000 rather than the 14074000 asked for.
    EXPECT_EQ(respond("F 14074000 f", station).text, std::string(c.answer) + "14250000\n");
  }
}

TEST(GetFrequency, BeforeAnyBlockIsNotAvailable) {
  RecordingStation station;
  // An empty frequency stands for a radio whose frequency isn't known yet. The client must get an
  // error then, not a 0 it could take for a reading.
  station.hz.reset();
  EXPECT_EQ(respond("f", station).text, "RPRT -11\n");
}

// Quit is answered, and ends the line: the client is then closed.
TEST(Quit, IsAnsweredThenCloses) {
  struct Quit {
    const char* request;
    const char* answer;
  };
  // Whatever follows the quit is dropped, with or without a blank between, while commands before
  // it keep their answers: "f q f" reads the frequency once. The extended prefix makes no
  // difference to quit, which gets no header line.
  const Quit cases[] = {
      {"q", "RPRT 0\n"},
      {"Q", "RPRT 0\n"},
      {"\\quit", "RPRT 0\n"},
      {"+q", "RPRT 0\n"},
      {"fq", "14250000\nRPRT 0\n"},
      {"f q f", "14250000\nRPRT 0\n"},
      {"qf", "RPRT 0\n"},
  };
  for (const Quit& c : cases) {
    RecordingStation station;
    rigctl::Answer a = respond(c.request, station);
    EXPECT_TRUE(a.close) << c.request;
    EXPECT_EQ(a.text, c.answer) << c.request;
  }
  // The other side of the rule: without these two, an answer that closed every time would pass.
  RecordingStation station;
  EXPECT_FALSE(respond("f", station).close);
  EXPECT_FALSE(respond("fmv", station).close);
}

// What the server counts: the commands answered, each in turn.
TEST(Commands, AreCountedAsAnswered) {
  // Commands that fail or aren't available count too, and so does quit, but not what comes after
  // it: "fq f" is 2. An argument belongs to its command, so "F 7074000 m" is 2, and the 0 in "f0v"
  // adds nothing. Keep the blank in "\x01 f": a hex escape takes in every hex digit that follows,
  // so without it the f would become part of the character.
  const struct {
    const char* request;
    int commands;
  } cases[] = {{"", 0},     {"  ", 0},          {"f", 1},      {"fmv", 3},  {"f0v", 2},
               {"fq f", 2}, {"F 7074000 m", 2}, {"\x01 f", 1}, {"#fmv", 0}, {"\\dump_state f", 2}};
  for (const auto& c : cases) {
    RecordingStation station;
    EXPECT_EQ(respond(c.request, station).commands, c.commands) << c.request;
  }
}

// Clients read this dump by position as well as by name, so the start and the end are pinned
// exactly and the lines between are only looked up.
TEST(DumpState, TellsTheRadiosRangeTheFrequencyCallsAndGetVfo) {
  RecordingStation station;
  const std::string dump = respond("\\dump_state", station).text;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test. The two limits are the lowest and highest frequency that a set accepts after
  // rounding.
  EXPECT_EQ(dump.rfind("1\n1006\n0\n500000.000000 29999990.000000 ", 0), 0u) << dump;
  EXPECT_NE(dump.find("\n0x2f 10\n"), std::string::npos);  // the 10 Hz step
  // The line ends on both sides make each flag match as a whole line; otherwise "vfo_ops=0x0"
  // would also be found in "vfo_ops=0x01".
  for (const char* flag : {"has_set_vfo=0", "has_get_vfo=1", "has_set_freq=1", "has_get_freq=1",
                           "has_set_conf=0", "has_get_conf=0", "vfo_ops=0x0", "targetable_vfo=0x0"})
    EXPECT_NE(dump.find(std::string("\n") + flag + "\n"), std::string::npos) << flag;
  // The short form has no RPRT, so this last line is what tells a client that the dump is
  // complete.
  EXPECT_EQ(dump.substr(dump.size() - 5), "done\n");
  // Unlike the extended reads above, the values get no labels: the same dump is put unchanged
  // between the header and RPRT.
  const std::string extended = respond("+\\dump_state", station).text;
  EXPECT_EQ(extended, "dump_state:\n" + dump + "RPRT 0\n");
}

}  // namespace
