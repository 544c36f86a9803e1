// Tempo, transposition and the beat grid of the loaded song. User-interface thread; the
// transposition of a MIDI song holds the tick off with the busy flag while it releases the
// sounding notes, so that no note is sent between the release and the new transposition.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/AudioComponent.h"
#include "playlist/SongCell.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kMaxTransposition = 12;
constexpr int kBarStartBeats = 32;  // the bar start is looked for among the first beats only

bool IsTempoEvent(uint8_t status, uint8_t data1) { return status == 0xFF && data1 == 0x51; }

enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2, kVideo = 3 };

// The next beat time: times are whole milliseconds, rounded half to even.
int64_t NextBeat(int64_t beat, double length) { return static_cast<int64_t>(std::nearbyint(beat + length)); }

}  // namespace

void MidiEngine::SetTempoFromBpm(int32_t wantedBpm, bool updateLabel) {
  const int32_t songBpm = songClock_.SongBpm;
  if (songBpm == 0) return;
  const double factor = static_cast<double>(wantedBpm) / songBpm;
  app_.songSettings().TempoFactor = factor;
  songClock_.ClockStep = app_.timer().ClockStep(factor);
  if (updateLabel) display_->TempoShown(std::nearbyint(songBpm * factor));
}

void MidiEngine::FollowStyleTempo(double styleBpm) {
  const double msPerQuarter = tempoMap_->MsPerQuarter[0];
  if (msPerQuarter <= 0) {
    SetTempoFromBpm(static_cast<int32_t>(std::lround(styleBpm)), true);
    return;
  }
  const double factor = styleBpm * msPerQuarter / 60000.0;
  app_.songSettings().TempoFactor = factor;
  songClock_.ClockStep = app_.timer().ClockStep(factor);
  display_->TempoShown(static_cast<int32_t>(std::lround(styleBpm)));
}

void MidiEngine::TransposeUp() { TransposeStep(+1); }

void MidiEngine::TransposeDown() { TransposeStep(-1); }

void MidiEngine::TransposeStep(int step) {
  SongSettings& song = app_.songSettings();
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  const auto show = [&](int32_t t) { display_->TranspositionShown(t); };
  if (kind == kMidiSong) {
    const int32_t next = song.MidiTransposition + step;
    if (std::abs(next) > kMaxTransposition) return;
    {
      BusyScope busy(playState_);
      ReleaseAllNotes();
      song.MidiTransposition = next;
    }
    show(next);
    if (app_.audioState().SecondAudioTrack) app_.audioEngine().ApplySecondTrackPitch(next);
    return;
  }
  if (kind != kAudioSong && kind != kVideo) return;
  const int32_t next = song.AudioTransposition + step;
  if (std::abs(next) > kMaxTransposition) return;
  song.AudioTransposition = next;
  show(next);
  if (kind == kAudioSong) {
    app_.audioEngine().ApplyAudioPitch();
    return;
  }
  // A playing video is paused while its pitch changes.
  audio::AudioComponent& audio = app_.audioComponent();
  const int16_t deck = app_.audioState().ActiveDeck;
  const bool playing = audio.State(deck) == audio::AudioPlayerState::Playing;
  if (playing) audio.Pause(deck);
  app_.audioEngine().ApplyAudioPitch();
  if (playing) audio.Resume(deck);
}

// Every beat is listed, also across a rest longer than a beat, up to the first beat after the
// last event: the grid is read by bar and beat, so a beat left out would shift every bar after
// it. A tempo change applies from its own time, also to a beat that falls on it.
void MidiEngine::BuildBeatGrid() {
  std::vector<int32_t>& grid = beatGrid_->Beat;
  std::fill(grid.begin(), grid.end(), 0);
  grid[0] = 1;
  const MidiEventList& list = *eventList_;
  const double meter = songClock_.MeterFactor;
  double quarter = tempoMap_->MsPerQuarter[0];
  int32_t tempoStep = 0;
  int64_t beat = 0;
  size_t count = 0;
  // Lists the beats that follow every beat before `time` (or at it, when `atToo`).
  const auto listBeats = [&](int64_t time, bool atToo) {
    while ((beat < time || (atToo && beat == time)) && count + 1 < grid.size()) {
      const int64_t next = NextBeat(beat, quarter * meter);
      if (next <= beat) return;  // a beat too short to move on
      beat = next;
      grid[++count] = static_cast<int32_t>(std::min<int64_t>(beat + 1, std::numeric_limits<int32_t>::max()));
    }
  };
  for (int32_t i = 1; i <= list.Count; ++i) {
    listBeats(list.Time[i], false);
    if (IsTempoEvent(list.Status[i], list.Data1[i]) && tempoStep < kTempoEntries)
      quarter = tempoMap_->MsPerQuarter[tempoStep++];
  }
  if (list.Count > 0) listBeats(list.Time[list.Count], true);
}

// A bar start exactly at the first note counts as at or before it.
int32_t MidiEngine::BarStartOfFirstNote() {
  BuildBeatGrid();
  const int32_t first = FirstNoteTime();
  const int perBar = std::max<int>(songClock_.BeatsPerBar, 1);
  int32_t result = 0;
  for (int k = 0; k <= kBarStartBeats; k += perBar) {
    const int32_t entry = beatGrid_->Beat[static_cast<size_t>(k)];
    if (entry != 0 && entry - 1 <= first) result = entry;
  }
  return result;
}

// Bars count from 0 and beats from 1; the milliseconds are how far the position lies after
// the start of its beat.
std::string MidiEngine::PositionToBarBeat(int32_t position) const {
  const MidiEventList& list = *eventList_;
  const double meter = songClock_.MeterFactor;
  const int perBar = std::max<int>(songClock_.BeatsPerBar, 1);
  double quarter = tempoMap_->MsPerQuarter[0];
  int32_t tempoStep = 0;
  int64_t next = 0;
  int64_t start = 0;
  int64_t bar = 0;
  int64_t beat = 0;
  // Counts the beats that start before `time` (or at it, when `atToo`).
  const auto stepBeats = [&](int64_t time, bool atToo) {
    while (next < time || (atToo && next == time)) {
      const int64_t after = NextBeat(next, quarter * meter);
      if (after <= next) return;
      start = next;
      next = after;
      if (beat < perBar) {
        ++beat;
      } else {
        beat = 1;
        ++bar;
      }
    }
  };
  for (int32_t k = 1; k <= list.Count && list.Time[k] <= position; ++k) {
    stepBeats(list.Time[k], false);
    if (IsTempoEvent(list.Status[k], list.Data1[k]) && tempoStep < kTempoEntries)
      quarter = tempoMap_->MsPerQuarter[tempoStep++];
  }
  stepBeats(position, true);
  return std::to_string(bar) + ":" + std::to_string(beat) + " +" + std::to_string(position - start) + "ms";
}
