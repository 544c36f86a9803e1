#include "PlayingSong.h"

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

PlayingSong::PlayingSong() { Prepare(); }

void PlayingSong::Prepare() {
  app().options().SetDefaultOptions();
  S().SoundFonts = false;
  S().DedavuDrm = false;
  S().BaseMidiVol = 100;  // the window's channel reset leaves the song's volumes as they stand
  for (int channel = 1; channel <= 16; ++channel) app().channelOverrides().Channel(channel).Program = 254;
  app().newMidi().CountMidiOutputs();
  app().midi().ListMidiOutputs();
  app().midi().OpenMidiOutputs();
  Forget();
}

Settings& PlayingSong::S() { return app().settings(); }

std::vector<std::string> PlayingSong::Port0() { return HexMessages(midiPorts().SentTo(0)); }

std::vector<std::string> PlayingSong::Synth() {
  std::vector<std::string> out;
  for (const auto& m : synth().Sent()) {
    std::vector<uint8_t> bytes{m.status, m.data1};
    if (m.status < 0xC0 || m.status > 0xDF) bytes.push_back(m.data2);
    out.push_back(HexBytes(bytes));
  }
  return out;
}

std::vector<Sent> PlayingSong::Port0Timed() {
  std::vector<Sent> out;
  for (const auto& m : midiPorts().Sent())
    if (m.port == 0) out.push_back({m.ms, m.port, HexBytes(m.bytes)});
  return out;
}

void PlayingSong::Forget() {
  midiPorts().ClearSent();
  synth().ClearSent();
}

void PlayingSong::PlayFrom(int32_t ms, int periodMs) {
  ASSERT_TRUE(Ticks().Start(periodMs));
  app().midi().SeekTo(ms, true);
  clock().set(ms);
  Forget();
}

void PlayingSong::Sounding(int channel, int note) { app().midi().noteOnTable().At(channel, note) = -1; }

int32_t PlayingSong::LastTime() { return list().Time[list().Count]; }
