// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/topic_texts.h"

#include "cat/ft757_controls.h"

namespace help {

namespace {
// Holds the text of the help topics and hands it out as one constant table. HelpTopics walks the
// table once in its constructor, binds a Click handler to each entry's item name and keeps a
// reference to the entry in that handler, so the table has to outlive those handlers. A click then
// copies the entry's lines, prints them into the help panel and keeps them for the words given to
// a screen reader.
std::string blanks(int width) {
  // The parentheses pick the constructor that takes a count and a character; braces would pick the
  // one that takes a list of characters. A width of 0 gives an empty text, and a negative width
  // would turn into a huge size_t and make the constructor throw. The calls below pass 38, 39 or
  // 40.
  return std::string(size_t(width), ' ');
}
}  // namespace

// The item name is the link to the menu: a click raises Click under the entry's name in the form's
// layout, and the handler is found by that same text. A menu-bar title such as menABOUT is raised
// the same way as an item, so the table needs no mark to tell them apart.
const std::vector<HelpTopic>& helpTopicTable() {
  // Built on the first call and shared by later ones. The lines of an entry fill a std::array of
  // fifteen texts: a sixteenth would not compile, but a missing one would compile and become an
  // empty text, which covers nothing that an earlier topic left in the panel.
  static const std::vector<HelpTopic> topics{
      // "Freq. via Keyboard"
      {ft757_form::menKBDHLP,
       {
           " This  function  will let you enter a  ",
           " frequency  to  the  FT757  directly.  ",
           " You  can click  anyware in  the area  ",
           " marked 'enter frequency via keyboard' ",
           " You  can  also  use  the  command in  ",
           " the  FILE's  menu  (top left) either  ",
           " by clicking the mouse over 'File' or  ",
           " typing  control  D. Then  just enter  ",
           " the  frequency  and click on 'OK' or  ",
           " press return.                        ",
           blanks(38),
           blanks(38),
           blanks(38),
           blanks(38),
           blanks(38),
       }},
      // "Stepped Freq. Control"
      {ft757_form::memSTEPFREQHLP,
       {
           " This function  will let you step up   ",
           " or down in 7 different step formats   ",
           " 10Hz,100Hz,1KHz,10KHz,100KHz 1MHz &   ",
           " 10MHz.  This  will  give  you  much   ",
           " faster  tuning  ability  than   you   ",
           " have  manually. This  is one of the   ",
           " most powerful and  useful  commands   ",
           " this  program will  give  you. Just   ",
           " put the mouse pointer over the step   ",
           " and  direction  you want to move in   ",
           " (up or down)  and  click  the mouse   ",
           " button to QSY.                        ",
           blanks(39),
           blanks(39),
           blanks(39),
       }},
      // "Memory control"
      {ft757_form::memMEMORYHLP,
       {
           " Before  you can use this function you  ",
           " will have  to make up at least 1 file  ",
           " from the 'create memory file' command. ",
           " All you have  to do is enter the name  ",
           " of the file, then enter the frequency  ",
           " press return or click on OK.           ",
           blanks(40),
           " Do this  until you don't get any more  ",
           " prompts  (depending on  what software  ",
           " version you are using). Once this has  ",
           " been completed  you  will have made a  ",
           " permemnant disk file to call any time. ",
           blanks(40),
           blanks(40),
           blanks(40),
       }},
      // "Toggle Switches"
      {ft757_form::memTOGGLEHLP,
       {
           " The grey  switches at the bottom  right",
           " of the main screen are TOGGLE switches,",
           " these  are :- Split ON/OFF ,Clar/R.I.T,",
           " Swap VFO's,Dial Lock & swap mem/VFO.   ",
           blanks(40),
           " This means that when you click on these",
           " they  will  turn  something  on  or off",
           " depending  on  the  state of the action",
           " before you changed it.                 ",
           blanks(40),
           " For instance if you wanted  to turn the",
           " Dial Lock off, you  would  position the",
           " mouse  pointer  over  the  area  marked",
           " Dial  lock  and  press the  left  mouse",
           " button and the lock will TOGGLE.       ",
       }},
      // "General"
      {ft757_form::memGENNRALHLP,
       {
           " This Program is designed to run  on com",
           " 1 only! & will only run if you  have an",
           " FT757 via an interface connected to it.",
           " Please note that in order to make full ",
           " use of the S. Meter window and its on- ",
           " screen  signal  meter you  will need an",
           " interface that will read the C.A.T.    ",
           blanks(40),
           "      DO NOT UNDER ANY CIRCUMSTANCES    ",
           "      CONNECT YOUR FT757 DIRECTLY TO    ",
           "              YOUR COMPUTER.            ",
           blanks(40),
           " This could result in serious damage  to",
           " your FT757.                            ",
           blanks(40),
       }},
      // "About"
      {ft757_form::menABOUT,
       {
           " This program was put together by a ham ",
           " who could find no software to suit his ",
           " own rig,  and  so it was made for just ",
           " one purpose:                           ",
           " To  drive  an  FT757 MK1 HF Tranceiver ",
           " via  the  C.A.T.  interface  through a ",
           " suitable converter/interface.",
           blanks(40),
           " This software was written at Christmas ",
           " 1993,  and  this  is  version  1.1.A.  ",
           blanks(40),
           " The Help menu has a short note on each ",
           " part of the main screen.  Please  read ",
           " them before you start, and             ",
           " for more info see the manual.          ",
       }},
  };
  // Returned by reference because HelpTopics keeps the addresses of entries after its loop ends,
  // in the handlers and as the last topic shown; with a temporary copy those would dangle.
  return topics;
}

}  // namespace help
