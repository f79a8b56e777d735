// SPDX-License-Identifier: GPL-3.0-or-later
// The signal meter in a real terminal on the stand-in radio, whose S-meter
// feeds the game port: no signal where the program starts, a strong one two
// kilohertz up, and a key back to the main window each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "support/frequency_display.h"
#include "support/program_in_tmux.h"
#include "support/stand_in_radio.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;

const std::string kSixteen(16, ' ');

// Waits until the meter shows this bar on row 7 and this strength on row 10
// (screen rows counted from 1).
bool ShowsMeter(TmuxSession& tmux, const std::string& bar, const std::string& strength) {
  return tmux.waitFor([&](const std::vector<std::string>& rows) {
    return rows[3].starts_with("                              FT757 SIGNAL METER") &&
           rows[6].starts_with(kSixteen + bar) &&
           rows[9].starts_with("                          Signal Strength =  " + strength) &&
           rows[18].starts_with("                          Press any key for main window!");
  });
}

TEST(SignalMeterInTerminal, RisesWhenTheRadioIsTunedOntoASignal) {
  harness::TempDir dir("e2e-smeter");
  const fs::path gamePort = dir / "js0";
  testing_support::StandInRadio radio(dir.path(), dir / "com2", gamePort);
  ASSERT_TRUE(radio.waitForLink());
  testing_support::ProgramInTmux program(
      radio, {.env = {{"GAMEPORT", gamePort.string()}}, .cwd = dir.path()});
  ASSERT_TRUE(program.started());
  TmuxSession& tmux = program.tmux();

  tmux.click(14, 50);  // "Change To QUORVEX S. Meter Window"
  // The radio's noise floor at 14.25 MHz wanders about 150.
  EXPECT_TRUE(ShowsMeter(tmux, "     NO SIGNAL!", " 1"))
      << testing_support::joinRows(tmux.screen());
  tmux.sendText("x");
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "14.25"));

  tmux.click(8, 46);  // "UP 1 KHz", twice
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "14.251"));
  tmux.click(8, 46);
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "14.252"));
  tmux.click(14, 50);
  // The station at 14.252 MHz reads 104: S9 +20 dB.
  EXPECT_TRUE(
      ShowsMeter(tmux, "= = = = = = = = =  *  *                                     ", " 104 "))
      << testing_support::joinRows(tmux.screen());
  tmux.sendKeys({"F1"});  // an extended key leaves as well
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "14.252"));

  EXPECT_EQ(program.quit(), 0);
  EXPECT_EQ(radio.stop(), 0);
}

}  // namespace
