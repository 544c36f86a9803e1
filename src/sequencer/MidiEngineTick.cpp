// The sequencer tick: clock, end of the song, due events, beat grid and metronome. It runs on
// the tick's thread (the user-interface thread in timer mode 0, a timer thread of ours in
// modes 1 to 4) and does the same in every mode. It never waits, allocates or touches a
// widget: what the windows and the audio component must do is left to the tick notices,
// which the user-interface thread carries out. Outside the engine it reaches only its inputs.
#include <algorithm>

#include "audio/CrossfadeState.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "platform/Clock.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/TickInputs.h"
#include "sequencer/TickNotices.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"

namespace {

// The index of the last event handled never passes this slot.
constexpr int32_t kLastEventIndex = 99998;
constexpr uint8_t kLastLocatorSlot = 11;
constexpr uint8_t kDrumNoteOn = 0x99;

// Leaves the gate however the tick returns.
class GatePass {
 public:
  explicit GatePass(PlayState& state) : gate_(state.Gate), entered_(gate_.Enter(state.Busy)) {}
  ~GatePass() {
    if (entered_) gate_.Leave();
  }
  explicit operator bool() const { return entered_; }

 private:
  TickGate& gate_;
  bool entered_;
};

}  // namespace

void MidiEngine::SequencerTick() {
  AssertTickThread();
  GatePass pass(playState_);
  if (!pass) return;
  songClock_.Clock = songClock_.Clock + songClock_.ClockStep;
  if (PlayOnOrEnd()) {
    SendDueEvents();
    StepBeat();
  }
  songClock_.PublishPosition(tickInputs_->clock.NowMs());
}

// The end rules; false when the song ended or restarted and this tick is done.
bool MidiEngine::PlayOnOrEnd() {
  const TickInputs& in = *tickInputs_;
  PlayState& ps = playState_;
  const double clock = songClock_.Clock;
  const MidiEventList& list = *eventList_;
  const double lastTime = list.Count > 0 ? list.Time[list.Count] : 0;
  const double period = PeriodMs();

  // A cross-fade, the song editor or the audio song decides what follows; the events at the
  // very end still play.
  if (in.crossfade.MixingActive || ps.EditorPlay || ps.CompanionMidi) {
    if (clock <= lastTime) return true;
    in.timer.StopSequencerTimer();
    AllNotesOff();
    return false;
  }
  const SongLocators& locators = in.locators;
  const uint8_t endSlot = locators.EndSlot;
  if (endSlot == 0 || endSlot > kLastLocatorSlot) {
    if (clock > lastTime - period) {
      if (ps.MgvSong && ps.MgvLoop) {
        int32_t start = songClock_.StartPosition;
        SeekTo(start, true);
        return false;
      }
      in.timer.StopSequencerTimer();
      AllNotesOff();
      if (!in.crossfade.MixingActive) ps.SongEnded.Set();
      return false;
    }
  } else if (clock > locators.Slots[endSlot].Position - period) {
    AllNotesOff();
    ps.SongEnded.Set();
    in.timer.StopSequencerTimer();
    return false;
  }
  if (ps.HasLocators) in.utility.FollowLocators(1);
  return true;
}

// Every event whose time lies before the clock, in list order, until a routine sets Busy.
void MidiEngine::SendDueEvents() {
  const MidiEventList& list = *eventList_;
  for (;;) {
    const int32_t index = songClock_.EventIndex;
    if (index >= kLastEventIndex || index + 1 > list.Count) return;
    if (list.Time[index + 1] >= songClock_.Clock) return;
    if (playState_.Busy) return;
    songClock_.EventIndex = index + 1;
    PlayDueEvent(index + 1);
  }
}

// At most one beat per tick; a bar line performs a queued locator jump instead of its beat.
void MidiEngine::StepBeat() {
  const TickInputs& in = *tickInputs_;
  SongClock& c = songClock_;
  PlayState& ps = playState_;
  if (c.Clock + in.settings.MetrShift < c.NextBeatTime) return;
  ps.BeatToggle.Toggle();
  if (c.BeatInBar < c.BeatsPerBar) {
    c.BeatInBar = c.BeatInBar + 1;
  } else {
    if (ps.PendingJump) {
      ps.PendingJump.Clear();
      // The jump's seek sets the beat grid anew; inside the tick the buttons are left to the
      // user-interface thread.
      in.utility.GoToLocator(ps.PendingJumpSlot, false);
      return;
    }
    c.BeatInBar = 1;
    c.Bar = c.Bar + 1;
    // The count-in's bars count towards "Battute metronomo"; after them the metronome stops at
    // a bar line unless its button is held down.
    if (ps.MetronomeBars < in.settings.BattuteMetronomo) ps.MetronomeBars = ps.MetronomeBars + 1;
    else if (!ps.MetronomeButtonDown) ps.MetronomeOn.Clear();
  }
  MetronomeClick();
  c.NextBeatTime = c.NextBeatTime + c.MsPerBeat * c.MeterFactor;
}

void MidiEngine::MetronomeClick() {
  const TickInputs& in = *tickInputs_;
  if (!playState_.MetronomeOn || !in.timer.state().Running) return;
  const Settings& s = in.settings;
  const bool accent = songClock_.BeatInBar == 1;
  switch (s.Metmthd) {
    case 0: {
      const uint8_t note = accent ? s.Metron2 : s.Metron1;
      const uint8_t velocity = accent ? s.MetronV2 : s.MetronV1;
      in.out.SendShortMessageToPort(kDrumNoteOn, note, velocity, s.DeviceMetronomo);
      in.out.SendShortMessageToPort(kDrumNoteOn, note, 0, s.DeviceMetronomo);
      break;
    }
    case 1:
    case 2:
      in.notices.PostSampleClick(accent);
      break;
    default:
      break;
  }
}

// The period of the running timer; while it is stopped, the one it would start at.
double MidiEngine::PeriodMs() const { return tickInputs_->timer.PeriodMs(); }
