// Tempo from a wanted BPM, transposition of MIDI, audio and video songs, and the beat grid.
#include <gtest/gtest.h>

#include "PlayingSong.h"
#include "support/RecordedDisplay.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "playlist/SongCell.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

using Strings = std::vector<std::string>;

// These tests press the tempo and transpose controls of the engine, then check three outcomes: the
// stored song settings, the clock step or player pitch derived from them, and the MIDI messages
// sent. The display attached to the engine records the labels, so a test can also tell that a
// label was left alone. The song kind, set before a transpose call, decides which transposition
// moves. The beat grid tests instead build small MIDI files with known note times and compare the
// engine's beat and bar positions with times worked out by hand.
class TempoTranspose : public PlayingSong {
 protected:
  SongSettings& song() { return app().songSettings(); }
  void Kind(uint8_t kind) { app().playlist().CurrentSong.kind = kind; }
  // Its tempo and transposition stay empty until the engine shows a value, so an empty one proves
  // that the label was not touched.
  RecordedDisplay shown{app().midi()};
};

TEST_F(TempoTranspose, WantedBpmScalesTheClockStep) {
  struct Case {
    int32_t songBpm, wanted, period;
    double factor, step;
    double shownBpm;
  };
  // The factor is wanted BPM over song BPM, and the step is the timer period times that factor:
  // 133 over 100 gives 1.33, and 20 ms x 1.33 moves the song on 26.6 ms per tick.
  const Case cases[] = {
      {120, 60, 10, 0.5, 5, 60},
      {120, 150, 10, 1.25, 12.5, 150},
      {100, 133, 20, 1.33, 26.6, 133},
      {90, 90, 1, 1.0, 1.0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    app().songClock().SongBpm = c.songBpm;
    // The period has to be in place before the call, because the clock step is computed from it
    // there.
    S().RisTimer = c.period;
    engine().SetTempoFromBpm(c.wanted, true);
    EXPECT_DOUBLE_EQ(song().TempoFactor, c.factor);
    EXPECT_DOUBLE_EQ(app().songClock().ClockStep.load(), c.step);
    EXPECT_EQ(shown.tempo, c.shownBpm);
  }
}

TEST_F(TempoTranspose, SixtyBpmPlaysA120BpmSongAtHalfSpeed) {
  Load(TwoNotesAt120Bpm());
  PlayFrom(0);
  engine().SetTempoFromBpm(60, true);
  Ticks().TickUntil([&] { return bool(app().playState().SongEnded); });
  // Each event goes out on the first tick past it, every tick moving the song on 5 ms: at
  // twice its time, plus the period. The song ends on the first tick past 1,250 - 10 ms.
  EXPECT_EQ(NotesOf(SentTimed(0)), (std::vector<Sent>{{1010, 0, "90 3C 64"},
                                                      {1510, 0, "90 3C 00"},
                                                      {2010, 0, "90 3E 64"},
                                                      {2490, 0, "90 3E 00"}}));
  EXPECT_EQ(app().songClock().Clock.load(), 1245);
}

TEST_F(TempoTranspose, SoundingNotesAreReleasedBeforeTheNextNoteSoundsASemitoneLower) {
  Kind(1);
  Load(TwoNotesAt120Bpm());
  PlayFrom(0);
  // 60 ticks of 10 ms end at 600 ms, between the note-on sent at 510 and the note-off due at 760,
  // so the transposition meets a sounding note.
  Ticks().Tick(60);  // note 60 sounds
  engine().TransposeDown();
  Ticks().Tick(50);
  // The song's own note-off of the released note goes out a semitone lower too.
  EXPECT_EQ(NotesOf(SentTimed(0)), (std::vector<Sent>{{510, 0, "90 3C 64"},
                                                      {600, 0, "90 3C 00"},
                                                      {760, 0, "90 3B 00"},
                                                      {1010, 0, "90 3D 64"}}));
  // The table marks notes by the number sent, not the one written in the song: the second note is
  // written as 62 and marked as 61.
  EXPECT_FALSE(engine().noteOnTable().IsOn(1, 60));
  EXPECT_TRUE(engine().noteOnTable().IsOn(1, 61));
}

TEST_F(TempoTranspose, TempoNeedsASongBpmAndLeavesTheLabelWhenAsked) {
  // Starting from 10 makes the 5 expected below proof that the first call changed the speed
  // although it left the label alone.
  app().songClock().ClockStep = 10;
  engine().SetTempoFromBpm(60, false);
  EXPECT_FALSE(shown.tempo) << "the label is left as it is";
  app().songClock().SongBpm = 0;
  engine().SetTempoFromBpm(90, true);
  EXPECT_DOUBLE_EQ(app().songClock().ClockStep.load(), 5) << "a song BPM of 0 changes nothing";
  EXPECT_FALSE(shown.tempo);
}

TEST_F(TempoTranspose, MidiTranspositionStopsAtTwelveAndReleasesTheNotesFirst) {
  Kind(1);
  S().ModalitaNoteOff = 1;  // the release is note by note whatever the mode
  for (int direction : {-1, +1}) {
    SCOPED_TRACE(direction);
    song().MidiTransposition = 0;
    shown.transposition.reset();
    for (int press = 1; press <= 13; ++press) {
      // A marked note gives each press something to release; the sent list is cleared after it so
      // that only the press's own messages are compared.
      Mark({{1, 60}});
      ClearSent();
      direction < 0 ? engine().TransposeDown() : engine().TransposeUp();
      // Press 13 is the one past the limit: the value stays at 12 or -12, and the note, though
      // marked, is not released.
      const int expected = direction * std::min(press, 12);
      EXPECT_EQ(static_cast<int32_t>(song().MidiTransposition), expected) << press;
      EXPECT_EQ(shown.transposition, expected) << press;
      EXPECT_EQ(Port(0), press <= 12 ? Strings{"90 3C 00"} : Strings{}) << "press " << press;
      EXPECT_FALSE(app().playState().Busy);
      // The refused thirteenth press leaves its note marked, so the mark is removed by hand before
      // the other direction starts.
      engine().noteOnTable().At(1, 60) = 0;
    }
  }
}

TEST_F(TempoTranspose, MidiSecondTrackFollowsTheTransposition) {
  Kind(1);
  // AUDIOTUNE counts hundredths of a semitone and adds to the transposition: -1 + 0.50 gives the
  // pitch -0.5.
  S().AUDIOTUNE = 50;
  app().audioState().SecondAudioTrack = -1;
  engine().TransposeDown();
  EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(17), -0.5f);
}

TEST_F(TempoTranspose, AudioAndVideoSongsMoveTheActiveDeck) {
  for (uint8_t kind : {2, 3}) {
    SCOPED_TRACE(int{kind});
    Fresh();
    // The display was attached when the fixture was built, so it is attached again after Fresh and
    // before the first press.
    shown.Attach(app().midi());
    Kind(kind);
    S().AUDIOTUNE = -25;
    app().audioState().ActiveDeck = 1;
    app().audioState().SecondAudioTrack = -1;
    Mark({{1, 60}});
    engine().TransposeUp();
    engine().TransposeUp();
    EXPECT_EQ(song().AudioTransposition, 2);
    EXPECT_EQ(static_cast<int32_t>(song().MidiTransposition), 0);
    // Two semitones up less the 0.25 of AUDIOTUNE. Player 1 follows because deck 1 is active,
    // while player 0 keeps its pitch of 0.
    EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(1), 1.75f);
    EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(17), 1.75f);
    EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(0), 0.0f);
    EXPECT_EQ(Port(0), Strings{}) << "the MIDI notes are not the audio song's";
    // From 2, fourteen presses reach -12 and the other six must change nothing.
    for (int press = 0; press < 20; ++press) engine().TransposeDown();
    EXPECT_EQ(song().AudioTransposition, -12);
  }
}

TEST_F(TempoTranspose, TextSongsHaveNoTransposition) {
  Kind(4);
  engine().TransposeUp();
  EXPECT_EQ(song().AudioTransposition, 0);
  EXPECT_EQ(static_cast<int32_t>(song().MidiTransposition), 0);
}

// ---- Beat grid ----

// 4/4 at 120 BPM (480 ticks per quarter: 500 ms) with notes at the given milliseconds, and 60
// BPM from `slowFrom` ms when it is given; controllers at `controllersMs` in a track of their own.
std::string Song(const std::vector<int>& notesMs, int meterExponent = 2, int slowFrom = -1,
                 const std::vector<int>& controllersMs = {}) {
  SmfBuilder smf(1, 480);
  // The MIDI file format stores the meter's lower number as a power of two: 2 means quarters, 3
  // means eighths.
  smf.TimeSignature(0, 4, meterExponent).Bpm(0, 120);
  if (slowFrom >= 0) smf.Bpm(static_cast<uint32_t>(slowFrom * 0.96), 60);
  smf.Track();
  int last = 0;
  for (int ms : notesMs) {
    // At 120 BPM a millisecond is 0.96 ticks, at 60 BPM 0.48. With slowFrom at 1,000, a note at
    // 2,000 ms lands on tick 960 + 480 = 1440.
    const int tick = slowFrom >= 0 && ms > slowFrom ? static_cast<int>(slowFrom * 0.96 + (ms - slowFrom) * 0.48)
                                                    : static_cast<int>(ms * 0.96);
    smf.NoteOn(static_cast<uint32_t>(tick - last), 1, 60 + (ms / 100) % 12, 100);
    last = tick;
  }
  smf.Track();
  // Delta times start again from zero in each track.
  last = 0;
  for (int ms : controllersMs) {
    const int tick = static_cast<int>(ms * 0.96);
    smf.Controller(static_cast<uint32_t>(tick - last), 2, 1, 0);
    last = tick;
  }
  return smf.Bytes();
}

std::vector<int> Every(int stepMs, int fromMs, int toMs) {
  std::vector<int> v;
  // Both ends are included: a step of 500 from 0 to 1,000 gives 0, 500 and 1000. The step must be
  // above zero or the loop does not end.
  for (int ms = fromMs; ms <= toMs; ms += stepMs) v.push_back(ms);
  return v;
}

TEST_F(TempoTranspose, BeatGridHoldsEveryBeat) {
  struct Case {
    const char* name;
    std::string song;
    std::vector<int32_t> firstBeats;  // entries 0.. (time + 1)
  };
  // No event falls between 1,000 and 6,000 ms, so the beats expected there can't come from notes.
  std::vector<int> withRest = Every(500, 0, 1000);
  withRest.push_back(6000);
  const Case cases[] = {
      {"a note every beat", Song(Every(500, 0, 4000)), {1, 501, 1001, 1501, 2001, 2501}},
      {"a rest of several beats", Song(withRest), {1, 501, 1001, 1501, 2001, 2501, 3001, 3501, 4001}},
      {"60 BPM from 1,000 ms", Song(Every(250, 0, 6000), 2, 1000), {1, 501, 1001, 2001, 3001, 4001}},
      {"a meter in eighths halves the beat", Song(Every(250, 0, 3000), 3), {1, 251, 501, 751, 1001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.song);
    engine().BuildBeatGrid();
    const std::vector<int32_t>& grid = engine().beatGrid().Beat;
    // Only the leading entries are compared, so the grid may run on, but it must hold at least as
    // many as the case lists.
    EXPECT_EQ(std::vector<int32_t>(grid.begin(), grid.begin() + static_cast<long>(c.firstBeats.size())), c.firstBeats);
  }
}

TEST_F(TempoTranspose, BarStartOfTheFirstNote) {
  struct Case {
    const char* name;
    std::vector<int> notes, controllers;
    int32_t result;
  };
  // A bar lasts 4 x 500 = 2,000 ms, and results are the time plus 1 as in the grid. A first note
  // at 2,500 belongs to the bar from 2,000, hence 2001; one exactly on 4,000 starts its own bar.
  const Case cases[] = {
      {"first note inside the second bar, an event on every beat", Every(500, 2500, 6000), Every(500, 0, 2000), 2001},
      {"an empty lead-in of two bars", Every(500, 4500, 8000), {}, 4001},
      {"a first note on the bar line", Every(500, 4000, 8000), {}, 4001},
      {"a first note at the start", Every(500, 0, 3000), {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Song(c.notes, 2, -1, c.controllers));
    EXPECT_EQ(engine().BarStartOfFirstNote(), c.result);
  }
}

TEST_F(TempoTranspose, PositionAsBarAndBeat) {
  std::vector<int> notes = Every(250, 0, 2000);
  // The late note stretches the song past the last position asked for, 7,600 ms.
  notes.push_back(9000);
  Load(Song(notes));
  // Bars count from 0 and beats from 1: 7,600 is three bars of 2,000, then three beats of 500,
  // then 100 ms, which reads 3:4 +100ms.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0:1 +0ms"},   {499, "0:1 +499ms"}, {750, "0:2 +250ms"},
      {2000, "1:1 +0ms"}, {4100, "2:1 +100ms"}, {7600, "3:4 +100ms"},
  };
  for (const auto& [position, text] : cases) EXPECT_EQ(engine().PositionToBarBeat(position), text) << position;
}

}  // namespace
