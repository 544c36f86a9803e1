// The chord recogniser: reads a MIDI file with our reader and finds one chord per window of
// each measure (two windows a measure, at its first beat and its middle, or one), from the
// notes sounding there. It answers as the chord extraction expects: the count of chords and a
// reply text of entries "ms|measure|part|name;". Any thread; it keeps no state.
#pragma once

#include <cstdint>
#include <string>

namespace chords {

struct RecogniserRequest {
  std::string path;
  std::string mode;          // "midichord": chords of a MIDI file, the only mode there is
  int32_t perMeasure = 0;    // 0: two windows a measure, 1: one
  int32_t second = 0;        // not used
  std::string trackList;     // comma-separated numbers; n leaves channel n - 1 out
  int32_t replyLength = 0;   // characters the reply may take at most
};

struct RecogniserAnswer {
  int32_t count = 0;   // the chords found
  std::string reply;   // their entries, at most replyLength characters
};

RecogniserAnswer RecogniseChords(const RecogniserRequest& request);

}  // namespace chords
