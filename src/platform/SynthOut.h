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

  // The synthesizer's own operations; a synthesizer without one ignores it.
  // Marks channel 0..15 as a drum channel or a melodic one. Any thread.
  virtual void SetDrumChannel(int channel, bool drum) {}
  // The synthesizer's GS reset. User-interface thread.
  virtual void ResetGS() {}
  // Resets the VSTi instrument and gives its 16 channels their default controller values.
  virtual void ResetVstiControllers() {}
  // Fine tuning of one key of the octave (0..11) on channel 0..15: 0 is -100 cents, 8192 none,
  // 16384 +100 cents. User-interface thread.
  virtual void TuneKey(int channel, int key, int value) {}
};

// No synthesizer: what is routed to it goes nowhere.
class NoSynthOut final : public SynthOut {
 public:
  void SendSynthShortMessage(uint8_t, uint8_t, uint8_t) override {}
  void SendVstiShortMessage(uint8_t, uint8_t, uint8_t) override {}
  void CloseStream() override {}
  void ReopenStream() override {}
};

}  // namespace platform
