// SPDX-License-Identifier: GPL-3.0-or-later
// Processes as the kernel lists them under /proc, whether they are the
// caller's children or not (a program in a tmux pane, a station program's
// own helpers): a process's children and all its descendants, its state,
// whether it has ended, what it holds open and what signal waits for it;
// and what they hold that a test must not let them have: a socket listening
// beyond loopback, a device node beyond the few every program has.
#pragma once

#include <sys/types.h>

#include <chrono>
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
// Ends `pid` (SIGKILL) if it still runs `program`: the id of one that ended
// may have been given to another.
void EndIfStill(pid_t pid, const std::string& program);

// The state letter of a process (R, S, Z, ...); 0 once there is none.
char ProcessState(pid_t pid);
// When the process started, in clock ticks after boot; 0 once there is none.
// With its id it names one process, where the id alone may since have been
// given to another.
unsigned long long StartTime(pid_t pid);
// Whether a process has ended: gone, or a zombie waiting for whoever reaps it.
bool Ended(pid_t pid);
bool WaitUntilGone(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Waits until the process runs the program of this name, as ps shows it: a
// process just started may still be the starter's copy, which under qemu's
// user mode outlives the start.
bool WaitUntilRunning(pid_t pid, const std::string& name,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Whether the process has a descriptor open on this path, by that name.
bool HoldsOpen(pid_t pid, const std::string& path);
// Whether a signal sent to the process still waits to be delivered.
bool SignalPending(pid_t pid);

// A TCP socket listening or a UDP socket bound and unconnected, held by one
// of the processes, as the kernel's socket tables list it.
struct Listener {
  std::string holder;   // "speech-dispatcher 4711"
  std::string table;    // tcp, tcp6, udp, udp6
  std::string address;  // "0.0.0.0", "[0:0:0:0:0:0:0:1]"
  int port = 0;
  bool loopback = false;
};
// Those of the processes' descriptors, from the tables in `tables`.
std::vector<Listener> ListenersOf(const std::vector<pid_t>& pids,
                                  const std::filesystem::path& tables = "/proc/net");

// The listeners among the processes' descriptors on an address other than
// loopback, one line each ("speech-dispatcher 4711: tcp 0.0.0.0:6560").
std::vector<std::string> ListeningBeyondLoopback(const std::vector<pid_t>& pids,
                                                 const std::filesystem::path& tables = "/proc/net");

// The device nodes the processes hold open other than the null, zero and
// random devices, the controlling terminal and pseudo-terminals, one line
// each ("Xvfb 4711: /dev/dri/card0").
std::vector<std::string> DeviceNodesHeld(const std::vector<pid_t>& pids);

}  // namespace harness
