// SPDX-License-Identifier: GPL-3.0-or-later
// Memory files: one bank of 27 frequencies, one line of text per memory, each
// line the text as typed and CR LF.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "memory/memory_layout.h"
#include "platform/files/files.h"

namespace memory {

// Memories 1 to 27, in order.
using Bank = std::array<float, kMemories>;

// Reads the first 27 numeric fields of the named file; the rest of the file
// is never read. A line ends in CR LF or in a line feed alone. A UTF-8
// byte-order mark at the very start is skipped. Fails with the file's
// message (a short file: "Input past end of file") and then gives nothing, so a caller's bank is
// taken whole or not at all.
Bank readBank(const std::string& name);

// Writes a bank one entry at a time. The named file is checked for writing at
// once and keeps its old bytes until finish() puts the new ones in its place.
class BankWriter {
 public:
  explicit BankWriter(const std::string& name) : file_(name) {}
  // The text exactly as typed, then CR LF.
  void writeEntry(std::string_view text);
  void finish() { file_.commit(); }

 private:
  platform::ReplacementFile file_;
};

}  // namespace memory
