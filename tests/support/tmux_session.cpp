#include "tmux_session.h"

#include "glyphs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

std::string joinRows(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

namespace {
// Starts a program with stdin and stderr on /dev/null and stdout on `out`
// (/dev/null when it is -1).
pid_t spawn(const std::vector<std::string>& argv, int out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addclose(&actions, out);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

void reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
}
}  // namespace

std::string runCapture(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid;
  try {
    pid = spawn(argv, fds[1]);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  reap(pid);
  return out;
}

void runDetached(const std::vector<std::string>& argv) { reap(spawn(argv, -1)); }

namespace {
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

TmuxSession::TmuxSession(const std::string& command, const std::map<std::string, std::string>& env,
                         const std::string& cwd) {
  static std::atomic<int> counter{0};
  socket_ = "ft757-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  char templ[] = "/tmp/ft757-tmux-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
  dir_ = templ;
  {
    std::ofstream conf(dir_ + "/tmux.conf");
    conf << "set -g status off\n"
         << "set -g escape-time 0\n"
         << "set -g remain-on-exit on\n"
         << "set -g default-terminal tmux-256color\n"
         << "set -g history-limit 0\n";
  }
  // The command runs under a small script that records its exit status and
  // then keeps the pane open: tmux does not always collect a pane's status,
  // and it redraws a dead pane from its own state.
  {
    std::ofstream script(dir_ + "/run.sh");
    script << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n";
    for (const auto& [k, v] : env) script << "export " << k << "=" << quote(v) << "\n";
    script << command << "\n"
           << "echo $? > " << quote(dir_ + "/status.tmp") << "\n"
           << "mv " << quote(dir_ + "/status.tmp") << " " << quote(dir_ + "/status") << "\n"
           << "exec sleep 100000\n";
  }
  std::string full = "sh " + quote(dir_ + "/run.sh");
  std::vector<std::string> args = {"-f", dir_ + "/tmux.conf", "new-session", "-d", "-x", "80", "-y",
                                   "25"};
  if (!cwd.empty()) {
    args.push_back("-c");
    args.push_back(cwd);
  }
  args.push_back(full);
  // The server that new-session forks keeps the descriptors it was given, so
  // its output goes to /dev/null rather than to a pipe that would never close.
  args.insert(args.begin(), {"tmux", "-L", socket_});
  args.insert(args.begin(), {"env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  runDetached(args);
}

TmuxSession::~TmuxSession() {
  tmux({"kill-server"});
  for (const char* f : {"/tmux.conf", "/run.sh", "/status", "/status.tmp"})
    std::remove((dir_ + f).c_str());
  rmdir(dir_.c_str());
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) {
  args.insert(args.begin(), {"env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "tmux", "-L", socket_});
  return splitLines(runCapture(args));
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxSession::sendText(const std::string& text) {
  tmux({"send-keys", "-t", "0", "-l", text});
}

void TmuxSession::sendBytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "0", "-H"};
  char hex[3];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    args.push_back(hex);
  }
  tmux(args);
}

void TmuxSession::click(int row, int col, bool x10) {
  if (x10) {
    std::string press = "\x1b[M";
    press += char(32 + 0);
    press += char(33 + col);
    press += char(33 + row);
    std::string release = "\x1b[M";
    release += char(32 + 3);
    release += char(33 + col);
    release += char(33 + row);
    sendBytes(press + release);
  } else {
    std::string pos = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    sendBytes("\x1b[<0;" + pos + "M" + "\x1b[<0;" + pos + "m");
  }
}

std::vector<std::string> TmuxSession::screen() {
  auto lines = tmux({"capture-pane", "-p", "-t", "0"});
  lines.resize(25);
  for (auto& l : lines) {
    // Pad by characters, not bytes: box drawing takes three bytes in UTF-8.
    size_t chars = 0;
    for (unsigned char c : l) chars += (c & 0xc0) != 0x80;
    if (chars < 80) l.append(80 - chars, ' ');
  }
  return lines;
}

std::vector<std::string> TmuxSession::cells() {
  std::vector<std::string> rows = screen();
  for (auto& r : rows) r = foldUtf8(r);
  return rows;
}

std::vector<std::string> TmuxSession::screenWithEscapes() {
  return tmux({"capture-pane", "-p", "-e", "-t", "0"});
}

bool TmuxSession::waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                          std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done(screen())) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return waitFor(
      [&](const std::vector<std::string>& rows) {
        for (const auto& r : rows)
          if (r.find(text) != std::string::npos) return true;
        return false;
      },
      timeout);
}

std::optional<int> TmuxSession::exitStatus() {
  std::ifstream in(dir_ + "/status");
  int status = 0;
  if (in >> status) return status;
  return std::nullopt;
}

std::optional<int> TmuxSession::waitExit(std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto s = exitStatus()) return s;
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testing_support
