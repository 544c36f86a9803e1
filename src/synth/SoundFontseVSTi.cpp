// The synthesizer's drum channels, resets and tuning. SetSynthDrumChannel on any thread; the
// rest on the user-interface thread.
#include "synth/SoundFontseVSTi.h"

#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/SynthOut.h"
#include "sequencer/newMIDI.h"
#include "synth/UserSoundBank.h"

void SoundFontseVSTi::SetSynthDrumChannel(int channel, int32_t drum) {
  if (channel < 1 || channel > 16) return;
  app_.synth().SetDrumChannel(channel - 1, drum != 0);
}

void SoundFontseVSTi::ResetSynthGS() {
  app_.synth().ResetGS();
  app_.userSounds().userKitActive = 0;
  if (app_.settings().Drmeffmode == 1) {
    app_.newMidi().SendShortMessage(0xB9, 91, 0);
    app_.newMidi().SendShortMessage(0xB9, 93, 0);
  }
}

void SoundFontseVSTi::ResetVstiControllers() { app_.synth().ResetVstiControllers(); }

void SoundFontseVSTi::ApplySynthFineTuning() {
  // -100 cents gives 0, none 8192, +100 cents 16384.
  const int value = static_cast<int>(std::nearbyint(app_.settings().MIDISYNTHCHRD * 81.92 + 8192));
  for (int channel = 0; channel < 16; ++channel)
    for (int key = 0; key < 12; ++key) app_.synth().TuneKey(channel, key, value);
}
