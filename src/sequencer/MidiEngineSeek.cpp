// Seek with controller chase, fast-forward and rewind. Each runs on the thread of its caller:
// the user-interface thread for buttons, keys and tools, the tick's own thread for a locator
// jump or the restart of an MGV song. The busy flag holds the tick off meanwhile. Inside the
// tick a seek allocates nothing and leaves the lyric display and the second audio track to the
// tick notices, which the user-interface thread applies.
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "karaoke/MelodyBarState.h"
#include "platform/Clock.h"
#include "playlist/SongCell.h"
#include "sequencer/ChaseTable.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/TickNotices.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "synth/BankSelectTable.h"
#include "synth/SynthOut.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kProgram = 0xC0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr int kDrumChannel = 10;

// Controllers the seek sends once at the end, in the order it sends them after volume, pan,
// chorus and reverb; the rest of the chased set is bank select.
constexpr int kChasedBeforeBend[] = {1, 11, 8, 64, 65, 66};
constexpr int kChasedAfterBend[] = {84, 94, 120, 121, 123};

bool IsTempoEvent(uint8_t status, uint8_t data1) { return status == 0xFF && data1 == 0x51; }

uint8_t Status(uint8_t kind, int channel) { return static_cast<uint8_t>(kind + channel - 1); }


}  // namespace

bool MidiEngine::InsideTick() const {
  if (playState_.Gate.InsideTick()) return true;
  const QCoreApplication* qt = QCoreApplication::instance();
  return qt && QThread::currentThread() != qt->thread();
}

void MidiEngine::SeekTo(int32_t& position, bool quiet) {
  AssertUiThreadOrTick();
  {
    // The table is emptied only once no tick is inside: a jump in the tick chases with it too.
    BusyScope busy(playState_);
    chaseTable_->ClearSeen();
    if (position < 0) position = 0;
    if (position == 0) songClock_.Clock = 0;
    ReleaseAllNotes();

    const MidiEventList& list = *eventList_;
    const int32_t count = list.Count;
    int32_t start = std::clamp(songClock_.EventIndex.load(kRelaxed), 0, count);
    if (list.Time[start] >= position) start = 0;
    ResetCountersForScan();
    if (app_.audioState().SecondAudioTrack) tickNotices_->PostSecondTrackSeek(position);

    // Only the skipped stretch is chased, but the tempo and beat counters are those of the
    // position as a seek from the song start gives them, so that tempo changes, bar lines and
    // clicks stay right after a forward seek.
    for (int32_t i = 1; i <= start; ++i) {
      StepBeatsBefore(list.Time[i]);
      if (IsTempoEvent(list.Status[i], list.Data1[i])) StepTempo();
    }
    int32_t i = start;
    while (i < count && list.Time[i + 1] < position) {
      songClock_.EventIndex.store(++i, kRelaxed);
      StepBeatsBefore(list.Time[i]);
      ChaseEventForSeek(quiet);
    }
    songClock_.EventIndex = i;
    StepBeatsBefore(position);
    songClock_.Clock = position;
    ResendChasedState();
  }
  AfterSeek();
}

// The lyric display and the published position follow a seek: at once on the user-interface
// thread, through the notices from inside the tick (which publishes the position itself).
void MidiEngine::AfterSeek() {
  if (InsideTick()) {
    tickNotices_->PostLyricReset();
    return;
  }
  ResetLyricDisplayAfterSeek();
  if (!app_.timer().state().Running) songClock_.PublishPosition(app_.clock().NowMs());
}

void MidiEngine::ResetCountersForScan() {
  const TempoMap& tempo = *tempoMap_;
  songClock_.TempoIndex = 0;
  songClock_.MsPerBeat = tempo.MsPerQuarter[0];
  songClock_.NextBeatTime = 0;
  songClock_.BeatInBar = 0;
  songClock_.Bar = 0;
  songClock_.SongBpm = tempo.Bpm[0];
}

void MidiEngine::StepTempo() {
  const int32_t k = songClock_.TempoIndex.load(kRelaxed);
  if (k >= kTempoEntries) return;
  songClock_.SongBpm = tempoMap_->Bpm[k];
  songClock_.MsPerBeat = tempoMap_->MsPerQuarter[k];
  songClock_.TempoIndex = k + 1;
}

// Every beat is counted, also across a rest longer than a beat, so that bar and beat are those
// of the position; the count is worked out at once rather than beat by beat, so a hostile
// tempo of a fraction of a millisecond cannot hold the seek up.
void MidiEngine::StepBeatsBefore(double time) {
  const double beat = songClock_.MsPerBeat.load(kRelaxed) * songClock_.MeterFactor.load(kRelaxed);
  const double next = songClock_.NextBeatTime.load(kRelaxed);
  if (!(beat > 0) || !(next < time)) return;
  const double beats = std::ceil((time - next) / beat);
  songClock_.NextBeatTime.store(next + beats * beat, kRelaxed);

  const int64_t perBar = std::max<int64_t>(songClock_.BeatsPerBar.load(kRelaxed), 1);
  int64_t inBar = songClock_.BeatInBar.load(kRelaxed);
  int64_t bar = songClock_.Bar.load(kRelaxed);
  auto steps = static_cast<int64_t>(std::min(beats, 1e15));
  // The first beat after a start (beat 0) or after a bar longer than the meter opens a bar.
  if (inBar < 1 || inBar > perBar) {
    if (inBar > perBar) ++bar;
    inBar = 1;
    --steps;
  }
  const int64_t z = inBar - 1 + steps;
  songClock_.BeatInBar.store(static_cast<int32_t>(z % perBar + 1), kRelaxed);
  songClock_.Bar.store(static_cast<int32_t>(std::min<int64_t>(bar + z / perBar, std::numeric_limits<int32_t>::max())), kRelaxed);
}

struct MidiEngine::ChasedMessage {
  uint8_t status = 0, d1 = 0, d2 = 0;
  int channel = 0;
};

// The event at EventIndex as both chases take it: SysEx and tempo events are handled here,
// alike for both; true for a channel message, which the caller handles.
bool MidiEngine::ChannelMessageToChase(ChasedMessage& m) {
  const MidiEventList& list = *eventList_;
  const int32_t i = songClock_.EventIndex.load(kRelaxed);
  m = {list.Status[i], list.Data1[i], list.Data2[i], (list.Status[i] & 0x0F) + 1};
  if (m.status == 0xF0) PlaySongSysEx(eventList_->Text[i]);
  else if (m.status == 0xFF && m.d1 == 0x51) StepTempo();
  return m.status >= 0x80 && m.status < 0xF0;
}

void MidiEngine::ChaseEventForSeek(bool quiet) {
  ChasedMessage m;
  if (!ChannelMessageToChase(m)) return;
  const auto [status, d1, d2, channel] = m;
  ChannelOverride& o = app_.channelOverrides().Channel(channel);
  ChaseTable& chase = *chaseTable_;
  const auto see = [&](int cc) {
    chase.ControllerSeen[channel][cc] = -1;
    chase.ControllerValue[channel][cc] = d2;
  };
  const Settings& s = app_.settings();
  switch (status & 0xF0) {
    case 0xE0:
      chase.PitchBendSeen[channel] = -1;
      chase.PitchBendLsb[channel] = d1;
      chase.PitchBendMsb[channel] = d2;
      return;
    case 0xC0:
      if (!o.ProgramOverride) o.Program = d1;
      return;
    case 0xB0:
      break;
    default:
      return;
  }
  const BankSelect& bank = app_.bankSelect().channel[static_cast<size_t>(channel)];
  // With the synthesizer in its drum-effects mode channel 10 keeps its own reverb and chorus.
  const bool drumEffects = channel == kDrumChannel && s.Drmeffmode != 0 && s.SoundFonts;
  switch (d1) {
    case 7:
      channelRuntime_.Channel(channel).LastVolume = d2;
      see(7);
      break;
    case 10:
      if (!o.PanOverride) {
        o.Pan = d2;
        see(10);
      }
      break;
    case 91:
    case 93: {
      const bool overridden = d1 == 91 ? o.ReverbOverride != 0 : o.ChorusOverride != 0;
      if (overridden) break;
      (d1 == 91 ? o.Reverb : o.Chorus) = d2;
      if (!drumEffects) see(d1);
      break;
    }
    case 0:
      if (bank.useMsb || o.ProgramOverride) break;
      see(0);
      o.BankMsb = d2;
      break;
    case 32:
      if (bank.useLsb || o.ProgramOverride) break;
      see(32);
      o.BankLsb = d2;
      break;
    case 1: case 8: case 11: case 64: case 65: case 66:
    case 84: case 94: case 120: case 121: case 123:
      see(d1);
      break;
    default:
      if (!quiet && !s.SelMidiCTRL) app_.newMidi().SendShortMessage(status, d1, d2);
      break;
  }
}

// The song's volume controller scaled by the channel's level and the song volume. A level
// above 100 % could take it past the top; it is held there.
uint8_t MidiEngine::ScaledVolume(int channel, int value) const {
  const double level = app_.channelOverrides().Channel(channel).VolumeLevel / 100.0;
  const double scaled = std::nearbyint(level * value * app_.songSettings().SongVolume / 100.0);
  return static_cast<uint8_t>(std::clamp(scaled, 0.0, 127.0));
}

void MidiEngine::ResendChasedState() {
  newMIDI& out = app_.newMidi();
  const ChaseTable& chase = *chaseTable_;
  const bool drumKits = app_.settings().DedavuDrm;
  for (int channel = 1; channel <= 16; ++channel) {
    ChannelOverride& o = app_.channelOverrides().Channel(channel);
    const auto& seen = chase.ControllerSeen[channel];
    const auto& value = chase.ControllerValue[channel];
    const uint8_t cc = Status(kController, channel);
    const auto sendSeen = [&](int c, uint8_t v) {
      if (seen[c]) out.SendShortMessage(cc, static_cast<uint8_t>(c), v);
    };
    if (channel == kDrumChannel && drumKits) {
      SelectDrumKit(o.Program);
    } else {
      if (seen[0]) o.BankMsb = value[0];
      sendSeen(0, value[0]);
      if (seen[32]) o.BankLsb = value[32];
      sendSeen(32, value[32]);
      const int32_t program = o.Program;
      if (program >= 0 && program < 128) {
        ResendBankOverrides();
        out.SendShortMessage(Status(kProgram, channel), static_cast<uint8_t>(program), 0);
      }
    }
    sendSeen(7, ScaledVolume(channel, channelRuntime_.Channel(channel).LastVolume));
    sendSeen(10, o.Pan);
    sendSeen(93, o.Chorus);
    sendSeen(91, o.Reverb);
    for (int c : kChasedBeforeBend) sendSeen(c, value[c]);
    if (chase.PitchBendSeen[channel])
      out.SendShortMessage(Status(kPitchBend, channel), chase.PitchBendLsb[channel], chase.PitchBendMsb[channel]);
    for (int c : kChasedAfterBend) sendSeen(c, value[c]);
  }
}

void MidiEngine::FastForwardTo(int32_t position) {
  AssertUiThread();
  BusyScope busy(playState_);
  app_.lyricModel().AudioLyricPosition = 0;
  ResetChannelMeters();
  const MidiEventList& list = *eventList_;
  const int32_t count = list.Count;
  if (position > list.Time[count]) {
    StopSequencer();
    return;
  }
  songClock_.Clock = position;
  AllNotesOff();
  if (app_.audioState().SecondAudioTrack) app_.audioEngine().SeekSecondTrack(position);

  int32_t i = std::clamp(songClock_.EventIndex.load(kRelaxed), 0, count);
  while (i < count && list.Time[i + 1] < position) {
    songClock_.EventIndex.store(++i, kRelaxed);
    StepBeatsBefore(list.Time[i]);
    ChaseEventForFastForward();
  }
  songClock_.EventIndex = i;
  StepBeatsBefore(position);

  // The melody bar shows as much of the current line as it had shown.
  MelodyBarState& bar = app_.melodyBar();
  const LyricModel& lyrics = app_.lyricModel();
  const int32_t line = lyrics.CurrentLine;
  if (bar.Lines.size() > 1 && line >= 0 && static_cast<size_t>(line) < bar.Lines.size() && lyrics.RowsPerPage > 0) {
    const size_t row = static_cast<size_t>(line % std::min(lyrics.RowsPerPage, kLyricRows));
    bar.RowText[row] = bar.Lines[static_cast<size_t>(line)].substr(0, static_cast<size_t>(std::max(bar.ShownChars, 0)));
  }
  if (!app_.timer().state().Running) songClock_.PublishPosition(app_.clock().NowMs());
}

void MidiEngine::ChaseEventForFastForward() {
  ChasedMessage m;
  if (!ChannelMessageToChase(m)) return;
  const auto [status, d1, d2, channel] = m;
  ChannelOverride& o = app_.channelOverrides().Channel(channel);
  const Settings& s = app_.settings();
  newMIDI& out = app_.newMidi();
  const auto send = [&] { out.SendShortMessage(status, d1, d2); };
  switch (status & 0xF0) {
    case 0xD0:
    case 0xE0:
      if (!s.LightEvent) send();
      return;
    case 0xC0:
      if (o.ProgramOverride) return;
      if (channel == kDrumChannel && s.DedavuDrm) return SelectDrumKit(d1);
      o.Program = d1;
      ResendBankOverrides();
      send();
      return;
    case 0xB0:
      break;
    default:
      return;
  }
  const BankSelect& bank = app_.bankSelect().channel[static_cast<size_t>(channel)];
  const auto storeAndSend = [&](std::atomic<uint8_t>& field) {
    field = d2;
    send();
  };
  switch (d1) {
    case 7:
      channelRuntime_.Channel(channel).LastVolume = d2;
      out.SendShortMessage(status, 7, ScaledVolume(channel, d2));
      break;
    case 10: if (!o.PanOverride) storeAndSend(o.Pan); break;
    case 91: if (!o.ReverbOverride) storeAndSend(o.Reverb); break;
    case 93: if (!o.ChorusOverride) storeAndSend(o.Chorus); break;
    case 74: storeAndSend(o.Cutoff); break;
    case 71: storeAndSend(o.Resonance); break;
    case 73: storeAndSend(o.Attack); break;
    case 72: storeAndSend(o.Release); break;
    case 75: storeAndSend(o.Decay); break;
    case 76: storeAndSend(o.VibratoRate); break;
    case 77: storeAndSend(o.VibratoDepth); break;
    case 78: case 1: case 8: case 64: case 65: case 66: send(); break;
    case 0: if (!bank.useMsb && !o.ProgramOverride) storeAndSend(o.BankMsb); break;
    case 32: if (!bank.useLsb && !o.ProgramOverride) storeAndSend(o.BankLsb); break;
    default: if (!s.SelMidiCTRL) send(); break;
  }
}

void MidiEngine::RewindTo(int32_t& position) {
  AssertUiThread();
  {
    BusyScope busy(playState_);
    if (position < 0) position = 0;
    AllNotesOff();
    ResetCountersForScan();
    if (app_.audioState().SecondAudioTrack) app_.audioEngine().SeekSecondTrack(position);
    const MidiEventList& list = *eventList_;
    int32_t i = 0;
    while (i < list.Count && list.Time[i + 1] < position) {
      ++i;
      StepBeatsBefore(list.Time[i]);
      if (IsTempoEvent(list.Status[i], list.Data1[i])) StepTempo();
    }
    songClock_.EventIndex = i;
    StepBeatsBefore(position);
    songClock_.Clock = position;
    // The graphics start again from their beginning and follow the clock.
    if (app_.cdg().SongHasCdg && !cdgPath_.empty()) app_.cdg().OpenCdg(cdgPath_);
  }
  ResetLyricDisplayAfterSeek();
  if (!app_.timer().state().Running) songClock_.PublishPosition(app_.clock().NowMs());
}

void MidiEngine::ResetLyricDisplayAfterSeek() {
  app_.melodyBar().PageCounter = 0;
  LyricModel& lyrics = app_.lyricModel();
  lyrics.LastColouredEvent = 0;
  ClearLyricLines();
  lyrics.CurrentLine = 0;
  lyrics.FirstLineMark = false;
  lyrics.ChordPosition = 0;
  lyrics.AudioLyricPosition = 0;
  lyrics.RowRedraw.fill(-1);
  const int rows = std::clamp(lyrics.RowsPerPage, 1, kLyricRows);
  lyrics.RowText[static_cast<size_t>(lyrics.CurrentLine % rows)][0] = lyrics.Lines[static_cast<size_t>(lyrics.CurrentLine)];
  for (size_t row = 0; row < lyrics.RowRedraw.size(); ++row) lyrics.RowText[row][1].clear();
  lyrics.RowText[1][0] = lyrics.Lines[1];
  lyrics.RowText[2][0] = lyrics.Lines[2];
}
