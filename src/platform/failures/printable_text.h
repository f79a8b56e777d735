// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside the program (a device map, the environment, the network,
// another process's name), made fit to be shown on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with every byte that is not printable ASCII (a control character,
// DEL, any byte of a multibyte character) made '?': no escape sequence
// reaches the terminal, whatever character set it decodes.
std::string printableText(std::string_view text);

}  // namespace platform
