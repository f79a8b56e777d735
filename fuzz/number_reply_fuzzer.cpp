// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a typed reply to a question for a number (the band scan's
// frequencies and step): it is taken exactly when the rules call it one
// number (reply_rules.h) that a single can hold, and then it has that
// number's value: a decimal as the C library rounds it to a single, a hex or
// octal number as the whole number rounded to one of the two singles around
// it (the nearest while it fits in 53 bits) and as the leading-number reading
// gives it. Blanks around a reply and the case of its letters change nothing.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/reply_rules.h"
#include "platform/numbers/number_read.h"
#include "platform/numbers/number_reply.h"

namespace {

using fuzzing::ReplyForm;
using fuzzing::Require;

// The smallest magnitude that rounds past the largest single.
constexpr double kSingleOverflow = 0x1.ffffffp127;

bool SameReading(std::optional<float> a, std::optional<float> b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

std::string Cased(std::string_view text, bool upper) {
  std::string out(text);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Whether two singles are equal or neighbours.
bool WithinOneStep(float a, float b) {
  return a == b || std::nextafter(a, b) == b;
}

void CheckDecimal(const std::string& number, std::optional<float> read) {
  std::string c = number;
  for (char& ch : c)
    if (ch == 'D' || ch == 'd') ch = 'E';
  char* end = nullptr;
  const float expected = std::strtof(c.c_str(), &end);
  Require(end == c.c_str() + c.size(), "the C library reads the whole decimal (oracle)");
  if (std::isinf(expected)) {
    Require(!read, "a decimal too large for a single is refused");
    return;
  }
  Require(read.has_value(), "a decimal a single holds is taken");
  Require(*read == expected, "a decimal is rounded once to the nearest single");
  const float lenient = platform::toSingle(platform::TextToNumber(number));
  Require(WithinOneStep(*read, lenient),
          "the leading-number reading, through a double, is at most a step away");
}

void CheckBased(const std::string& number, int base, std::optional<float> read) {
  // The whole number exactly, as long as 128 bits hold it.
  unsigned __int128 whole = 0;
  bool huge = false;
  for (char ch : number.substr(2)) {
    const int d = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
    if (whole > (~static_cast<unsigned __int128>(0) - d) / base) huge = true;
    if (huge) break;
    whole = whole * base + d;
  }
  if (huge || whole >= static_cast<unsigned __int128>(kSingleOverflow)) {
    Require(!read, "a whole number too large for a single is refused");
    return;
  }
  if (whole <= static_cast<unsigned __int128>(FLT_MAX)) {
    Require(read.has_value(), "a whole number a single holds is taken");
  }
  if (!read) return;  // between the largest single and the overflow: either
  const float nearest = static_cast<float>(whole);
  if (whole < (static_cast<unsigned __int128>(1) << 53)) {
    Require(*read == nearest, "a whole number of up to 53 bits is the nearest single");
  } else {
    const bool above = static_cast<unsigned __int128>(nearest) > whole;
    const float other = std::nextafter(nearest, above ? 0.0f : INFINITY);
    Require(*read == nearest || *read == other,
            "a whole number is one of the two singles around it");
  }
  Require(*read == platform::toSingle(platform::TextToNumber(number)),
          "a hex or octal reply reads as the leading-number reading gives it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::optional<float> read = platform::numberReply(reply);
  if (read) Require(std::isfinite(*read), "a reply taken is a finite value");

  Require(SameReading(platform::numberReply(" " + std::string(reply) + "  "), read),
          "blanks around a reply change nothing");
  Require(SameReading(platform::numberReply(Cased(reply, true)), read) &&
              SameReading(platform::numberReply(Cased(reply, false)), read),
          "letters read the same in either case");

  const std::string number(fuzzing::Trimmed(reply));
  switch (fuzzing::FormOfReply(reply)) {
    case ReplyForm::Nothing:
      Require(read.has_value() && *read == 0, "an empty reply is 0");
      break;
    case ReplyForm::Decimal:
      CheckDecimal(number, read);
      break;
    case ReplyForm::Hex:
      CheckBased(number, 16, read);
      break;
    case ReplyForm::Octal:
      CheckBased(number, 8, read);
      break;
    case ReplyForm::NotANumber:
      Require(!read, "a reply that is not one number is refused");
      break;
  }
  return 0;
}
