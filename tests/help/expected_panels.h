// SPDX-License-Identifier: GPL-3.0-or-later
// What the help panel must show for each topic when it starts cleared: rows 1
// to 15 of its 39-column interior, written out between bars so that trailing
// blanks show. Lines longer than the panel lose what falls past its edge.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The rows between the bars of a framed text (one row per line).
inline std::vector<std::string> Framed(const std::string& text) {
  std::vector<std::string> rows;
  size_t at = 0;
  // Each pass takes one line. For "\n|ab|\n|c |\n" the first bar is at 1 and the closing one at 4,
  // giving "ab"; the next pass gives "c " with its blank kept. The newline that opens the raw
  // strings below is skipped by this search.
  while ((at = text.find('|', at)) != std::string::npos) {
    // A row's own text must not hold a bar: it would be taken as the closing one and cut the row
    // short.
    size_t end = text.find('|', at + 1);
    rows.push_back(text.substr(at + 1, end - at - 1));
    // Moves to the end of the line, so anything after the closing bar is ignored. A single row
    // without a newline, such as the kept rows in the topic tests, ends the loop here.
    at = text.find('\n', end);
    if (at == std::string::npos) break;
  }
  return rows;
}

// Ten rows of text and five blank ones. The last column of the blank rows is empty only because
// the panel starts cleared: printed over kGeneral, row 13 keeps the t at its edge.
inline const char* const kFreqViaKeyboard = R"(
| This  function  will let you enter a  |
| frequency  to  the  FT757  directly.  |
| You  can click  anyware in  the area  |
| marked 'enter frequency via keyboard' |
| You  can  also  use  the  command in  |
| the  FILE's  menu  (top left) either  |
| by clicking the mouse over 'File' or  |
| typing  control  D. Then  just enter  |
| the  frequency  and click on 'OK' or  |
| press return.                         |
|                                       |
|                                       |
|                                       |
|                                       |
|                                       |
)";

// The blank rows 13 to 15 matter as much as the text: printed over kToggleSwitches, they must wipe
// out its last rows, edge letters included.
inline const char* const kSteppedFreqControl = R"(
| This function  will let you step up   |
| or down in 7 different step formats   |
| 10Hz,100Hz,1KHz,10KHz,100KHz 1MHz &   |
| 10MHz.  This  will  give  you  much   |
| faster  tuning  ability  than   you   |
| have  manually. This  is one of the   |
| most powerful and  useful  commands   |
| this  program will  give  you. Just   |
| put the mouse pointer over the step   |
| and  direction  you want to move in   |
| (up or down)  and  click  the mouse   |
| button to QSY.                        |
|                                       |
|                                       |
|                                       |
)";

// Spelling and spacing are compared character by character, so they must stay as the program
// prints them. Row 7 is blank, which is why kAbout printed over this topic shows nothing left
// behind.
inline const char* const kMemoryControl = R"(
| Before  you can use this function you |
| will have  to make up at least 1 file |
| from the 'create memory file' command.|
| All you have  to do is enter the name |
| of the file, then enter the frequency |
| press return or click on OK.          |
|                                       |
| Do this  until you don't get any more |
| prompts  (depending on  what software |
| version you are using). Once this has |
| been completed  you  will have made a |
| permemnant disk file to call any time.|
|                                       |
|                                       |
|                                       |
)";

// Many rows are cut in mid-word at column 38. Those edge letters, such as the h of rows 11 and 12,
// are what stays visible when kFreqViaKeyboard is printed on top.
inline const char* const kToggleSwitches = R"(
| The grey  switches at the bottom  righ|
| of the main screen are TOGGLE switches|
| these  are :- Split ON/OFF ,Clar/R.I.T|
| Swap VFO's,Dial Lock & swap mem/VFO.  |
|                                       |
| This means that when you click on thes|
| they  will  turn  something  on  or of|
| depending  on  the  state of the actio|
| before you changed it.                |
|                                       |
| For instance if you wanted  to turn th|
| Dial Lock off, you  would  position th|
| mouse  pointer  over  the  area  marke|
| Dial  lock  and  press the  left  mous|
| button and the lock will TOGGLE.      |
)";

// Row 7 has "C.A.T." in columns 30 to 35, just beyond the reach of the seventh line of kAbout, so
// it survives there. Row 15 is blank and has to cover the last line of kAbout when printed over
// it.
inline const char* const kGeneral = R"(
| This Program is designed to run  on co|
| 1 only! & will only run if you  have a|
| FT757 via an interface connected to it|
| Please note that in order to make full|
| use of the S. Meter window and its on-|
| screen  signal  meter you  will need a|
| interface that will read the C.A.T.   |
|                                       |
|      DO NOT UNDER ANY CIRCUMSTANCES   |
|      CONNECT YOUR FT757 DIRECTLY TO   |
|              YOUR COMPUTER.           |
|                                       |
| This could result in serious damage  t|
| your FT757.                           |
|                                       |
)";

// Row 7 is the short one: its line is 30 characters and fills columns 0 to 29, so columns 30 to 38
// are blank here only on a cleared panel. After kFreqViaKeyboard they still read "ile' or".
inline const char* const kAbout = R"(
| This program was put together by a ham|
| who could find no software to suit his|
| own rig,  and  so it was made for just|
| one purpose:                          |
| To  drive  an  FT757 MK1 HF Tranceiver|
| via  the  C.A.T.  interface  through a|
| suitable converter/interface.         |
|                                       |
| This software was written at Christmas|
| 1993,  and  this  is  version  1.1.A. |
|                                       |
| The Help menu has a short note on each|
| part of the main screen.  Please  read|
| them before you start, and            |
| for more info see the manual.         |
)";

}  // namespace testing_support
