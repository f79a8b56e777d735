// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal back end in a real terminal: the probe program runs in tmux,
// keys and mouse reports go in, and the screen (text and colours) is read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "support/tmux_session.h"

namespace {

using harness::runCapture;
using testing_support::TmuxClient;
using testing_support::TmuxSession;

const std::string kProbe = std::string(TEST_PROGRAMS_DIR) + "/terminal_probe";

// The title the pane has before the probe runs, as a user's shell gives it.
constexpr char kUserTitle[] = "user title";

// The probe run by a shell that names the pane, and afterwards reports the
// probe's exit status and the terminal modes, and then stays (in cat) so that
// the pane keeps the modes the probe left behind.
class Probe {
 public:
  // `env`: assignments for the probe alone ("TERM=screen LC_ALL=C").
  explicit Probe(const std::string& env = "")
      : session_("sh -c 'ulimit -c 0; echo \"$TMUX\" > " + dir_.str() + "/tmux; printf \"\\033]2;" +
                 kUserTitle + "\\007\"; " + env + " " + kProbe +
                 "; r=$?; echo; echo rc=$r; stty -a; exec cat'") {}

  TmuxSession& session() { return session_; }
  std::string dir() const { return dir_.str(); }

  // The probe's process id, once it has drawn its first screen.
  int pid() {
    int pid = -1;
    session_.waitFor([&](const std::vector<std::string>& rows) {
      return std::sscanf(rows[0].c_str(), "PROBE READY PID %d", &pid) == 1;
    });
    return pid;
  }

  // A tmux command on the session's own server (the socket named in $TMUX).
  std::vector<std::string> tmux(const std::vector<std::string>& args) {
    std::vector<std::string> argv = TmuxClient(socket());
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> lines;
    std::istringstream out(runCapture(argv));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }

  // The path of the server's socket, for a client of our own.
  std::string socket() {
    std::string line;
    session_.waitFor([&](const std::vector<std::string>&) {
      std::ifstream in(dir_ / "tmux");
      return std::getline(in, line) && !line.empty();
    });
    return line.substr(0, line.find(','));
  }

  std::string format(const std::string& f) {
    auto out = tmux({"display-message", "-p", "-t", "0", f});
    return out.empty() ? "" : out[0];
  }

 private:
  // What the shell around the probe leaves behind.
  harness::TempDir dir_{"term"};
  TmuxSession session_;
};

bool shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const auto& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

// The probe numbers the events it echoes: "<n> <event>".
std::string logLine(int n, const std::string& event) {
  return std::to_string(n) + " " + event;
}

TEST(Terminal, KeysArriveAsPcCodes) {
  struct Case {
    std::string tmuxKey;
    std::string shown;
  };
  // Ctrl+C, Ctrl+Q, Ctrl+S and Ctrl+Z are keys, not signals or flow control.
  const Case cases[] = {
      {"C-c", "KEY 03"},     {"C-q", "KEY 11"},    {"C-s", "KEY 13"},     {"C-z", "KEY 1A"},
      {"Escape", "KEY 1B"},  {"M-f", "KEY 00 21"}, {"Enter", "KEY 0D"},   {"Tab", "KEY 09"},
      {"BTab", "KEY 00 0F"}, {"BSpace", "KEY 08"}, {"F1", "KEY 00 3B"},   {"F10", "KEY 00 44"},
      {"F12", "KEY 00 86"},  {"Up", "KEY 00 48"},  {"Home", "KEY 00 47"}, {"NPage", "KEY 00 51"},
      {"DC", "KEY 00 53"},   {"b", "KEY 62"},
  };
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  for (const Case& c : cases) probe.session().sendKeys({c.tmuxKey});
  const int last = int(std::size(cases));
  ASSERT_TRUE(probe.session().waitForText(logLine(last, cases[last - 1].shown)));
  auto rows = probe.session().screen();
  for (int i = 0; i < last; ++i)
    EXPECT_TRUE(shows(rows, logLine(i + 1, cases[i].shown) + " ")) << cases[i].tmuxKey;
}

// Beyond ASCII a key is the character's bytes in the locale's encoding (UTF-8 here).
TEST(Terminal, CharactersBeyondAsciiArriveAsTheirBytes) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  probe.session().sendText("\xc3\xa9");            // é
  probe.session().sendText("\xe2\x82\xac");        // €
  probe.session().sendBytes("\xf0\x9f\x93\xbbz");  // 📻 and z, in one write
  ASSERT_TRUE(probe.session().waitForText(logLine(4, "KEY 7A")));
  auto rows = probe.session().screen();
  EXPECT_TRUE(shows(rows, logLine(1, "KEY C3 A9 ")));
  EXPECT_TRUE(shows(rows, logLine(2, "KEY E2 82 AC ")));
  EXPECT_TRUE(shows(rows, logLine(3, "KEY F0 9F 93 BB ")));
}

// Reports gathered into one write all arrive, in order: no queue of fixed size drops any.
TEST(Terminal, ABurstOfClicksArrivesWhole) {
  Probe probe("TERM=xterm-256color");
  ASSERT_GT(probe.pid(), 0);
  std::string burst;
  for (int i = 0; i < 60; ++i) burst += "\x1b[<0;48;7M\x1b[<0;48;7m";
  probe.session().sendBytes(burst);
  ASSERT_TRUE(probe.session().waitForText(logLine(120, "MOUSE RELEASE 1 R6 C47 ")))
      << testing_support::joinRows(probe.session().screen());
  // The log keeps the latest 18 events: they alternate as sent.
  auto rows = probe.session().screen();
  for (int n = 103; n <= 120; ++n)
    EXPECT_TRUE(
        shows(rows, logLine(n, n % 2 ? "MOUSE PRESS 1 R6 C47 " : "MOUSE RELEASE 1 R6 C47 ")))
        << n;
}

// What a wait on several sources needs: the descriptor to poll, and whether
// input already read is waiting where a poll would not see it.
TEST(Terminal, TellsWhereInputArrivesAndWhatIsBuffered) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  probe.session().sendKeys({"i"});
  ASSERT_TRUE(probe.session().waitForText(logLine(1, "KEY 69")));
  probe.session().sendBytes("iz");  // one read: z is buffered while i is handled
  ASSERT_TRUE(probe.session().waitForText(logLine(3, "KEY 7A")));
  auto rows = probe.session().screen();
  EXPECT_TRUE(shows(rows, logLine(1, "KEY 69 FD 0 PENDING 0 ")));
  EXPECT_TRUE(shows(rows, logLine(2, "KEY 69 FD 0 PENDING 1 ")));
}

TEST(Terminal, EscFollowedAtOnceByALetterIsAlt) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  probe.session().sendBytes(
      "\x1b"
      "f");  // one write, as a terminal sends Alt+F
  probe.session().sendKeys({"Escape"});
  probe.session().sendKeys({"Escape"});
  ASSERT_TRUE(probe.session().waitForText(logLine(3, "KEY 1B")));
  auto rows = probe.session().screen();
  EXPECT_TRUE(shows(rows, logLine(1, "KEY 00 21 ")));
  EXPECT_TRUE(shows(rows, logLine(2, "KEY 1B ")));
}

// The colour state of each character of a row from capture-pane -e.
struct Shown {
  int fg = -1;  // SGR colour number (30-37, 90-97), -1 the default
  int bg = -1;  // 40-47, 100-107
  bool blink = false;
  bool bold = false;
};

// capture-pane -e writes only changes, so the state runs on from row to row.
std::vector<std::vector<Shown>> colourCells(const std::vector<std::string>& rows) {
  std::vector<std::vector<Shown>> out;
  Shown now;
  for (const std::string& row : rows) {
    std::vector<Shown>& cells = out.emplace_back();
    for (std::size_t i = 0; i < row.size();) {
      if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
        std::size_t end = row.find('m', i);
        std::vector<int> params;
        std::istringstream in(row.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(in, p, ';');)
          params.push_back(p.empty() ? 0 : std::stoi(p));
        if (params.empty()) params.push_back(0);
        for (int p : params) {
          if (p == 0) now = Shown{};
          if (p == 5) now.blink = true;
          if (p == 1) now.bold = true;
          if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) now.fg = p;
          if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) now.bg = p;
          if (p == 39) now.fg = -1;
          if (p == 49) now.bg = -1;
        }
        i = end + 1;
        continue;
      }
      if ((static_cast<unsigned char>(row[i]) & 0xc0) != 0x80) cells.push_back(now);
      ++i;
    }
  }
  return out;
}

TEST(Terminal, ColoursLandInDosOrder) {
  // DOS colour n drawn as foreground and as background: the ANSI colour it must show as.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  auto sgr = [](int ansiColour, int base) {
    return ansiColour < 8 ? base + ansiColour : base + 60 + ansiColour - 8;
  };
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  auto rows = colourCells(probe.session().screenWithEscapes());
  ASSERT_GE(rows.size(), 5u);
  const auto& fgRow = rows[1];
  const auto& bgRow = rows[2];
  ASSERT_GE(fgRow.size(), 16u);
  ASSERT_GE(bgRow.size(), 16u);
  for (int dos = 0; dos < 16; ++dos) {
    EXPECT_EQ(fgRow[dos].fg, sgr(ansi[dos], 30)) << "foreground " << dos;
    EXPECT_EQ(fgRow[dos].bg, 40) << "foreground " << dos;
    EXPECT_EQ(bgRow[dos].bg, sgr(ansi[dos], 40)) << "background " << dos;
    EXPECT_EQ(bgRow[dos].fg, 97) << "background " << dos;
  }
  // Yellow (14) on blue (1), blinking.
  const auto& blinkRow = rows[4];
  ASSERT_GE(blinkRow.size(), 1u);
  EXPECT_TRUE(blinkRow[0].blink);
  EXPECT_EQ(blinkRow[0].fg, 93);
  EXPECT_EQ(blinkRow[0].bg, 44);
  EXPECT_FALSE(fgRow[0].blink);
  // Box drawing as Unicode under a UTF-8 locale.
  EXPECT_EQ(probe.session().screen()[3].substr(0, 18 * 3), "┌─┬─┐│├┼┤└┴┘═║╔╗╚╝");
}

TEST(Terminal, MouseReportsAreDecodedToTheirCell) {
  struct Case {
    bool x10;
    int row, col;
  };
  const Case cases[] = {{false, 5, 10}, {true, 5, 10},   {false, 0, 0},
                        {true, 0, 0},   {false, 24, 79}, {true, 24, 79}};
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  int n = 0;
  for (const Case& c : cases) {
    probe.session().click(c.row, c.col, c.x10);
    std::string at = " 1 R" + std::to_string(c.row) + " C" + std::to_string(c.col) + " ";
    std::string pressed = logLine(++n, "MOUSE PRESS" + at);
    std::string released = logLine(++n, "MOUSE RELEASE" + at);
    EXPECT_TRUE(probe.session().waitForText(released)) << (c.x10 ? "X10 " : "SGR ") << released;
    EXPECT_TRUE(shows(probe.session().screen(), pressed)) << pressed;
  }
}

// A real click: a tmux client attached to the probe's server reads the report
// from its terminal and hands it on in the encoding the probe asked for.
TEST(Terminal, ClickThroughAnAttachedClientReachesItsCell) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  TmuxSession outer("tmux -S " + probe.socket() + " attach");
  ASSERT_TRUE(outer.waitForText("PROBE READY"));
  outer.click(7, 20);
  ASSERT_TRUE(probe.session().waitForText(logLine(2, "MOUSE RELEASE 1 R7 C20 ")));
  EXPECT_TRUE(shows(probe.session().screen(), logLine(1, "MOUSE PRESS 1 R7 C20 ")));
}

TEST(Terminal, TooSmallShowsANoticeDropsInputAndEnlargingRedraws) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  ASSERT_EQ(probe.format("#{window_bell_flag}"), "0");
  probe.tmux({"resize-window", "-t", "0", "-x", "60", "-y", "20"});
  // The notice, broken between words to fit.
  ASSERT_TRUE(probe.session().waitFor([](const std::vector<std::string>& rows) {
    auto shown = [](const std::string& row, const std::string& text) {
      return row.rfind(text, 0) == 0 &&
             row.find_first_not_of(' ', text.size()) == std::string::npos;
    };
    return shown(rows[0], "The terminal is 60 x 20; ft757 needs 80 x 25: please enlarge") &&
           shown(rows[1], "it");
  })) << testing_support::joinRows(probe.session().screen());
  EXPECT_FALSE(shows(probe.session().screen(), "PROBE READY"));
  // A key and a click now were meant for a screen not on show: dropped, with the bell.
  probe.session().sendKeys({"k"});
  probe.session().click(2, 2);
  ASSERT_TRUE(probe.session().waitFor(
      [&](const std::vector<std::string>&) { return probe.format("#{window_bell_flag}") == "1"; }));
  probe.tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  ASSERT_TRUE(probe.session().waitForText(logLine(2, "RESIZE 80x25")));
  probe.session().sendKeys({"m"});
  ASSERT_TRUE(probe.session().waitForText(logLine(3, "KEY 6D")));
  auto rows = probe.session().screen();
  EXPECT_TRUE(shows(rows, "PROBE READY"));
  EXPECT_TRUE(shows(rows, logLine(1, "RESIZE 60x20")));
  EXPECT_FALSE(shows(rows, "KEY 6B"));
  EXPECT_FALSE(shows(rows, "MOUSE"));
  EXPECT_FALSE(shows(rows, "please enlarge"));
  EXPECT_EQ(rows[3].substr(0, 5 * 3), "┌─┬─┐");
}

TEST(Terminal, WithoutUtf8AndWithEightColoursLinesAndBrightnessStillShow) {
  Probe probe("TERM=screen LC_ALL=C");
  ASSERT_GT(probe.pid(), 0);
  // The line-drawing set: the VT100 letters of the shapes, shown as lines by the terminal.
  EXPECT_EQ(probe.session().screen()[3].substr(0, 18), "lqwqkxtnumvjqxlkmj");
  auto raw = probe.session().screenWithEscapes();
  ASSERT_GE(raw.size(), 4u);
  EXPECT_TRUE(raw[3].find('\x0e') != std::string::npos ||
              raw[3].find("\x1b(0") != std::string::npos)
      << "no switch to the line-drawing set";
  // Bright foregrounds as bold, backgrounds 8-15 as their low three bits.
  auto rows = colourCells(raw);
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int dos = 0; dos < 16; ++dos) {
    EXPECT_EQ(rows[1][dos].fg, 30 + ansi[dos & 7]) << "foreground " << dos;
    EXPECT_EQ(rows[1][dos].bold, dos >= 8) << "foreground " << dos;
    EXPECT_EQ(rows[2][dos].bg, 40 + ansi[dos & 7]) << "background " << dos;
  }
}

// What the pane was sent while `action` ran, up to and including `until`.
std::string sentDuring(Probe& probe, const std::function<void()>& action,
                       const std::string& until) {
  const std::string out = probe.dir() + "/out";
  probe.tmux({"pipe-pane", "-o", "-t", "0", "cat > " + out});
  action();
  std::string sent;
  probe.session().waitFor([&](const std::vector<std::string>&) {
    std::ifstream in(out);
    sent.assign(std::istreambuf_iterator<char>(in), {});
    return sent.find(until) != std::string::npos;
  });
  return sent;
}

TEST(Terminal, TheSameFrameAgainSendsNothing) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  std::string sent = sentDuring(
      probe,
      [&] {
        probe.session().sendKeys({"r"});  // 20 presents of one frame, then the echo
        probe.session().sendKeys({"m"});
      },
      "KEY 6D");
  ASSERT_NE(sent.find("KEY 6D"), std::string::npos);
  // Two short rows of echo; a screen sent again would be thousands of bytes.
  EXPECT_LT(sent.size(), 400u) << sent;
}

TEST(Terminal, StoppedByTheShellAndContinued) {
  TmuxSession session("env PS1='$ ' sh -i");
  ASSERT_TRUE(session.waitForText("$"));
  session.sendText(std::string("printf '\\033]2;") + kUserTitle + "\\007'; " + kProbe);
  session.sendKeys({"Enter"});
  int pid = -1;
  ASSERT_TRUE(session.waitFor([&](const std::vector<std::string>& rows) {
    return std::sscanf(rows[0].c_str(), "PROBE READY PID %d", &pid) == 1;
  }));
  EXPECT_EQ(session.title(), "PROBE TITLE");
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(session.waitForText("Stopped"));
  EXPECT_EQ(session.title(), kUserTitle) << "the title given back with the screen";
  // The shell has its screen and its modes back: what it is sent, it echoes.
  session.sendText("echo still here");
  ASSERT_TRUE(session.waitForText("$ echo still here"));
  session.sendKeys({"C-u"});
  session.sendText("fg");
  session.sendKeys({"Enter"});
  // Taken up again, the probe redraws everything as after a resize, and is
  // raw again: Ctrl+C is a key.
  ASSERT_TRUE(session.waitForText(logLine(1, "RESIZE 80x25")));
  EXPECT_TRUE(shows(session.screen(), "PROBE READY"));
  EXPECT_TRUE(shows(session.screen(), "┌─┬─┐"));
  EXPECT_EQ(session.title(), "PROBE TITLE") << "named again";
  session.sendKeys({"C-c"});
  EXPECT_TRUE(session.waitForText(logLine(2, "KEY 03")));
  session.sendKeys({"q"});
}

TEST(Terminal, CursorShowsOnlyWhenAskedFor) {
  Probe probe;
  ASSERT_GT(probe.pid(), 0);
  EXPECT_EQ(probe.format("#{cursor_flag}"), "0");
  probe.session().sendKeys({"c"});  // cursor at row 4, column 5
  ASSERT_TRUE(probe.session().waitForText(logLine(1, "KEY 63")));
  EXPECT_EQ(probe.format("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 5,4");
  probe.session().sendKeys({"c"});
  ASSERT_TRUE(probe.session().waitForText(logLine(2, "KEY 63")));
  EXPECT_EQ(probe.format("#{cursor_flag}"), "0");
}

// Away from the Linux console a tone is the bell, like the bell itself.
TEST(Terminal, BellAndToneRingTheTerminalBell) {
  for (const char* key : {"b", "t"}) {
    Probe probe;
    ASSERT_GT(probe.pid(), 0);
    EXPECT_EQ(probe.format("#{window_bell_flag}"), "0");
    probe.session().sendKeys({key});
    ASSERT_TRUE(probe.session().waitForText(logLine(1, "KEY")));
    EXPECT_EQ(probe.format("#{window_bell_flag}"), "1") << key;
  }
}

TEST(Terminal, ToneOnTheLinuxConsoleSetsTheBellAndPutsItBack) {
  Probe probe("TERM=linux");
  ASSERT_GT(probe.pid(), 0);
  std::string sent = sentDuring(
      probe, [&] { probe.session().sendKeys({"t"}); }, "KEY 74");  // tone(880, 30)
  auto set = sent.find("\x1b[10;880]\x1b[11;30]\a");
  auto reset = sent.find("\x1b[10]\x1b[11]");
  ASSERT_NE(set, std::string::npos) << sent;
  ASSERT_NE(reset, std::string::npos) << sent;
  EXPECT_LT(set, reset);
}

// How the probe is made to end, and the status the shell must see.
struct Ending {
  const char* name;
  const char* key;  // typed, or nullptr to send `signal`
  int signal;
  int status;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class TerminalRestore : public testing::TestWithParam<Ending> {};

TEST_P(TerminalRestore, ShellGetsTheTerminalBackAsItWas) {
  const Ending& e = GetParam();
  Probe probe;
  int pid = probe.pid();
  ASSERT_GT(pid, 0);
  probe.session().click(3, 3);  // mouse modes are on once a report has been read
  ASSERT_TRUE(probe.session().waitForText("MOUSE RELEASE"));
  EXPECT_EQ(probe.session().title(), "PROBE TITLE");
  if (e.key) {
    probe.session().sendKeys({e.key});
  } else {
    ASSERT_EQ(kill(pid, e.signal), 0);
  }
  ASSERT_TRUE(probe.session().waitForText("echoke")) << "stty never ran";
  auto rows = probe.session().screen();
  EXPECT_TRUE(shows(rows, "rc=" + std::to_string(e.status) + " "));
  EXPECT_FALSE(shows(rows, "PROBE READY")) << "still on the probe's screen";

  std::string modes;
  for (const auto& r : rows) modes += r + " ";
  std::vector<std::string> words;
  std::istringstream in(modes);
  for (std::string w; in >> w;) words.push_back(w);
  auto has = [&](const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
  };
  for (const char* mode : {"icanon", "echo", "isig", "ixon", "icrnl", "opost", "onlcr"}) {
    EXPECT_TRUE(has(mode)) << mode << " not back on";
    EXPECT_FALSE(has(std::string("-") + mode)) << mode << " still off";
  }
  EXPECT_EQ(probe.format("#{alternate_on} #{mouse_standard_flag} #{mouse_button_flag} "
                         "#{mouse_all_flag} #{mouse_sgr_flag} #{keypad_cursor_flag} "
                         "#{keypad_flag} #{cursor_flag}"),
            "0 0 0 0 0 0 0 1");
  EXPECT_EQ(probe.session().title(), kUserTitle);
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalRestore,
                         testing::Values(Ending{"Quit", "q", 0, 0}, Ending{"Exit255", "x", 0, 255},
                                         Ending{"Abort", "a", 0, 128 + SIGABRT},
                                         Ending{"Sigterm", nullptr, SIGTERM, 128 + SIGTERM},
                                         Ending{"Sighup", nullptr, SIGHUP, 128 + SIGHUP},
                                         Ending{"Sigint", nullptr, SIGINT, 128 + SIGINT},
                                         Ending{"Sigsegv", nullptr, SIGSEGV, 128 + SIGSEGV}),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
