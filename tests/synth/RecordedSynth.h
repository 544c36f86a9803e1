// An App whose synthesizer records, and whose MIDI output reaches it through the program's own
// synthesizer engine: for tests that read, in order, what the engine did to the synthesizer.
#pragma once

#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/SynthDoubles.h"

using Lines = std::vector<std::string>;

Lines Join(Lines a, const Lines& b);
// The custom reverb and chorus parameters at their defaults, as the engine sends them.
Lines DefaultEffects();
// One tuning value, as the engine sends it to every key of every channel.
Lines Tuning(int value);

class RecordedSynth : public AppFixture {
 protected:
  RecordedSynth();

  RecordingSynthesizer& recorded();
  // What the engine did to the synthesizer since the last call.
  Lines Calls();
};
