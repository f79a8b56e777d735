// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a text file, read field by field until "Input past end of
// file", once with a lone line feed as a character of its field (a text file)
// and once with it as a line end (a memory bank): each time the reader gets
// to the end, fails in no other way, and gives the fields that the rules cut
// from the same bytes (field_rules.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/field_rules.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_file.h"
#include "platform/failures/failure.h"
#include "platform/files/files.h"
#include "platform/numbers/number_read.h"

using fuzzing::Require;

namespace {

void ReadAllFields(const std::string& name, std::string_view bytes, platform::LoneLineFeed lineFeed,
                   fuzzing::LoneLineFeed rule) {
  const std::vector<std::string> expected = fuzzing::FieldsByTheRules(bytes, rule);
  platform::InputFile in(name);
  std::size_t read = 0;
  for (;;) {
    float value;
    try {
      value = platform::ReadNumberField(in, lineFeed);
    } catch (const platform::Failure& failure) {
      Require(std::string(failure.what()) == "Input past end of file",
              "the reader fails only at the end of the file");
      break;
    }
    Require(read < expected.size(), "no more fields than the rules give");
    Require(value == platform::toSingle(platform::TextToNumber(expected[read])),
            "each field has the value of its text");
    ++read;
  }
  Require(read == expected.size(), "every field of the rules is read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::MemoryFile file;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& name = file.holding(data, size);
  ReadAllFields(name, bytes, platform::LoneLineFeed::InField, fuzzing::LoneLineFeed::InField);
  ReadAllFields(name, bytes, platform::LoneLineFeed::EndsLine, fuzzing::LoneLineFeed::EndsLine);
  return 0;
}
