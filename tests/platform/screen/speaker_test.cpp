// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker: the bell and tones reach the terminal after what was drawn.
#include "platform/screen/speaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/screen/text_screen.h"
#include "support/expect_failure.h"
#include "support/scripted_terminal.h"

namespace {

using testing_support::ScriptedTerminal;

// Plays a bell and tones through a speaker that shares its console with a text screen, and reads
// from the scripted terminal what arrived. The members are built in the order declared, as each
// takes a reference to an earlier one.
class SpeakerTest : public ::testing::Test {
 protected:
  std::string row0() { return term.row(0).substr(0, 11); }
  ScriptedTerminal term;
  platform::Console console{term};
  platform::Speaker speaker{console};
  platform::TextScreen screen{console, speaker};
};

TEST_F(SpeakerTest, BeepAndToneShowWhatWasPrintedFirst) {
  screen.print({"before"}, false);
  speaker.beep();
  EXPECT_EQ(term.bells, 1);
  EXPECT_EQ(row0(), "before     ");  // presented without an explicit flush
  screen.print({"-tone"}, false);
  speaker.sound(100, 8);
  EXPECT_EQ(row0(), "before-tone");
  // The lowest pitch accepted, and a length of zero is still passed on as a tone.
  speaker.sound(37, 0);
  ASSERT_EQ(term.tones.size(), 2u);
  EXPECT_EQ(term.tones[0].hertz, 100);
  // 8 / 18.2 is 0.4396 s, which rounds to 440 ms.
  EXPECT_EQ(term.tones[0].durationMs, 440);  // 8 ticks of 1/18.2 s
  EXPECT_EQ(term.tones[1].hertz, 37);
  EXPECT_EQ(term.tones[1].durationMs, 0);
}

TEST_F(SpeakerTest, TonesOutsideTheSpeakersRangeAreIllegal) {
  // Each call is one step outside a limit: 37 to 32767 Hz, 0 to 65535 ticks.
  const testing_support::NamedCalls calls = {
      {"36 Hz", [&] { speaker.sound(36, 1); }},
      {"32768 Hz", [&] { speaker.sound(32768, 1); }},
      {"-1 ticks", [&] { speaker.sound(100, -1); }},
      {"65536 ticks", [&] { speaker.sound(100, 65536); }},
  };
  testing_support::ExpectEachFails(calls, "Illegal function call");
  // A refused call must fail before the terminal hears of it.
  EXPECT_TRUE(term.tones.empty());
}

}  // namespace
