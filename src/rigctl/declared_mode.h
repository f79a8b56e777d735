// SPDX-License-Identifier: GPL-3.0-or-later
// The mode the operator says the radio's front panel is set to. The radio's
// line can neither read nor set the mode, so the daemon answers with the
// operator's word, in Hamlib's names, and with the passband Hamlib's rigctld
// reports for that mode unless the operator gives one.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace rigctl {

struct DeclaredMode {
  std::string name;  // Hamlib's name: "USB", "PKTUSB"
  long passbandHz = 0;
  bool operator==(const DeclaredMode&) const = default;
};

// "USB", "usb" or "USB,2400": a mode of declarableModes() in any case, and a
// passband in Hz after a comma (1 to 999999; 0 or none: the mode's own).
// What is wrong with the text, in words, when it is none of these.
std::variant<DeclaredMode, std::string> parseDeclaredMode(std::string_view text);

// The names a mode may be declared by, for messages: "USB, LSB, ...".
std::string declarableModes();

}  // namespace rigctl
