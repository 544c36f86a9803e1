// The current song's stored settings, as the song loaders ask for them. User-interface
// thread, while the sequencer timer is stopped.
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "audio/AudioSongState.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

void ParametriOpzioni::LoadMidiSongSettings() {
  app_.playState().CompanionMidi.Clear();
  app_.audioState().SecondAudioTrack = false;
  SongSettings& song = app_.songSettings();
  song.Author.clear();
  song.Interpreter.clear();
  song.MediaPath.clear();
  song.BackgroundVideo = false;
  song.TextFilePath.clear();
  ClearSongLocators();
  ResetChannelState();
}

void ParametriOpzioni::ClearSongLocators() { app_.songLocators() = SongLocators(); }
