// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the main window `Ft757` and of its controls and menu entries,
// which tie its layout to the handlers that the main window and the screens
// it opens bind. The memory window has names of its own, some of them the
// same texts (memory/memory_controls.h): each form's are in its namespace.
#pragma once

namespace ft757_form {

inline constexpr const char* Ft757 = "Ft757";  // the form itself (its Load)

inline constexpr const char* Picture1 = "Picture1";  // the main panel, holding what follows
inline constexpr const char* Picture2 = "Picture2";  // the frequency display
inline constexpr const char* Picture3 = "Picture3";  // the box left of the display
inline constexpr const char* Picture4 = "Picture4";  // the help panel
inline constexpr const char* Text1 = "Text1";        // the note pad
inline constexpr const char* Frame1 = "Frame1";      // the note pad's caption

inline constexpr const char* Command1 = "Command1";    // "Memory Window"
inline constexpr const char* Command2 = "Command2";    // "RETURN TO DOS"
inline constexpr const char* Command5 = "Command5";    // "Change To QUORVEX S. Meter Window"
inline constexpr const char* Command6 = "Command6";    // "Band Scan Window"
inline constexpr const char* Command8 = "Command8";    // "DOWN 10 Hz"
inline constexpr const char* Command9 = "Command9";    // " DOWN 100 Hz"
inline constexpr const char* Command10 = "Command10";  // "DOWN 1 KHz"
inline constexpr const char* Command11 = "Command11";  // " DOWN 10 KHz"
inline constexpr const char* Command12 = "Command12";  // "  DOWN 100 KHz"
inline constexpr const char* Command13 = "Command13";  // "DOWN 1 MHz"
inline constexpr const char* Command14 = "Command14";  // " DOWN 10 MHz"
inline constexpr const char* Command15 = "Command15";  // "UP 10 Hz"
inline constexpr const char* Command16 = "Command16";  // "UP 100 Hz"
inline constexpr const char* Command17 = "Command17";  // "UP 1 KHz"
inline constexpr const char* Command18 = "Command18";  // "UP 10 KHz"
inline constexpr const char* Command19 = "Command19";  // " UP 100 KHz"
inline constexpr const char* Command20 = "Command20";  // "UP 1 MHz"
inline constexpr const char* Command21 = "Command21";  // "UP 10 MHz"
inline constexpr const char* Command22 = "Command22";  // "SWAP  VFO's"
inline constexpr const char* Command23 = "Command23";  // "SPLIT ON/OFF"
inline constexpr const char* Command24 = "Command24";  // "SWAP MEMORY & VFO"
inline constexpr const char* Command25 = "Command25";  // "CLAR/R.I.T."
inline constexpr const char* Command26 = "Command26";  // "DIAL LOCK ON.OFF"
inline constexpr const char* Command27 = "Command27";  // "ENTER FREQUENCY VIA KEYBOARD"
inline constexpr const char* Command28 = "Command28";  // "CLOSE HELP", on the help panel

// The menu bar: titles, and the entries under them.
inline constexpr const char* menFILE = "menFILE";
inline constexpr const char* menLOADMEM = "menLOADMEM";          // "Load Memories" (Ctrl+L)
inline constexpr const char* memMAKEMEMFILE = "memMAKEMEMFILE";  // "Create Memory File" (Ctrl+C)
inline constexpr const char* menDIRECT = "menDIRECT";            // "Direct Entry" (Ctrl+D)
inline constexpr const char* menQUIT = "menQUIT";
inline constexpr const char* menEXIT = "menEXIT";  // "EXIT" (Ctrl+Q)
inline constexpr const char* menHelp = "menHelp";
inline constexpr const char* menKBDHLP = "menKBDHLP";            // "Freq. via Keyboard"
inline constexpr const char* memSTEPFREQHLP = "memSTEPFREQHLP";  // "Stepped Freq. Control"
inline constexpr const char* memMEMORYHLP = "memMEMORYHLP";      // "Memory control"
inline constexpr const char* memTOGGLEHLP = "memTOGGLEHLP";      // "Toggle Switches"
inline constexpr const char* memGENNRALHLP = "memGENNRALHLP";    // "General"
inline constexpr const char* menABOUT = "menABOUT";              // "About", a title without items

}  // namespace ft757_form
