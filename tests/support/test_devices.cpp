// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_devices.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testing_support {
namespace {

[[noreturn]] void Fail(const std::string& step) {
  throw std::runtime_error("cannot make the tests' own device nodes: " + step + ": " +
                           std::strerror(errno));
}

// The devices' numbers on Linux (Documentation/admin-guide/devices.txt).
constexpr unsigned kMemoryMajor = 1;
constexpr unsigned kNullMinor = 3, kZeroMinor = 5, kFullMinor = 7;
constexpr unsigned kTtyMajor = 5, kTtyMinor = 0;

// Root's nodes, in a directory of the temporary directory that, outside this
// process's mount namespace, stays empty.
class PrivateNodes {
 public:
  PrivateNodes() : owner_(::getpid()) {
    if (::syscall(SYS_gettid) != owner_)
      throw std::runtime_error(
          "the tests' own device nodes are first asked for off the main thread");
    std::string pattern = (std::filesystem::temp_directory_path() / "ft757-devices-XXXXXX");
    if (!::mkdtemp(pattern.data())) Fail("mkdtemp");
    dir_ = pattern;
    try {
      // A namespace of our own, whose mounts do not travel back to the one
      // we came from (where / is usually shared).
      if (::unshare(CLONE_NEWNS) != 0) Fail("unshare");
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("make / private");
      if (::mount("ft757-devices", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NOEXEC,
                  "mode=0755,size=64k") != 0)
        Fail("mount a tmpfs");
      devices_ = {node("null", kMemoryMajor, kNullMinor), node("zero", kMemoryMajor, kZeroMinor),
                  node("full", kMemoryMajor, kFullMinor), node("tty", kTtyMajor, kTtyMinor)};
    } catch (...) {
      remove();
      throw;
    }
  }

  // Only the process that made them: a forked child that exits normally
  // shares the namespace and must leave it alone.
  ~PrivateNodes() {
    if (::getpid() == owner_) remove();
  }

  PrivateNodes(const PrivateNodes&) = delete;
  PrivateNodes& operator=(const PrivateNodes&) = delete;

  const Devices& devices() const { return devices_; }

 private:
  void remove() {
    ::umount2(dir_.c_str(), MNT_DETACH);
    ::rmdir(dir_.c_str());
  }

  std::string node(const char* name, unsigned major, unsigned minor) {
    const std::string path = dir_ + "/" + name;
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(major, minor)) != 0) Fail("mknod " + path);
    if (::chmod(path.c_str(), 0666) != 0) Fail("chmod " + path);  // past the umask
    return path;
  }

  pid_t owner_;
  std::string dir_;
  Devices devices_;
};

}  // namespace

const Devices& TestDevices() {
  if (::geteuid() != 0) {
    static const Devices system{"/dev/null", "/dev/zero", "/dev/full", "/dev/tty"};
    return system;
  }
  static const PrivateNodes nodes;
  return nodes.devices();
}

}  // namespace testing_support
