// SPDX-License-Identifier: GPL-3.0-or-later
#include "rigctl/declared_mode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rigctl {
namespace {

// Reads the operator's mode, with or without a passband, against a fixed table. parseDeclaredMode
// cuts the text at the first comma, finds the name in the table and starts from that row's
// passband, which a number after the comma may replace. A refusal comes back as the string
// alternative of the variant, quoting the text at fault.
struct Mode {
  std::string_view name;
  long passbandHz;  // the normal passband Hamlib's rigctld reports for it
};

// The radio's own modes, and the data and teletype modes worked through its
// sideband filter, which the packet modes share with the sidebands.
constexpr std::array<Mode, 8> kModes = {{
    {"USB", 2400},
    {"LSB", 2400},
    {"CW", 500},
    {"AM", 8000},
    {"FM", 15000},
    {"PKTUSB", 2400},
    {"PKTLSB", 2400},
    {"RTTY", 300},
}};

// Counts digits, leading zeros included, so "0002400" is refused; it also keeps the number well
// within a long.
constexpr std::size_t kMostPassbandDigits = 6;

// Only the first name is folded to upper case, so the second must be upper case already, as the
// table's names are.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == y;
         });
}

std::string quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  return quoted += '"';
}

}  // namespace

std::string declarableModes() {
  std::string names;
  for (const Mode& m : kModes) names += (names.empty() ? "" : ", ") + std::string(m.name);
  return names;
}

std::variant<DeclaredMode, std::string> parseDeclaredMode(std::string_view text) {
  const std::size_t comma = text.find(',');
  // Without a comma the count is npos, which takes the whole text.
  const std::string_view name = text.substr(0, comma);
  const auto mode = std::find_if(kModes.begin(), kModes.end(),
                                 [&](const Mode& m) { return sameName(name, m.name); });
  if (mode == kModes.end()) return quoted(name) + " is not one of " + declarableModes();
  DeclaredMode declared{std::string(mode->name), mode->passbandHz};
  if (comma == std::string_view::npos) return declared;

  const std::string_view passband = text.substr(comma + 1);
  if (passband.empty() || passband.size() > kMostPassbandDigits ||
      !std::all_of(passband.begin(), passband.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return quoted(text) + ": the passband after the comma is a whole number of Hz up to 999999";
  }
  // "USB,0" keeps the table's 2400, while "USB,500" gives 500.
  if (const long hz = std::stol(std::string(passband)); hz != 0) declared.passbandHz = hz;
  return declared;
}

}  // namespace rigctl
