// The guitar tuner's strings: the six open strings' notes, what a press on the neck picture
// plays, and the messages that start and stop a string on the tuner's channel.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>

class newMIDI;

namespace tuner {

constexpr int kStrings = 6;
constexpr int kChannel = 4;
// String index 0 (high E, string 1) down to 5 (low E, string 6).
constexpr std::array<int, kStrings> kOpenNotes{64, 59, 55, 50, 45, 40};

// The neck picture is measured in twips, 15 to a pixel; its string rows are bands of 550
// twips, string 6 at the top from 550, string 1 at the bottom up to 3750.
constexpr int kTwipsPerPixel = 15;
constexpr int kBandTwips = 550;
constexpr int kFirstBandTwips = 550;
constexpr int kLastBandTwips = 3750;

// The string (1..6) a press at `yTwips` plays, or 0 above or below the bands.
int StringAtTwips(int yTwips);

// The sounding note of string index 0..5 with the transposition in semitones; outside 0..127
// it is cut to the nearest note.
uint8_t NoteOf(int index, int transposition);

// The hold, in tenths of a second, as milliseconds.
inline double HoldMs(int tenths) { return tenths * 100.0; }

// Bank 0, the program, then the note-on of one string, all on channel 4.
void StartString(newMIDI& out, int index, int program, int transposition, int velocity);
// The note-on with velocity 0 of one string.
void StopString(newMIDI& out, int index, int transposition);

}  // namespace tuner
