// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/curses_input.h"

#include <poll.h>

#include <climits>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failures/failure.h"
#include "platform/terminal/resize_signal.h"

namespace platform {
namespace {

// The name of the capability a key code past KEY_MAX stands for: curses
// makes such codes for the keys a terminal's entry adds to the standard ones.
std::string_view extendedKeyName(int code) {
  const char* name = code > KEY_MAX ? keyname(code) : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace

CursesInput::CursesInput(const CursesSession& session, std::deque<InputEvent>& events)
    : input_(session.input),
      inFd_(session.inFd),
      utf8_(session.utf8),
      decoder_(session.utf8 ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::SingleByte),
      events_(events) {}

bool CursesInput::readMore(int timeoutMs) {
  std::optional<Unit> u = readUnit(timeoutMs);
  if (!u) return timeoutMs < 0 || resize_signal::pending();
  decodeUnit(*u);
  return true;
}

void CursesInput::readWaiting() {
  while (std::optional<Unit> u = readUnit(0)) decodeUnit(*u);
}

std::optional<CursesInput::Unit> CursesInput::readUnit(int timeoutMs) {
  if (!pendingUnits_.empty()) {
    Unit u = pendingUnits_.front();
    pendingUnits_.pop_front();
    return u;
  }
  wtimeout(input_, timeoutMs);
  if (!utf8_) {
    // Outside UTF-8 a character is a byte; curses' wide read would drop the
    // bytes the locale has no character for (all past ASCII in the C locale).
    const int r = wgetch(input_);
    if (r == ERR) {
      throwIfHungUp();
      return std::nullopt;
    }
    return Unit{r >= KEY_MIN, r};
  }
  wint_t ch = 0;
  int r = wget_wch(input_, &ch);
  if (r == ERR) {
    // Curses tells a timeout from a terminal that has gone by neither.
    throwIfHungUp();
    return std::nullopt;
  }
  return Unit{r == KEY_CODE_YES, int(ch)};
}

void CursesInput::throwIfHungUp() const {
  pollfd p{inFd_, POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) throw InputEnded{};
}

void CursesInput::decodeEscape() {
  std::string after;
  std::optional<Unit> breaker;  // input that cannot belong to the sequence
  bool final = false;
  for (;;) {
    KeyDecoder::Escape e = decoder_.escape(after, final);
    if (e.complete) {
      std::deque<Unit> rest;
      for (std::size_t i = e.consumed; i < after.size(); ++i)
        rest.push_back(Unit{false, static_cast<unsigned char>(after[i])});
      if (breaker) rest.push_back(*breaker);
      pendingUnits_.insert(pendingUnits_.begin(), rest.begin(), rest.end());
      for (auto& ev : e.events) events_.push_back(std::move(ev));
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

void CursesInput::decodeUnit(const Unit& u) {
  if (!u.isKey) {
    if (u.value == 0x1b) return decodeEscape();
    // The character's bytes in the locale's encoding, as the program keeps them.
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t n = 1;
    if (utf8_) {
      n = std::wcrtomb(bytes, wchar_t(u.value), &state);
    } else {
      bytes[0] = char(u.value);  // read as a byte
    }
    if (n == std::size_t(-1)) return;  // not a character of this locale
    if (auto k = decoder_.character(std::string_view(bytes, n))) events_.push_back(*k);
    return;
  }
  if (u.value == KEY_RESIZE) {
    resize_signal::note();
  } else if (u.value == KEY_MOUSE) {
    // Reports that arrive together come with one KEY_MOUSE, and curses hands
    // them out newest first: take them all and put them back in order.
    std::vector<MEVENT> reports;
    MEVENT m;
    while (getmouse(&m) == OK) reports.push_back(m);
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
      for (auto& ev : decoder_.cursesMouse(CursesMouse{it->bstate, it->y, it->x}))
        events_.push_back(std::move(ev));
    }
  } else if (auto k = u.value > KEY_MAX ? decoder_.extendedKey(extendedKeyName(u.value))
                                        : decoder_.keyCode(u.value)) {
    events_.push_back(*k);
  }
}

}  // namespace platform
