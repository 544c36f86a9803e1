// What the staff view and the song editor's score ruler share: the note list of one channel,
// the octave that brings it onto the staff, and the scale of a page. Plain functions;
// user-interface thread (they read the event list the loader built).
#pragma once

#include <array>
#include <cstdint>

struct MidiEventList;

inline constexpr int32_t kStaffNoteSlots = 2001;  // slots 0..2000 are scanned
inline constexpr int32_t kStaffMaxNotes = 2000;   // of which at most 2000 are filled

namespace staffscore {

using NoteSlots = std::array<int32_t, kStaffNoteSlots>;

// The channel's (1..16) note-ons with a velocity, in song order, at most 2000: their times and
// note numbers; every other slot 0.
void CollectNotes(const MidiEventList& list, uint8_t channel, NoteSlots& times, NoteSlots& pitches);

// The semitones added to every note before its picture is chosen: the transposition, an
// octave less when more notes (transposed) lie above the staff's pictures (77..109) than below
// them (25..39), an octave more in the other case.
int32_t FitOctave(const NoteSlots& pitches, int32_t transposition);

// Milliseconds per pixel of a page of `measures` four-beat bars on `width` pixels, the box
// holding about 1.25 pages at `bpm`. 0 where there is no scale (no tempo, above 1,200 BPM, no
// width): nothing is drawn then.
int32_t PageMsPerPixel(int32_t bpm, int measures, int width);

}  // namespace staffscore
