// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/process_tree.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "harness/wait_until.h"

namespace harness {
namespace {

namespace fs = std::filesystem;

// Reads process facts out of /proc afresh on each call, so that a process which has gone mostly
// shows as an empty line, an empty list or a zero. State and start time are cut from the stat
// line, and the waits poll such readings until they hold or time runs out. For sockets, the
// kernel's tables are first read into a map keyed by the text a descriptor's link shows; walking
// the processes' descriptors and looking up each link then tells which process holds which
// listener. Device nodes are found by the same walk.
fs::path ProcOf(pid_t pid) {
  return fs::path("/proc") / std::to_string(pid);
}

// The id is added because several processes may share a name; for one that has gone the name part
// is empty.
std::string NameOf(pid_t pid) {
  std::ifstream in(ProcOf(pid) / "comm");
  std::string name;
  std::getline(in, name);
  return name + " " + std::to_string(pid);
}

// Each open descriptor of each process: the process and where the
// descriptor's link points.
template <typename Visit>
void ForEachDescriptor(const std::vector<pid_t>& pids, Visit visit) {
  for (pid_t pid : pids) {
    // With an error code the iterator starts at its end when the directory cannot be opened, so a
    // process that has gone or may not be inspected adds nothing.
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(ProcOf(pid) / "fd", ec)) {
      // A descriptor may be closed between listing and reading its link; it is then skipped.
      std::error_code gone;
      const fs::path target = fs::read_symlink(fd.path(), gone);
      if (!gone) visit(pid, fd.path(), target.string());
    }
  }
}

// An address of /proc/net/{tcp,udp}{,6}: hexadecimal, each 32-bit word in
// the machine's byte order (little-endian here), then ":PORT".
struct SocketAddress {
  std::string hex;
  int port = 0;
};

SocketAddress ParseAddress(const std::string& field) {
  const std::size_t colon = field.find(':');
  // A field without a colon yields port 0, which ReadListeners leaves out.
  if (colon == std::string::npos) return {};
  // The port is hexadecimal with its high digits first: "1F90" is 8080.
  return {field.substr(0, colon), int(std::stoul(field.substr(colon + 1), nullptr, 16))};
}

// The address's bytes in network order.
std::vector<std::uint8_t> BytesOf(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t word = 0; word + 8 <= hex.size(); word += 8) {
    const auto value = std::uint32_t(std::stoul(hex.substr(word, 8), nullptr, 16));
    // Taking the low byte first undoes the byte order of the word: "0100007F" becomes 7F 00 00 01,
    // which is 127.0.0.1. An IPv6 address of 32 digits gives four such words, 16 bytes.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(value >> shift));
  }
  return bytes;
}

bool IsLoopback(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() == 4) return bytes[0] == 127;
  // An address of any other length is taken as not loopback, so it is reported and not passed
  // over.
  if (bytes.size() != 16) return false;
  bool zeros = true;
  for (int i = 0; i < 10; ++i) zeros = zeros && bytes[i] == 0;
  if (zeros && bytes[10] == 0xff && bytes[11] == 0xff) return bytes[12] == 127;  // ::ffff:127.x
  // `zeros` already covers bytes 0 to 9; this carries it on to byte 14, leaving the last byte to
  // be 1.
  for (int i = 10; i < 15; ++i) zeros = zeros && bytes[i] == 0;
  return zeros && bytes[15] == 1;  // ::1
}

std::string Printed(const std::vector<std::uint8_t>& bytes) {
  std::ostringstream out;
  if (bytes.size() == 4) {
    out << int(bytes[0]) << '.' << int(bytes[1]) << '.' << int(bytes[2]) << '.' << int(bytes[3]);
  } else {
    out << '[' << std::hex;
    // Two bytes make one group, printed without leading zeros and without shortening runs of
    // zeros, so ::1 comes out as [0:0:0:0:0:0:0:1].
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      out << (i ? ":" : "") << (bytes[i] << 8 | bytes[i + 1]);
    out << ']';
  }
  return out.str();
}

// The sockets of a /proc/net table in `state` (TCP's 0A: listening; UDP's
// 07: bound and unconnected) on a port, by the link a descriptor of one
// names ("socket:[INODE]").
void ReadListeners(const fs::path& tables, const std::string& table, const std::string& state,
                   std::map<std::string, Listener>& found) {
  std::ifstream in(tables / table);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, st, queues, timer, retransmits, uid, timeout, inode;
    // The fields are split at blanks, and the inode is the tenth; a line with fewer is passed
    // over.
    if (!(fields >> slot >> local >> remote >> st >> queues >> timer >> retransmits >> uid >>
          timeout >> inode))
      continue;
    if (st != state) continue;
    const SocketAddress address = ParseAddress(local);
    if (address.port == 0) continue;
    const std::vector<std::uint8_t> bytes = BytesOf(address.hex);
    // The holder stays empty here, as the table does not name a process; ListenersOf fills it in.
    found["socket:[" + inode + "]"] = {.holder = "",
                                       .table = table,
                                       .address = Printed(bytes),
                                       .port = address.port,
                                       .loopback = IsLoopback(bytes)};
  }
}

std::string StatLine(pid_t pid) {
  std::ifstream stat(ProcOf(pid) / "stat");
  std::string line;
  std::getline(stat, line);
  return line;
}

bool IsCommonDevice(dev_t device) {
  const unsigned major = ::major(device), minor = ::minor(device);
  // Among the memory devices of major 1 these are null, zero, random and urandom; another minor,
  // such as that of /dev/mem, is not common.
  if (major == 1) return minor == 3 || minor == 5 || minor == 8 || minor == 9;
  if (major == 5) return minor == 0 || minor == 2;  // /dev/tty, /dev/ptmx
  return major >= 136 && major <= 143;              // /dev/pts/*
}

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ec;
  // The kernel lists children under the thread that started them, so reading the main thread alone
  // would miss some.
  for (const auto& task : fs::directory_iterator(ProcOf(pid) / "task", ec)) {
    std::ifstream in(task.path() / "children");
    for (pid_t child; in >> child;) children.push_back(child);
  }
  return children;
}

std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<pid_t> all = ChildrenOf(pid);
  // The list grows while it is walked, so it is indexed: push_back may move the elements and would
  // invalidate an iterator. Each process comes after its parent.
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (pid_t child : ChildrenOf(all[i])) all.push_back(child);
  }
  return all;
}

std::string ProgramOf(pid_t pid) {
  std::ifstream in(ProcOf(pid) / "cmdline");
  std::string first;
  // Arguments in cmdline are separated by null bytes, so this reads argv[0] alone; its directory
  // is then cut off.
  std::getline(in, first, '\0');
  return fs::path(first).filename();
}

void EndIfStill(pid_t pid, const std::string& program) {
  if (ProgramOf(pid) == program) ::kill(pid, SIGKILL);
}

char ProcessState(pid_t pid) {
  const std::string line = StatLine(pid);
  const std::size_t close = line.rfind(')');  // the name may hold blanks and brackets
  // The state letter stands after the bracket and one blank: in "4711 (a b) S 1" it is the S.
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

unsigned long long StartTime(pid_t pid) {
  const std::string line = StatLine(pid);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // Counting starts behind the name, since blanks in it would shift the fields. The loop then
  // drops 19 fields, the 3rd to the 21st, and the next one read is the start time.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // The state is the third field of the line, the start time the 22nd.
  for (int k = 3; k < 22 && fields >> field; ++k) {
  }
  unsigned long long ticks = 0;
  fields >> ticks;
  return ticks;
}

bool Ended(pid_t pid) {
  const char state = ProcessState(pid);
  // A zombie still has its stat line, with state Z, until it is reaped; 0 means no state could be
  // read.
  return state == 0 || state == 'Z';
}

bool WaitUntilGone(pid_t pid, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Ended(pid); }, timeout);
}

bool WaitUntilRunning(pid_t pid, const std::string& name, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        // The kernel cuts comm to 15 characters, so a longer `name` does not match.
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string shown;
        return std::getline(comm, shown) && shown == name;
      },
      timeout);
}

bool HoldsOpen(pid_t pid, const std::string& path) {
  bool holds = false;
  ForEachDescriptor({pid}, [&](pid_t, const fs::path&, const std::string& target) {
    // The link's text is compared as it stands: `path` must be absolute and free of symbolic
    // links, and a file since deleted no longer matches.
    holds = holds || target == path;
  });
  return holds;
}

bool SignalPending(pid_t pid) {
  std::ifstream status(ProcOf(pid) / "status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key, mask;
    fields >> key >> mask;
    // SigPnd holds signals sent to the thread, ShdPnd those sent to the process as a whole. Each
    // is a hexadecimal mask, so a digit other than 0 means that one is waiting.
    if ((key == "SigPnd:" || key == "ShdPnd:") && mask.find_first_not_of('0') != std::string::npos)
      return true;
  }
  return false;
}

std::vector<Listener> ListenersOf(const std::vector<pid_t>& pids, const fs::path& tables) {
  std::map<std::string, Listener> sockets;
  ReadListeners(tables, "tcp", "0A", sockets);
  ReadListeners(tables, "tcp6", "0A", sockets);
  ReadListeners(tables, "udp", "07", sockets);
  ReadListeners(tables, "udp6", "07", sockets);
  std::vector<Listener> found;
  // One entry is made per descriptor: a socket shared by two processes is listed once for each,
  // with its own holder.
  ForEachDescriptor(pids, [&](pid_t pid, const fs::path&, const std::string& target) {
    const auto socket = sockets.find(target);
    if (socket == sockets.end()) return;
    found.push_back(socket->second);
    found.back().holder = NameOf(pid);
  });
  return found;
}

std::vector<std::string> ListeningBeyondLoopback(const std::vector<pid_t>& pids,
                                                 const fs::path& tables) {
  std::vector<std::string> found;
  for (const Listener& l : ListenersOf(pids, tables)) {
    if (!l.loopback)
      found.push_back(l.holder + ": " + l.table + " " + l.address + ":" + std::to_string(l.port));
  }
  return found;
}

std::vector<std::string> DeviceNodesHeld(const std::vector<pid_t>& pids) {
  std::vector<std::string> found;
  ForEachDescriptor(pids, [&](pid_t pid, const fs::path& fd, const std::string& target) {
    struct stat st;
    // stat follows the /proc link to the open file itself, so the test rests on the device's
    // numbers and not on its name.
    if (::stat(fd.c_str(), &st) != 0) return;
    if ((S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) && !IsCommonDevice(st.st_rdev))
      found.push_back(NameOf(pid) + ": " + target);
  });
  return found;
}

}  // namespace harness
