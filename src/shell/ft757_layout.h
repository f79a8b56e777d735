// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout: every control, its place and colours, and the menu bar.
#pragma once

#include "forms/layout.h"

namespace shell {

const forms::FormLayout& ft757Layout();

}  // namespace shell
