// SPDX-License-Identifier: GPL-3.0-or-later
// The leading number of a text, and the numeric fields of a text file.
#include "platform/numbers/number_read.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/failures/failure.h"
#include "platform/files/files.h"
#include "platform/numbers/number_scan.h"

namespace platform {
namespace {

constexpr std::size_t kMaxFieldLength = 255;

bool atFileEnd(int c) {
  return c < 0 || c == 0x1A;
}  // Ctrl-Z ends a text file

// After a blank has ended a field: the other blanks, and then one comma or one
// line end, belong to this field too.
void consumeAfterBlank(InputFile& file, LoneLineFeed lineFeed) {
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

// A decimal's digits are handed to strtod, which rounds correctly however
// many there are; the text given to it has no decimal point, so the locale's
// choice of point cannot matter.
double TextToNumber(std::string_view text) {
  const Numeral n = scanNumeral<LeadingNumber>(text);
  if (n.based) return n.whole;
  if (n.digits.empty()) return 0;  // no digits, or only zeros
  const std::string written = n.digits + "e" + std::to_string(n.exponent);
  double value = std::strtod(written.c_str(), nullptr);
  if (std::isinf(value)) value = DBL_MAX;
  return n.negative ? -value : value;
}

float toSingle(double value) {
  // Converting a double beyond the range of a float is undefined; saturate first.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

float ReadNumberField(InputFile& file, LoneLineFeed lineFeed) {
  while (file.peek() == ' ') file.get();
  if (atFileEnd(file.peek())) throw Failure(message::kInputPastEnd);

  const bool lineFeedEnds = lineFeed == LoneLineFeed::EndsLine;
  std::string field;
  for (;;) {
    const int c = file.peek();
    if (atFileEnd(c)) break;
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
    if (c == ' ') consumeAfterBlank(file, lineFeed);
    break;
  }
  return toSingle(TextToNumber(field));
}

}  // namespace platform
