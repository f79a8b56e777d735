// Any bytes as a text file, read field by field until "Input past end of
// file": the reader always gets there, fails in no other way, and gives the
// fields that the rules cut from the same bytes, written out here on their own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_file.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/number_read.h"

namespace {

using fuzzing::Require;

constexpr std::size_t kMaxField = 255;

// The fields of a file by the rules: blanks before a field are skipped; a
// comma, a blank or a carriage return ends it, and so does the end of the
// file or a Ctrl-Z; after a carriage return one line feed goes with it; after
// a blank, further blanks and then one comma or one line end. A field that
// is full ends before the next character that would not end it anyway.
std::vector<std::string> FieldsByTheRules(std::string_view bytes) {
  const std::size_t stop = bytes.find('\x1a');
  if (stop != std::string_view::npos) bytes = bytes.substr(0, stop);
  std::vector<std::string> fields;
  std::size_t i = 0;
  auto at = [&](char c) { return i < bytes.size() && bytes[i] == c; };
  for (;;) {
    while (at(' ')) ++i;
    if (i == bytes.size()) return fields;
    std::string field;
    while (i < bytes.size()) {
      const char c = bytes[i];
      const bool ends = c == ',' || c == ' ' || c == '\r';
      if (!ends && field.size() == kMaxField) break;
      ++i;
      if (c == '\r' && at('\n')) ++i;
      if (c == ' ') {
        while (at(' ')) ++i;
        if (at(',')) {
          ++i;
        } else if (at('\r')) {
          ++i;
          if (at('\n')) ++i;
        }
      }
      if (ends) break;
      field.push_back(c);
    }
    fields.push_back(field);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::MemoryFile file;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = FieldsByTheRules(bytes);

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
