// The current audio song's record, shared with the loaders. User-interface thread, except the
// second-track flag, which a seek inside the sequencer tick reads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

struct AudioSongState {
  // The song's file or http(s) address.
  std::string Path;
  bool IsUrl = false;   // the path begins with "HTTP", in any letter case
  bool HasCdg = false;  // a CD+G file of the same name lies beside it
  bool IsWav = false;
  // The deck (audio player 0 or 1) of the current audio song; each load flips it.
  uint8_t ActiveDeck = 0;
  // The JACK output the low-latency path opened, kept for the next set-up.
  int16_t AsioDriverIndex = -1;
  // Where the next start begins (ms of song time), and a start position given once from
  // outside the engine (0 = none), which the next start uses up.
  int32_t StartMs = 0;
  int32_t StartOverrideMs = 0;
  // [0] the song's length on the active deck, [1] the second track's, ms.
  std::array<int32_t, 2> LengthMs{};
  // The active deck's end count when the song last started: an end counted past it is the
  // song's own, never one a stop left in flight.
  uint32_t EndsBeforeStart = 0;
  // The active deck's length read at each start; the timed lyrics stop at it.
  int32_t PlayLengthMs = 0;
  bool AudioGrooveLoop = false;  // an audio groove plays in a loop
  // The song's tempo, 1.0 as recorded.
  float TempoFactor = 1.0f;
  // The file's own sample rate, read in safe mode.
  int32_t BaseRate = 0;
  // -1: the song has a second audio track on player 17.
  std::atomic<int16_t> SecondAudioTrack{0};
  std::string SecondTrackPath;
  // The song's MIDI second track waits for the end of a cross-fade whose outgoing MIDI song
  // still plays from the one event list.
  bool SecondMidiTrackWaiting = false;
  uint8_t SecondTrackVolume = 101;     // percent + 1; 1 = silent
  uint8_t MidiSecondTrackVolume = 100;  // percent
  // The vocal remover: 0 off, 1 to 100 on.
  int32_t VocalRemoverLevel = 0;
  // The four effect slots as the song's settings left them: A echo and B reverb on the active
  // deck, C echo and D reverb on player 17. Level 0 switches the slot's effect off.
  struct EffectSlot {
    uint8_t level = 0;
    uint8_t preset = 1;
  };
  std::array<EffectSlot, 4> EffectSlots{};
  // Set while the song's settings fill the effect controls: their handlers then apply nothing,
  // as the loader applies the slots itself.
  bool EffectsLoading = false;
  // The song's gain, percent, applied to the deck when "canGain" is on.
  int32_t Gain = 100;
  std::string KeyName;
  // The App clock when the song was loaded; 0 = no start delay pending.
  double LoadTick = 0;
  // -1 once the booked audio song is open on the idle deck, so the loader need not open it.
  // The mark holds only for that path on that deck, opened by that open.
  int16_t NextAudioPreloaded = 0;
  std::string PreloadedPath;
  int PreloadedDeck = -1;
  bool PreloadInProgress = false;
  // Where the timed lyrics were last brought, ms of song time.
  int32_t LyricPositionMs = 0;
  // The position of the current audio song, ms, as the display tick last read it.
  int32_t AudioPosition = 0;
  // The video song's position, ms, as the display tick last read it.
  int32_t VideoPosition = 0;
  // The active deck's level meter value, from its level event; the display tick lets it fall.
  std::atomic<uint8_t> AudioMeter{0};
};
