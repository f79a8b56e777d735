#define NCURSES_WIDECHAR 1
#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/colour_map.h"
#include "platform/failure.h"
#include "platform/glyph_map.h"
#include "platform/key_decoder.h"
#include "platform/terminal_restore.h"

namespace platform {
namespace {

constexpr const char* kTooSmallNotice = "Please enlarge the terminal to 80 x 25";

// Leaves the alternate screen, resets attributes, shows the cursor and turns
// off every mouse mode a terminal may have been put in.
constexpr const char* kLeaveScreen =
    "\x1b[?1049l\x1b[0m\x1b[?25h"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1015l";
constexpr const char* kMouseOn = "\x1b[?1000h";
// SGR reports: what tmux and xterm send once asked, and decoded here when
// the terminfo knows only X10 reports.
constexpr const char* kSgrMouseOn = "\x1b[?1006h";

// Bytes of an escape sequence that arrive later than this are not part of it.
constexpr int kSequenceGapMs = 25;

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

void writeRaw(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // a sound is not worth failing over
    done += std::size_t(n);
  }
}

// One unit of input from curses: a key code it decoded, or a character.
struct Unit {
  bool isKey = false;
  int value = 0;
};

}  // namespace

struct NcursesTerminal::Impl {
  SCREEN* screen = nullptr;
  WINDOW* input = nullptr;  // never drawn, so that reading never refreshes the screen
  int fd = STDOUT_FILENO;
  bool utf8 = false;
  bool linuxConsole = false;
  bool restored = false;
  bool sgrMouse = false;
  ColourMap colours{0, 0};
  KeyDecoder decoder;
  std::deque<Unit> pendingUnits;  // read ahead while looking at an escape sequence
  std::deque<InputEvent> pendingEvents;

  CellBuffer latest;  // the last buffer presented by the program
  Cursor latestCursor;
  CellBuffer shown;  // what the terminal shows, valid when shownValid
  Cursor shownCursor;
  bool shownValid = false;
  bool noticeShown = false;

  bool tooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

  void setUp();
  void setUpColours();
  void setUpMouse(std::string& reenter);
  void drawCell(int row, int col, const Cell& cell);
  void draw();
  void showNotice();
  void redrawAll();

  std::optional<Unit> readUnit(int timeoutMs);
  void decodeEscape();
  void decodeUnit(const Unit& u);
};

void NcursesTerminal::Impl::setUp() {
  std::setlocale(LC_ALL, "");
  // Only the character set matters here; numbers keep the C form everywhere
  // (a decimal comma would change how the program reads and writes them).
  std::setlocale(LC_NUMERIC, "C");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* term = std::getenv("TERM");
  linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  terminal_restore::saveModes(fd);

  screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) throw Failure(message::kDeviceUnavailable);
  // raw: Ctrl+C, Ctrl+Z, Ctrl+Q and Ctrl+S are keys, not signals or flow control.
  raw();
  noecho();
  nonl();
  set_escdelay(kSequenceGapMs);
  input = newpad(1, 1);
  keypad(input, TRUE);
  meta(input, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  setUpColours();

  std::string reenter = capability("smcup") + capability("smkx");
  setUpMouse(reenter);
  terminal_restore::prepare(kLeaveScreen + capability("rmkx"), reenter);
  terminal_restore::arm();
  wrefresh(stdscr);  // takes up the alternate screen and clears it
  if (sgrMouse) writeRaw(fd, kSgrMouseOn);
}

void NcursesTerminal::Impl::setUpColours() {
  if (!has_colors()) return;
  start_color();
  colours = ColourMap(COLORS, COLOR_PAIRS);
  for (const ColourMap::PairDef& p : colours.pairs()) init_pair(p.pair, p.fg, p.bg);
}

void NcursesTerminal::Impl::setUpMouse(std::string& reenter) {
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                BUTTON3_PRESSED | BUTTON3_RELEASED,
            nullptr);
  mouseinterval(0);  // presses and releases at once, never held back to make clicks
  // Where curses speaks the xterm protocol (not gpm on the console), ask for
  // SGR reports too: they carry the released button and any column.
  if (!linuxConsole && capability("kmous").rfind("\x1b[", 0) == 0) {
    sgrMouse = true;
    reenter += kMouseOn;
    reenter += kSgrMouseOn;
  }
}

void NcursesTerminal::Impl::drawCell(int row, int col, const Cell& cell) {
  Glyph g = glyphFor(cell.ch, utf8);
  ColourMap::Style s = colours.style(cell);
  attr_t attrs = (s.bold ? A_BOLD : 0) | (s.blink ? A_BLINK : 0) | (s.reverse ? A_REVERSE : 0);
  wchar_t text[CCHARW_MAX] = {L'?', 0};
  if (g.kind == Glyph::Kind::Line) {
    attr_t lineAttrs = 0;
    short linePair = 0;
    getcchar(NCURSES_WACS(g.acs), text, &lineAttrs, &linePair, nullptr);
    attrs |= lineAttrs;
  } else if (wcwidth(wchar_t(g.ch)) == 1) {
    text[0] = wchar_t(g.ch);  // a character of two cells or none would shift the row
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, s.pair, nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void NcursesTerminal::Impl::draw() {
  if (tooSmall()) {
    if (!noticeShown) showNotice();
    return;
  }
  bool changed = !shownValid || latestCursor != shownCursor;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = latest.at(r, c);
      if (shownValid && shown.at(r, c) == cell) continue;
      drawCell(r, c, cell);
      changed = true;
    }
  }
  if (!changed) return;  // the same frame again sends nothing
  shown = latest;
  shownValid = true;
  shownCursor = latestCursor;
  if (latestCursor.visible) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, latestCursor.row, latestCursor.col);
    curs_set(1);
  } else {
    leaveok(stdscr, TRUE);
    curs_set(0);
  }
  wrefresh(stdscr);
}

void NcursesTerminal::Impl::showNotice() {
  werase(stdscr);
  wattr_set(stdscr, A_NORMAL, colours.style(Cell{}).pair, nullptr);
  mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, COLS);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  leaveok(stdscr, TRUE);
  curs_set(0);
  wrefresh(stdscr);
  noticeShown = true;
  shownValid = false;
}

void NcursesTerminal::Impl::redrawAll() {
  noticeShown = false;
  shownValid = false;
  werase(stdscr);
  clearok(curscr, TRUE);  // what the terminal shows is not known any more
  draw();
}

std::optional<Unit> NcursesTerminal::Impl::readUnit(int timeoutMs) {
  if (!pendingUnits.empty()) {
    Unit u = pendingUnits.front();
    pendingUnits.pop_front();
    return u;
  }
  wtimeout(input, timeoutMs);
  wint_t ch = 0;
  int r = wget_wch(input, &ch);
  if (r == ERR) return std::nullopt;
  return Unit{r == KEY_CODE_YES, int(ch)};
}

void NcursesTerminal::Impl::decodeEscape() {
  std::string after;
  std::optional<Unit> breaker;  // input that cannot belong to the sequence
  bool final = false;
  for (;;) {
    KeyDecoder::Escape e = decoder.escape(after, final);
    if (e.complete) {
      std::deque<Unit> rest;
      for (std::size_t i = e.consumed; i < after.size(); ++i)
        rest.push_back(Unit{false, static_cast<unsigned char>(after[i])});
      if (breaker) rest.push_back(*breaker);
      pendingUnits.insert(pendingUnits.begin(), rest.begin(), rest.end());
      for (auto& ev : e.events) pendingEvents.push_back(std::move(ev));
      return;
    }
    // curses has already waited for the byte after a lone ESC; later bytes of
    // a sequence come at once or after a short gap.
    std::optional<Unit> u = readUnit(after.empty() ? 0 : kSequenceGapMs);
    if (!u || u->isKey || u->value > 0x7f) {
      breaker = u;
      final = true;
    } else {
      after += char(u->value);
    }
  }
}

void NcursesTerminal::Impl::decodeUnit(const Unit& u) {
  if (!u.isKey) {
    if (u.value == 0x1b) return decodeEscape();
    if (auto k = decoder.character(char32_t(u.value))) pendingEvents.push_back(*k);
    return;
  }
  if (u.value == KEY_RESIZE) {
    redrawAll();
    pendingEvents.push_back(ResizeEvent{LINES, COLS});
  } else if (u.value == KEY_MOUSE) {
    // Reports that arrive together come with one KEY_MOUSE, and curses hands
    // them out newest first: take them all and put them back in order.
    std::vector<MEVENT> reports;
    MEVENT m;
    while (getmouse(&m) == OK) reports.push_back(m);
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
      for (auto& ev : decoder.cursesMouse(CursesMouse{it->bstate, it->y, it->x}))
        pendingEvents.push_back(std::move(ev));
    }
  } else if (auto k = decoder.keyCode(u.value)) {
    pendingEvents.push_back(*k);
  }
}

NcursesTerminal::NcursesTerminal() : impl_(std::make_unique<Impl>()) {
  impl_->setUp();
}

NcursesTerminal::~NcursesTerminal() {
  restore();
}

void NcursesTerminal::present(const CellBuffer& cells, const Cursor& cursor) {
  if (impl_->restored) return;
  impl_->latest = cells;
  impl_->latestCursor = cursor;
  impl_->draw();
}

std::optional<InputEvent> NcursesTerminal::readEvent(int timeoutMs) {
  Impl& d = *impl_;
  if (d.restored) return std::nullopt;
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (!d.pendingEvents.empty()) {
      InputEvent ev = std::move(d.pendingEvents.front());
      d.pendingEvents.pop_front();
      return ev;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = left.count() > 0 ? int(left.count()) : 0;
    }
    std::optional<Unit> u = d.readUnit(wait);
    if (!u) return std::nullopt;
    d.decodeUnit(*u);  // input that means nothing here is dropped and we read on
  }
}

int NcursesTerminal::inputFd() const {
  return STDIN_FILENO;
}

bool NcursesTerminal::inputPending() const {
  return !impl_->pendingEvents.empty() || !impl_->pendingUnits.empty();
}

int NcursesTerminal::rows() const {
  return LINES;
}
int NcursesTerminal::columns() const {
  return COLS;
}

void NcursesTerminal::bell() {
  if (!impl_->restored) beep();
}

void NcursesTerminal::tone(int hertz, int durationMs) {
  Impl& d = *impl_;
  bool sound = !d.restored && hertz > 0 && durationMs > 0;
  bool consoleBell = sound && d.linuxConsole;
  if (consoleBell) {
    // The console's bell takes its pitch and length from these.
    writeRaw(d.fd,
             "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(durationMs) + "]\a");
  } else if (sound) {
    beep();  // elsewhere the bell is all there is
  }
  if (durationMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
  if (consoleBell) writeRaw(d.fd, "\x1b[10]\x1b[11]");  // the console's own bell again
}

void NcursesTerminal::restore() {
  Impl& d = *impl_;
  if (d.restored) return;
  d.restored = true;
  endwin();
  // endwin leaves the screen; this also turns off the SGR mouse mode curses
  // knows nothing of, and puts back the modes exactly as they were found.
  // The handlers stay until then, so that a signal meanwhile still restores.
  terminal_restore::restoreNow();
  terminal_restore::disarm();
  delscreen(d.screen);
  d.screen = nullptr;
}

}  // namespace platform
