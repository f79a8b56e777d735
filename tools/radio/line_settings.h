// SPDX-License-Identifier: GPL-3.0-or-later
// The line settings the sender put on the pseudo-terminal, as the radio
// needs them: 4800 bit/s, 8 data bits, no parity, 1 or 2 stop bits, no flow
// control, bytes passed unchanged.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace radio {

struct LineSettings {
  int baud = 4800;  // 0 for B0, -1 for a speed this table does not know
  int dataBits = 8;
  char parity = 'N';  // N, E, O, M (mark) or S (space)
  int stopBits = 1;
  bool rtsCts = false;
  bool xonXoff = false;           // XON/XOFF on output or input
  bool outputProcessing = false;  // OPOST: the tty may rewrite bytes (0x0A -> CR LF)

  bool operator==(const LineSettings&) const = default;
};

// What this radio expects: the settings above, with one stop bit or two.
inline constexpr LineSettings kExpectedLine{};
inline constexpr int kMostStopBits = 2;

// The settings as read with tcgetattr (on the master, which reports the slave's).
LineSettings ReadLineSettings(const termios& t);

// E.g. "4800 8N1", "9600 7E2 RTS/CTS XON/XOFF OPOST".
std::string LineSettingsText(const LineSettings& line);
// The framing of a character alone: data bits, parity, stop bits ("8N2").
std::string FramingText(const LineSettings& line);

// The fault text when the settings differ from what is expected, e.g.
// "line settings 9600 8N1 (expected 4800 8N1 or 8N2)".
std::optional<std::string> LineSettingsFault(const LineSettings& line);

}  // namespace radio
