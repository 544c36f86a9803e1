// The software synthesizer stream and the VSTi instrument of the audio component, as far as
// MIDI output reaches them. Sends run on any thread (the tick's and the user-interface
// thread); closing and opening the stream on the user-interface thread.
#pragma once

#include <cstdint>

namespace platform {

class SynthOut {
 public:
  virtual ~SynthOut() = default;
  // One short message to the synthesizer; played at once, never sent to a MIDI port.
  virtual void SendSynthShortMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // One short message to the VSTi instrument.
  virtual void SendVstiShortMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // Closes the synthesizer's stream, as the MIDI outputs close.
  virtual void CloseStream() = 0;
  // Opens it again after a panic closed it.
  virtual void ReopenStream() = 0;
  // Tells the synthesizer whether the channel (1..16) plays drums.
  virtual void SetDrumChannel(int channel, bool drums) = 0;
};

// No synthesizer: what is routed to it goes nowhere.
class NoSynthOut final : public SynthOut {
 public:
  void SendSynthShortMessage(uint8_t, uint8_t, uint8_t) override {}
  void SendVstiShortMessage(uint8_t, uint8_t, uint8_t) override {}
  void CloseStream() override {}
  void ReopenStream() override {}
  void SetDrumChannel(int, bool) override {}
};

}  // namespace platform
