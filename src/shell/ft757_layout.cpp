// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ft757_layout.h"

namespace shell {
namespace {

using forms::ControlKind;
// Describes the main window as plain data: its colours, menus and controls in one FormLayout.
// makeLayout fills the value field by field, and Ft757Layout builds it once and hands every caller
// the same constant object. Nothing is drawn or bound to an action here; handlers are attached
// elsewhere, as BandScan does for Command6.
constexpr auto kButton = ControlKind::CommandButton;
constexpr auto kPicture = ControlKind::PictureBox;

// A control names its container by string, and an empty string puts it directly on the form, as
// for Picture1 and Picture4. A renamed container must therefore be renamed in each row that refers
// to it.
forms::FormLayout makeLayout() {
  forms::FormLayout f;
  f.name = "Ft757";
  f.caption = "  ZANTH's YAESU QUORVEX CONTROLLER FOR DOS. S/W VERSION 1.1.A(COM2)  ";
  f.back = 7;
  f.fore = 0;
  f.restored = {2, 14, 23, 66};
  f.maximised = true;
  // Each menu has a name, a caption and its items; an item adds a key letter. The shortcut after
  // the tab is only caption text, so it must be changed together with the letter: "Ctrl+L" goes
  // with 'L'. Items without a shortcut carry 0, and menABOUT has no items.
  f.menu = {
      {"menFILE",
       "File",
       {{"menLOADMEM", "Load Memories\tCtrl+L", 'L'},
        {"memMAKEMEMFILE", "Create Memory File\tCtrl+C", 'C'},
        {"menDIRECT", "Direct Entry\tCtrl+D", 'D'}}},
      {"menQUIT", "Quit", {{"menEXIT", "EXIT\tCtrl+Q", 'Q'}}},
      {"menHelp",
       "Help",
       {{"menKBDHLP", "Freq. via Keyboard", 0},
        {"memSTEPFREQHLP", "Stepped Freq. Control", 0},
        {"memMEMORYHLP", "Memory control", 0},
        {"memTOGGLEHLP", "Toggle Switches", 0},
        {"memGENNRALHLP", "General", 0}}},
      {"menABOUT", "About", {}},
  };
  // name, kind, caption, container, top, left, height, width, back, fore, tab, shown
  f.controls = {
      {"Picture1", kPicture, "", "", 0, 0, 22, 78, 1, 15, 0, true},
      {"Command2", kButton, "RETURN TO DOS", "Picture1", 19, 1, 1, 18, 12, 0, 1, true},
      {"Picture2", kPicture, "", "Picture1", 0, 39, 3, 34, 3, 14, 2, true},
      {"Command8", kButton, "DOWN 10 Hz", "Picture1", 3, 58, 1, 15, 11, 0, 3, true},
      {"Command9", kButton, " DOWN 100 Hz", "Picture1", 4, 58, 1, 15, 11, 0, 4, true},
      {"Command10", kButton, "DOWN 1 KHz", "Picture1", 5, 58, 1, 15, 11, 0, 5, true},
      {"Command11", kButton, " DOWN 10 KHz", "Picture1", 6, 58, 1, 15, 11, 0, 6, true},
      {"Command12", kButton, "  DOWN 100 KHz", "Picture1", 7, 58, 1, 15, 11, 0, 7, true},
      {"Command13", kButton, "DOWN 1 MHz", "Picture1", 8, 58, 1, 15, 11, 0, 8, true},
      {"Command14", kButton, " DOWN 10 MHz", "Picture1", 9, 58, 1, 15, 11, 0, 9, true},
      {"Command15", kButton, "UP 10 Hz", "Picture1", 3, 39, 1, 14, 11, 0, 10, true},
      {"Command16", kButton, "UP 100 Hz", "Picture1", 4, 39, 1, 14, 11, 0, 11, true},
      {"Command17", kButton, "UP 1 KHz", "Picture1", 5, 39, 1, 14, 11, 0, 12, true},
      {"Command18", kButton, "UP 10 KHz", "Picture1", 6, 39, 1, 14, 11, 0, 13, true},
      {"Command19", kButton, " UP 100 KHz", "Picture1", 7, 39, 1, 14, 11, 0, 14, true},
      {"Command20", kButton, "UP 1 MHz", "Picture1", 8, 39, 1, 14, 11, 0, 15, true},
      {"Command21", kButton, "UP 10 MHz", "Picture1", 9, 39, 1, 14, 11, 0, 16, true},
      {"Command22", kButton, "SWAP  VFO's", "Picture1", 19, 22, 1, 15, 9, 0, 17, true},
      {"Command23", kButton, "SPLIT ON/OFF", "Picture1", 19, 39, 1, 14, 6, 0, 18, true},
      {"Command24", kButton, "SWAP MEMORY & VFO", "Picture1", 19, 55, 1, 18, 14, 0, 19, true},
      {"Command25", kButton, "CLAR/R.I.T.", "Picture1", 17, 22, 1, 15, 3, 0, 20, true},
      {"Command26", kButton, "DIAL LOCK ON.OFF", "Picture1", 17, 1, 1, 18, 10, 0, 21, true},
      {"Command27", kButton, "ENTER FREQUENCY VIA KEYBOARD", "Picture1", 13, 39, 1, 34, 9, 0, 22,
       true},
      {"Picture4", kPicture, "", "", 0, 0, 28, 41, 7, 0, 23, false},
      {"Command28", kButton, "CLOSE HELP", "Picture4", 17, 32, 3, 12, 7, 0, 24, false},
      {"Picture3", kPicture, "", "Picture1", 0, 1, 3, 36, 14, 0, 25, true},
      {"Command5", kButton, "Change To QUORVEX S. Meter Window", "Picture1", 11, 39, 1, 34, 12, 0,
       26, true},
      {"Command6", kButton, "Band Scan Window", "Picture1", 15, 39, 1, 34, 2, 0, 27, true},
      {"Command1", kButton, "Memory Window", "Picture1", 17, 39, 1, 34, 10, 0, 28, true},
      {"Text1", ControlKind::TextBox, "    ", "Picture1", 4, 1, 12, 36, 7, 0, 29, true},
      {"Frame1", ControlKind::Frame, "        \" Note Pad \"                  ", "Picture1", 4, 2,
       1, 34, 7, 0, 30, true},
  };
  // The tab numbers run from 0 to 30 in the order of the rows, so a control inserted in between
  // shifts those after it. Picture4 and its button Command28 are the only ones that start hidden.
  // Frame1 lies on the top row of Text1: both have top 4, and its columns 2 to 35 fall within 1 to
  // 36.
  return f;
}

}  // namespace

const forms::FormLayout& Ft757Layout() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const forms::FormLayout layout = makeLayout();
  return layout;
}

}  // namespace shell
