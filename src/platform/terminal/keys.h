// SPDX-License-Identifier: GPL-3.0-or-later
// PC key codes: plain characters, and NUL + scan code for the extended keys.
#pragma once

#include <string>

namespace platform::keys {

inline std::string extended(unsigned char scan) {
  return std::string(1, '\0') + char(scan);
}

inline constexpr char kEnter = '\r';
inline constexpr char kEsc = 0x1b;
inline constexpr char kTab = '\t';
inline constexpr char kBackspace = 0x08;

inline constexpr unsigned char kScanF1 = 0x3b;  // F1..F10 are 0x3b..0x44
inline constexpr unsigned char kScanF10 = 0x44;
inline constexpr unsigned char kScanF11 = 0x85;
inline constexpr unsigned char kScanF12 = 0x86;
inline constexpr unsigned char kScanHome = 0x47;
inline constexpr unsigned char kScanUp = 0x48;
inline constexpr unsigned char kScanPageUp = 0x49;
inline constexpr unsigned char kScanLeft = 0x4b;
inline constexpr unsigned char kScanRight = 0x4d;
inline constexpr unsigned char kScanEnd = 0x4f;
inline constexpr unsigned char kScanDown = 0x50;
inline constexpr unsigned char kScanPageDown = 0x51;
inline constexpr unsigned char kScanInsert = 0x52;
inline constexpr unsigned char kScanDelete = 0x53;
inline constexpr unsigned char kScanShiftTab = 0x0f;

// Alt with a letter: the scan code of the letter's key.
unsigned char altScan(char letter);  // 0 when the letter has none
char altLetter(unsigned char scan);  // 0 when the scan code is no Alt+letter

inline std::string ctrl(char letter) {
  return std::string(1, char(letter & 0x1f));
}

}  // namespace platform::keys
