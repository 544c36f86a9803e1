// The song editor's score and waveform ruler: a MIDI page's scale and lines, the octave fit,
// the note and chord windows, clicks that seek and record locators, an audio song's pages
// before and after its waveform is ready, and a tempo with no scale.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QTableWidget>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EditorSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/TrackView.h"
#include "mainwindow/Mainw.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"

namespace {

// These are compared with drawn pixels by exact equality, so they must match the ruler's own line
// colours in each component.
const QColor kBarLine(255, 0, 0);
const QColor kBeatLine(126, 6, 6);

class ScoreRuler : public EditorSong {
 protected:
  // A song at `bpm` on channel 4 (the ruler's channel): a note on every beat of `beats`,
  // `pitch(n)` its note, and chords at the times given.
  std::string SongAt(double bpm, int beats, const std::function<int(int)>& pitch,
                     const std::vector<std::pair<int, std::string>>& chordsAtMs = {}) {
    SmfBuilder smf(0, 480);
    smf.Bpm(0, bpm).TimeSignature(0, 4, 2);
    // Milliseconds per tick at 480 ticks a beat: 120 BPM gives 60000 / 120 / 480, about 1.04 ms.
    const double msPerTick = 60000.0 / bpm / 480;
    uint32_t at = 0;
    size_t chord = 0;
    for (int n = 0; n < beats; ++n) {
      const uint32_t beatTick = uint32_t(n * 480);
      // Chords due at or before this beat are written ahead of its note. At 120 BPM a chord at
      // 9,000 ms becomes tick 8640, exactly beat 18. The list must be in time order, and a chord
      // must not fall in the first half of a beat, where the note is still on: `at` is already
      // past it and the unsigned delta would wrap. Chords after the last beat are not written.
      while (chord < chordsAtMs.size() && uint32_t(chordsAtMs[chord].first / msPerTick + 0.5) <= beatTick) {
        const uint32_t t = uint32_t(chordsAtMs[chord].first / msPerTick + 0.5);
        // The leading % is what sends the lyric to the chord table, which then holds the name
        // without it.
        smf.Lyric(t - at, "%" + chordsAtMs[chord].second);
        at = t;
        ++chord;
      }
      smf.NoteOn(beatTick - at, 4, pitch(n), 90).NoteOff(240, 4, pitch(n));
      // The note lasts half a beat, so the next delta counts from its note-off, not from the beat.
      at = beatTick + 240;
    }
    // The counter gives each song its own file, since one test may build several.
    return Song("ruler" + std::to_string(++made_) + ".mid", smf.Bytes());
  }
  Edit& Ruler(const std::string& song, int width = 1000) {
    app().utility().LoadSkinPictures();  // the staff's and the notes' pictures
    EXPECT_TRUE(Load(song, "MID", AddSong("MID")));
    Edit& editor = ShowEditor();
    editor.PictureMetrica->resize(width, editor.PictureMetrica->height());
    // With -1 no page counts as drawn, so the tick below draws the page again at the new width.
    editor.ScorePageDrawn = -1;
    editor.TimerNotify_Tick();
    return editor;
  }
  QColor At(Edit& editor, int x, int y) { return editor.PictureMetrica->Drawing().pixelColor(x, y); }
  int Count(Edit& editor, QRect area, const QColor& colour) {
    // A QRect's bottom and right are its last row and column, so both loops include them: a height
    // of 90 from 0 covers rows 0 to 89.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += At(editor, x, y) == colour;
    return n;
  }
  // Pixels of text drawn in black (smoothed at its edges).
  int Dark(Edit& editor, QRect area) {
    // A beat line's colour has a lightness of 66 and would count as text, while a bar line's,
    // about 127, would not. Areas must therefore keep clear of beat lines.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += At(editor, x, y).lightness() < 100;
    return n;
  }
  void PlayTo(double ms) {
    // The timer is started only when it is not running, so a test can call this again to play
    // further.
    if (!app().timer().state().Running) StartTimer(10);
    TickUntil([&] { return M().songClock().Clock >= ms; });
  }
  int made_ = 0;
};

TEST_F(ScoreRuler, APageOf16BeatsStartsAt50PixelsAtTheTemposScale) {
  struct Case {
    double bpm;
    int msPerPixel;
    int pageEndX;  // the next page's first beat
  };
  // A beat is 50 pixels wide at both tempos: 500 ms at 10 ms a pixel, 600 ms at 12. Sixteen beats
  // take 800 pixels, and the margin of 50 puts the next page at 850.
  const Case cases[] = {{120, 10, 850}, {100, 12, 850}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpm);
    Edit& editor = Ruler(SongAt(c.bpm, 40, [](int) { return 60; }));
    EXPECT_EQ(editor.ScoreMsPerPixel, c.msPerPixel);
    EXPECT_EQ(editor.ScorePageDrawn, 0);
    EXPECT_EQ(At(editor, 50, 30), kBarLine) << "the first bar line";
    EXPECT_EQ(At(editor, c.pageEndX, 30), kBarLine) << "the closing bar line";
    // In whole numbers 850 / 16 is 53, so this is x = 100, one beat after the margin.
    EXPECT_EQ(At(editor, 50 + c.pageEndX / 16 - 3, 15), kBeatLine) << "the second beat";
    EXPECT_EQ(editor.LinePointScore->x(), 50);
  }
}

TEST_F(ScoreRuler, TheOctaveFitMovesASongOntoTheStaffsPictures) {
  struct Case {
    const char* what;
    std::function<int(int)> pitch;
    int shift;
  };
  // Twelve of the 16 notes lie outside the range in the first two cases, and an octave brings them
  // to 72 or 42, inside it. In the last case eight lie on each side, so neither direction wins.
  const Case cases[] = {
      {"mostly above 76", [](int n) { return n % 4 == 0 ? 60 : 84; }, -12},
      {"mostly below 40", [](int n) { return n % 4 == 0 ? 60 : 30; }, 12},
      {"as many above as below", [](int n) { return n % 2 ? 84 : 30; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edit& editor = Ruler(SongAt(120, 16, c.pitch));
    EXPECT_EQ(editor.ScoreNoteShift, c.shift);
  }
}

TEST_F(ScoreRuler, OnlyTheFirst2000NoteOnsOfTheChannelAreTaken) {
  Edit& editor = Ruler(SongAt(480, 2100, [](int) { return 60; }));
  // The first note's time is 0 as well, so the last slot taken is checked, not the first.
  EXPECT_GT(editor.ScoreNoteTimes[1999], 0);
  EXPECT_EQ(editor.ScoreNoteTimes[2000], 0);
  EXPECT_EQ(editor.ScoreNotes[2000], 0);
}

// A chord 1,500 ms after the page's last beat (7,500 ms at 120 BPM) shows on the page and on
// the next one.
TEST_F(ScoreRuler, AChordLateAfterThePagesLastBeatIsOnBothPages) {
  Edit& editor = Ruler(SongAt(120, 40, [](int) { return 60; }, {{9000, "Am"}}));
  ASSERT_EQ(app().chordTable().Name(1), "Am");
  ASSERT_EQ(app().chordTable().Time(1), 9000);
  // The chord is 900 pixels after the margin, at 950. On page 2, which starts at 8,000 ms, it is
  // at 150.
  EXPECT_GT(Dark(editor, QRect(944, 39, 40, 14)), 0) << "page 1";
  PlayTo(8100);
  editor.TimerNotify_Tick();
  ASSERT_EQ(editor.ScorePageDrawn, 1);
  EXPECT_GT(Dark(editor, QRect(144, 39, 40, 14)), 0) << "page 2";
  EXPECT_EQ(Dark(editor, QRect(944, 39, 40, 14)), 0);
}

TEST_F(ScoreRuler, ALeftClickSeeksTheBeatUnderItAndARightClickRecordsALocator) {
  Edit& editor = Ruler(SongAt(120, 64, [](int) { return 60; }));
  PlayTo(8100);
  editor.TimerNotify_Tick();
  ASSERT_EQ(editor.ScorePageDrawn, 1);
  // With the timer stopped the clock moves only by the clicks.
  app().timer().StopSequencerTimer();
  editor.PictureMetrica_MouseDown(Qt::LeftButton, 50, 60);
  EXPECT_NEAR(M().songClock().Clock, 8000, 10) << "the page's first beat";
  // 200 pixels past the margin at 10 ms each are 2,000 ms after the page's start.
  editor.PictureMetrica_MouseDown(Qt::LeftButton, 250, 60);
  EXPECT_NEAR(M().songClock().Clock, 10000, 10);

  // Read before the click, as the locator must store the time of the event the song stands at.
  const int32_t position = M().eventList().Time[M().songClock().EventIndex];
  ASSERT_TRUE(ChooseInPopup(app(), [&] { editor.PictureMetrica_MouseDown(Qt::RightButton, 300, 60); }, "PopJumpto", 0));
  EXPECT_EQ(Loc().Slots[10].Position, position) << "0 (10) records locator 10";
  EXPECT_EQ(Loc().Slots[10].Label, "Loc10");
  // Leaving the menu without a choice must record nothing in the other nine slots.
  ASSERT_TRUE(ChooseInPopup(app(), [&] { editor.PictureMetrica_MouseDown(Qt::RightButton, 300, 60); }, "", -1));
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Loc().Slots[n].Position, 0) << n;
  ASSERT_TRUE(ChooseInPopup(app(), [&] {
    // Columns count from 0, so column 9 is locator 10.
    editor.FlexLocatori->setCurrentCell(0, 9);
    editor.PictureMetrica_MouseDown(Qt::RightButton, 300, 60);
  }, "PopJumpto", 99));
  EXPECT_EQ(Loc().Slots[10].Position, 0) << "Delete/Remove clears the selected locator";
}

TEST_F(ScoreRuler, AboveTwelveHundredBpmNothingIsDrawn) {
  // A beat lasts about 46 ms here, less than one millisecond for each of its 50 pixels, so the
  // whole-number scale falls to 0. At 1200 BPM it would still be 1.
  Edit& editor = Ruler(SongAt(1300, 64, [](int) { return 60; }));
  EXPECT_EQ(editor.ScoreMsPerPixel, 0);
  EXPECT_EQ(editor.ScorePageDrawn, -1);
  PlayTo(500);
  editor.TimerNotify_Tick();
  EXPECT_EQ(editor.LinePointScore->x(), 50) << "the line stays";
}

TEST_F(ScoreRuler, AnAudioSongWaitsForItsWaveformThenShowsItsPage) {
  const std::string song = songs.file("loud.wav");
  WriteWav(song, 44100 * 30, 44100, 2, [](int64_t frame, int) { return float(0.8 * std::sin(frame * 0.05)); });
  ASSERT_TRUE(Load(song, "WAV", AddSong("WAV")));
  Edit& editor = ShowEditor();
  EXPECT_TRUE(editor.WavePending);
  app().audioEngine().SeekAudio(17000, false);
  W().TimerLed_Tick();  // the display tick keeps the audio position
  ASSERT_NEAR(app().audioState().AudioPosition, 17000, 50);
  editor.TimerNotify_Tick();
  EXPECT_EQ(editor.ScorePage, 2) << "16,000 to 26,000 ms";
  const QColor wave(90, 170, 255);
  EXPECT_EQ(Count(editor, QRect(0, 0, editor.PictureMetrica->width(), 90), wave), 0) << "still extracting";
  int light = 0;  // the notice's text
  for (int y = 5; y < 16; ++y)
    for (int x = 5; x < 150; ++x) light += At(editor, x, y).lightness() > 150;
  EXPECT_GT(light, 20);
  // The line is 1,000 ms into the page. The tolerance is the 50 ms allowed for the position above,
  // in pixels, plus one for rounding.
  EXPECT_NEAR(editor.LinePointScore->x(), 1000 * editor.WavePixelsPerMs, 1 + 50 * editor.WavePixelsPerMs);

  // The extraction's end reaches the editor through the main window's audio events.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !editor.WavePending; }, 20000));
  // The page is drawn on the editor's tick, so one more is run before the wave's pixels are
  // counted.
  editor.TimerNotify_Tick();
  EXPECT_GT(Count(editor, QRect(0, 0, editor.PictureMetrica->width(), 90), wave), 100);
}

}  // namespace
