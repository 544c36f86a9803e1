/*
 * Builds on the loaded song: fixes the settings that change what is sent, opens the ports again
 * under them, and turns the output into hex for the tests to compare. PlayFrom clears the record
 * last, so a test sees only what follows its seek.
 */
#include "PlayingSong.h"

#include "app/Settings.h"
#include "platform/Clock.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "support/SmfBuilder.h"

// Repeats the rung's own step here because a virtual call made while the base is being constructed
// does not reach this class's override.
PlayingSong::PlayingSong() { SetUpPlaying(); }

void PlayingSong::SetUpSequencer() {
  LoadedSong::SetUpSequencer();
  SetUpPlaying();
}

void PlayingSong::SetUpPlaying() {
  S().SoundFonts = false;
  S().DedavuDrm = false;
  S().BaseMidiVol = 100;  // the window's channel reset leaves the song's volumes as they stand
  for (int channel = 1; channel <= 16; ++channel) app().channelOverrides().Channel(channel).Program = 254;
  // Opened again, so that the ports open on these settings, as they did at start-up.
  OpenPorts();
}

std::vector<std::string> PlayingSong::Synth() {
  std::vector<std::string> out;
  for (const auto& m : synth().Sent()) {
    std::vector<uint8_t> bytes{m.status, m.data1};
    // Program change and channel pressure, 0xC0 to 0xDF, have a single data byte.
    if (m.status < 0xC0 || m.status > 0xDF) bytes.push_back(m.data2);
    out.push_back(HexBytes(bytes));
  }
  return out;
}

void PlayingSong::PlayFrom(int32_t ms, int periodMs) {
  StartTimer(periodMs);
  engine().SeekTo(ms, true);
  clock().set(ms);
  ClearSent();
}

std::string PlayingSong::TwoNotesAt120Bpm() {
  SmfBuilder smf(0, 500);
  smf.Tempo(0, 500000).NoteOn(500, 1, 60, 100).NoteOff(250, 1, 60).NoteOn(250, 1, 62, 100).NoteOff(250, 1, 62);
  return smf.Bytes();
}

std::vector<Sent> PlayingSong::NotesOf(const std::vector<Sent>& sent) {
  std::vector<Sent> notes;
  for (const Sent& m : sent)
    if (m.hex.rfind("9", 0) == 0 || m.hex.rfind("8", 0) == 0) notes.push_back(m);
  return notes;
}
