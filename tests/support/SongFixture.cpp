/*
 * Prepares an App with its program folders, default options and open MIDI outputs, then empties
 * the record of sent messages. Song writes a file for a test to load, and SentSince reads back
 * what the ports got, filtered by first byte.
 */
#include "support/SongFixture.h"

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"

SongFixture::SongFixture(LayerChange change) : AppFixture(std::move(change)) {
  InstallProgramFolders();
  app().options().SetDefaultOptions();
  app().settings().SoundFonts = false;  // the MIDI outputs play, not the synthesizer
  app().options().ResetChannelState();
  app().newMidi().CountMidiOutputs();
  app().midi().ListMidiOutputs();
  app().midi().OpenMidiOutputs();
  clock().set(1000);
  ClearSent();
}

MidiEngine& SongFixture::M() { return app().midi(); }

std::string SongFixture::Song(const std::string& name, const std::string& bytes) {
  const std::string path = songs.file(name);
  WriteFileBytes(path, bytes);
  return path;
}

std::vector<Sent> SongFixture::SentSince(int from, int to) {
  std::vector<Sent> out;
  // 0x90 to 0x9F, for example, keeps the note-ons of all channels; empty messages are skipped.
  for (const auto& m : midiPorts().Sent())
    if (!m.bytes.empty() && m.bytes[0] >= from && m.bytes[0] <= to) out.push_back({m.ms, m.port, HexBytes(m.bytes)});
  return out;
}

void SongFixture::ClearSent() { midiPorts().ClearSent(); }
