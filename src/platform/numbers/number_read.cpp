// SPDX-License-Identifier: GPL-3.0-or-later
// The leading number of a text, and the numeric fields of a text file.
#include "platform/numbers/number_read.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/failures/failure.h"
#include "platform/files/files.h"

namespace platform {
namespace {

constexpr std::size_t kMaxFieldLength = 255;
// Far beyond any double's range: a written exponent is cut to this so that
// adding it to the scale of the digits cannot overflow.
constexpr long long kExponentLimit = 100000;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A text read one upper-cased character at a time; '\0' past its end.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  char peek() const { return pos_ < text_.size() ? Upper(text_[pos_]) : '\0'; }
  bool atEnd() const { return pos_ >= text_.size(); }
  void next() { ++pos_; }
  void skip(std::string_view set) {
    while (!atEnd() && set.find(text_[pos_]) != std::string_view::npos) ++pos_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// "&H1F" or "&O17" after the "&": a whole number with nothing skipped. A value
// past the range of a double stays at the largest double instead of becoming
// infinite; beyond 2^53 it is rounded as it grows.
double ReadBasedWhole(Cursor& in) {
  const char kind = in.peek();
  const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
  if (base == 0) return 0;
  in.next();
  double value = 0;
  for (int d; !in.atEnd() && (d = DigitValue(in.peek(), base)) >= 0; in.next()) {
    value = value > DBL_MAX / base ? DBL_MAX : value * base + d;
  }
  return value;
}

// A decimal number with blanks, tabs, line feeds and carriage returns ignored
// anywhere in it. The digits are collected and handed to strtod, which rounds
// correctly however many there are; the text given to it has no decimal point,
// so the locale's choice of point cannot matter.
double ReadDecimal(Cursor& in) {
  constexpr std::string_view kIgnored = " \t\n\r";
  auto peek = [&] {
    in.skip(kIgnored);
    return in.peek();
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    in.next();
  }
  std::string digits;
  long long exponent = 0;  // the power of ten that the collected digits are scaled by
  for (; isDigit(peek()); in.next()) digits.push_back(peek());
  if (peek() == '.') {
    in.next();
    for (; isDigit(peek()); in.next()) {
      digits.push_back(peek());
      --exponent;
    }
  }
  if (peek() == 'E' || peek() == 'D') {
    in.next();
    bool negativeExponent = false;
    if (peek() == '+' || peek() == '-') {
      negativeExponent = peek() == '-';
      in.next();
    }
    long long written = 0;
    for (; isDigit(peek()); in.next()) {
      written = std::min(written * 10 + (peek() - '0'), kExponentLimit);
    }
    exponent += negativeExponent ? -written : written;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;  // no digits, or only zeros

  const std::string text = digits.substr(first) + "e" + std::to_string(exponent);
  double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) value = DBL_MAX;
  return negative ? -value : value;
}

bool AtFileEnd(int c) {
  return c < 0 || c == 0x1A;
}  // Ctrl-Z ends a text file

// After a blank has ended a field: the other blanks, and then one comma or one
// line end, belong to this field too.
void ConsumeAfterBlank(InputFile& file, LoneLineFeed lineFeed) {
  while (file.peek() == ' ') file.get();
  if (file.peek() == ',') {
    file.get();
  } else if (file.peek() == '\r') {
    file.get();
    if (file.peek() == '\n') file.get();
  } else if (file.peek() == '\n' && lineFeed == LoneLineFeed::EndsLine) {
    file.get();
  }
}

}  // namespace

double TextToNumber(std::string_view text) {
  Cursor in(text);
  in.skip(" \t\n");
  if (in.peek() == '&') {
    in.next();
    return ReadBasedWhole(in);
  }
  return ReadDecimal(in);
}

float ToSingle(double value) {
  // Converting a double beyond the range of a float is undefined; saturate first.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

float ReadNumberField(InputFile& file, LoneLineFeed lineFeed) {
  while (file.peek() == ' ') file.get();
  if (AtFileEnd(file.peek())) throw Failure(message::kInputPastEnd);

  const bool lineFeedEnds = lineFeed == LoneLineFeed::EndsLine;
  std::string field;
  for (;;) {
    const int c = file.peek();
    if (AtFileEnd(c)) break;
    // A character past the limit starts the next field, so one long line never
    // holds up the reader; a terminator right after a full field still ends it.
    const bool terminator = c == ',' || c == '\r' || c == ' ' || (c == '\n' && lineFeedEnds);
    if (!terminator && field.size() == kMaxFieldLength) break;
    file.get();
    if (!terminator) {
      field.push_back(static_cast<char>(c));
      continue;
    }
    // A comma or a line feed ends the field by itself; a carriage return takes
    // the line feed after it along, and a blank what follows it.
    if (c == '\r' && file.peek() == '\n') file.get();
    if (c == ' ') ConsumeAfterBlank(file, lineFeed);
    break;
  }
  return ToSingle(TextToNumber(field));
}

}  // namespace platform
