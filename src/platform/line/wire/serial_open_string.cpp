// SPDX-License-Identifier: GPL-3.0-or-later
// The open string of a serial port: "COMn:speed,parity,data,stop[,option...]";
// the tuning the machine puts in it, and the time characters take on the wire.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <string>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/line/wire/serial_settings.h"

namespace platform {
namespace {

constexpr int kSpeeds[] = {75,   110,  150,  300,   600,   1200,  1800,
                           2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A handshake line waited for when its option is absent, as the port's
// defaults have it: CTS and DSR for a second, DCD not at all.
constexpr int kDefaultHandshakeMs = 1000;

[[noreturn]] void badName() {
  throw Failure(message::kBadFileName);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A whole decimal number, nothing else; fails on empty text, signs and overflow.
int wholeNumber(std::string_view text, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > max) badName();
  return value;
}

std::vector<std::string_view> commaFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = text.find(',');
    fields.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

Parity parityOf(std::string_view field) {
  if (field.size() != 1) badName();
  switch (field[0]) {
    case 'N':
      return Parity::None;
    case 'E':
      return Parity::Even;
    case 'O':
      return Parity::Odd;
    case 'M':
      return Parity::Mark;
    case 'S':
      return Parity::Space;
  }
  badName();
}

// CS, DS or CD, with an optional time-out in milliseconds (none: 0).
bool handshake(std::string_view option, std::string_view name, int& timeoutMs) {
  if (option.substr(0, 2) != name) return false;
  const std::string_view number = option.substr(2);
  timeoutMs = number.empty() ? 0 : wholeNumber(number, 65535);
  return true;
}

}  // namespace

int SerialSettings::bitsPerCharacter() const {
  return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stopBits;
}

SerialSettings parseOpenString(std::string_view openString) {
  const std::string text = upper(openString);
  std::string_view rest = text;
  const std::size_t colon = rest.find(':');
  if (rest.substr(0, 3) != "COM" || colon == std::string_view::npos) badName();

  SerialSettings s;
  s.port = wholeNumber(rest.substr(3, colon - 3), 4);
  if (s.port < 1) badName();
  rest.remove_prefix(colon + 1);

  const std::vector<std::string_view> fields = commaFields(rest);
  if (fields.size() < 4) badName();
  s.baud = wholeNumber(fields[0], 115200);
  if (std::find(std::begin(kSpeeds), std::end(kSpeeds), s.baud) == std::end(kSpeeds)) badName();
  s.parity = parityOf(fields[1]);
  s.dataBits = wholeNumber(fields[2], 8);
  if (s.dataBits < 5) badName();
  s.stopBits = wholeNumber(fields[3], 2);
  if (s.stopBits < 1) badName();

  bool ctsGiven = false;
  bool dsrGiven = false;
  for (std::size_t i = 4; i < fields.size(); ++i) {
    const std::string_view option = fields[i];
    if (option == "RS") {
      s.rtsNeverRaised = true;
    } else if (handshake(option, "CS", s.ctsTimeoutMs)) {
      ctsGiven = true;
    } else if (handshake(option, "DS", s.dsrTimeoutMs)) {
      dsrGiven = true;
    } else if (!handshake(option, "CD", s.dcdTimeoutMs)) {
      badName();
    }
  }
  // With RS, CTS is not waited for unless CS asks for it.
  if (!ctsGiven && !s.rtsNeverRaised) s.ctsTimeoutMs = kDefaultHandshakeMs;
  if (!dsrGiven) s.dsrTimeoutMs = kDefaultHandshakeMs;
  return s;
}

SerialSettings tuned(SerialSettings settings, const LineTuning& tuning) {
  if (tuning.stopBits) {
    if (*tuning.stopBits != 1 && *tuning.stopBits != 2) badName();
    settings.stopBits = *tuning.stopBits;
  }
  if (tuning.byteGapMs < 0 || tuning.byteGapMs > kMaxByteGapMs) badName();
  settings.byteGapMs = tuning.byteGapMs;
  return settings;
}

std::chrono::nanoseconds wireTime(const SerialSettings& settings, std::size_t byteCount) {
  const long long count = static_cast<long long>(byteCount);
  const long long bits = count * settings.bitsPerCharacter();
  return std::chrono::nanoseconds(bits * 1'000'000'000LL / settings.baud) +
         count * std::chrono::milliseconds(settings.byteGapMs);
}

}  // namespace platform
