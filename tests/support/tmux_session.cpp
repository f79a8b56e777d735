// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tmux_session.h"

#include "harness/process_tree.h"
#include "harness/program_path.h"
#include "harness/wait_until.h"
#include "support/glyphs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

std::string joinRows(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

std::vector<std::string> TmuxClient(const std::string& socketPath) {
  return {"env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", harness::ProgramPath("tmux"), "-S", socketPath};
}

namespace {
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// What a failing test says of a command tmux refused: the command (its first
// words, for a burst), how tmux ended and what it said.
std::string refused(const std::vector<std::string>& args, std::optional<int> status,
                    const std::string& message) {
  constexpr std::size_t kShown = 24;
  std::string text = "tmux refused:";
  for (std::size_t i = 0; i < args.size() && i < kShown; ++i) text += " " + args[i];
  if (args.size() > kShown) text += " ... (" + std::to_string(args.size()) + " words)";
  text += status ? "; exit code " + std::to_string(*status) : std::string("; it did not end");
  text += message.empty() ? std::string("; it said nothing") : "; it said: " + message;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

const std::vector<std::string> paneShell = {"display", "-p", "-t", "0", "#{pane_pid}"};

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
  {
    std::ofstream conf(dir_ / "tmux.conf");
    conf << "set -g status off\n"
         << "set -g escape-time 0\n"
         << "set -g remain-on-exit on\n"
         << "set -g default-terminal tmux-256color\n"
         << "set -g history-limit 0\n";
  }
  // The program's device map is the test's own: an empty file of the user's,
  // so that neither the user's nor the machine's reaches the program, unless
  // the test sets XDG_CONFIG_HOME. Open to all, for a program run as another
  // user.
  {
    const std::filesystem::path devices = config_ / "ft757" / "devices";
    std::filesystem::create_directories(devices.parent_path());
    std::ofstream(devices) << "";
    using std::filesystem::perms;
    const perms readable =
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    const perms searchable = readable | perms::owner_exec | perms::group_exec | perms::others_exec;
    std::filesystem::permissions(config_.path(), searchable);
    std::filesystem::permissions(config_ / "ft757", searchable);
    std::filesystem::permissions(devices, readable);
  }
  // The command runs under a small script that records its exit status and
  // then keeps the pane open: tmux does not always collect a pane's status,
  // and it redraws a dead pane from its own state.
  {
    std::ofstream script(dir_ / "run.sh");
    script << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n";
    script << "export XDG_CONFIG_HOME=" << quote(config_.str()) << "\n";
    for (const auto& [k, v] : env) script << "export " << k << "=" << quote(v) << "\n";
    script << command << "\n"
           << "echo $? > " << quote((dir_ / "status.tmp").string()) << "\n"
           << "mv " << quote((dir_ / "status.tmp").string()) << " "
           << quote((dir_ / "status").string()) << "\n"
           << "exec sleep 100000\n";
  }
  std::string full = "sh " + quote((dir_ / "run.sh").string());
  std::vector<std::string> args = {
      "-f", (dir_ / "tmux.conf").string(), "new-session", "-d", "-x", "80", "-y", "25"};
  if (!cwd.empty()) {
    args.push_back("-c");
    args.push_back(cwd);
  }
  args.push_back(full);
  // The server that new-session forks keeps the descriptors it was given, so
  // its output goes to /dev/null rather than to a pipe that would never close.
  args.insert(args.begin(), {"tmux", "-L", socket_});
  const std::filesystem::path refusal = dir_ / "new-session.err";
  const std::optional<int> status =
      harness::Process({.argv = args,
                        .env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}},
                        .stderrPath = refusal})
          .wait();
  if (status != 0) {
    std::ifstream in(refusal);
    std::ostringstream message;
    message << in.rdbuf();
    throw std::runtime_error(refused(args, status, message.str()));
  }
}

// The pane's programs end on the hang-up, and the session waits for them: a
// program still ending could otherwise reopen its COM2 by its name once the
// test's pseudo-terminal is gone and that name given to another test's, and
// send its last block there. The program gives up within 10 s of a signal.
TmuxSession::~TmuxSession() {
  // The server may be gone already (a test closed it): nothing here throws.
  std::map<pid_t, unsigned long long> pane;  // each with its start time
  if (const harness::Outcome shell = run(paneShell); shell.status == 0)
    if (const pid_t pid = std::atoi(shell.out.c_str()); pid > 0) {
      pane.emplace(pid, harness::StartTime(pid));
      for (pid_t p : harness::DescendantsOf(pid)) pane.emplace(p, harness::StartTime(p));
    }
  run({"kill-server"});
  const auto allEnded = [&] {
    return std::all_of(pane.begin(), pane.end(),
                       [](const auto& p) { return harness::Ended(p.first); });
  };
  if (harness::WaitUntil(allEnded, std::chrono::seconds(12))) return;
  // Past its give-up: nothing of it may stay. Only what still runs, and is
  // still the process it was: the id of one that ended may be another's now.
  for (const auto& [p, started] : pane)
    if (!harness::Ended(p) && harness::StartTime(p) == started) ::kill(p, SIGKILL);
  harness::WaitUntil(allEnded, std::chrono::seconds(2));
}

pid_t TmuxSession::panePid() {
  const std::vector<std::string> shell = tmux(paneShell);
  return shell.empty() ? 0 : std::atoi(shell[0].c_str());
}

harness::Outcome TmuxSession::run(std::vector<std::string> args) {
  args.insert(args.begin(), {"env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", harness::ProgramPath("tmux"),
                             "-L", socket_});
  return harness::runToEnd(args);
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) {
  const harness::Outcome outcome = run(args);
  if (outcome.status != 0) throw std::runtime_error(refused(args, outcome.status, outcome.err));
  return splitLines(outcome.out);
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxSession::sendText(const std::string& text) {
  tmux({"send-keys", "-t", "0", "-l", text});
}

// One send-keys command, so that the pane gets the bytes in one write, read
// by tmux from a file: tmux refuses a command line of more than a thousand
// words (3.7 and later), and a burst may be longer.
void TmuxSession::sendBytes(const std::string& bytes) {
  std::vector<std::string> words = {"send-keys", "-t", "0", "-H"};
  char hex[3];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    words.push_back(hex);
  }
  const std::filesystem::path file = dir_ / "bytes";
  {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& word : words) out << word << ' ';
    out << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
  }
  const harness::Outcome outcome = run({"source-file", file.string()});
  if (outcome.status != 0) throw std::runtime_error(refused(words, outcome.status, outcome.err));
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

TmuxSession::Cursor TmuxSession::cursor() {
  auto lines = tmux({"display", "-p", "-t", "0", "#{cursor_y} #{cursor_x} #{cursor_flag}"});
  Cursor c;
  int visible = 0;
  if (!lines.empty()) std::istringstream(lines[0]) >> c.row >> c.col >> visible;
  c.visible = visible == 1;
  return c;
}

std::string TmuxSession::title() {
  auto lines = tmux({"display", "-p", "-t", "0", "#{pane_title}"});
  return lines.empty() ? "" : lines[0];
}

bool TmuxSession::waitForTitle(const std::string& title, std::chrono::milliseconds timeout) {
  return waitFor([&](const std::vector<std::string>&) { return this->title() == title; }, timeout);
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
  std::ifstream in(dir_ / "status");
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
