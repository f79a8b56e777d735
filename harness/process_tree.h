// SPDX-License-Identifier: GPL-3.0-or-later
// Processes as the kernel lists them under /proc: a process's children and
// all its descendants, and what they hold that a test must not let them
// have: a socket listening beyond loopback, a device node beyond the few
// every program has.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

// The children of every thread of `pid` (none once it has gone).
std::vector<pid_t> ChildrenOf(pid_t pid);
// Its children, theirs, and so on down.
std::vector<pid_t> DescendantsOf(pid_t pid);

// The program a process runs, from its command line ("" once it has gone).
std::string ProgramOf(pid_t pid);

// The TCP sockets listening and the UDP sockets bound among the processes'
// descriptors on an address other than loopback, one line each
// ("speech-dispatcher 4711: tcp 0.0.0.0:6560"), as the kernel's socket
// tables in `tables` (tcp, tcp6, udp, udp6) list them.
std::vector<std::string> ListeningBeyondLoopback(const std::vector<pid_t>& pids,
                                                 const std::filesystem::path& tables = "/proc/net");

// The device nodes the processes hold open other than the null, zero and
// random devices, the controlling terminal and pseudo-terminals, one line
// each ("Xvfb 4711: /dev/dri/card0").
std::vector<std::string> DeviceNodesHeld(const std::vector<pid_t>& pids);

}  // namespace harness
