// The DJ panel's per-deck analysis state, which the audio component's events write, and the
// hooks of the export's end and of the small main-window handlers. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// What the DJ panel reads of decks 0 and 1.
struct DjDeckState {
  // The tempo of an audio song on the deck as recorded, before its tempo factor (for a MIDI
  // song, the tempo its labels show); 0 while not known.
  std::array<float, 2> Bpm{};
  // 100: analysed or not available.
  std::array<int32_t, 2> WaveformPercent{100, 100};
  // -1: the panel's timer shows the deck's waveform again and starts a new analysis.
  std::array<int16_t, 2> NewWaveform{};
  // True while the deck plays backwards: its end event then marks its start, not the song's end.
  std::array<bool, 2> Reverse{};
  // The panel's auto-wah and phaser switched on for the deck, as its tick last read them.
  std::array<bool, 2> AutoWah{};
  std::array<bool, 2> Phaser{};
};

// What the export's end and the small main-window handlers ask of subsystems built elsewhere;
// each sets its entry when it is built, and an empty entry does nothing.
struct ExportHooks {
  // The lyric sync copies the rendered MIDI song's syllables and times into the exported file.
  std::function<void(const std::string& tempMidiPath)> CarryLyricsToAudio;
  // The web search for the current song.
  std::function<void()> WebSearchSong;
  // The DJ panel's action: 1 hides deck 0's scrolling waveform, 2 deck 1's, 0 syncs tempos.
  std::function<void(int action)> DjAction;
  // Before a deck's waveform is analysed again: the player releases its old waveform, the
  // analyser resets the deck.
  std::function<void(int player)> DiscardWaveform;
  std::function<void(int deck)> ResetWaveform;
};
