// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a text: the leading number is always a finite value, and it
// keeps the rules that hold whatever the text (letter case, blanks inside a
// decimal number, what follows the number), and agrees with the C library on
// texts both read alike.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/numbers/number_read.h"

namespace {

using fuzzing::Require;

std::string Mapped(std::string_view text, char from, char to, int shift) {
  std::string out(text);
  for (char& c : out)
    if (c >= from && c <= to) c = static_cast<char>(c + shift);
  return out;
}

bool AllOf(std::string_view text, std::string_view set) {
  return text.find_first_not_of(set) == std::string_view::npos;
}

// Digits with an optional point among them: what strtod reads the same way.
bool PlainDecimal(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  return !text.empty() && text.size() <= 300 && text != "." && AllOf(whole, "0123456789") &&
         AllOf(fraction, "0123456789");
}

// Whether the text is read as a decimal number, where blanks count nowhere.
bool ReadAsDecimal(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n");
  return first == std::string_view::npos || text[first] != '&';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = platform::TextToNumber(text);
  Require(std::isfinite(value), "the value is finite");
  Require(std::isfinite(platform::toSingle(value)), "the value as a single is finite");

  // Z can continue no number, so nothing after the text changes it.
  Require(platform::TextToNumber(std::string(text) + "Z") == value,
          "what follows the number is ignored");
  Require(platform::TextToNumber(Mapped(text, 'a', 'z', 'A' - 'a')) == value &&
              platform::TextToNumber(Mapped(text, 'A', 'Z', 'a' - 'A')) == value,
          "letters read the same in either case");
  if (ReadAsDecimal(text)) {
    for (char skipped : {' ', '\t', '\n', '\r'}) {
      std::string spaced(text);
      spaced.insert(spaced.begin() + static_cast<std::ptrdiff_t>(size / 2), skipped);
      Require(platform::TextToNumber(spaced) == value,
              "blanks, tabs and line ends inside a decimal number are skipped");
    }
  }

  if (PlainDecimal(text)) {
    double expected = std::strtod(std::string(text).c_str(), nullptr);
    if (std::isinf(expected)) expected = 1.7976931348623157e308;
    Require(value == expected, "a plain decimal reads as the C library reads it");
  }
  if (size > 2 && size <= 15 && (text.substr(0, 2) == "&H" || text.substr(0, 2) == "&h") &&
      AllOf(text.substr(2), "0123456789abcdefABCDEF")) {
    Require(value == double(std::strtoull(std::string(text.substr(2)).c_str(), nullptr, 16)),
            "&H and hex digits read as that whole number");
  }
  return 0;
}
