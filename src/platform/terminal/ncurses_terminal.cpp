// SPDX-License-Identifier: GPL-3.0-or-later
#define NCURSES_WIDECHAR 1
#include "platform/terminal/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/glyph_map.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_restore.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTooSmallNotice = "Please enlarge the terminal to 80 x 25";

// Leaves the alternate screen, resets attributes, shows the cursor and turns
// off every mouse mode a terminal may have been put in.
constexpr const char* kLeaveScreen =
    "\x1b[?1049l\x1b[0m\x1b[?25h"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1015l";
// Presses and releases, reported as SGR sequences (any column, and the
// released button) by the terminals that know them, as X10 by the others.
constexpr const char* kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";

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

int msUntil(Clock::time_point t) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return left > 0 ? int(std::min<long long>(left, INT_MAX)) : 0;
}

// One unit of input from curses: a key code it decoded, or a character.
struct Unit {
  bool isKey = false;
  int value = 0;
};

// Set by SIGWINCH. The size is read again at the next look for input, not
// inside the handler; the handler is ours rather than curses' so that a
// resize can be seen without asking curses for input.
volatile sig_atomic_t gResized = 0;

void onResize(int) {
  gResized = 1;
}

void catchResize(bool on) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on ? onResize : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read that waits must end and let the resize in
  sigaction(SIGWINCH, &sa, nullptr);
}

bool isPress(const InputEvent& ev) {
  if (std::holds_alternative<KeyEvent>(ev)) return true;
  auto* m = std::get_if<MouseEvent>(&ev);
  return m != nullptr && m->action == MouseEvent::Action::Press;
}

// What a wait for bytes of input ended with.
enum class Wait { Input, Interrupted, TimedOut };

}  // namespace

struct NcursesTerminal::Impl {
  SCREEN* screen = nullptr;
  WINDOW* input = nullptr;  // never drawn, so that reading never refreshes the screen
  int fd = STDOUT_FILENO;
  int inFd = STDIN_FILENO;
  bool utf8 = false;
  bool linuxConsole = false;
  bool ownInput = false;  // bytes read and decoded here (everywhere but the console)
  bool restored = false;
  ColourMap colours{0, 0};
  KeyDecoder decoder;
  std::string pendingBytes;  // read, but the start of a sequence or character not yet whole
  Clock::time_point lastByte;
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
  void setUpCursesMouse();
  void drawCell(int row, int col, const Cell& cell);
  void draw();
  void showNotice();
  void redrawAll();

  std::optional<InputEvent> nextEvent();
  void takeResize();
  void dropTypedAhead();
  bool readMore(int timeoutMs);

  // Input read here: bytes, decoded by the KeyDecoder.
  Wait waitForBytes(int timeoutMs);
  bool readBytes(int timeoutMs);
  void decodeBytes(bool final);

  // Input read by curses (the console).
  std::optional<Unit> readUnit(int timeoutMs);
  void throwIfHungUp() const;
  void decodeEscape();
  void decodeUnit(const Unit& u);
};

void NcursesTerminal::Impl::setUp() {
  std::setlocale(LC_ALL, "");
  // Only the character set matters here; numbers keep the C form everywhere
  // (a decimal comma would change how the program reads and writes them).
  std::setlocale(LC_NUMERIC, "C");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder = KeyDecoder(utf8 ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::SingleByte);
  const char* term = std::getenv("TERM");
  linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  ownInput = !linuxConsole;
  fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  terminal_restore::saveModes(fd);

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

  std::string reenter = capability("smcup");
  if (ownInput) {
    reenter += kMouseReportsOn;
  } else {
    reenter += capability("smkx");
    setUpCursesMouse();
  }
  terminal_restore::prepare(kLeaveScreen + capability("rmkx"), reenter);
  terminal_restore::arm();
  catchResize(true);
  wrefresh(stdscr);  // takes up the alternate screen and clears it
  if (ownInput) writeRaw(fd, kMouseReportsOn);
}

void NcursesTerminal::Impl::setUpColours() {
  if (!has_colors()) return;
  start_color();
  // The console shows blink as a bright background; elsewhere blink blinks.
  const bool blinkBrightens = linuxConsole && !capability("blink").empty();
  colours = ColourMap(
      COLORS, COLOR_PAIRS,
      blinkBrightens ? ColourMap::BrightBackground::Blink : ColourMap::BrightBackground::StandIn);
  for (const ColourMap::PairDef& p : colours.pairs()) init_pair(p.pair, p.fg, p.bg);
}

void NcursesTerminal::Impl::setUpCursesMouse() {
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                BUTTON3_PRESSED | BUTTON3_RELEASED,
            nullptr);
  mouseinterval(0);  // presses and releases at once, never held back to make clicks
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

std::optional<InputEvent> NcursesTerminal::Impl::nextEvent() {
  while (!pendingEvents.empty()) {
    InputEvent ev = std::move(pendingEvents.front());
    pendingEvents.pop_front();
    if (!tooSmall() || std::holds_alternative<ResizeEvent>(ev)) return ev;
    if (isPress(ev)) beep();  // meant for a screen the notice stands in for
  }
  return std::nullopt;
}

void NcursesTerminal::Impl::takeResize() {
  gResized = 0;
  bool wasTooSmall = tooSmall();
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  if (wasTooSmall) dropTypedAhead();
  redrawAll();
  pendingEvents.push_back(ResizeEvent{LINES, COLS});
}

// Input that arrived while the notice showed was typed at it, even when it is
// read only once the terminal is large again: none of it may reach the screen
// that comes back.
void NcursesTerminal::Impl::dropTypedAhead() {
  if (ownInput) {
    while (waitForBytes(0) == Wait::Input) {
    }
    decodeBytes(true);
  } else {
    while (std::optional<Unit> u = readUnit(0)) decodeUnit(*u);
  }
  bool rang = false;
  std::deque<InputEvent> kept;
  for (InputEvent& ev : pendingEvents) {
    if (std::holds_alternative<ResizeEvent>(ev)) {
      kept.push_back(std::move(ev));
    } else if (isPress(ev) && !rang) {
      beep();
      rang = true;
    }
  }
  pendingEvents.swap(kept);
}

// Reads what input there is, waiting up to timeoutMs (-1: no limit) for it.
// False when that time passed with nothing read.
bool NcursesTerminal::Impl::readMore(int timeoutMs) {
  if (ownInput) return readBytes(timeoutMs);
  std::optional<Unit> u = readUnit(timeoutMs);
  if (!u) return timeoutMs < 0 || gResized;
  decodeUnit(*u);
  return true;
}

Wait NcursesTerminal::Impl::waitForBytes(int timeoutMs) {
  // SIGWINCH is let in only inside the wait, so that one arriving just before
  // it still ends it.
  sigset_t winch, others;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, &others);
  pollfd p{inFd, POLLIN, 0};
  int ready = -1;
  int err = EINTR;
  if (!gResized) {
    timespec limit{timeoutMs / 1000, long(timeoutMs % 1000) * 1'000'000};
    ready = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &others);
    err = errno;
  }
  sigprocmask(SIG_SETMASK, &others, nullptr);
  if (ready < 0 && (err == EINTR || err == EAGAIN)) return Wait::Interrupted;
  if (ready < 0) throw InputEnded{};
  if (ready == 0) return Wait::TimedOut;
  // Hung up, failed or closed with nothing left to read: no input will come.
  if (!(p.revents & POLLIN)) throw InputEnded{};
  char buf[4096];
  ssize_t n = read(inFd, buf, sizeof buf);
  if (n > 0) {
    pendingBytes.append(buf, std::size_t(n));
    lastByte = Clock::now();
    return Wait::Input;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::Interrupted;
  throw InputEnded{};  // end of file, or EIO once the terminal has gone
}

bool NcursesTerminal::Impl::readBytes(int timeoutMs) {
  if (!pendingBytes.empty()) {
    // The start of a sequence or a character: its rest comes at once or not at all.
    int gap = msUntil(lastByte + std::chrono::milliseconds(kSequenceGapMs));
    Wait w = gap == 0 ? Wait::TimedOut : waitForBytes(gap);
    decodeBytes(w == Wait::TimedOut);
    return true;
  }
  Wait w = waitForBytes(timeoutMs);
  if (w == Wait::TimedOut) return false;
  if (w == Wait::Input) decodeBytes(false);
  return true;
}

void NcursesTerminal::Impl::decodeBytes(bool final) {
  KeyDecoder::Decoded d = decoder.decode(pendingBytes, final);
  pendingBytes.erase(0, d.consumed);
  for (auto& ev : d.events) pendingEvents.push_back(std::move(ev));
}

std::optional<Unit> NcursesTerminal::Impl::readUnit(int timeoutMs) {
  if (!pendingUnits.empty()) {
    Unit u = pendingUnits.front();
    pendingUnits.pop_front();
    return u;
  }
  wtimeout(input, timeoutMs);
  if (!utf8) {
    // Outside UTF-8 a character is a byte; curses' wide read would drop the
    // bytes the locale has no character for (all past ASCII in the C locale).
    const int r = wgetch(input);
    if (r == ERR) {
      throwIfHungUp();
      return std::nullopt;
    }
    return Unit{r >= KEY_MIN, r};
  }
  wint_t ch = 0;
  int r = wget_wch(input, &ch);
  if (r == ERR) {
    // Curses tells a timeout from a terminal that has gone by neither.
    throwIfHungUp();
    return std::nullopt;
  }
  return Unit{r == KEY_CODE_YES, int(ch)};
}

void NcursesTerminal::Impl::throwIfHungUp() const {
  pollfd p{inFd, POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) throw InputEnded{};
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
    // The character's bytes in the locale's encoding, as the program keeps them.
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t n = 1;
    if (utf8) {
      n = std::wcrtomb(bytes, wchar_t(u.value), &state);
    } else {
      bytes[0] = char(u.value);  // read as a byte
    }
    if (n == std::size_t(-1)) return;  // not a character of this locale
    if (auto k = decoder.character(std::string_view(bytes, n))) pendingEvents.push_back(*k);
    return;
  }
  if (u.value == KEY_RESIZE) {
    gResized = 1;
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
  if (d.restored) throw InputEnded{};  // given back: no input will come here again
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (auto ev = d.nextEvent()) return ev;
    if (gResized) {
      d.takeResize();
      continue;
    }
    if (!d.readMore(timeoutMs < 0 ? -1 : msUntil(deadline))) return std::nullopt;
  }
}

int NcursesTerminal::inputFd() const {
  return impl_->restored ? -1 : impl_->inFd;
}

bool NcursesTerminal::inputPending() const {
  const Impl& d = *impl_;
  if (d.restored) return false;
  return !d.pendingEvents.empty() || !d.pendingUnits.empty() || !d.pendingBytes.empty() || gResized;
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
  catchResize(false);
  delscreen(d.screen);
  d.screen = nullptr;
}

}  // namespace platform
