// SPDX-License-Identifier: GPL-3.0-or-later
// Direct entry: the bell and the input box until an acceptable text, the text
// passed through "QSY.DAT", and the value the file reader makes of it sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cat/ft757_controls.h"
#include "support/file_size_limit.h"
#include "support/main_window_fixture.h"
#include "support/test_devices.h"

namespace {

using testing_support::Bytes;
using testing_support::MainWindowTest;

std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes setFrequency(std::uint8_t p4, std::uint8_t p3, std::uint8_t p2, std::uint8_t p1) {
  return {p4, p3, p2, p1, 0x0A, 0x0D};
}

// The same frequency with the dial lock toggle's opcode.
Bytes dialLock(Bytes block) {
  block[4] = 0x04;
  return block;
}

class DirectEntry : public MainWindowTest {
 protected:
  // Ctrl+D, then the entries typed into the box one after the other, each ended by Enter.
  void enter(std::initializer_list<std::string> entries) {
    driver_.ctrl('D');
    for (const std::string& e : entries) {
      driver_.type(e);
      driver_.key("\r");
    }
  }

  // Runs the entries typed so far up to the message they bring, which must
  // come with nothing sent, and OK on it: the screen the message showed.
  std::string screenOfTheMessage() {
    std::string screen;
    driver_.terminal().whenWaiting([&] {
      screen = driver_.rows();
      EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
      driver_.key("\r");  // OK on the message
    });
    driver_.run();
    return screen;
  }
};

struct Accepted {
  const char* typed;
  Bytes sent;
  const char* shown;
};
void PrintTo(const Accepted& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class AcceptedEntry : public DirectEntry, public ::testing::WithParamInterface<Accepted> {};

TEST_P(AcceptedEntry, GoesThroughTheFileIntoSlotSixAndToTheRadio) {
  const Accepted& c = GetParam();
  enter({c.typed});
  driver_.run();
  EXPECT_EQ(fileBytes("QSY.DAT"), std::string(c.typed) + "\r\n");
  EXPECT_EQ(line_.read(6), c.sent);
  EXPECT_EQ(window().FreqIndex(), 6.0f);
  EXPECT_EQ(display(), displayOf(c.shown));
  EXPECT_EQ(driver_.terminal().bells, 1);
  // From now on the entry is the main window's frequency: the next command
  // carries it, and the display keeps it.
  EXPECT_EQ(press(ft757_form::Command26), dialLock(c.sent));
  EXPECT_EQ(display(), displayOf(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AcceptedEntry,
    ::testing::Values(Accepted{"14.25", setFrequency(0x00, 0x50, 0x42, 0x01), "14.25"},
                      Accepted{"29.99999", setFrequency(0x99, 0x99, 0x99, 0x02), "29.99999"},
                      // Above 29.99999 as written, below the single the blocks carry.
                      Accepted{"29.9999904", setFrequency(0x99, 0x99, 0x99, 0x02), "29.99999"},
                      Accepted{"0.5", setFrequency(0x00, 0x00, 0x05, 0x00), ".5"},
                      Accepted{".5", setFrequency(0x00, 0x00, 0x05, 0x00), ".5"},
                      Accepted{"14.25MHz", setFrequency(0x00, 0x50, 0x42, 0x01), "14.25"},
                      Accepted{" 7.05 ", setFrequency(0x00, 0x50, 0x70, 0x00), "7.05"},
                      // The test sees 14.25; the file reader stops at the blank.
                      Accepted{"1 4.25", setFrequency(0x00, 0x00, 0x10, 0x00), "1"}));

TEST_F(DirectEntry, FourteenTwentyFiveLeavesSevenBytesInTheFile) {
  enter({"14.25"});
  driver_.run();
  EXPECT_EQ(std::filesystem::file_size("QSY.DAT"), 7u);
}

class RefusedEntry : public DirectEntry, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedEntry, BringsTheBellAndTheBoxAgainAndWritesNothing) {
  enter({GetParam()});
  bool askedAgain = false;
  driver_.terminal().whenWaiting([&] {
    // Still asking: the box is back, nothing went out, no file was written.
    askedAgain = driver_.rows(5, 19).find(" QSY FREQUENCY ") != std::string::npos;
    EXPECT_EQ(driver_.terminal().bells, 2);
    EXPECT_FALSE(std::filesystem::exists("QSY.DAT"));
    EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
    EXPECT_EQ(window().FreqIndex(), 5.0f);
    EXPECT_EQ(display(), displayOf("14.25"));
    // Only an acceptable entry leaves it.
    driver_.type("21");
    driver_.key("\r");
  });
  driver_.run();
  EXPECT_TRUE(askedAgain);
  EXPECT_EQ(line_.read(6), setFrequency(0x00, 0x00, 0x10, 0x02));
  EXPECT_EQ(driver_.terminal().bells, 2);
}

// Finer than a 10 Hz step outside the range: 29.9999905 is above the top
// single, and 0.49999999 below 0.5, though each rounds to that single.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedEntry,
                         ::testing::Values("29.999991", "29.9999905", "30", "0.49999", "0.49999999",
                                           "-14.25", "", "MHz"));

TEST_F(DirectEntry, EscAndCancelBringTheBoxBackWhateverWasTyped) {
  driver_.ctrl('D');
  driver_.type("14.3");
  driver_.key("\x1b");
  int boxesAgain = 0;
  driver_.terminal().whenWaiting([&] {
    ++boxesAgain;
    EXPECT_EQ(driver_.terminal().bells, 2);
    // Cancel is the box's second button, at interior row 4, column 33.
    driver_.type("14.3");
    driver_.clickCell(5 + 1 + 4 + 1, 17 + 1 + 33 + 4);
  });
  driver_.terminal().whenWaiting([&] {
    ++boxesAgain;
    EXPECT_EQ(driver_.terminal().bells, 3);
    EXPECT_TRUE(line_.readAll(std::chrono::milliseconds(50)).empty());
    driver_.type("14.3");
    driver_.key("\r");
  });
  driver_.run();
  EXPECT_EQ(boxesAgain, 2);
  EXPECT_EQ(line_.read(6), setFrequency(0x00, 0x00, 0x43, 0x01));
  EXPECT_EQ(fileBytes("QSY.DAT"), "14.3\r\n");
}

TEST_F(DirectEntry, TheButtonAndCtrlDAskTheSameQuestion) {
  driver_.click(form(), ft757_form::Command27);
  driver_.type("3.5");
  driver_.key("\r");
  driver_.run();
  EXPECT_EQ(line_.read(6), setFrequency(0x00, 0x00, 0x35, 0x00));
  EXPECT_EQ(fileBytes("QSY.DAT"), "3.5\r\n");
}

TEST_F(DirectEntry, TheBoxCarriesItsTitleAndPrompt) {
  driver_.ctrl('D');
  std::string shown;
  driver_.terminal().whenWaiting([&] {
    shown = driver_.rows(5, 19);
    driver_.type("14.25");
    driver_.key("\r");
  });
  driver_.run();
  EXPECT_NE(shown.find(" QSY FREQUENCY "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Enter the frequency you"), std::string::npos) << shown;
  EXPECT_NE(shown.find("OK"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Cancel"), std::string::npos) << shown;
}

TEST_F(DirectEntry, TwoEntriesLeaveOnlyTheSecondInTheFileAndStepFromIt) {
  enter({"14.25"});
  driver_.run();
  enter({"7"});
  driver_.run();
  EXPECT_EQ(fileBytes("QSY.DAT"), "7\r\n");
  EXPECT_EQ(line_.read(12), (Bytes{0x00, 0x50, 0x42, 0x01, 0x0A, 0x0D,  //
                                   0x00, 0x00, 0x70, 0x00, 0x0A, 0x0D}));
  EXPECT_EQ(press(ft757_form::Command18), setFrequency(0x00, 0x10, 0x70, 0x00));  // 7.01
}

// A "QSY.DAT" that cannot be written must not end the session: the message is
// shown, nothing is sent, and the window keeps its frequency and slot. A
// name that leads to a device is no file to write.
TEST_F(DirectEntry, AFileThatCannotBeWrittenShowsItsMessageAndSendsNothing) {
  std::filesystem::create_symlink(testing_support::TestDevices().full, "QSY.DAT");
  enter({"7.05"});
  const std::string screen = screenOfTheMessage();
  EXPECT_NE(screen.find("Path/File access error"), std::string::npos) << screen;
  EXPECT_EQ(window().FreqIndex(), 5.0f);
  EXPECT_EQ(press(ft757_form::Command15),
            setFrequency(0x01, 0x50, 0x42, 0x01));  // still from 14.25
  EXPECT_EQ(display(), displayOf("14.25001"));
}

// After an entry, one whose file cannot be written leaves the entered
// frequency as it was: shown, carried by the next command and stepped from.
TEST_F(DirectEntry, AFileThatCannotBeWrittenAfterAnEntryKeepsTheEnteredFrequency) {
  enter({"7.05"});
  driver_.run();
  EXPECT_EQ(line_.read(6), setFrequency(0x00, 0x50, 0x70, 0x00));
  enter({"21"});
  std::string screen;
  {
    testing_support::FileSizeLimit fullAfterThreeBytes(3);
    screen = screenOfTheMessage();
  }
  EXPECT_NE(screen.find("Disk full"), std::string::npos) << screen;
  EXPECT_EQ(window().FreqIndex(), 6.0f);
  EXPECT_EQ(display(), displayOf("7.05"));
  EXPECT_EQ(press(ft757_form::Command26), dialLock(setFrequency(0x00, 0x50, 0x70, 0x00)));
  EXPECT_EQ(press(ft757_form::Command15), setFrequency(0x01, 0x50, 0x70, 0x00));  // 7.05001
  EXPECT_EQ(display(), displayOf("7.05001"));
}

}  // namespace
