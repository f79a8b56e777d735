// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner of written numbers.
#include "platform/numbers/number_scan.h"

#include <algorithm>
#include <cfloat>

namespace platform {
namespace {

constexpr long long kExponentLimit = 100000;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// A text read one upper-cased character at a time; '\0' past its end.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  char peek() const { return pos_ < text_.size() ? Upper(text_[pos_]) : '\0'; }
  bool atEnd() const { return pos_ >= text_.size(); }
  void next() { ++pos_; }
  std::size_t pos() const { return pos_; }
  void skip(std::string_view set) {
    while (!atEnd() && set.find(text_[pos_]) != std::string_view::npos) ++pos_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// "H1F" or "O17" after the "&", with nothing skipped.
void ScanBased(Cursor& in, Numeral& n) {
  n.based = true;
  const char kind = in.peek();
  const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
  if (base == 0) return;
  in.next();
  for (int d; !in.atEnd() && (d = DigitValue(in.peek(), base)) >= 0; in.next()) {
    n.whole = n.whole > DBL_MAX / base ? DBL_MAX : n.whole * base + d;
    n.complete = true;
  }
}

void ScanDecimal(Cursor& in, std::string_view skipped, Numeral& n) {
  auto peek = [&] {
    in.skip(skipped);
    return in.peek();
  };
  if (peek() == '+' || peek() == '-') {
    n.negative = peek() == '-';
    in.next();
  }
  std::string digits;
  for (; IsDigit(peek()); in.next()) digits.push_back(peek());
  if (peek() == '.') {
    in.next();
    for (; IsDigit(peek()); in.next()) {
      digits.push_back(peek());
      --n.exponent;
    }
  }
  n.complete = !digits.empty();
  if (peek() == 'E' || peek() == 'D') {
    in.next();
    bool negativeExponent = false;
    if (peek() == '+' || peek() == '-') {
      negativeExponent = peek() == '-';
      in.next();
    }
    long long written = 0;
    bool any = false;
    for (; IsDigit(peek()); in.next(), any = true) {
      written = std::min(written * 10 + (peek() - '0'), kExponentLimit);
    }
    n.exponent += negativeExponent ? -written : written;
    n.complete = n.complete && any;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos) n.digits = digits.substr(first);
}

}  // namespace

Numeral ScanNumeral(std::string_view text, const ScanPolicy& policy) {
  Numeral n;
  Cursor in(text);
  in.skip(policy.before);
  if (in.peek() == '&') {
    in.next();
    ScanBased(in, n);
  } else {
    ScanDecimal(in, policy.inside, n);
  }
  n.end = in.pos();
  return n;
}

}  // namespace platform
