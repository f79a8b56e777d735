// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner of written numbers.
#include "platform/numbers/number_scan.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace platform {
namespace {

// Far beyond any double's range: a written exponent is cut to this.
constexpr long long kExponentLimit = 100000;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// A text read one upper-cased character at a time; '\0' past its end.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(text) {}
  char peek() const { return pos_ < text_.size() ? upper(text_[pos_]) : '\0'; }
  bool atEnd() const { return pos_ >= text_.size(); }
  void next() { ++pos_; }
  std::size_t pos() const { return pos_; }
  // Takes the run of decimal digits that starts here, nothing skipped, onto
  // `into`, less the zeros that would lead it; how many digits there were.
  std::size_t takeDigits(std::string& into) {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    std::string_view run = text_.substr(from, pos_ - from);
    if (into.empty()) run.remove_prefix(std::min(run.find_first_not_of('0'), run.size()));
    into.append(run);
    return pos_ - from;
  }
  void skip(std::string_view set) {
    while (!atEnd() && set.find(text_[pos_]) != std::string_view::npos) ++pos_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// "H1F" or "O17" after the "&", with nothing skipped.
void scanBased(TextReader& in, Numeral& n) {
  n.based = true;
  const char kind = in.peek();
  const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
  if (base == 0) return;
  in.next();
  for (int d; !in.atEnd() && (d = digitValue(in.peek(), base)) >= 0; in.next()) {
    n.whole = n.whole > DBL_MAX / base ? DBL_MAX : n.whole * base + d;
    n.complete = true;
  }
}

template <class Policy>
void scanDecimal(TextReader& in, Numeral& n) {
  auto skip = [&] {
    if constexpr (!Policy::inside.empty()) in.skip(Policy::inside);
  };
  auto peek = [&] {
    skip();
    return in.peek();
  };
  // Zeros before the first significant digit are counted but not kept.
  std::string digits;
  auto digitRun = [&] {
    std::size_t count = 0;
    for (std::size_t taken = 1; taken > 0; count += taken) {
      skip();
      taken = in.takeDigits(digits);
    }
    return count;
  };
  if (peek() == '+' || peek() == '-') {
    n.negative = peek() == '-';
    in.next();
  }
  long long exponent = 0;
  bool any = digitRun() > 0;
  if (peek() == '.') {
    in.next();
    const std::size_t fraction = digitRun();
    exponent -= static_cast<long long>(fraction);
    any = any || fraction > 0;
  }
  n.complete = any;
  if (peek() == 'E' || peek() == 'D') {
    in.next();
    bool negativeExponent = false;
    if (peek() == '+' || peek() == '-') {
      negativeExponent = peek() == '-';
      in.next();
    }
    long long written = 0;
    bool anyWritten = false;
    for (char c; isDigit(c = peek()); in.next()) {
      written = std::min(written * 10 + (c - '0'), kExponentLimit);
      anyWritten = true;
    }
    exponent += negativeExponent ? -written : written;
    n.complete = n.complete && anyWritten;
  }
  n.digits = std::move(digits);
  n.exponent = exponent;
}

}  // namespace

template <class Policy>
Numeral scanNumeral(std::string_view text) {
  Numeral n;
  TextReader in(text);
  in.skip(Policy::before);
  if (in.peek() == '&') {
    in.next();
    scanBased(in, n);
  } else {
    scanDecimal<Policy>(in, n);
  }
  n.end = in.pos();
  return n;
}

template Numeral scanNumeral<LeadingNumber>(std::string_view text);
template Numeral scanNumeral<TypedReply>(std::string_view text);

}  // namespace platform
