// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window's file dialogues through the whole program: the boxes
// they show, the bytes of the bank they write, and what a failing file does
// to them (a message, and the session goes on).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "memory/memory_window_fixture.h"
#include "platform/failures/failure.h"
#include "support/file_size_limit.h"
#include "support/permission_checks.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::countingBank;
using testing_support::exampleBank;
using testing_support::fileBytes;
using testing_support::MemoryWindowTest;
using testing_support::PermissionChecks;
using testing_support::putFile;
using testing_support::setFrequency;

constexpr auto kQuiet = std::chrono::milliseconds(100);
constexpr const char* kNamePrompt =
    "Please Enter the Name you would like the new bank of 20 memory frequencies to be called!";

// How a box is answered: a typed text and Enter, Enter on the default, or Esc.
struct Answer {
  enum Kind { Typed, Default, Cancelled } kind;
  std::string text;
};
Answer typed(const std::string& text) {
  return {Answer::Typed, text};
}
const Answer kDefault{Answer::Default, ""};
const Answer kCancel{Answer::Cancelled, ""};

// What an input box shows: its title line, its prompt (its rows joined by
// single blanks) and its entry field, or the whole screen for a message box.
struct Shown {
  std::string titleLine, prompt, entry, screen;
};

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string repeated(const std::string& line, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) all += line;
  return all;
}

class MemoryDialogue : public MemoryWindowTest {
 protected:
  // The input box: 15 x 46 at row 5, column 17; the prompt from row 7,
  // column 19, 30 wide; the entry field's text on row 17 from column 20.
  Shown shownBox() const {
    Shown s;
    s.titleLine = driver_.text(5, 17, 46);
    for (int r = 7; r < 16; ++r) {
      std::string line = trimmed(driver_.text(r, 19, 30));
      if (line.empty()) continue;
      if (!s.prompt.empty()) s.prompt += ' ';
      s.prompt += line;
    }
    s.entry = trimmed(driver_.text(17, 20, 39));
    s.screen = driver_.rows();
    return s;
  }

  void give(const Answer& a) {
    if (a.kind == Answer::Cancelled) return queueCancel();
    if (a.kind == Answer::Typed) driver_.type(a.text);
    driver_.type("\r");
  }
  // Answers the boxes one after the other as each opens, recording what it
  // showed, after a look of the test's own at that moment.
  void answerBoxes(const std::vector<Answer>& answers, std::function<void()> look = {}) {
    for (const Answer& a : answers) {
      driver_.terminal().whenWaiting([this, a, look] {
        boxes_.push_back(shownBox());
        if (look) look();
        give(a);
      });
    }
  }
  // The name and then the 27 frequencies, each typed.
  static std::vector<Answer> bankAnswers(const std::string& name, const std::string& each) {
    std::vector<Answer> answers{typed(name)};
    answers.insert(answers.end(), 27, typed(each));
    return answers;
  }
  // Frequency boxes answered with `each` until something else opens: a
  // message box, which is recorded and closed with Enter.
  void answerUntilMessage(const std::string& each) {
    driver_.terminal().whenWaiting([this, each] {
      Shown s = shownBox();
      if (s.prompt != "ENTER FREQUENCY NOW") {
        messages_.push_back(s.screen);
        driver_.type("\r");
        return;
      }
      ++prompts_;
      give(typed(each));
      answerUntilMessage(each);
    });
  }
  // The name box answered, then frequency boxes until a message box opens.
  void makeBankExpectingMessage(const std::string& name, const std::string& each = "7") {
    queueMakeFile();
    answerBoxes({typed(name)});
    answerUntilMessage(each);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(driver_.dir())) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }

  std::vector<Shown> boxes_;
  std::vector<std::string> messages_;
  int prompts_ = 0;  // frequency boxes answered by answerUntilMessage
};

using Names = std::vector<std::string>;

TEST_F(MemoryDialogue, TheExampleBankIsWrittenByteForByteAndReadsBack) {
  openWindow();
  std::vector<Answer> answers{typed("BANK1"), typed("14.2505"), typed("7.05"),
                              typed("  3.7"), kCancel,          kDefault};
  answers.insert(answers.end(), 22, typed("28.5"));
  queueMakeFile();
  answerBoxes(answers);
  driver_.run();
  EXPECT_EQ(boxes_.size(), 28u);
  EXPECT_EQ(fileBytes("BANK1"), exampleBank());
  EXPECT_EQ(names(), Names{"BANK1"});  // the name as typed, no extension
  // Making a bank changes no memory and sends nothing.
  EXPECT_EQ(field(1), fieldOf(1, " 0"));
  EXPECT_TRUE(line_.readAll(kQuiet).empty());

  load("BANK1");
  const char* shown[] = {" 14.2505", " 7.05", " 3.7", " 0", " 0"};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(field(k), fieldOf(k, shown[k - 1])) << "memory " << k;
  for (int k = 6; k <= 27; ++k) EXPECT_EQ(field(k), fieldOf(k, " 28.5")) << "memory " << k;
}

TEST_F(MemoryDialogue, TheNameBoxThenTwentySevenFrequencyBoxesEvenWhenCancelled) {
  openWindow();
  std::vector<Answer> answers{typed("BANK")};
  answers.insert(answers.end(), 27, kCancel);
  queueMakeFile();
  answerBoxes(answers);
  driver_.run();
  ASSERT_EQ(boxes_.size(), 28u);
  EXPECT_NE(boxes_[0].titleLine.find("-INPUT FILE NAME-"), std::string::npos);
  EXPECT_EQ(boxes_[0].prompt, kNamePrompt);
  EXPECT_EQ(boxes_[0].entry, "Enter file name here ->");
  for (int k = 1; k <= 27; ++k) {
    const Shown& box = boxes_[size_t(k)];
    // Titled by the number text, " 1" to " 27", on the box's frame line.
    const std::string title = std::string("- ").append(std::to_string(k)).append("-");
    EXPECT_NE(box.titleLine.find(title), std::string::npos) << box.titleLine;
    EXPECT_EQ(box.prompt, "ENTER FREQUENCY NOW") << k;
    EXPECT_EQ(box.entry, "EG...14.2505") << k;
  }
  EXPECT_EQ(fileBytes("BANK"), repeated("\r\n", 27));
}

TEST_F(MemoryDialogue, ACancelledOrEmptyNameDoesNothing) {
  const struct {
    const char* name;
    std::vector<std::string> keys;
  } ways[] = {
      {"Esc", {"\x1b"}},
      {"emptied and confirmed", {"\x7f", "\r"}},
  };
  openWindow();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    queueMakeFile();
    for (const std::string& key : way.keys) driver_.type(key);
    driver_.run();  // a frequency box would wait for input the script does not hold
    EXPECT_EQ(names(), Names{});
    EXPECT_EQ(driver_.text(12, 15, 12), fieldOf(4, " 0"));  // no box over the window
  }
  EXPECT_TRUE(line_.readAll(kQuiet).empty());
}

TEST_F(MemoryDialogue, ANewNameIsMadeAtOnceAndAnOldBankStaysWholeUntilTheLastLine) {
  putFile("OLD", exampleBank());
  openWindow();
  std::vector<std::string> filesAtFirstBox;
  queueMakeFile();
  answerBoxes(bankAnswers("NEW", "7"), [&] {
    if (boxes_.size() == 2) filesAtFirstBox = names();
  });
  driver_.run();
  EXPECT_EQ(filesAtFirstBox, (Names{"NEW", "OLD"}));
  EXPECT_EQ(fileBytes("NEW"), repeated("7\r\n", 27));

  std::vector<std::string> oldBank;  // OLD's bytes as each box opened
  queueMakeFile();
  answerBoxes(bankAnswers("OLD", "3.5"), [&] { oldBank.push_back(fileBytes("OLD")); });
  driver_.run();
  ASSERT_EQ(oldBank.size(), 28u);
  for (size_t box = 0; box < 28; ++box) EXPECT_EQ(oldBank[box], exampleBank()) << "box " << box;
  EXPECT_EQ(fileBytes("OLD"), repeated("3.5\r\n", 27));
  EXPECT_EQ(names(), (Names{"NEW", "OLD"}));
}

TEST_F(MemoryDialogue, ANameThatCannotBeWrittenShowsItsMessageAtOnce) {
  fs::create_directory("SUB");
  putFile("READONLY", exampleBank());
  ASSERT_EQ(::chmod("READONLY", 0444), 0);
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"SUB", "Path/File access error"},
      {"NODIR/BANK", "Path not found"},
      {"READONLY", "Permission denied"},
  };
  openWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    prompts_ = 0;
    makeBankExpectingMessage(c.name);
    {
      PermissionChecks asAUser;
      driver_.run();
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    EXPECT_EQ(prompts_, 0);
  }
  EXPECT_EQ(fileBytes("READONLY"), exampleBank());
  EXPECT_EQ(names(), (Names{"READONLY", "SUB"}));
  // The session goes on.
  EXPECT_EQ(recall(5), setFrequency(0x00, 0x00, 0x05, 0x00));
}

using testing_support::FileSizeLimit;

TEST_F(MemoryDialogue, ADiskThatFillsHalfWayShowsDiskFullAndKeepsTheOldBank) {
  putFile("BANK", exampleBank());
  openWindow();
  makeBankExpectingMessage("BANK", "28.5");
  {
    FileSizeLimit limit(40);  // room for six lines of "28.5" and CR LF
    driver_.run();
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Disk full"), std::string::npos) << messages_[0];
  EXPECT_EQ(prompts_, 7);
  EXPECT_EQ(fileBytes("BANK"), exampleBank());
  EXPECT_EQ(names(), Names{"BANK"});
  EXPECT_EQ(recall(5), setFrequency(0x00, 0x00, 0x05, 0x00));
}

TEST_F(MemoryDialogue, ATerminalThatGoesAwayHalfWayLeavesTheOldBankAndNoOtherFile) {
  putFile("BANK", exampleBank());
  openWindow();
  queueMakeFile();
  std::vector<Answer> answers{typed("BANK")};
  answers.insert(answers.end(), 10, typed("7"));
  answerBoxes(answers);
  driver_.terminal().whenWaiting([] { throw platform::InputEnded{}; });
  EXPECT_EQ(driver_.run(), 129);
  EXPECT_EQ(boxes_.size(), 11u);
  EXPECT_EQ(fileBytes("BANK"), exampleBank());
  EXPECT_EQ(names(), Names{"BANK"});
}

TEST_F(MemoryDialogue, TheLoadBoxAsksForANameAndCancelChangesNothing) {
  putFile("BANK", exampleBank());
  openWindow();
  load("BANK");
  const std::string before = driver_.rows();
  queueLoadFile();
  answerBoxes({kCancel});
  driver_.run();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].titleLine.find("-FREQUENCY ALLOCATION TO MEMORIES-"), std::string::npos);
  EXPECT_EQ(boxes_[0].prompt, "FILE NAME TO OPEN?");
  EXPECT_EQ(boxes_[0].entry, "");
  EXPECT_EQ(driver_.rows(), before);
  EXPECT_TRUE(line_.readAll(kQuiet).empty());
}

TEST_F(MemoryDialogue, ABankThatFailsToLoadShowsItsMessageAndLeavesEveryMemory) {
  putFile("BANK", exampleBank());
  putFile("SHORT", countingBank(26));
  putFile("SHORTLF", countingBank(26, "\n"));
  fs::create_directory("SUB");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"NONE", "File not found"},
      {"NODIR/BANK", "Path not found"},
      {"SUB", "Path/File access error"},
      {"SHORT", "Input past end of file"},
      {"SHORTLF", "Input past end of file"},
  };
  openWindow();
  load("BANK");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    queueLoadFile();
    answerBoxes({typed(c.name)});
    answerUntilMessage("");
    driver_.run();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    // Not even the memories read before the failure took new values.
    EXPECT_EQ(field(1), fieldOf(1, " 14.2505"));
    EXPECT_EQ(field(26), fieldOf(26, " 28.5"));
  }
  EXPECT_EQ(recall(1), setFrequency(0x50, 0x50, 0x42, 0x01));
}

}  // namespace
