// SPDX-License-Identifier: GPL-3.0-or-later
// The band scan through the whole program: "Band Scan Window" clicked on the
// main window, replies typed, keys pressed after a given number of blocks,
// and the blocks read back from COM2 on a real pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cat/ft757_controls.h"
#include "support/main_window_fixture.h"

namespace testing_support {

// The frequency of each set-frequency block as the radio reads it, in MHz
// with its five decimals ("14.01000"); any other opcode or a bad end shows as
// "op XX" or "no CR".
inline std::vector<std::string> FrequenciesOf(const Bytes& bytes) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 6 <= bytes.size(); i += 6) {
    char digits[9];
    // P1 P2 P3 P4, most significant first, two decimal digits each.
    std::snprintf(digits, sizeof digits, "%02x%02x%02x%02x", bytes[i + 3], bytes[i + 2],
                  bytes[i + 1], bytes[i]);
    const std::string d = digits;  // in units of 10 Hz
    std::string shown = std::to_string(std::stoi(d.substr(0, 3))) + "." + d.substr(3);
    if (bytes[i + 4] != 0x0A) {
      char op[8];
      std::snprintf(op, sizeof op, "op %02X", bytes[i + 4]);
      shown = op;
    }
    if (bytes[i + 5] != 0x0D) shown = "no CR";
    out.push_back(shown);
  }
  if (bytes.size() % 6 != 0) out.push_back("torn block");
  return out;
}

class BandScanTest : public MainWindowTest {
 protected:
  // Clicks "Band Scan Window" and types the replies, each ended with Enter.
  void openScan(const std::vector<std::string>& replies) {
    driver_.click(form(), ft757_form::Command6);
    typeReplies(replies);
  }
  void typeReplies(const std::vector<std::string>& replies) {
    for (const std::string& r : replies) driver_.type(r + "\r");
  }
  // Keys pressed once the sweep has sent `blocks` more blocks: the sweep polls
  // the keyboard once after each block, and these keys answer the last poll.
  void afterBlocks(int blocks, const std::string& keys) {
    driver_.terminal().whenPolled(blocks, [this, keys] { driver_.type(keys); });
  }
  // A step for when the program next waits for a key with nothing typed (a
  // question, the pause).
  void whenWaiting(std::function<void()> step) { driver_.terminal().whenWaiting(std::move(step)); }

  // The frequencies of the next `count` blocks on the line.
  std::vector<std::string> sent(std::size_t count) { return FrequenciesOf(line_.read(6 * count)); }
  // True when no more blocks come.
  bool lineQuiet() { return line_.readAll(std::chrono::milliseconds(50)).empty(); }

  // All 25 rows as the terminal shows them, one line each.
  std::string screen() const { return driver_.rows(); }
  // A screen that shows only these rows (1-based), each padded to 80 columns.
  static std::string ScreenWith(const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<std::string> all(25, std::string(80, ' '));
    for (const auto& [r, text] : rows) all[r - 1] = (text + std::string(80, ' ')).substr(0, 80);
    std::string out;
    for (const std::string& row : all) out += row + "\n";
    return out;
  }

  static constexpr const char* kLower =
      " Please Enter the LOWER Frequency to Start the scan from! ? ";
  static constexpr const char* kUpper =
      " Please Enter the UPPER Frequency to End the scan from! ? ";
  static constexpr const char* kStep =
      " Please Enter the STEP Spaceing in Megahertz E.G. .01 = 10 KHz Stepping! ? ";
  static constexpr const char* kScanning = "                        Scanning Frequency>>>>>";
  static constexpr const char* kSpaceBar =
      "                Press SPACE BAR To return to the Main menu.         ";
};

}  // namespace testing_support
