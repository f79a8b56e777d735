#include "memory/memory_file.h"

#include "platform/number_read.h"

namespace memory {

Bank ReadBank(const std::string& name) {
  platform::InputFile in(name);
  Bank bank{};
  for (float& memory : bank) memory = platform::ReadNumberField(in);
  in.close();
  return bank;
}

void BankWriter::writeEntry(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  file_.write(line);
}

}  // namespace memory
