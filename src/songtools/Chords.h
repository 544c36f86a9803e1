// The chord extraction: hands a MIDI file to the chord recogniser and reads its reply into
// the list of found chords that the Auto Chords window shows, edits and saves.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "songtools/ChordRecogniser.h"

class App;

struct ChordHit {
  std::string Name;         // "?" when the recogniser gave none
  int32_t Measure = 0;      // from 1
  int32_t MeasurePart = 0;  // 1 or 2
  int32_t PositionMs = 0;   // from the song's start
};

class Chords {
 public:
  static constexpr size_t kHits = 4097;
  static constexpr int32_t kReplyLength = 18000;
  using Recogniser = std::function<chords::RecogniserAnswer(const chords::RecogniserRequest&)>;

  explicit Chords(App& app, Recogniser recognise = chords::RecogniseChords);

  // The count the recogniser answered, 0 on failure. `path` loses its doubled backslashes;
  // `perMeasure` 0 asks for two chords a measure, 1 for one; `second` is handed on as it is;
  // `trackList` names the channels left out (n leaves channel n - 1 out).
  int32_t ExtractChords(std::string& path, int32_t& perMeasure, int32_t& second, std::string& trackList);

  std::array<ChordHit, kHits> ChordHits{};
  int32_t ChordHitCount = 0;
  std::string ChordReplyBuffer;

 private:
  // Reads every entry but the blank rest after the last ";"; false, with `why`, on an entry
  // of fewer than four fields or more entries than there are records.
  bool ParseReply(std::string& why);

  App& app_;
  Recogniser recognise_;
};
