// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal taken over through curses: raw mode on the alternate screen,
// colours, the mouse, and the restore armed for every way out (see
// terminal_restore.h); and given back. What opening found out (the encoding,
// the Linux console or not) is what the drawing and the input go by.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/glyph_map.h"

namespace platform {

struct CursesSession {
  SCREEN* screen = nullptr;
  WINDOW* input = nullptr;  // never drawn, so that reading never refreshes the screen
  int fd = STDOUT_FILENO;
  int inFd = STDIN_FILENO;
  bool utf8 = false;
  Charset charset = Charset::unicode();  // what the locale's encoding can show
  bool linuxConsole = false;
  bool ownInput = false;           // bytes read and decoded here (everywhere but the console)
  bool takesSizeRequests = false;  // xterm's window operations may reach the window
  bool titled = false;             // the window title names the focus (window_title.h)
  ColourMap colours{0, 0};

  // Throws Failure ("Device unavailable") when the terminal cannot be used.
  void open();
  // Gives the terminal back as it was found.
  void close();

 private:
  void setUpColours();
  void setUpCursesMouse();
};

// Writes the bytes straight to the terminal, giving up quietly on a failure.
void writeRaw(int fd, const std::string& bytes);

// xterm's window operation that asks for a size in cells.
std::string windowSizeRequest(int rows, int columns);

}  // namespace platform
