// SPDX-License-Identifier: GPL-3.0-or-later
// The signal meter in a real terminal on the stand-in radio, whose S-meter
// feeds the game port: no signal where the program starts, a strong one two
// kilohertz up, and a key back to the main window each time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/frequency_display.h"
#include "harness/process.h"
#include "harness/temp_dir.h"
#include "harness/wait_until.h"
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
  const fs::path link = dir / "com2", gamePort = dir / "js0";
  harness::Process radio({.argv = {FT757_RADIO_BINARY, "--link", link.string(), "--gameport",
                                   gamePort.string(), "--log", (dir / "radio.log").string()}});
  ASSERT_TRUE(harness::WaitUntil([&] { return fs::exists(link); }, std::chrono::seconds(5)));
  TmuxSession tmux(FT757_BINARY, {{"COM2", link.string()}, {"GAMEPORT", gamePort.string()}},
                   dir.str());
  ASSERT_TRUE(testing_support::showsFrequency(tmux, "14.25"));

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

  tmux.sendKeys({"C-q"});
  EXPECT_EQ(tmux.waitExit(), 0);
  EXPECT_EQ(radio.kill(SIGTERM), 0);
}

}  // namespace
