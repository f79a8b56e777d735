// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/curses_session.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/failures/failure.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/resize_signal.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/window_title.h"

namespace platform {
namespace {

// Leaves the alternate screen, resets attributes, shows the cursor and turns
// off every mouse mode a terminal may have been put in.
constexpr const char* kLeaveScreen =
    "\x1b[?1049l\x1b[0m\x1b[?25h"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1015l";
// Presses and releases, reported as SGR sequences (any column, and the
// released button) by the terminals that know them, as X10 by the others.
constexpr const char* kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

// NO_COLOR set to anything but the empty text asks every program to leave
// colour out: the screen is then drawn as on a terminal without colours.
bool colourRefused() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour != nullptr && noColour[0] != '\0';
}

// A terminal window that may take a request for its size: not the Linux
// console or a dumb terminal, and not tmux or screen, whose panes and
// windows take their size from the terminal around them.
bool windowTakesSizeRequests(const char* term) {
  const std::string name = term != nullptr ? term : "";
  auto set = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
  };
  auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  return !name.empty() && !startsWith("linux") && name != "dumb" && !startsWith("screen") &&
         !startsWith("tmux") && !set("TMUX") && !set("STY");
}

}  // namespace

std::string windowSizeRequest(int rows, int columns) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

void writeRaw(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // a sound is not worth failing over
    done += std::size_t(n);
  }
}

void CursesSession::open() {
  std::setlocale(LC_ALL, "");
  // Only the character set matters here; numbers keep the C form everywhere
  // (a decimal comma would change how the program reads and writes them).
  std::setlocale(LC_NUMERIC, "C");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  charset = Charset::ofLocale();
  const char* term = std::getenv("TERM");
  linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  ownInput = !linuxConsole;
  takesSizeRequests = windowTakesSizeRequests(term);
  titled = titleWanted(term != nullptr ? term : "", linuxConsole, std::getenv("FT757_TITLE"));
  fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  terminal_restore::saveModes(fd);
  terminal_restore::drawsOn(fileno(stdout));

  screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) throw Failure(message::kDeviceUnavailable);
  inFd = fileno(stdin);
  // raw: Ctrl+C, Ctrl+Z, Ctrl+Q and Ctrl+S are keys, not signals or flow control.
  raw();
  noecho();
  nonl();
  // A refresh always finishes: input waiting must not leave half a screen drawn.
  typeahead(-1);
  input = newpad(1, 1);
  if (!ownInput) {
    set_escdelay(kSequenceGapMs);
    keypad(input, TRUE);
    meta(input, TRUE);
  }
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  setUpColours();

  // What is sent once curses has the screen, and again after a stop.
  std::string begin;
  if (ownInput) begin += kMouseReportsOn;
  if (titled) begin += kSaveTitle;
  std::string leave = kLeaveScreen + capability("rmkx");
  if (titled) leave += kGiveTitleBack;
  std::string reenter = capability("smcup");
  if (!ownInput) {
    reenter += capability("smkx");
    setUpCursesMouse();
  }
  terminal_restore::prepare(leave, reenter + begin);
  terminal_restore::arm();
  resize_signal::catchResize(true);
  wrefresh(stdscr);  // takes up the alternate screen and clears it
  writeRaw(fd, begin);
}

void CursesSession::setUpColours() {
  if (!has_colors() || colourRefused()) return;
  start_color();
  // The console shows blink as a bright background; elsewhere blink blinks.
  const bool blinkBrightens = linuxConsole && !capability("blink").empty();
  colours = ColourMap(
      COLORS, COLOR_PAIRS,
      blinkBrightens ? ColourMap::BrightBackground::Blink : ColourMap::BrightBackground::StandIn);
  for (const ColourMap::PairDef& p : colours.pairs()) init_pair(p.pair, p.fg, p.bg);
}

void CursesSession::setUpCursesMouse() {
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                BUTTON3_PRESSED | BUTTON3_RELEASED,
            nullptr);
  mouseinterval(0);  // presses and releases at once, never held back to make clicks
}

void CursesSession::close() {
  endwin();
  // endwin leaves the screen; this also turns off the SGR mouse mode curses
  // knows nothing of, and puts back the modes exactly as they were found.
  // The handlers stay until then, so that a signal meanwhile still restores.
  terminal_restore::restoreNow();
  terminal_restore::disarm();
  resize_signal::catchResize(false);
  delscreen(screen);
  screen = nullptr;
}

}  // namespace platform
