/*
 * Runs an App on a recording synthesizer and gives its log as lines a test can compare. The
 * constructor installs the recorder, which is what makes the cast in recorded() valid. Calls()
 * copies the log and then clears it, so each result starts where the last one ended.
 */
#include "RecordedSynth.h"

#include "app/App.h"

Lines Join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

RecordedSynth::RecordedSynth()
    : AppFixture([](PlatformLayers& layers) {
        layers.synth = nullptr;
        layers.synthesizer = std::make_unique<RecordingSynthesizer>();
      }) {}

RecordingSynthesizer& RecordedSynth::recorded() { return static_cast<RecordingSynthesizer&>(app().synthesizer()); }

Lines RecordedSynth::Calls() {
  Lines calls = recorded().Calls();
  recorded().ClearCalls();
  return calls;
}

Lines DefaultEffects() {
  return {"ChannelEvent 13 33 0 0",    "ChannelEvent 13 34 60 0",    "ChannelEvent 13 35 100 0",
          "ChannelEvent 13 36 100 0",  "ChannelEvent 13 38 0 0",     "ChannelEvent 13 27 2500 0",
          "ChannelEvent 13 28 150 0",  "ChannelEvent 13 29 16000 0", "ChannelEvent 13 30 80 0",
          "ChannelEvent 13 31 100 0",  "ChannelEvent 13 37 100 0"};
}

// Gives 16 * 12 = 192 lines with the key changing fastest; the order matters when lists are
// compared whole.
Lines Tuning(int value) {
  Lines out;
  for (int channel = 0; channel < 16; ++channel)
    for (int key = 0; key < 12; ++key)
      out.push_back("TuneKey 13 " + std::to_string(value) + " " + std::to_string(key) + " " + std::to_string(channel));
  return out;
}
