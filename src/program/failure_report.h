// SPDX-License-Identifier: GPL-3.0-or-later
// What a failure that ends the program leaves on the terminal it was started
// from, once the program has given the terminal back, and how it is written
// there. A device's failure says what failed and what to do about it, fitted
// to the failure: a device that is not there, one the user may not open (by
// the device's own group, and whether this login has it yet), one another
// program holds, a port on the network.
#pragma once

#include <string>

#include "platform/failures/failure.h"

namespace program {

// For a device, deviceFailureReport and then the failure's note, if it has
// one; otherwise the message alone.
std::string failureReport(const platform::Failure& failure);

// "ft757: MESSAGE (COM2 is WHAT)", or "(COM2 is WHAT, in use by WHO)", then
// what to do about it, broken between words to fit 80 columns, with no line
// end after it. Every name in it is cut to printable characters.
std::string deviceFailureReport(const platform::DeviceFailure& failure);

// Writes a message on its own line of the standard error, for when there is
// no text screen (left) to show it on.
void reportOnStandardError(const std::string& message);

}  // namespace program
