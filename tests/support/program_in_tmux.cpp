// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_in_tmux.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <utility>

#include "harness/process_tree.h"
#include "harness/wait_until.h"
#include "support/frequency_display.h"
#include "support/hex_text.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as empty text, the same as an empty one, so callers can poll
// for a file before it is written.
std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One word of the shell's, as it is.
std::string Quoted(const std::string& word) {
  // Inside single quotes the shell takes every character literally except the quote itself, which
  // has to close the string, stand escaped and open it again: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

::testing::AssertionResult StartUpRead(const std::vector<std::uint8_t>& read) {
  if (read == kStartUpBlocks) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the start-up's blocks are " << HexText(kStartUpBlocks) << "; the line carried "
         << (read.empty() ? std::string("nothing") : HexText(read));
}

// The start-up's blocks as the stand-in radio records them.
::testing::AssertionResult StartUpHeard(StandInRadio& radio) {
  // The records are fetched whether or not the wait succeeded, so that a failure can list what did
  // arrive.
  const bool heard = radio.waitForBlocks(2);
  const std::vector<Json> blocks = radio.records("block");
  std::string first, second;
  // With fewer than two blocks both texts stay empty and cannot match what is expected.
  if (blocks.size() >= 2) {
    first = blocks[0].value("bytes", "");
    second = blocks[1].value("bytes", "");
  }
  // The radio records each block by itself, so the twelve bytes are compared as two halves of six.
  // Blocks after the second do not matter here.
  std::string expected = HexText(std::span(kStartUpBlocks).first(6));
  std::string toggle = HexText(std::span(kStartUpBlocks).last(6));
  expected.pop_back();  // the record's bytes have no blank after the last
  toggle.pop_back();
  if (heard && first == expected && second == toggle) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the radio heard " << blocks.size() << " blocks:";
  for (const Json& block : blocks) failure << "\n  " << block.dump();
  return failure;
}

}  // namespace

// The check keeps a reference to the line, and copies of this object share it, so the line must
// outlive them all, including the copy a ProgramInTmux holds.
Com2::Com2(harness::PtyLine& line)
    : Com2(line.slavePath(), [&line] { return StartUpRead(line.read(kStartUpBlocks.size())); }) {}

Com2::Com2(harness::PullablePty& line)
    : Com2(line.devicePath(), [&line] { return StartUpRead(line.read(kStartUpBlocks.size())); }) {}

Com2::Com2(StandInRadio& radio)
    : Com2(radio.link().string(), [&radio] { return StartUpHeard(radio); }) {}

Com2::Com2(std::string endpoint, StandInRadio& radio)
    : Com2(std::move(endpoint), [&radio] { return StartUpHeard(radio); }) {}

Com2 Com2::File(const fs::path& file) {
  // The path is captured by value, because the check runs long after this call has returned and
  // its argument may be gone.
  return Com2(file.string(), [file] {
    const std::string sent(kStartUpBlocks.begin(), kStartUpBlocks.end());
    // The whole file has to equal the twelve bytes: content from before the start, or anything
    // sent after them, makes the check fail.
    if (harness::WaitUntil([&] { return FileText(file) == sent; }))
      return ::testing::AssertionSuccess();
    const std::string now = FileText(file);
    return StartUpRead(std::vector<std::uint8_t>(now.begin(), now.end()));
  });
}

Com2 Com2::Named(std::string com2) {
  // The null function is what startUpArrived() takes as nothing to wait for, so it reports success
  // at once.
  return Com2(std::move(com2), nullptr);
}

::testing::AssertionResult Com2::startUpArrived() const {
  return startUp_ ? startUp_() : ::testing::AssertionSuccess();
}

// The members are built in the order the class declares them, and tmux_ has to stay last:
// command() writes its script into book_, and environment() reads com2_. For the same reason the
// session is torn down before the directories it uses are removed.
ProgramInTmux::ProgramInTmux(const Com2& com2, const ProgramOptions& options)
    : com2_(com2),
      ownDir_(options.cwd.empty() ? std::make_unique<harness::TempDir>("program") : nullptr),
      cwd_(ownDir_ ? ownDir_->path() : options.cwd),
      keepOutput_(options.keepOutput),
      tmux_(command(options), environment(options), cwd_.string()) {}

// script outlives the terminal it runs in, keeping the program waiting on
// its own: the program is asked to end as from outside before the session's
// end hangs up the rest.
ProgramInTmux::~ProgramInTmux() {
  if (!keepOutput_ || tmux_.exitStatus()) return;
  pid_t pid = 0;
  // When the file is missing or still empty, pid stays 0 and nothing is signalled.
  std::ifstream(book_ / "pid") >> pid;
  try {
    const pid_t shell = tmux_.panePid();
    if (pid <= 0 || shell <= 0 || harness::Ended(pid)) return;
    // The recorded id may by now belong to some other process, so the signal goes out only if that
    // process is still below the pane's shell.
    const std::vector<pid_t> pane = harness::DescendantsOf(shell);
    if (std::find(pane.begin(), pane.end(), pid) != pane.end()) ::kill(pid, SIGTERM);
  } catch (const std::runtime_error&) {
    // The test closed the session itself: nothing of it runs.
  }
}

std::map<std::string, std::string> ProgramInTmux::environment(const ProgramOptions& options) const {
  std::map<std::string, std::string> env = {{"COM2", com2_.name()}};
  // A COM2 among the test's own variables replaces the one set above.
  for (const auto& [name, value] : options.env) env.insert_or_assign(name, value);
  return env;
}

// The program is started by a script of its own, which writes down its
// process id and becomes it; the pane's shell writes down the terminal's
// modes around it. Appended piece by piece: g++ 12 warns falsely of
// overlapping copies in long chains of string concatenation.
std::string ProgramInTmux::command(const ProgramOptions& options) const {
  const fs::path program = book_ / "program.sh";
  {
    // The inner block closes the file, so the script is complete on disk before the pane's shell
    // is told to run it.
    std::ofstream script(program);
    script << "echo $$ > " << Quoted((book_ / "pid").string()) << "\nexec ";
    // Only root can switch user this way. setpriv replaces itself with the program, so the id
    // written down by the script still holds.
    if (options.unprivileged && ::geteuid() == 0)
      script << "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    script << Quoted(FT757_BINARY);
    if (!options.arguments.empty()) script << " " << options.arguments;
    script << "\n";
  }
  // Without extras the pane runs: stty -a > 'before'; sh 'program.sh'; s=$?; stty -a > 'after';
  // (exit $s), with full paths in the quotes.
  std::string c;
  if (!options.before.empty()) c.append(options.before).append("; ");
  c.append("stty -a > ").append(Quoted((book_ / "before").string())).append("; ");
  std::string run = "sh " + Quoted(program.string());
  // script keeps every byte the program writes, from the first, and ends with
  // its exit status (128 + n after signal n).
  if (options.keepOutput)
    run = "script -qefc " + Quoted(run) + " --log-out " + Quoted((book_ / "output").string());
  // The status is saved before the second stty overwrites it, and the closing subshell hands it
  // on, so the exit code seen from outside is the program's.
  c.append(run).append("; s=$?; stty -a > ").append(Quoted((book_ / "after").string()));
  return c.append("; (exit $s)");
}

::testing::AssertionResult ProgramInTmux::started() {
  // The line is checked before the screen, so a failure there is reported with whatever the screen
  // shows at that moment.
  if (::testing::AssertionResult line = com2_.startUpArrived(); !line)
    return line << "\n" << joinRows(tmux_.screen());
  if (!showsFrequency(tmux_, "14.25"))
    return ::testing::AssertionFailure() << "no main window showing 14.25 MHz:\n"
                                         << joinRows(tmux_.screen());
  return ::testing::AssertionSuccess();
}

pid_t ProgramInTmux::pid() {
  pid_t pid = 0;
  // The shell creates the file before echo fills it, so an empty read counts as not yet and the
  // file is opened afresh on each try.
  harness::WaitUntil([&] {
    std::ifstream(book_ / "pid") >> pid;
    return pid > 0;
  });
  return pid;
}

std::optional<int> ProgramInTmux::waitExit(std::chrono::milliseconds timeout) {
  return tmux_.waitExit(timeout);
}

std::optional<int> ProgramInTmux::quit() {
  tmux_.sendKeys({"C-q"});
  return waitExit();
}

std::string ProgramInTmux::modesBefore() const {
  return FileText(book_ / "before");
}

std::string ProgramInTmux::modesAfter() const {
  return FileText(book_ / "after");
}

std::string ProgramInTmux::paneModes() {
  // The eight flags come back in one line, in the order kShellPaneModes lists them; a flag added
  // or moved here has to change there too.
  const std::vector<std::string> lines = tmux_.command(
      {"display-message", "-p", "-t", "0",
       "#{alternate_on} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_all_flag} "
       "#{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}"});
  return lines.empty() ? "" : lines[0];
}

::testing::AssertionResult ProgramInTmux::leftTheTerminalAsItWas() {
  // Call this after waitExit() or quit(): while the program runs there is no second stty output,
  // and the empty text would be reported as a difference.
  const std::string before = modesBefore(), after = modesAfter(), pane = paneModes();
  if (before.empty()) return ::testing::AssertionFailure() << "no modes before the program";
  if (after != before)
    return ::testing::AssertionFailure() << "stty -a differs after the program:\n"
                                         << before << "before, and after:\n"
                                         << after;
  if (pane != kShellPaneModes)
    return ::testing::AssertionFailure()
           << "the pane's modes are " << pane << ", not the shell's " << kShellPaneModes;
  return ::testing::AssertionSuccess();
}

void ProgramInTmux::resize(int cols, int rows) {
  tmux_.command(
      {"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string ProgramInTmux::output() const {
  // The file is written only with keepOutput; otherwise the result is empty.
  return FileText(book_ / "output");
}

}  // namespace testing_support
