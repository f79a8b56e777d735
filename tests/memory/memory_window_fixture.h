// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the headless driver, seen from its memory window. The
// window's places are written out here from its plan, apart from its layout
// data: Picture1's interior starts at screen row 2, column 2; the memory
// buttons stand on rows 6, 8, ..., 22 in three columns; beside each button
// lies the field where its frequency is printed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "support/main_window_fixture.h"

namespace testing_support {

// Screen columns of the three columns of memories: the button's first cell,
// its width, and the frequency field (first cell and width).
struct MemoryColumnPlace {
  int buttonCol, buttonWidth, fieldCol, fieldWidth;
};
inline constexpr MemoryColumnPlace kMemoryColumns[] = {
    {3, 12, 15, 12}, {27, 13, 40, 13}, {53, 13, 66, 12}};

inline int memoryRow(int memory) {
  return 6 + 2 * ((memory - 1) % 9);
}
inline const MemoryColumnPlace& memoryColumn(int memory) {
  return kMemoryColumns[(memory - 1) / 9];
}

// Blocks as the radio receives them: four BCD bytes, the opcode, CR.
inline Bytes setFrequency(std::uint8_t p4, std::uint8_t p3, std::uint8_t p2, std::uint8_t p1) {
  return {p4, p3, p2, p1, 0x0A, 0x0D};
}

inline std::string fileBytes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void putFile(const std::filesystem::path& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// How a bank's lines end: CR LF, as the program writes them; a line feed
// alone, as an editor here writes them; or CR LF and line feed by turns,
// CR LF first.
enum BankLineEnds { ByCrLf, ByLineFeeds, ByTurns };

// The example bank of the memory file format: 170 bytes with CR LF.
inline std::string exampleBank(BankLineEnds ends = ByCrLf) {
  const char* lines[] = {"14.2505", "7.05", "  3.7", "", "EG...14.2505"};
  std::string bank;
  for (int k = 1; k <= 27; ++k) {
    bank += k <= 5 ? lines[k - 1] : "28.5";
    bank += ends == ByLineFeeds || (ends == ByTurns && k % 2 == 0) ? "\n" : "\r\n";
  }
  return bank;
}

// A bank of `lines` lines, line k holding k + 0.25 (so 1.25, 2.25, ...).
inline std::string countingBank(int lines, const std::string& lineEnd = "\r\n") {
  std::string bank;
  for (int k = 1; k <= lines; ++k) bank += std::to_string(k) + ".25" + lineEnd;
  return bank;
}

class MemoryWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    shownBefore_ = display();
  }

  // "Memory Window" on the main window; runs until idle.
  void openWindow() {
    driver_.click(form(), ft757_form::Command1);
    driver_.run();
  }
  // The three buttons along the top, at their middle cells.
  void queueMakeFile() { driver_.clickCell(3, 13); }
  void queueReturn() { driver_.clickCell(3, 38); }
  void queueLoadFile() { driver_.clickCell(3, 65); }
  void queueMemory(int memory) {
    const MemoryColumnPlace& c = memoryColumn(memory);
    driver_.clickCell(memoryRow(memory), c.buttonCol + c.buttonWidth / 2);
  }
  // Presses a memory button and returns the block it sent.
  Bytes recall(int memory) {
    queueMemory(memory);
    driver_.run();
    return line_.read(6);
  }

  // Answers the next input box: typed text and Enter, or Esc.
  void queueAnswer(const std::string& text) {
    driver_.type(text);
    driver_.type("\r");
  }
  void queueCancel() { driver_.type("\x1b"); }

  // Loads a bank through "Load File To Memories".
  void load(const std::string& name) {
    queueLoadFile();
    queueAnswer(name);
    driver_.run();
  }

  // The frequency field of memory k as it shows.
  std::string field(int memory) const {
    const MemoryColumnPlace& c = memoryColumn(memory);
    return driver_.text(memoryRow(memory), c.fieldCol, c.fieldWidth);
  }
  // A field showing a number: a blank or minus, the number, blanks to the width.
  static std::string fieldOf(int memory, const std::string& signedNumber) {
    std::string text = signedNumber + " ";
    text.resize(size_t(memoryColumn(memory).fieldWidth), ' ');
    return text;
  }

  std::string shownBefore_;
};

}  // namespace testing_support
