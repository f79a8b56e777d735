// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_settings.h"

#include <array>
#include <utility>

namespace radio {
namespace {

// Turns a termios into plain values, writes them as text and compares them with the expected line.
// ReadLineSettings decodes the flags through the small helpers, and LineSettingsFault uses the
// text functions to explain a mismatch. Speeds go through a table because POSIX does not promise
// that a B constant equals its baud rate.
constexpr std::array<std::pair<speed_t, int>, 19> kSpeeds = {{
    {B0, 0},         {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},
    {B150, 150},     {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},
    {B1800, 1800},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
    {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
}};

// A speed missing from the table gives -1, which LineSettingsText shows as "?" and which cannot
// equal the expected 4800.
int Baud(speed_t speed) {
  for (const auto& [code, baud] : kSpeeds) {
    if (code == speed) return baud;
  }
  return -1;
}

int DataBits(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

// PARODD has no meaning without PARENB, so that flag is tested first. With CMSPAR the parity bit
// is constant, and PARODD then selects mark rather than odd.
char Parity(tcflag_t cflag) {
  if (!(cflag & PARENB)) return 'N';
  const bool odd = cflag & PARODD;
  if (cflag & CMSPAR) return odd ? 'M' : 'S';
  return odd ? 'O' : 'E';
}

}  // namespace

LineSettings ReadLineSettings(const termios& t) {
  LineSettings line;
  // Only the sender's output direction reaches the radio.
  line.baud = Baud(cfgetospeed(&t));
  line.dataBits = DataBits(t.c_cflag);
  line.parity = Parity(t.c_cflag);
  line.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  line.rtsCts = t.c_cflag & CRTSCTS;
  line.xonXoff = t.c_iflag & (IXON | IXOFF);
  line.outputProcessing = t.c_oflag & OPOST;
  return line;
}

std::string FramingText(const LineSettings& line) {
  return std::to_string(line.dataBits) + line.parity + std::to_string(line.stopBits);
}

std::string LineSettingsText(const LineSettings& line) {
  std::string text = line.baud < 0 ? std::string("?") : std::to_string(line.baud);
  text += ' ' + FramingText(line);
  if (line.rtsCts) text += " RTS/CTS";
  if (line.xonXoff) text += " XON/XOFF";
  if (line.outputProcessing) text += " OPOST";
  return text;
}

std::optional<std::string> LineSettingsFault(const LineSettings& line) {
  // Two stop bits are folded into one on a copy, so that a single comparison accepts both. 4800
  // 8N2 becomes 4800 8N1 and passes; 9600 8N2 still fails, and the message shows it from the
  // unchanged original.
  LineSettings oneStop = line;
  if (line.stopBits == kMostStopBits) oneStop.stopBits = kExpectedLine.stopBits;
  if (oneStop == kExpectedLine) return std::nullopt;
  LineSettings twoStops = kExpectedLine;
  twoStops.stopBits = kMostStopBits;
  return "line settings " + LineSettingsText(line) + " (expected " +
         LineSettingsText(kExpectedLine) + " or " + FramingText(twoStops) + ")";
}

}  // namespace radio
