// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/desktop_session.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "harness/process_tree.h"
#include "harness/wait_until.h"

namespace harness {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string, so a caller may poll a log before its
// program has made it.
std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text between the first and the last single quote of gdbus's answer
// ("('unix:path=...,guid=...',)").
std::string Quoted(const std::string& answer) {
  const std::size_t from = answer.find('\''), to = answer.rfind('\'');
  // Without a quote both positions are npos, and with a single one they are equal; either way the
  // result is empty, which the constructor takes as no address.
  return from != std::string::npos && to > from ? answer.substr(from + 1, to - from - 1) : "";
}

}  // namespace

DesktopSession::DesktopSession(const fs::path& dir)
    : dir_(dir), home_(dir / "home"), config_(home_ / ".config"), runtime_(dir / "runtime") {
  // Parents are made too, so home_ itself needs no entry here.
  for (const fs::path& d : {config_, home_ / ".local/share", home_ / ".cache", runtime_})
    fs::create_directories(d);
  // XDG asks that a runtime directory be its owner's alone (mode 0700).
  fs::permissions(runtime_, fs::perms::owner_all);
  // Noted before the session starts anything: processes() and endLeftovers() tell the session's
  // children from the rest only by their absence from this set.
  for (pid_t child : ChildrenOf(::getpid())) before_.insert(child);
  // What the session's programs leave running when they end or fork away
  // (a bus-started service, a daemon) comes to this process, not to init,
  // so that it can be found and ended.
  ::prctl(PR_GET_CHILD_SUBREAPER, &wasSubreaper_);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // A constructor that throws gets no destructor call, so whatever has started by then must be
  // ended in the catch below.
  try {
    x_ = std::make_unique<XDisplay>(dir);
    const std::string bus = "unix:path=" + (runtime_ / "bus").string();
    // Filled before the first in(), which copies it into each program's options; the display comes
    // first because its name is needed here.
    env_ = {{"HOME", home_.string()},
            {"XDG_CONFIG_HOME", config_.string()},
            {"XDG_DATA_HOME", (home_ / ".local/share").string()},
            {"XDG_CACHE_HOME", (home_ / ".cache").string()},
            {"XDG_RUNTIME_DIR", runtime_.string()},
            {"DISPLAY", x_->name()},
            {"DBUS_SESSION_BUS_ADDRESS", bus},
            // Not the user's Wayland display, session manager, sound server
            // or accessibility bus, whatever their environment names.
            {"GDK_BACKEND", "x11"},
            {"PULSE_SERVER", "unix:" + (runtime_ / "no-sound-server").string()},
            {"WAYLAND_DISPLAY", ""},
            {"SESSION_MANAGER", ""},
            {"AT_SPI_BUS_ADDRESS", ""},
            {"NO_AT_BRIDGE", "0"},
            {"LANG", "C.UTF-8"},
            {"LC_ALL", "C.UTF-8"}};

    const fs::path busAddress = dir / "dbus.address";
    parts_.push_back(std::make_unique<Process>(
        in({.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus,
                     "--print-address=1"},
            .stdoutPath = busAddress,
            .stderrPath = dir / "dbus.log"})));
    // The daemon prints its address once it can be reached. Waiting for the line end, not just for
    // some text, means the line is whole.
    if (!WaitUntil([&] { return Contents(busAddress).find('\n') != std::string::npos; }, 30s))
      throw std::runtime_error("the session bus did not start");

    parts_.push_back(std::make_unique<Process>(in({.argv = {"openbox"},
                                                   .stdoutPath = dir / "openbox.log",
                                                   .stderrPath = dir / "openbox.log"})));
    // A window manager that runs names itself on the root window.
    std::optional<std::string> root;
    // xprop also answers when the property is missing, so the text is checked and not just the
    // exit code. `root` outlives the wait to put the last answer into the error.
    if (!WaitUntil(
            [&] {
              root = run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
              return root && root->find("window id") != std::string::npos;
            },
            30s))
      throw std::runtime_error(
          "openbox did not start (xprop: " + (root ? *root : std::string("failed")) +
          "; its log: " + Contents(dir / "openbox.log") + ")");

    parts_.push_back(std::make_unique<Process>(
        in({.argv = {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
            .stdoutPath = dir / "at-spi.log",
            .stderrPath = dir / "at-spi.log"})));
    // Asked before the launcher has its name, the bus would start another.
    if (!WaitUntil(
            [&] {
              // NameHasOwner is answered by the bus itself and starts no service, unlike a call to
              // org.a11y.Bus, so it can be repeated while the launcher comes up.
              const auto owned =
                  run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                       "--object-path", "/org/freedesktop/DBus", "--method",
                       "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"});
              return owned && owned->find("true") != std::string::npos;
            },
            30s))
      throw std::runtime_error("the accessibility bus launcher did not start");
    const auto address =
        run({"gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
             "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"});
    if (!address || Quoted(*address).empty())
      throw std::runtime_error("the accessibility bus has no address");
    // Replaces the empty value set above. Only programs whose options are made from here on get
    // the address; openbox and the launcher were started without it.
    env_["AT_SPI_BUS_ADDRESS"] = Quoted(*address);
    if (!run({"gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"}))
      throw std::runtime_error("gsettings could not turn the toolkits' accessibility on");
  } catch (...) {
    // Works on a session half made: parts_ holds just what was started, and x_ may still be null.
    end();
    throw;
  }
}

DesktopSession::~DesktopSession() {
  end();
}

// Ends things in the reverse of their start, so that clients go before what they are connected to:
// the launcher, openbox, the bus, then the X server. Leftovers come after these, since ending a
// part may leave more of them behind. The subreaper setting is given back last, because until then
// orphans must still come to this process to be found.
void DesktopSession::end() {
  for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) (*part)->kill(SIGTERM, 5s);
  parts_.clear();
  x_.reset();
  endLeftovers();
  ::prctl(PR_SET_CHILD_SUBREAPER, wasSubreaper_);
}

ProcessOptions DesktopSession::in(ProcessOptions options) const {
  // insert leaves a name that is already there alone, so the caller's own values win over the
  // session's.
  for (const auto& [name, value] : env_) options.env.insert({name, value});
  if (options.cwd.empty()) options.cwd = dir_;
  return options;
}

// Each call writes the same run.out and run.err in the session's directory, so two calls must not
// overlap.
std::optional<std::string> DesktopSession::run(const std::vector<std::string>& argv) const {
  const fs::path out = dir_ / "run.out";
  Process process(in({.argv = argv, .stdoutPath = out, .stderrPath = dir_ / "run.err"}));
  const std::optional<int> code = process.wait(30s);
  // An empty code is unequal to 0 as well, so a program without an exit code gives nothing, just
  // like one that failed.
  if (code != 0) return std::nullopt;
  return Contents(out);
}

std::vector<pid_t> DesktopSession::processes() const {
  std::vector<pid_t> all;
  for (pid_t child : ChildrenOf(::getpid())) {
    // Skips the child's descendants along with it, as they are not the session's either.
    if (before_.count(child)) continue;
    all.push_back(child);
    for (pid_t descendant : DescendantsOf(child)) all.push_back(descendant);
  }
  return all;
}

// Reads the children afresh in each round, because ending a process hands its own children to this
// one, where the next round finds them. With up to six rounds of about a second's wait each, it
// gives up rather than hang on a process that will not go.
void DesktopSession::endLeftovers() {
  for (int round = 0; round < 6; ++round) {
    std::vector<pid_t> left;
    for (pid_t child : ChildrenOf(::getpid()))
      if (!before_.count(child)) left.push_back(child);
    if (left.empty()) return;
    // Asked three times, then killed.
    for (pid_t child : left) ::kill(child, round < 3 ? SIGTERM : SIGKILL);
    WaitUntil(
        [&] {
          // waitpid gives 0 while the child runs, its id once it has ended, and -1 when there is
          // no such child to wait for; the last two both drop it from the list. The call also
          // reaps the child, which would otherwise stay behind as a zombie.
          std::erase_if(left, [](pid_t child) {
            int status = 0;
            return ::waitpid(child, &status, WNOHANG) != 0;
          });
          return left.empty();
        },
        1s);
  }
}

}  // namespace harness
