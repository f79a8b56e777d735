// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main window driven for benchmarks: where its layout puts its
// buttons and how many Tabs reach one, start-up let settle, keys and clicks
// timed to their block and frame, the band scan started, swept and left; the
// signal meter opened on a steady reading.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "bench/cat_wire.h"
#include "bench/report.h"
#include "cat/ft757_controls.h"
#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/form_state.h"
#include "harness/pty_line.h"
#include "harness/stick_fifo.h"
#include "shell/ft757_layout.h"

namespace bench {

// A game port path that nothing opens: the program runs without a meter.
inline const std::string kNoGamePort = "/nonexistent-game-port";

// The main window as the program first shows it, from its layout.
inline const forms::FormState& MainWindowAtStart() {
  static const forms::FormState form(shell::ft757Layout());
  return form;
}

// The screen cell a click on a control goes to: the middle of what shows of it.
struct Cell {
  int row, col;
};
inline Cell Middle(const char* control) {
  const forms::Rect r =
      forms::visibleRect(MainWindowAtStart(), MainWindowAtStart().require(control));
  if (r.height <= 0 || r.width <= 0)
    throw std::logic_error(std::string(control) + " does not show");
  return {r.top + (r.height - 1) / 2, r.left + (r.width - 1) / 2};
}

// The Tabs that take the focus from the first control, where it stands at
// the start, to `control`.
inline std::string TabsTo(const char* control) {
  const forms::FormState& form = MainWindowAtStart();
  const int target = form.require(control), first = forms::nextInTabOrder(form, -1, +1);
  std::string tabs;
  for (int at = first; at != target; at = forms::nextInTabOrder(form, at, +1)) {
    tabs += '\t';
    if (at < 0 || tabs.size() > std::size_t(form.controlCount()))
      throw std::logic_error(std::string("Tab never reaches ") + control);
  }
  return tabs;
}

// The buttons the benchmarks press: steps of 1 kHz, so that every press
// changes what the display shows, and the two text screens'.
inline const Cell kUp1Khz = Middle(ft757_form::Command17);
inline const std::string kTabsToDown1Khz = TabsTo(ft757_form::Command10);
inline const Cell kSignalMeterButton = Middle(ft757_form::Command5);
inline const Cell kBandScanButton = Middle(ft757_form::Command6);

// Start-up done: both blocks on the line and the terminal quiet.
inline void Settle(Program& p, harness::PtyLine& com2) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string line;
  while (line.size() < 12 && ReadUntil(com2.master(), deadline, &line)) {
  }
  if (line.size() < 12) throw std::runtime_error("no start-up blocks");
  ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100), deadline);
}

// One press (a click or a key, done by `act`): the time to its block on the
// line, and to its frame less the block's wire time.
template <typename Act>
void Press(Program& p, harness::PtyLine& com2, Act act, std::vector<double>& toBlock,
           std::vector<double>& toFrame) {
  const auto at = Clock::now();
  act();
  auto block = ReadUntil(com2.master(), at + std::chrono::seconds(2));
  auto frame =
      ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(40), at + std::chrono::seconds(2));
  if (!block || !frame)
    throw std::runtime_error(std::string("a press sent no ") + (block ? "frame" : "block"));
  toBlock.push_back(Ms(*block - at));
  toFrame.push_back(Ms(*frame - at) - WireMs());
  com2.drain();
}

// The times of `n` presses of "DOWN 1 KHz" by Enter (Tab takes the focus
// from the first control onto it), then of `n` clicks on "UP 1 KHz".
struct PressTimes {
  std::vector<double> keyToBlock, keyToFrame, clickToBlock, clickToFrame;
};
inline PressTimes KeysThenClicks(Program& p, harness::PtyLine& com2, int n) {
  PressTimes t;
  p.send(kTabsToDown1Khz);
  ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(60),
                 Clock::now() + std::chrono::seconds(2));
  for (int i = 0; i < n; ++i)
    Press(
        p, com2, [&] { p.send("\r"); }, t.keyToBlock, t.keyToFrame);
  for (int i = 0; i < n; ++i)
    Press(
        p, com2, [&] { p.click(kUp1Khz.row, kUp1Khz.col); }, t.clickToBlock, t.clickToFrame);
  return t;
}

// The band scan from 14 to 14.35 MHz in its smallest step.
inline void StartScan(Program& p) {
  p.click(kBandScanButton.row, kBandScanButton.col);
  for (const char* answer : {"14\r", "14.35\r", ".0001\r"}) {
    ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100),
                   Clock::now() + std::chrono::seconds(2));
    p.send(answer);
  }
}

// Whole blocks a second over a few seconds of the sweep, and the CPU time
// the program took for each.
inline double SweepRate(Program& p, harness::PtyLine& com2, double* cpuMsPerBlock) {
  ReadUntil(com2.master(), Clock::now() + std::chrono::seconds(3));
  const double cpuBefore = p.cpuMs();
  const auto from = Clock::now();
  std::size_t bytes = 0;
  while (Clock::now() - from < std::chrono::seconds(4)) {
    char buffer[4096];
    pollfd fds[2] = {{com2.master(), POLLIN, 0}, {p.terminal(), POLLIN, 0}};
    if (::poll(fds, 2, 50) <= 0) continue;
    if (fds[0].revents) {
      ssize_t n = ::read(com2.master(), buffer, sizeof buffer);
      if (n > 0) bytes += std::size_t(n);
    }
    if (fds[1].revents) (void)::read(p.terminal(), buffer, sizeof buffer);
  }
  const double seconds = Ms(Clock::now() - from) / 1000;
  const double blocks = double(bytes) / 6;
  if (blocks < 1) throw std::runtime_error("the band scan sent nothing");
  if (cpuMsPerBlock) *cpuMsPerBlock = (p.cpuMs() - cpuBefore) / blocks;
  return blocks / seconds;
}

// The stick's readings (0 to 255 on the meter's scale): a steady S7, and a
// weaker one to change to.
constexpr int kS7Reading = 120, kWeakReading = 80;

// The signal meter's window on a steady S7, its first frame drawn.
inline void OpenMeter(Program& p, const harness::StickFifo& port) {
  port.send(kS7Reading);
  p.click(kSignalMeterButton.row, kSignalMeterButton.col);
  ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(200),
                 Clock::now() + std::chrono::seconds(3));
}

// A sweep's blocks a second and their share of what the line takes at its
// settings.
inline std::string SweepFigure(double perSecond, double linePerSecond = LineBlocksPerSecond()) {
  return Format("%.1f", perSecond) + Format(" (%.1f %%)", 100 * perSecond / linePerSecond);
}
inline bool SweepHolds(double perSecond, double linePerSecond = LineBlocksPerSecond()) {
  return perSecond >= 0.97 * linePerSecond;
}

// Stops the sweep and leaves the scan's window.
inline void LeaveScan(Program& p) {
  p.send(" ");
  ReadUntilQuiet(p.terminal(), std::chrono::milliseconds(100),
                 Clock::now() + std::chrono::seconds(2));
  p.send("s");
}

}  // namespace bench
