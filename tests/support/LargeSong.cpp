/*
 * Builds the song from fixed counts and arithmetic with no random values, so benchmark runs work
 * on the same events.
 */
#include "support/LargeSong.h"

#include "support/SmfBuilder.h"

namespace {
// A note track gets 6,800 note events, 3 set-up events and 34 controllers, so 14 tracks make
// 95,718.
constexpr int kNoteTracks = 14;
constexpr int kNotesPerTrack = 3400;
constexpr int kLyrics = 3000;
constexpr int kTempoChanges = 200;
}  // namespace

std::string LargeSong() {
  SmfBuilder smf(1, 480);
  smf.TimeSignature(0, 4, 2);
  for (int i = 0; i < kTempoChanges; ++i) smf.Tempo(i == 0 ? 0 : 1920, 400000 + (i % 7) * 25000);
  for (int i = 0; i < 10; ++i) smf.Marker(i == 0 ? 0 : 1920, "Part " + std::to_string(i + 1));
  smf.Track();
  for (int i = 0; i < kLyrics; ++i) smf.Lyric(i == 0 ? 0 : 120, i % 8 == 0 ? "/Line" : "syl");
  for (int t = 0; t < kNoteTracks; ++t) {
    const int channel = t % 16 + 1;
    smf.Track().RunningStatus().Program(0, channel, t * 5).Controller(0, channel, 7, 100).Controller(0, channel, 10, 64);
    for (int n = 0; n < kNotesPerTrack; ++n) {
      // The remainder keeps pitches within 40 to 79, and adding t starts each track on a different
      // one.
      smf.NoteOn(n == 0 ? 0 : 60, channel, 40 + (n + t) % 40, 100).NoteOff(60, channel, 40 + (n + t) % 40);
      if (n % 100 == 99) smf.Controller(0, channel, 11, 60 + n % 60);
    }
  }
  return smf.Bytes();
}
