// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a memory file, loaded as the memory window loads a bank: the
// first 27 fields become memories 1 to 27 whatever follows them, and a file
// with fewer fields fails with "Input past end of file", in no other way. A
// line feed alone ends a line as CR LF does. A UTF-8 byte-order mark at the
// very start is no part of any field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/field_rules.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_file.h"
#include "memory/memory_file.h"
#include "platform/failures/failure.h"
#include "platform/numbers/number_read.h"

using fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::MemoryFile file;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::vector<std::string> fields =
      fuzzing::FieldsByTheRules(bytes, fuzzing::LoneLineFeed::EndsLine);

  memory::Bank bank;
  try {
    bank = memory::readBank(file.holding(data, size));
  } catch (const platform::Failure& failure) {
    Require(std::string(failure.what()) == "Input past end of file",
            "a bank fails only at the end of the file");
    Require(fields.size() < bank.size(), "only a file of fewer than 27 fields fails");
    return 0;
  }
  Require(fields.size() >= bank.size(), "a file of fewer than 27 fields fails");
  for (std::size_t k = 0; k < bank.size(); ++k) {
    Require(bank[k] == platform::toSingle(platform::TextToNumber(fields[k])),
            "memory k holds the value of field k");
  }
  return 0;
}
