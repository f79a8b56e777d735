// The main window `Ft757`: its frequency state, the command step every control
// uses to talk to the radio, the frequency display, and the wiring of its events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "cat/cat_command.h"
#include "forms/window_layer.h"

namespace shell {

// The windows and screens the main window switches to; each may be left empty
// until its module exists, and its button then does nothing.
struct OtherScreens {
  std::function<void()> memoryWindow;  // hide Ft757, show Memory
  std::function<void()> signalMeter;   // runs while the screen of forms is hidden
  std::function<void()> bandScan;      // likewise
  std::function<void(const std::string& topic)> helpTopic;
};

class Ft757 {
 public:
  Ft757(forms::WindowLayer& ui, cat::CatLink& link, OtherScreens screens = {});

  forms::Form& form() { return form_; }

  // Sends `Opcode` with the current frequency (clamped in its slot), then
  // redraws the display.
  void SendMainCommand();
  // Stores the opcode, then sends.
  void SendMainCommand(std::uint8_t opcode);
  void ShowFrequency();

  // The current frequency: the slot of `Freq` that `FreqIndex` selects.
  float& current();
  const std::array<float, 7>& Freq() const { return freq_; }
  float FreqIndex() const { return freqIndex_; }

 private:
  void bindEvents();
  void load();
  void exit();
  void directEntry();
  void textScreen(const std::function<void()>& run);

  forms::WindowLayer& ui_;
  cat::CatLink& link_;
  OtherScreens screens_;
  forms::Form form_;
  std::array<float, 7> freq_{};
  float freqIndex_ = 0;
  std::string opcode_;
};

}  // namespace shell
