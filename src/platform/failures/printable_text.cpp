// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/failures/printable_text.h"

namespace platform {

std::string printableText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) c = '?';
  }
  return out;
}

}  // namespace platform
