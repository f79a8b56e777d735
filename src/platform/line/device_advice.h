// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's terminal is told when a device fails the program: what
// failed, and what to do about it, fitted to the failure: a device that is
// not there, one the user may not open (by the device's own group, and
// whether this login has it yet), one another program holds, a port on the
// network.
#pragma once

#include <string>

#include "platform/failures/failure.h"

namespace platform {

// "ft757: MESSAGE (COM2 is WHAT)", or "(COM2 is WHAT, in use by WHO)", then
// what to do about it, broken between words to fit 80 columns, with no line
// end after it. Every name in it is cut to printable characters.
std::string DeviceFailureReport(const DeviceFailure& failure);

}  // namespace platform
