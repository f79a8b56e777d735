// SPDX-License-Identifier: GPL-3.0-or-later
// The back end's parts put together: the curses session, the drawing, the
// input reader, and between them the resize and the input held back while
// the terminal is too small.
#include "platform/terminal/ncurses_terminal.h"

#include <sys/ioctl.h>

#include <chrono>
#include <climits>
#include <cwchar>
#include <deque>
#include <string>
#include <thread>

#include "platform/failures/failure.h"
#include "platform/signals/end_signals.h"
#include "platform/terminal/byte_input.h"
#include "platform/terminal/curses_drawing.h"
#include "platform/terminal/curses_input.h"
#include "platform/terminal/curses_session.h"
#include "platform/terminal/resize_signal.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/window_title.h"

namespace platform {
namespace {

bool isPress(const InputEvent& ev) {
  if (std::holds_alternative<KeyEvent>(ev)) return true;
  auto* m = std::get_if<MouseEvent>(&ev);
  return m != nullptr && m->action == MouseEvent::Action::Press;
}

// OSC 2 with the title in the locale's encoding; a character it cannot
// write shows as '?'.
std::string titleSequence(const std::u32string& printable) {
  std::string bytes = "\x1b]2;";
  std::mbstate_t state{};
  char one[MB_LEN_MAX];
  for (char32_t ch : printable) {
    const std::size_t n = std::wcrtomb(one, wchar_t(ch), &state);
    if (n == std::size_t(-1)) {
      bytes += '?';
      state = std::mbstate_t{};
    } else {
      bytes.append(one, n);
    }
  }
  return bytes + "\x07";
}

}  // namespace

struct NcursesTerminal::Impl {
  CursesSession session;
  CursesDrawing drawing{session};
  std::deque<InputEvent> pendingEvents;
  std::unique_ptr<InputReader> reader;  // set once the session is open
  bool restored = false;
  // What the title says (as asked for, and as sent), when known; until the
  // program names something it is the user's own, and an empty title is not
  // sent over it.
  std::u32string titleWords, shownTitle;
  bool titleKnown = true;

  void open();
  std::optional<InputEvent> nextEvent();
  void takeResize();
  void dropTypedAhead();
  void askToFitScreen();
};

void NcursesTerminal::Impl::open() {
  session.open();
  if (session.ownInput) {
    reader = std::make_unique<ByteInput>(
        session.inFd, session.utf8 ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::SingleByte,
        pendingEvents);
  } else {
    reader = std::make_unique<CursesInput>(session, pendingEvents);
  }
}

std::optional<InputEvent> NcursesTerminal::Impl::nextEvent() {
  while (!pendingEvents.empty()) {
    InputEvent ev = std::move(pendingEvents.front());
    pendingEvents.pop_front();
    if (!drawing.tooSmall() || std::holds_alternative<ResizeEvent>(ev)) return ev;
    if (isPress(ev)) beep();  // meant for a screen the notice stands in for
  }
  return std::nullopt;
}

void NcursesTerminal::Impl::takeResize() {
  resize_signal::clear();
  bool wasTooSmall = drawing.tooSmall();
  winsize ws{};
  if (ioctl(session.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  if (wasTooSmall) dropTypedAhead();
  drawing.redrawAll();
  // Back from a stop the title is the shell's again: the next frame names the focus anew.
  if (terminal_restore::takeResumed()) titleKnown = false;
  // Built in its place in the queue, not moved in as a variant: gcc 14 takes
  // the move for one that may carry a key's text, and warns that it is unset.
  pendingEvents.emplace_back(ResizeEvent{LINES, COLS});
}

// Input that arrived while the notice showed was typed at it, even when it is
// read only once the terminal is large again: none of it may reach the screen
// that comes back.
void NcursesTerminal::Impl::dropTypedAhead() {
  reader->readWaiting();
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

void NcursesTerminal::Impl::askToFitScreen() {
  if (!session.takesSizeRequests || !drawing.tooSmall()) return;
  terminal_restore::prepareSizeBack(windowSizeRequest(LINES, COLS), kScreenRows, kScreenColumns);
  writeRaw(session.fd, windowSizeRequest(kScreenRows, kScreenColumns));
}

NcursesTerminal::NcursesTerminal() : impl_(std::make_unique<Impl>()) {
  impl_->open();
  impl_->askToFitScreen();
}

NcursesTerminal::~NcursesTerminal() {
  restore();
}

void NcursesTerminal::present(const CellBuffer& cells, const Cursor& cursor) {
  if (impl_->restored) return;
  impl_->drawing.present(cells, cursor);
}

void NcursesTerminal::setTitle(const std::u32string& words) {
  Impl& d = *impl_;
  // Asked for with every frame: most often the same words again.
  if (d.restored || !d.session.titled || (d.titleKnown && words == d.titleWords)) return;
  d.titleWords = words;
  std::u32string printable = printableTitle(words);
  if (d.titleKnown && printable == d.shownTitle) return;
  writeRaw(d.session.fd, titleSequence(printable));
  d.shownTitle = std::move(printable);
  d.titleKnown = true;
}

std::optional<InputEvent> NcursesTerminal::readEvent(int timeoutMs) {
  Impl& d = *impl_;
  if (d.restored) throw InputEnded{};  // given back: no input will come here again
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // A signal that ends the program comes before any input: the wait for
    // input ends for it.
    end_signals::takeIfNoted();
    if (auto ev = d.nextEvent()) return ev;
    if (resize_signal::pending()) {
      d.takeResize();
      continue;
    }
    if (!d.reader->readMore(timeoutMs < 0 ? -1 : msUntil(deadline))) return std::nullopt;
  }
}

int NcursesTerminal::inputFd() const {
  return impl_->restored ? -1 : impl_->session.inFd;
}

bool NcursesTerminal::inputPending() const {
  const Impl& d = *impl_;
  if (d.restored) return true;  // a read says at once that no input will come
  return !d.pendingEvents.empty() || d.reader->partPending() || resize_signal::pending();
}

bool NcursesTerminal::showsColours() const {
  return impl_->session.colours.mode() != ColourMap::Mode::Mono;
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
  bool consoleBell = sound && d.session.linuxConsole;
  if (consoleBell) {
    // The console's bell takes its pitch and length from these.
    writeRaw(d.session.fd,
             "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(durationMs) + "]\a");
  } else if (sound) {
    beep();  // elsewhere the bell is all there is
  }
  if (durationMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
  if (consoleBell) writeRaw(d.session.fd, "\x1b[10]\x1b[11]");  // the console's own bell again
}

void NcursesTerminal::restore() {
  Impl& d = *impl_;
  if (d.restored) return;
  d.restored = true;
  d.session.close();
}

}  // namespace platform
