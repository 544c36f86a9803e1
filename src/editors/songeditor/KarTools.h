// What the karaoke page's tools do to its labels and to the song, without a window: shift,
// stretch, capitals, the tidy passes, and the labels handed to the loaded song as its live
// lyrics or chords. User-interface thread. A MIDI song's event list is rebuilt with the
// sequencer tick held off, and its position found again by time before the tick runs on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class App;

namespace kartools {

// The labels of the page: caption and stored time (scroll mode's offset included).
struct KarPage {
  std::vector<std::string>& captions;  // UTF-8
  std::vector<int32_t>& times;
  int32_t count;
  int32_t scrollOffset;
};

// Every time `by` ms later (earlier when negative), none below 1 ms.
void ShiftTimes(std::vector<int32_t>& times, int32_t count, int16_t by);
// Every time times (1 + value / 10000), rounded, none below 1 ms.
void StretchTimes(std::vector<int32_t>& times, int32_t count, int value);
// Every caption in capitals, accented letters too.
void ToCapitals(std::vector<std::string>& captions, int32_t count);
// A line break moved three quarters of the way to its successor, the line breaks right after
// one emptied, and every caption without CR and LF.
void Tidy(KarPage page);

// The syllables as the MIDI song's lyric events, its lyric lines rebuilt. False when the song
// has no room for them (the song is left as it was).
bool ApplyToMidiLyrics(App& app, const KarPage& page);
// The syllables as the audio song's syllable table, lines and melody marks.
void ApplyToAudioLyrics(App& app, const KarPage& page);
// The chords (non-empty captions) to the chord table from entry 1 and to the sync table as
// "%" entries; the number of chords.
int32_t ApplyToMidiChords(App& app, const KarPage& page);
// Every label, empty ones too, to the chord table from entry 2 (entry 1 the empty start).
void ApplyToAudioChords(App& app, const KarPage& page);
// The sync table filled for an audio song's block: entry i from label i, a time not after
// the one before it taking 1 ms more.
void FillSyncTableForAudio(App& app, const KarPage& page);

// Test play of the labels into the MIDI song: the events replaced and the position found
// again by time, all with the tick held off. False when the song had no room.
bool PlayIntoMidiSong(App& app, const KarPage& page, bool chords);
// The same for an audio song: the tables and the lyric display set again at its position.
void PlayIntoAudioSong(App& app, const KarPage& page, bool chords);

}  // namespace kartools
