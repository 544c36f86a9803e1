// The current song's stored settings, as the song loaders ask for them. User-interface
// thread, while the sequencer timer is stopped.
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "audio/AudioSongState.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {
constexpr int32_t kNoProgram = 254;
}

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
  for (ChannelRuntime& channel : app_.midi().channelRuntime().channels) {
    channel.KeyOffset = 0;
    channel.NoTranspose = 0;
    channel.LastVolume = 127;
  }
}

void ParametriOpzioni::ResetChannelState() {
  for (ChannelOverride& c : app_.channelOverrides().channels) {
    c.Mute = 0;
    c.Program = kNoProgram;
    c.ProgramOverride = 0;
    c.Pan = 64;
    c.PanOverride = 0;
    c.Reverb = 0;
    c.ReverbOverride = 0;
    c.Chorus = 0;
    c.ChorusOverride = 0;
    for (auto* sound : {&c.Resonance, &c.Cutoff, &c.Attack, &c.Release, &c.Decay, &c.VibratoDepth, &c.VibratoRate})
      *sound = 64;
  }
}

void ParametriOpzioni::ClearSongLocators() { app_.songLocators() = SongLocators(); }
