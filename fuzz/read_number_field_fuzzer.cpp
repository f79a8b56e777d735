// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a text file, read field by field until "Input past end of
// file": the reader always gets there, fails in no other way, and gives the
// fields that the rules cut from the same bytes (field_rules.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_rules.h"
#include "fuzz_check.h"
#include "fuzz_file.h"
#include "platform/failures/failure.h"
#include "platform/files/files.h"
#include "platform/numbers/number_read.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::MemoryFile file;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = fuzzing::FieldsByTheRules(bytes);

  platform::InputFile in(file.holding(data, size));
  std::size_t read = 0;
  for (;;) {
    float value;
    try {
      value = platform::ReadNumberField(in);
    } catch (const platform::Failure& failure) {
      Require(std::string(failure.what()) == "Input past end of file",
              "the reader fails only at the end of the file");
      break;
    }
    Require(read < expected.size(), "no more fields than the rules give");
    Require(value == platform::ToSingle(platform::TextToNumber(expected[read])),
            "each field has the value of its text");
    ++read;
  }
  Require(read == expected.size(), "every field of the rules is read");
  return 0;
}
