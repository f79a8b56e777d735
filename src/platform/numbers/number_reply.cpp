// SPDX-License-Identifier: GPL-3.0-or-later
// The strict number check of a typed reply.
#include "platform/numbers/number_reply.h"

#include <cfloat>
#include <charconv>
#include <string>

#include "platform/numbers/number_scan.h"

namespace platform {
namespace {

// The smallest magnitude that rounds past the largest single.
constexpr double kSingleOverflow = 0x1.ffffffp127;

std::optional<float> singleOf(double magnitude) {
  if (magnitude >= kSingleOverflow) return std::nullopt;
  return magnitude > FLT_MAX ? FLT_MAX : static_cast<float>(magnitude);
}

std::optional<float> decimalSingle(const Numeral& n) {
  if (n.digits.empty()) return 0.0f;  // zero, whatever its sign and exponent

  // The digits and the exponent in the C locale's own form: from_chars rounds
  // the decimal value to a single once, whatever the process locale says.
  const std::string text = n.digits + "e" + std::to_string(n.exponent);
  float f = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
  if (ec == std::errc::result_out_of_range) {
    const long long magnitude = static_cast<long long>(n.digits.size()) + n.exponent;
    if (magnitude > 0) return std::nullopt;  // too large for a single
    // Too small for a normal single: through a double, which keeps a subnormal
    // single (or rounds to zero).
    double d = 0;
    auto small = std::from_chars(text.data(), text.data() + text.size(), d);
    f = small.ec == std::errc() ? static_cast<float>(d) : 0.0f;
    if (f == 0) return 0.0f;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return n.negative ? -f : f;
}

}  // namespace

std::optional<float> numberReply(std::string_view reply) {
  if (reply.find_first_not_of(' ') == std::string_view::npos) return 0.0f;
  const Numeral n = scanNumeral<TypedReply>(reply);
  // One number, whole, and nothing but blanks after it.
  if (!n.complete || reply.find_first_not_of(' ', n.end) != std::string_view::npos) {
    return std::nullopt;
  }
  return n.based ? singleOf(n.whole) : decimalSingle(n);
}

}  // namespace platform
