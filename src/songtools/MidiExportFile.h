// The bytes of an exported MIDI file, made from the sequencer's event list and tempo map: one
// track at 480 ticks per quarter, deltas carried in fractions of a tick so that rounding never
// adds up, the channel rules applied to every channel message. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "songtools/ExportChannelRules.h"

struct MidiEventList;
struct TempoMap;

// What the export reads of the song.
struct MidiExportSong {
  const MidiEventList& list;
  const TempoMap& tempo;
  int32_t appendedCount = 0;       // events the lyric engine appended after the list's count
  uint8_t beatsPerBar = 4;
  uint8_t meterDenominatorCode = 4;  // the square of the denominator's power of two
};

// The writer's choices besides the channel rules'.
struct MidiExportChoices {
  ExportChannelArguments channels;
  bool withChords = true;
  bool withLyrics = true;
  double tempoRatio = 1.0;
  bool fromFirstNote = false;
  uint8_t secondsAtEnd = 0;
  bool fixedTempo = false;
};

inline constexpr uint16_t kExportTicksPerQuarter = 480;

// False, with nothing made, for a tempo ratio that no tempo can be worked out from.
bool BuildMidiExportFile(const MidiExportSong& song, const MidiExportChoices& choices,
                         const ExportChannelState& state, std::string& bytes);
