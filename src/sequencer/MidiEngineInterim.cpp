// The least of the stop, seek, transposition and locator routines that the tick and its tests
// need: the stop silences and rewinds, the seek repositions the clock, events, tempo and beat
// without a chase, the transposition moves one semitone, and locators jump without following.
// Each holds the tick off while it rewrites the sequencer state. User-interface thread, and the
// tick's thread for its own seeks and jumps.
#include "app/App.h"
#include "app/Utility.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {
constexpr int32_t kTranspositionLimit = 12;
}

void MidiEngine::StopSequencer() {
  if (app_.timer().state().Running) {
    // Stopping the timer waits for a tick in progress, so nothing sounds after the notes-off.
    app_.timer().StopSequencerTimer();
    songClock_.Clock = 0;
    for (ChannelRuntime& ch : channelRuntime_.channels) {
      ch.Active = 0;
      ch.LastVolume = 127;
    }
    AllNotesOff();
    playState_.Paused.Clear();
  }
  playState_.Busy.Clear();
}

void MidiEngine::SeekTo(int32_t& position, bool quiet) {
  SequencerHold hold(tickGate_);
  playState_.Busy.Set();
  if (position < 0) position = 0;
  ReleaseAllNotes();
  SongClock& c = songClock_;
  const MidiEventList& list = *eventList_;
  const TempoMap& tempo = *tempoMap_;
  c.EventIndex = 0;
  c.TempoIndex = 0;
  c.MsPerBeat = tempo.MsPerQuarter[0];
  c.SongBpm = tempo.Bpm[0];
  c.NextBeatTime = 0;
  c.BeatInBar = 0;
  c.Bar = 0;
  while (c.EventIndex < list.Count && list.Time[c.EventIndex + 1] < position) {
    const int32_t i = c.EventIndex + 1;
    c.EventIndex = i;
    if (list.Status[i] == 0xFF && list.Data1[i] == 0x51 && c.TempoIndex < kTempoEntries) {
      c.SongBpm = tempo.Bpm[c.TempoIndex];
      c.MsPerBeat = tempo.MsPerQuarter[c.TempoIndex];
      c.TempoIndex = c.TempoIndex + 1;
    }
    if (list.Time[i] > c.NextBeatTime) {
      c.NextBeatTime = c.NextBeatTime + c.MsPerBeat * c.MeterFactor;
      if (c.BeatInBar < c.BeatsPerBar) c.BeatInBar = c.BeatInBar + 1;
      else {
        c.BeatInBar = 1;
        c.Bar = c.Bar + 1;
      }
    }
  }
  c.Clock = position;
  playState_.Busy.Clear();
}

void MidiEngine::TransposeUp() {
  std::atomic<int32_t>& t = app_.songSettings().MidiTransposition;
  if (t >= kTranspositionLimit) return;
  SequencerHold hold(tickGate_);
  playState_.Busy.Set();
  ReleaseAllNotes();
  t = t + 1;
  playState_.Busy.Clear();
}

void MidiEngine::TransposeDown() {
  std::atomic<int32_t>& t = app_.songSettings().MidiTransposition;
  if (t <= -kTranspositionLimit) return;
  SequencerHold hold(tickGate_);
  playState_.Busy.Set();
  ReleaseAllNotes();
  t = t - 1;
  playState_.Busy.Clear();
}

int16_t Utility::FollowLocators(uint8_t kind) { return 0; }

void Utility::GoToLocator(uint8_t slot, bool keepButtons) {
  if (slot < app_.songLocators().Slots.size()) {
    int32_t position = app_.songLocators().Slots[slot].Position;
    if (position != 0) app_.midi().SeekTo(position, true);
  }
  if (!keepButtons) ShowLocatorButtons();
}

void Utility::ShowLocatorButtons() {}
