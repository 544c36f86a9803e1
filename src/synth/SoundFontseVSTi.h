// The software synthesizer and the VSTi instrument as the sequencer reaches them: which
// channels play drums, their resets and the fine tuning. SetSynthDrumChannel runs on any
// thread (the tick's too); the others on the user-interface thread.
#pragma once

#include <cstdint>

class App;

class SoundFontseVSTi {
 public:
  explicit SoundFontseVSTi(App& app) : app_(app) {}

  // Channel 1..16; a non-zero `drum` makes it a drum channel.
  void SetSynthDrumChannel(int channel, int32_t drum);
  // The synthesizer's GS reset; no user kit counts as live afterwards, and with "drmeffmode"
  // 1 channel 10 gets no reverb and chorus.
  void ResetSynthGS();
  void ResetVstiControllers();
  // The tuning of "MIDISYNTHCHRD" cents for every key of every channel.
  void ApplySynthFineTuning();

 private:
  App& app_;
};
