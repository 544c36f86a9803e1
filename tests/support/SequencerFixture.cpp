/*
 * Builds the App around a recording synthesizer and brings options, drum tables and ports to a
 * known state. The constructor and Fresh both go through SetUpSequencer, which ends in OpenPorts
 * and so with empty records. The readers then turn the ports' record into hexadecimal text, while
 * Mark and Marked write and read the engine's note table.
 */
#include "support/SequencerFixture.h"

#include <ostream>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "sequencer/DrumGroupEnable.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"

SequencerFixture::SequencerFixture(LayerChange more)
    : AppFixture([more](PlatformLayers& layers) {
        // Goes in before `more`, which may therefore replace it; synthesizer() throws
        // std::bad_cast if the replacement is not a RecordingSynthesizer.
        layers.synthesizer = std::make_unique<RecordingSynthesizer>();
        if (more) more(layers);
      }) {
  // No derived override can run during base construction, hence the qualified name; the call in
  // Fresh is virtual and does reach it.
  SequencerFixture::SetUpSequencer();
}

void SequencerFixture::Fresh() {
  Restart();
  SetUpSequencer();
}

void SequencerFixture::SetUpSequencer() {
  app().options().SetDefaultOptions();
  app().options().InitDrumKitTable();
  // As start-up leaves them: every drum group sounds.
  for (auto& group : app().drumGroupEnable().Group) group = 1;
  S().SoundFonts = false;
  S().Vstiout = false;
  S().MidiLse = false;
  OpenPorts();
}

MidiEngine& SequencerFixture::engine() { return app().midi(); }

RecordingSynthesizer& SequencerFixture::synthesizer() {
  return dynamic_cast<RecordingSynthesizer&>(app().synthesizer());
}

void SequencerFixture::OpenPorts() {
  app().newMidi().CloseAllMidiOutputs();
  app().newMidi().CountMidiOutputs();
  engine().ListMidiOutputs();
  engine().OpenMidiOutputs();
  // Comes last, so that messages sent by opening the ports are dropped.
  ClearSent();
}

Strings SequencerFixture::Messages() {
  Strings out;
  for (const auto& m : midiPorts().Sent()) out.push_back(HexBytes(m.bytes));
  return out;
}

Strings SequencerFixture::SentWithPorts() {
  Strings out;
  for (const auto& m : midiPorts().Sent()) out.push_back(std::to_string(m.port) + ": " + HexBytes(m.bytes));
  return out;
}

std::vector<Sent> SequencerFixture::SentTimed(int port) {
  std::vector<Sent> out;
  for (const auto& m : midiPorts().Sent())
    if (port < 0 || m.port == port) out.push_back({m.ms, m.port, HexBytes(m.bytes)});
  return out;
}

void SequencerFixture::ClearSent() {
  midiPorts().ClearSent();
  synth().ClearSent();
  synthesizer().ClearCalls();
}

void SequencerFixture::Mark(std::initializer_list<std::pair<int, int>> notes) {
  for (const auto& [channel, note] : notes) engine().noteOnTable().At(channel, note) = -1;
}

std::vector<std::pair<int, int>> SequencerFixture::Marked() {
  std::vector<std::pair<int, int>> out;
  for (int channel = 1; channel <= 16; ++channel)
    for (int note = 0; note < 128; ++note)
      if (engine().noteOnTable().IsOn(channel, note)) out.emplace_back(channel, note);
  return out;
}
