// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/memory_file.h"

#include "platform/numbers/number_read.h"

namespace memory {

// Some editors start a UTF-8 text with this mark; it is no part of the first entry.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Bank readBank(const std::string& name) {
  platform::InputFile in(name);
  in.skip(kByteOrderMark);
  Bank bank{};
  // Lines may end in CR LF, as the program writes them, or in a line feed
  // alone, as an editor here writes them; a bank may mix the two.
  for (float& memory : bank)
    memory = platform::ReadNumberField(in, platform::LoneLineFeed::EndsLine);
  in.close();
  return bank;
}

void BankWriter::writeEntry(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  file_.write(line);
}

}  // namespace memory
