// SPDX-License-Identifier: GPL-3.0-or-later
// The program ended from outside while it waits, headless: a signal taken at
// its wait, or its terminal gone. Either way it ends as its exit does: one
// dial lock toggle carrying the main window's own frequency, then the
// terminal given back, and the signal's status or a hang-up's.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "cat/ft757_controls.h"
#include "platform/failures/failure.h"
#include "support/main_window_fixture.h"

namespace {

using testing_support::Bytes;
using testing_support::MainWindowTest;

struct OutsideEnd {
  const char* name;
  std::function<void()> thrown;
  int code;
};

void PrintTo(const OutsideEnd& e, std::ostream* os) {
  *os << e.name;
}

const OutsideEnd kEnds[] = {
    {"Sigterm", [] { throw platform::SignalEnd{SIGTERM}; }, 128 + SIGTERM},
    {"Sighup", [] { throw platform::SignalEnd{SIGHUP}; }, 128 + SIGHUP},
    {"TerminalGone", [] { throw platform::InputEnded{}; }, 129},
};

class EndFromOutside : public MainWindowTest, public testing::WithParamInterface<OutsideEnd> {
 protected:
  // The main window looks for input without waiting; its next look ends it.
  std::optional<int> endAtTheNextLook() {
    driver_.terminal().whenPolled(1, GetParam().thrown);
    return driver_.run();
  }
  Bytes rest() { return line_.readAll(std::chrono::milliseconds(100)); }
};

// Stepped first: the toggle carries 15.25 MHz, the main window's frequency.
TEST_P(EndFromOutside, OnTheMainWindowSendsOneToggleWithItsFrequency) {
  ASSERT_EQ(press(ft757_form::Command20), (Bytes{0x00, 0x50, 0x52, 0x01, 0x0A, 0x0D}));  // UP 1 MHz
  EXPECT_EQ(endAtTheNextLook(), GetParam().code);
  EXPECT_EQ(rest(), (Bytes{0x00, 0x50, 0x52, 0x01, 0x04, 0x0D}));
  EXPECT_EQ(driver_.terminal().restores, 1);
}

// In the direct entry's box, a frequency typed but not confirmed: it is not
// sent, not kept in QSY.DAT, and the toggle carries 14.25 MHz.
TEST_P(EndFromOutside, InAnInputBoxLeavesWhatWasTypedUnsent) {
  driver_.ctrl('D');
  driver_.terminal().whenWaiting([this] { driver_.type("7.05"); });
  driver_.terminal().whenWaiting(GetParam().thrown);
  EXPECT_EQ(driver_.run(), GetParam().code);
  EXPECT_EQ(rest(), (Bytes{0x00, 0x50, 0x42, 0x01, 0x04, 0x0D}));
  EXPECT_FALSE(std::filesystem::exists(driver_.dir() / "QSY.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Ends, EndFromOutside, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<OutsideEnd>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
