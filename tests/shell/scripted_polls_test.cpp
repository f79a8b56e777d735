// SPDX-License-Identifier: GPL-3.0-or-later
// The headless driver drives loops that poll: a poll step runs after its
// count of empty polls, and a loop that polls on past the script fails the
// test with a message instead of running for ever.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/console.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "support/program_driver.h"
#include "support/scripted_terminal.h"

namespace {

using testing_support::ScriptedTerminal;

TEST(ScriptedPolls, AStepRunsAfterItsCountOfEmptyPolls) {
  ScriptedTerminal term;
  platform::Console console(term);
  platform::Speaker speaker(console);
  platform::TextScreen screen(console, speaker);
  term.whenPolled(3, [&] { term.key(" "); });
  term.whenPolled(2, [&] { term.key("s"); });
  std::vector<std::string> keys;
  for (int pass = 0; pass < 20 && keys.size() < 2; ++pass) {
    screen.print({"."}, false);  // a loop that draws every pass
    keys.push_back(screen.pollKey());
    if (keys.back().empty()) keys.pop_back();
  }
  EXPECT_EQ(keys, (std::vector<std::string>{" ", "s"}));
}

TEST(ScriptedPolls, APollingLoopPastTheScriptThrows) {
  ScriptedTerminal term;
  platform::Console console(term);
  platform::Speaker speaker(console);
  platform::TextScreen screen(console, speaker);
  try {
    for (int pass = 0; pass < 2 * ScriptedTerminal::kPollLimit; ++pass) {
      screen.print({"."}, false);
      screen.pollKey();
    }
  } catch (const testing_support::ScriptExhausted& e) {
    EXPECT_NE(e.what.find("polled"), std::string::npos) << e.what;
    return;
  }
  ADD_FAILURE() << "the loop polled on with nothing to stop it";
}

// Through the whole program: the driver turns it into a test failure.
TEST(ScriptedPolls, TheProgramsDriverReportsAScriptThatRanDry) {
  EXPECT_NONFATAL_FAILURE(
      {
        testing_support::ProgramDriver driver;
        driver.start();
        driver.ctrl('D');  // the input box waits for a key nobody scripted
        driver.run();
      },
      "the program waits for input after the end of the script");
}

}  // namespace
