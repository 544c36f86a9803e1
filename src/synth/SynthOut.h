// Where the synthesizer engine and MIDI output meet. MIDI output reaches the software
// synthesizer (or the VSTi instrument) only as a `SynthOut`; the synthesizer engine sends the
// controller messages of its own reset only through a `SynthMidiOut`, which MIDI output's
// routing implements. Neither knows the other's class. Sends run on any thread (the tick's and
// the user-interface thread); closing and opening the stream on the user-interface thread.
#pragma once

#include <cstdint>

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

class SynthMidiOut {
 public:
  virtual ~SynthMidiOut() = default;
  // One short message routed as every message of the program is: to the synthesizer, the
  // VSTi instrument or the channel's port, whichever plays now.
  virtual void SendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
};
