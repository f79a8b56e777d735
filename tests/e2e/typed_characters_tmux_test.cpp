// SPDX-License-Identifier: GPL-3.0-or-later
// Characters beyond ASCII, typed in a UTF-8 terminal: shown as typed, kept in
// "QSY.DAT" as typed, and read by the number reading as any other non-digit.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/term_test_name.h"
#include "harness/pty_line.h"
#include "support/program_in_tmux.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using harness::PtyLine;
using testing_support::joinRows;
using testing_support::ProgramInTmux;
using testing_support::TmuxSession;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kBoxTitle = " QSY FREQUENCY ";
const std::string kEuro = "\xe2\x82\xac";
const std::string kEAcute = "\xc3\xa9";

bool shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const auto& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

class TypedCharacters : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.started()); }

  PtyLine line_;
  ProgramInTmux program_{line_};
  const fs::path& dir_ = program_.dir();
};

TEST_F(TypedCharacters, DirectEntryRefusesALeadingEuroAndStoresATrailingOne) {
  TmuxSession& tmux = program_.tmux();
  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitForText(kBoxTitle));

  // Not a number: the box asks again, and nothing is written or sent.
  tmux.sendText(kEuro + "14.25");
  ASSERT_TRUE(tmux.waitForText(kEuro + "14.25")) << joinRows(tmux.screen());
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return shows(rows, kBoxTitle) && !shows(rows, kEuro);
  })) << joinRows(tmux.screen());
  EXPECT_FALSE(fs::exists(dir_ / "QSY.DAT"));
  EXPECT_TRUE(line_.readAll().empty());

  // The number reading stops at the euro sign; the file keeps it.
  tmux.sendText("14.25" + kEuro);
  ASSERT_TRUE(tmux.waitForText("14.25" + kEuro)) << joinRows(tmux.screen());
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(line_.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  EXPECT_TRUE(
      tmux.waitFor([](const std::vector<std::string>& rows) { return !shows(rows, kBoxTitle); }));
  std::ifstream in(dir_ / "QSY.DAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "14.25\xe2\x82\xac\r\n");
}

TEST_F(TypedCharacters, NotePadShowsThemAsTyped) {
  TmuxSession& tmux = program_.tmux();
  // The note pad's interior starts at screen row 8, column 4; its text is four blanks.
  tmux.click(8, 10);
  tmux.sendText(kEAcute + "t" + kEAcute);
  EXPECT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return rows[8].find("\xe2\x94\x82    \xc3\xa9t\xc3\xa9 ") != std::string::npos;
  })) << joinRows(tmux.screen());
}

// In the C locale the program knows no character beyond ASCII, but what the
// terminal sends is still kept byte for byte: the file holds the UTF-8 that
// was typed, though the screen shows it as '?'. On the Linux console curses
// reads the input, elsewhere the program itself.
class TypedCharactersInTheCLocale : public testing::TestWithParam<const char*> {};

TEST_P(TypedCharactersInTheCLocale, AreStoredAsTheTerminalSentThem) {
  PtyLine line;
  ProgramInTmux program(line, {.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"TERM", GetParam()}}});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();
  tmux.sendKeys({"C-d"});
  ASSERT_TRUE(tmux.waitForText(kBoxTitle));
  tmux.sendText("14.25" + kEuro + kEAcute);
  ASSERT_TRUE(tmux.waitForText("14.25?")) << joinRows(tmux.screen());
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(line.read(6), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D}));
  ASSERT_TRUE(
      tmux.waitFor([](const std::vector<std::string>& rows) { return !shows(rows, kBoxTitle); }));
  std::ifstream in(program.dir() / "QSY.DAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "14.25\xe2\x82\xac\xc3\xa9\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypedCharactersInTheCLocale,
                         testing::Values("tmux-256color", "linux"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return testing_support::TermTestName(info.param);
                         });

}  // namespace
