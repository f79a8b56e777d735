// SPDX-License-Identifier: GPL-3.0-or-later
// The null, zero and full devices, for tests that point the program at a
// device node as something to write (a bank, a QSY.DAT link, COM2), and the
// terminal device /dev/tty: a terminal that is no pseudo-terminal, which any
// process on a terminal can hold open, as a program holds a serial port.
//
// Run as root, a fault that took such a node for a file of its own could
// remove or replace the machine's /dev/null or /dev/full, which every program
// on it uses. So root's tests get nodes of their own: the same devices, made
// in a tmpfs mounted (without nodev) in a mount namespace of the test process
// and its children, which no other process sees and which goes with them.
// Anyone else gets /dev/null, /dev/zero, /dev/full and /dev/tty, which they
// can write to but cannot remove or replace.
#pragma once

#include <string>

namespace testing_support {

struct Devices {
  std::string null;
  std::string zero;
  std::string full;
  std::string tty;  // opened, it is the opener's controlling terminal
};

// The devices this test writes to. The first call makes root's nodes, and
// must come from the test's main thread (the namespace is the calling
// thread's and its children's); it throws std::runtime_error, naming the
// step, when they cannot be made.
const Devices& TestDevices();

}  // namespace testing_support
