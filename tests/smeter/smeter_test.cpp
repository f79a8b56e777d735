// SPDX-License-Identifier: GPL-3.0-or-later
// `SMETER` on the real text screen and the real game port, the port's device
// a FIFO of js_event records. The terminal notes the screen as drawn at every
// keyboard poll, that is once per pass, whatever the frame rate lets through.
#include "smeter/smeter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness/stick_fifo.h"
#include "platform/game_port/game_port.h"
#include "platform/screen/console.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/terminal/keys.h"
#include "support/scripted_terminal.h"

namespace {

using harness::StickFifo;
using platform::CellBuffer;

class PassWatchingTerminal : public testing_support::ScriptedTerminal {
 public:
  void watch(const platform::Console& console) { console_ = &console; }
  std::optional<platform::InputEvent> readEvent(int timeoutMs) override {
    if (timeoutMs == 0 && console_) passes.push_back(console_->cells());
    return ScriptedTerminal::readEvent(timeoutMs);
  }
  std::vector<CellBuffer> passes;  // the screen at each poll

 private:
  const platform::Console* console_ = nullptr;
};

std::string Row(const CellBuffer& cells, int row) {  // row counted from 1
  return testing_support::rowText(cells, row - 1);
}
std::string Padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}
const std::string kSixteen(16, ' ');

class SmeterTest : public ::testing::Test {
 protected:
  // The port's device: the FIFO, unless another path is given.
  explicit SmeterTest(const std::string& device = "")
      : port_(device.empty() ? fifo_.path() : device) {
    terminal_.watch(console_);
  }

  // Before each pass n + 1 (n = 1, 2, ...), the reading `counts[n]`; after
  // the last, a key. counts[0] is waiting before the first pass.
  void runWithReadings(const std::vector<int>& counts) { runWith(counts, &StickFifo::send); }
  // The same with the axis values the device sends, in place of counts.
  void runWithAxisValues(const std::vector<int>& values) { runWith(values, &StickFifo::sendValue); }
  void runWith(const std::vector<int>& each, void (StickFifo::*send)(int) const) {
    (fifo_.*send)(each.front());
    for (std::size_t n = 1; n < each.size(); ++n) {
      terminal_.whenPolled(1, [this, send, v = each[n]] { (fifo_.*send)(v); });
    }
    terminal_.whenPolled(1, [this] { press(platform::KeyEvent::character("x")); });
    smeter::SMETER(screen_, port_);
  }
  void press(const platform::KeyEvent& key) { terminal_.event(key); }
  const std::vector<CellBuffer>& passes() const { return terminal_.passes; }

  // What the user must see at each pass: the bar on row 7, after 16 blanks
  // (trailing blanks left off), and the reading on row 10.
  struct Seen {
    int reading;
    std::string bar;
  };
  void expectPasses(const std::vector<Seen>& seen) {
    ASSERT_EQ(passes().size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE("pass " + std::to_string(i + 1) + ", reading " +
                   std::to_string(seen[i].reading));
      EXPECT_EQ(Row(passes()[i], 7), Padded(kSixteen + seen[i].bar));
      EXPECT_EQ(Row(passes()[i], 10), Padded("                          Signal Strength =   " +
                                             std::to_string(seen[i].reading) + " "));
    }
  }

  StickFifo fifo_;
  PassWatchingTerminal terminal_;
  platform::Console console_{terminal_};
  platform::Speaker speaker_{console_};
  platform::TextScreen screen_{console_, speaker_};
  platform::GamePort port_;
};

// Both sides of every bound of the scale, and its two ends.
TEST_F(SmeterTest, EachReadingShowsTheBarOfItsRange) {
  const std::string endStop = "= = = = = = = = =  *  *  *  *  *  * Signal is END STOP";
  const std::vector<Seen> cases = {
      {0, endStop},
      {75, endStop},
      {76, "= = = = = = = = =  *  *  *  *  *  *"},
      {77, "= = = = = = = = =  *  *  *  *  *"},
      {79, "= = = = = = = = =  *  *  *  *  *"},
      {80, "= = = = = = = = =  *  *  *  *"},
      {84, "= = = = = = = = =  *  *  *  *"},
      {85, "= = = = = = = = =  *  *  *"},
      {101, "= = = = = = = = =  *  *  *"},
      {102, "= = = = = = = = =  *  *"},
      {107, "= = = = = = = = =  *  *"},
      {108, "= = = = = = = = =  *"},
      {111, "= = = = = = = = =  *"},
      {112, "= = = = = = = = ="},
      {116, "= = = = = = = = ="},
      {117, "= = = = = = = ="},
      {118, "= = = = = = = ="},
      {119, "= = = = = = ="},
      {120, "= = = = = = ="},
      {121, "= = = = = ="},
      {122, "= = = = = ="},
      {123, "= = = = ="},
      {124, "= = = = ="},
      {125, "= = = ="},
      {126, "= = = ="},
      {127, "= = ="},
      {131, "= = ="},
      {132, "= ="},
      {136, "= ="},
      {137, "="},
      {140, "="},
      {141, "     NO SIGNAL!"},
      {255, "     NO SIGNAL!"},
  };
  std::vector<int> counts;
  for (const Seen& c : cases) counts.push_back(c.reading);
  runWithReadings(counts);
  expectPasses(cases);
}

// The device's axis value at the ends of the scale, each on either side of
// the step of 256 that makes a count: the bounds hold for the values as for
// the counts.
TEST_F(SmeterTest, AxisValuesAtTheEndsOfTheScaleShowTheBarsOfTheirCounts) {
  const std::string endStop = "= = = = = = = = =  *  *  *  *  *  * Signal is END STOP";
  const struct {
    int value;
    Seen seen;
  } cases[] = {
      {-32768, {0, endStop}},
      {-13313, {75, endStop}},
      {-13312, {76, "= = = = = = = = =  *  *  *  *  *  *"}},
      {3327, {140, "="}},
      {3328, {141, "     NO SIGNAL!"}},
      {32767, {255, "     NO SIGNAL!"}},
  };
  std::vector<int> values;
  std::vector<Seen> seen;
  for (const auto& c : cases) {
    values.push_back(c.value);
    seen.push_back(c.seen);
  }
  runWithAxisValues(values);
  expectPasses(seen);
}

TEST_F(SmeterTest, TheEndStopBarLeavesColumns75And76AsAnEarlierPassLeftThem) {
  runWithReadings({0, 120, 0});
  ASSERT_EQ(passes().size(), 3u);
  auto background = [&](int pass, int col) { return int(passes()[pass].at(6, col - 1).bg); };
  // The first pass finds the cleared screen there (black); the S7 bar
  // covers them in the panel's blue; the end stop after it leaves them blue.
  EXPECT_EQ(background(0, 74), 1);
  EXPECT_EQ(background(0, 75), 0);
  EXPECT_EQ(background(0, 76), 0);
  EXPECT_EQ(background(1, 75), 1);
  EXPECT_EQ(background(1, 76), 1);
  EXPECT_EQ(background(2, 75), 1);
  EXPECT_EQ(background(2, 76), 1);
  EXPECT_EQ(Row(passes()[2], 7).substr(74, 2), "  ");
  // Past the panel's 76 columns nothing is printed: the cleared screen stays.
  EXPECT_EQ(background(1, 77), 0);
}

TEST_F(SmeterTest, AKeyWaitingBeforeTheFirstPassEndsItWhenThatPassIsDrawn) {
  fifo_.send(120);
  press(platform::KeyEvent::named(platform::Key::F1));
  smeter::SMETER(screen_, port_);

  ASSERT_EQ(passes().size(), 1u);
  EXPECT_EQ(Row(passes()[0], 4), Padded("                              FT757 SIGNAL METER"));
  EXPECT_EQ(Row(passes()[0], 7), Padded(kSixteen + "= = = = = = ="));
  EXPECT_EQ(Row(passes()[0], 19),
            Padded("                          Press any key for main window!"));
  // The key was used up.
  EXPECT_TRUE(terminal_.scriptEmpty());
  EXPECT_EQ(screen_.pollKey(), "");
}

// Any key ends the meter at the end of the pass in which it comes, extended
// keys (NUL and a scan code in the keyboard buffer) like the others, and none
// of it is left over.
TEST_F(SmeterTest, AnyKeyEndsTheMeterAndIsUsedUp) {
  using platform::Key;
  using platform::KeyEvent;
  const KeyEvent keys[] = {KeyEvent::character("x"),     KeyEvent::character(" "),
                           KeyEvent::named(Key::Escape), KeyEvent::named(Key::Enter),
                           KeyEvent::named(Key::Up),     KeyEvent::named(Key::F10)};
  for (const KeyEvent& key : keys) {
    SCOPED_TRACE(platform::keyName(key));
    terminal_.passes.clear();
    fifo_.send(130);
    terminal_.whenPolled(2, [this, key] { press(key); });
    smeter::SMETER(screen_, port_);
    EXPECT_EQ(passes().size(), 2u);
    EXPECT_TRUE(terminal_.scriptEmpty());
  }
}

TEST_F(SmeterTest, ClearsOnceInTheColoursItFindsAndLeavesThemLightGreyOnBlack) {
  screen_.color(14, 4);
  screen_.locate(1, 1);
  screen_.print({"left over"}, false);
  screen_.locate(15, 1);
  screen_.print({"left over"}, false);
  runWithReadings({120, 120});

  ASSERT_EQ(passes().size(), 2u);
  for (const CellBuffer& pass : passes()) {
    // Rows 1, 2, 12 to 18 and 20 to 25 hold only what the clear left.
    for (int row : {1, 2, 12, 15, 18, 20, 25}) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(Row(pass, row), Padded(""));
      EXPECT_EQ(int(pass.at(row - 1, 0).bg), 4);
      EXPECT_EQ(int(pass.at(row - 1, 79).bg), 4);
    }
  }
  screen_.print({"after"}, false);
  const platform::Cell after = console_.cells().at(19, 0);
  EXPECT_EQ(after.ch, U'a');
  EXPECT_EQ(int(after.fg), 7);
  EXPECT_EQ(int(after.bg), 0);
}

class SmeterWithoutDeviceTest : public SmeterTest {
 protected:
  SmeterWithoutDeviceTest() : SmeterTest("/nonexistent/js0") {}
};

TEST_F(SmeterWithoutDeviceTest, ShowsTheEndStopAndAReadingOfZero) {
  terminal_.whenPolled(3, [this] { press(platform::KeyEvent::character("q")); });
  smeter::SMETER(screen_, port_);
  ASSERT_EQ(passes().size(), 3u);
  for (const CellBuffer& pass : passes()) {
    EXPECT_EQ(Row(pass, 7),
              Padded(kSixteen + "= = = = = = = = =  *  *  *  *  *  * Signal is END STOP"));
    EXPECT_EQ(Row(pass, 10), Padded("                          Signal Strength =   0 "));
  }
}

}  // namespace
