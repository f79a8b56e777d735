// SPDX-License-Identifier: GPL-3.0-or-later
// A number in a print statement: its number text and one blank after it.
#include "platform/screen/print_item.h"

#include "platform/numbers/number_text.h"

namespace platform {

PrintItem::PrintItem(float number) : text(numberText(number) + " ") {}

}  // namespace platform
