// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include "harness/program_path.h"

// Starts child programs with posix_spawn, watches them by polling waitpid, and collects what they
// write. The constructor turns the options into argument and environment arrays and an ordered
// list of file actions; from then on running() does the reaping for wait(), kill() and the
// destructor, caching the exit code in status_ so that a reaped id is not used again. The two
// run-to-end helpers build on this, passing pipe ends through the private constructor and reading
// them dry before they wait.
extern char** environ;

namespace harness {
namespace {

// This process's environment with `extra` laid over it.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra) {
  // Inherited entries that `extra` names are dropped first, so no name appears twice with two
  // values: with LANG set to C in `extra`, an inherited LANG=en_US is skipped and LANG=C added at
  // the end.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    // An entry without '=' counts as a name in full.
    const std::string name = eq ? std::string(*e, std::size_t(eq - *e)) : std::string(*e);
    if (!extra.count(name)) env.emplace_back(*e);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// The result points into the strings and ends in the null that posix_spawn needs; the vector must
// stay alive and unchanged while the pointers are used.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

void addOutput(posix_spawn_file_actions_t* actions, int fd, const std::filesystem::path& path) {
  if (path.empty()) {
    posix_spawn_file_actions_addopen(actions, fd, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(actions, fd, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
}

int codeOf(int status) {
  // Exit code 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Process::Process(const ProcessOptions& options) : Process(options, -1) {}

Process::Process(const ProcessOptions& options, int stdoutFd, int stderrFd) {
  if (options.argv.empty()) throw std::runtime_error("no program to start");
  std::vector<std::string> args = options.argv;
  const std::string program = ProgramPath(args[0]);
  std::vector<std::string> env = environmentWith(options.env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The paths of the output files are taken from the test's directory, not
  // from the program's.
  std::filesystem::path out = options.stdoutPath, err = options.stderrPath;
  if (!out.empty()) out = std::filesystem::absolute(out);
  if (!err.empty()) err = std::filesystem::absolute(err);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (!options.terminal.empty()) {
    // Opened by the leader of a new session that has no terminal yet, the
    // terminal becomes its controlling one.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, 0, options.terminal.c_str(), O_RDWR, 0);
    // Both are copies of descriptor 0, so the terminal is opened once and this line must follow
    // the open.
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0) {
      // The copy made by dup2 stays open across exec, though the pipe end it comes from is
      // close-on-exec.
      posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    } else {
      addOutput(&actions, 1, out);
    }
    if (stderrFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    } else {
      addOutput(&actions, 2, err);
    }
  }
  // File actions run in the order added, so the directory changes after the opens above. The exec
  // comes later still: a relative argv[0] with a slash is looked up from the new directory.
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, &attributes, pointers(args).data(),
                             pointers(env).data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so the message is made from rc and not from
  // errno.
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(rc));
  }
}

Process::~Process() {
  // A child not yet reaped keeps its id, so after running() says true the signal can reach no
  // other process. The wait that follows leaves no zombie behind.
  if (running()) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

bool Process::running() {
  // Once status_ is set, waitpid is not called again.
  if (status_ || pid_ <= 0) return false;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == 0 || (got < 0 && errno == EINTR)) return true;
  // Reaped here, or by another (ECHILD): either way it has ended, and its id
  // may be given to another process, which must never be signalled for it.
  status_ = got == pid_ ? codeOf(status) : -1;
  return false;
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  // The state is looked at before the clock, so even a zero timeout reports a program that has
  // already ended.
  while (running()) {
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

std::optional<int> Process::kill(int signal, std::chrono::milliseconds timeout) {
  // A program that outlives the signal and the timeout gives nothing and goes on running; the
  // destructor then ends it.
  if (running()) ::kill(pid_, signal);
  return wait(timeout);
}

std::string runCapture(const std::vector<std::string>& argv) {
  int fds[2];
  // Close-on-exec keeps the child from inheriting the pipe's own descriptors, a read end among
  // them; it gets just the copy made on descriptor 1.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::unique_ptr<Process> process;
  try {
    // The constructor taking descriptors is private and open to this function as a friend, which
    // std::make_unique would not be.
    process.reset(new Process(ProcessOptions{.argv = argv}, fds[1]));
  } catch (...) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw;
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  ::close(fds[0]);
  // End of file means the output was closed, which may come before the program's end. One still
  // running after the hour is killed as `process` goes away.
  process->wait(std::chrono::hours(1));
  return out;
}

Outcome runToEnd(const std::vector<std::string>& argv) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    throw std::runtime_error("pipe failed");
  }
  std::unique_ptr<Process> process;
  try {
    process.reset(new Process(ProcessOptions{.argv = argv}, out[1], err[1]));
  } catch (...) {
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    throw;
  }
  ::close(out[1]);
  ::close(err[1]);
  // Both read as they come: a program that fills one pipe while the other is
  // waited on would never end.
  Outcome outcome;
  // Index 0 is standard output and 1 standard error, in `fds` and `into` alike.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.out, &outcome.err};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up without data also sets revents; the read then returns 0 and the pipe is closed
      // below.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips entries with a negative descriptor, so the other pipe can be waited on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Finds something to close just when poll failed and the loop was left early.
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  outcome.status = process->wait(std::chrono::hours(1)).value_or(-1);
  return outcome;
}

pid_t EndedProcessId() {
  const pid_t child = ::fork();
  // _exit leaves the copies of the parent's stdio buffers and exit handlers alone, where exit
  // would flush and run them a second time.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

}  // namespace harness
