// SPDX-License-Identifier: GPL-3.0-or-later
// Turning text into numbers: the leading number of a text, and numeric fields of a file.
#pragma once

#include <string_view>

namespace platform {

class InputFile;

// The leading number of a text (decimal, &H hex, &O octal); 0 when there is none.
// Never fails, whatever bytes the text holds.
double TextToNumber(std::string_view text);

// Rounds to the nearest single; a value too large for a single becomes the
// largest single of its sign.
float toSingle(double value);

// What a line feed that comes without a carriage return before it is to a
// field: a character of the field like any other (the text files the program
// writes end their lines with CR LF), or the end of the line, as CR LF is
// (a memory bank, which an editor on this system ends with line feeds alone).
enum class LoneLineFeed { InField, EndsLine };

// Reads one numeric field of a text file and leaves the file at the start of
// the next. Fails with "Input past end of file" when no field is left.
float ReadNumberField(InputFile& file, LoneLineFeed lineFeed);

}  // namespace platform
