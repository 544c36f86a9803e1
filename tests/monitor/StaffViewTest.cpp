// The staff view on the karaoke monitor: its scale and page, the octave it chooses, the notes
// and chords a page holds, the audio timeline, the settings page, the channel lock, the page
// drawn once per page, and its show through the melody-bar toggle.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/SkinPictures.h"
#include "monitor/KarMonitor.h"
#include "monitor/MidiSheetCtl.h"
#include "playlist/SongCell.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

namespace {

// 120 BPM at 480 ticks a quarter.
constexpr uint32_t TicksAt(uint32_t ms) { return ms * 480 / 500; }
const QRgb kNoteGreen = qRgb(0, 200, 0);
// Colour of the bar and beat marks on the page. Its green part is 100, so the search for the red
// channel label, which wants green below 80, cannot mistake a mark for the label.
const QRgb kMark = qRgb(255, 100, 100);

// A note `ms` milliseconds from the song's start. LoadSong subtracts neighbouring times as
// unsigned numbers, so a list must run in rising order or the gap wraps to a huge value.
struct Note {
  uint32_t ms;
  int pitch;
};

class StaffView : public SongFixture {
 protected:
  StaffView() {
    S().Autostart = 0;
    S().MelodyBarMON = 1;
    S().PosMelodybar = 0;
    S().Metricsinbars = false;
    // Index 1 is the monitor's set of sheet settings, index 0 the main window's. The pixel
    // positions in the tests rest on these four values at zoom 1, so changing one here moves what
    // the tests look for.
    S().SheetMes[1] = 4;
    S().SheetCfsz[1] = 9;
    S().SheetKfsz[1] = 10;
    S().SheetFact[1] = 1;
    // The main window comes before the pictures are replaced, so nothing its creation loads into
    // the skin can overwrite the plain ones.
    app().mainw();
    // Plain pictures, so that a test can tell a note from the staff.
    SkinPictures& skin = app().skin();
    // Grey 230 is too light for TopDarkRow's limit of 90 and equals neither the mark nor the note
    // colour, so the staff itself never satisfies a search.
    skin.StaffStart = Solid(40, 60, qRgb(230, 230, 230));
    skin.StaffSegment = Solid(400, 60, qRgb(230, 230, 230));
    for (QImage& note : skin.NotePictures) note = Solid(3, 3, kNoteGreen);
  }
  static QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }
  MidiSheetCtl& V() { return *app().karMonitor().MidiSheetCtl1; }

  // A 4/4 song at 120 BPM lasting 20 s, with the notes on `channel`.
  void LoadSong(const std::vector<Note>& notes, int channel = 5) {
    SmfBuilder smf;
    smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
    smf.Lyric(TicksAt(8500), "%C").Lyric(TicksAt(9499), "%G").Lyric(TicksAt(1), "%Am");
    auto& track = smf.Track();
    uint32_t at = 0;
    for (const Note& n : notes) {
      // The gap is cut to whole ticks for each note on its own: 5 ms gives 4 ticks, about 4.17 ms,
      // so closely spaced notes land a little earlier than asked. The note-off has gap 0, which
      // lets the next gap count from this note's start.
      track.NoteOn(TicksAt(n.ms - at), channel, n.pitch, 100).NoteOff(0, channel, n.pitch);
      at = n.ms;
    }
    // This last note, on another channel than the tests' own, stretches the song to 20 s. The
    // notes passed in must end before that, as the unsigned subtraction would wrap.
    track.NoteOn(TicksAt(20000 - at), 16, 60, 100);
    M().OpenSong(Song("staff.kar", smf.Bytes()), false, false);
    M().BuildBeatGrid();
    app().playlist().CurrentSong.kind = 1;
    // The view takes its channel from here when it is shown, so LoadSong has to run before ShowAt.
    // The index is 0 even though the monitor's sheet settings sit at 1.
    S().ShTrack[0] = uint8_t(channel);
  }
  // Shown on the monitor, then at a width the test chooses.
  void ShowAt(int width) {
    V().show();
    V().resize(width, 120);
  }
  // A point outside the picture counts as not having the colour. An EXPECT_FALSE therefore also
  // passes off the edge, and needs an EXPECT_TRUE nearby to mean something.
  bool Has(int x, int y, QRgb colour) {
    const QImage& image = V().Picture();
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) == (colour | 0xFF000000u);
  }
  // The top row holding a dark pixel in columns [x0, x1], or -1.
  int TopDarkRow(int x0, int x1) {
    // Scans from the top down, so the first hit is the highest row. Under qGray a green note gives
    // 100 and a mark 153, both above the limit; pure blue gives 39 and would count as dark, so
    // keep chord names out of the columns.
    const QImage& image = V().Picture();
    for (int y = 0; y < image.height(); ++y)
      for (int x = x0; x <= x1; ++x)
        if (qGray(image.pixel(x, y)) < 90) return y;
    return -1;
  }
};

struct ScaleCase {
  const char* name;
  int bpm;
  int measures;
  std::optional<int> msPerPixel;  // nothing: no page is drawn
  int origin;
  int lineX;
  int endMarkX;
};

// A page of 4 measures is 16 beats of 500 ms, or 8,000 ms. At 10 ms a pixel, page 1 starts 800
// pixels into the song, the line stands at 9000 / 10 - 800 + 50 = 150, and the end mark at 800 +
// 50 = 850. With 2 measures the scale is 5, so the line stands at 1800 - 1600 + 50 = 250.
TEST_F(StaffView, ThePageScalesToTheWidthAndTheLineFollowsTheClock) {
  S().Metricsinbars = true;
  // Beat k lies at 500 k + 1 ms; 9,000 ms is past beat 17: page 1 of 16 beats, page 2 of 8.
  const ScaleCase cases[] = {
      {"4 measures", 120, 4, 10, 800, 150, 850},
      {"2 measures", 120, 2, 5, 1600, 250, 850},
      {"tempo 0", 0, 4, std::nullopt, 0, 0, 0},
      {"tempo 1300", 1300, 4, std::nullopt, 0, 0, 0},
  };
  LoadSong({{1000, 60}});
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Showing a widget that is already visible does nothing in Qt, so it is hidden first to make
    // ShowAt start afresh with the new settings.
    V().hide();
    S().SheetMes[1] = c.measures;
    ShowAt(1000);
    // Parks the line at 0, so that the tempo cases can tell a tick that left it alone from one
    // that moved it.
    V().LinePointScore->move(0, 0);
    app().songClock().SongBpm = c.bpm;
    app().songClock().Clock = 9000;
    // QImage gives a new key when its pixels are altered, so an equal key after the tick means
    // that nothing was drawn.
    const qint64 before = V().Picture().cacheKey();
    V().TimerSheet_Tick();
    if (!c.msPerPixel) {
      EXPECT_EQ(V().State().shownPage, -1) << "the next tick tries again";
      EXPECT_EQ(V().Picture().cacheKey(), before);
      EXPECT_EQ(V().LinePointScore->x(), 0);
      continue;
    }
    EXPECT_EQ(V().State().msPerPixel, *c.msPerPixel);
    EXPECT_EQ(V().State().pageOrigin, c.origin);
    EXPECT_EQ(V().LinePointScore->x(), c.lineX);
    EXPECT_TRUE(Has(50, 14, kMark)) << "the page's first bar mark";
    EXPECT_TRUE(Has(c.endMarkX, 14, kMark)) << "the page's end";
    EXPECT_FALSE(Has(c.endMarkX + 1, 14, kMark));
  }
}

struct OctaveCase {
  const char* name;
  std::vector<int> pitches;
  int transposition;
  int keyOffset;
  int shift;
};

// The shift is the song's transposition plus the channel's key offset, with 12 taken off when high
// notes prevail and added when low ones do. In the first case 1 + 1 - 12 = -10; a tie leaves the
// plain sum.
TEST_F(StaffView, MostlyHighOrLowNotesMoveAnOctave) {
  const OctaveCase cases[] = {
      {"mostly high", {75, 80, 100, 50}, 1, 1, 2 - 12},
      {"mostly low", {20, 30, 37, 60}, 0, 2, 2 + 12},
      {"equal", {80, 30}, 1, -1, 0},
      {"none in range", {60, 62}, 3, 0, 3},
  };
  for (const OctaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Note> notes;
    uint32_t ms = 1000;
    for (int p : c.pitches) notes.push_back({ms += 100, p});
    LoadSong(notes);
    // Both values are set after loading and before showing, because the shift is read straight
    // after ShowAt without any tick in between.
    app().songSettings().MidiTransposition = c.transposition;
    app().midi().channelRuntime().Channel(5).KeyOffset = c.keyOffset;
    V().hide();
    ShowAt(1000);
    EXPECT_EQ(V().State().channel, 5);
    EXPECT_EQ(V().State().octaveShift, c.shift);
  }
}

TEST_F(StaffView, APageHoldsTheNotesInItsRangeAndUpToTwoSecondsAfterItsLastBeat) {
  S().SheetMes[1] = 2;
  // Page 0 is beats 0 to 7; beat 7 starts at 3,501 ms, so 5,500 ms is its last.
  LoadSong({{1000, 60}, {1200, 39}, {1400, 77}, {1600, 76}, {1800, 40}, {5400, 60}, {5510, 60}});
  app().songSettings().MidiTransposition = 0;
  ShowAt(1000);
  // At 40 BPM the scale leaves room for the late notes: 30 ms a beat-pixel, 15 ms a pixel.
  app().songClock().SongBpm = 40;
  app().songClock().Clock = 600;
  V().TimerSheet_Tick();
  ASSERT_EQ(V().State().msPerPixel, 15);
  const int y0 = 9 - 8;
  // Looks one pixel inside the 3 by 3 note picture, whose left edge is the rounded time plus the
  // 50-pixel margin: 1,000 ms gives 67 + 50 + 1 = 118. The row is the same for all pitches.
  const auto drawn = [&](int ms) { return Has(int(std::nearbyint(ms / 15.0)) + 50 + 1, y0 + 1, kNoteGreen); };
  EXPECT_TRUE(drawn(1000));
  EXPECT_FALSE(drawn(1200)) << "39 is below the pictures";
  EXPECT_FALSE(drawn(1400)) << "77 is above them";
  EXPECT_TRUE(drawn(1600));
  EXPECT_TRUE(drawn(1800));
  EXPECT_TRUE(drawn(5400));
  EXPECT_FALSE(drawn(5510)) << "2 s after the last beat's start belongs to the next page";
}

TEST_F(StaffView, TheChannelLabelCarriesTheKeyOffsetWithItsSign) {
  const std::pair<int, const char*> cases[] = {{2, "Tr:5 (+2)"}, {-3, "Tr:5 (-3)"}, {0, "Tr:5"}};
  for (const auto& [offset, text] : cases) EXPECT_EQ(MidiSheetCtl::ChannelLabel(5, offset).toStdString(), text);
  // On the page: red at the label's place.
  LoadSong({{1000, 60}});
  ShowAt(1000);
  app().songClock().Clock = 600;
  V().TimerSheet_Tick();
  // Glyph shapes depend on the font, so any reddish pixel in the label's area is enough.
  bool red = false;
  for (int y = 24; y < 34; ++y)
    for (int x = 2; x < 30; ++x) red |= qRed(V().Picture().pixel(x, y)) > 150 && qGreen(V().Picture().pixel(x, y)) < 80;
  EXPECT_TRUE(red);
}

TEST_F(StaffView, BarMarksAndNumbersOnlyWithMetricsInBars) {
  LoadSong({{1000, 60}});
  for (bool marks : {false, true}) {
    SCOPED_TRACE(marks);
    S().Metricsinbars = marks;
    V().hide();
    ShowAt(1000);
    // At 10 ms a pixel, beat 0 falls on column 50 and beat 1, at 501 ms, on column 100. Row 14
    // lies within a bar mark but below the end of a beat mark.
    app().songClock().Clock = 600;
    V().TimerSheet_Tick();
    EXPECT_EQ(Has(50, 14, kMark), marks) << "bar mark";
    EXPECT_EQ(Has(100, 3, kMark), marks) << "beat mark";
    EXPECT_FALSE(Has(100, 10, kMark)) << "a beat mark is 7 pixels";
  }
}

// Pages start every 8,000 ms but show 10,000, which fills 1,000 pixels at 0.1 pixel a ms. Position
// 17,500 is on page 2, which starts at 16,000, and unlike a MIDI page it has no 50-pixel margin.
TEST_F(StaffView, AnAudioSongShowsTenSecondsFromItsEightSecondPage) {
  app().playlist().CurrentSong.kind = 2;
  ChordTable& chords = app().chordTable();
  chords.Erase();
  chords.Times[1] = 15000;  // on page 1
  // A name sits one slot after its time: Names[2] belongs to Times[1] and Names[3] to Times[2]. Dm
  // is therefore at 15,000 ms and G7 at 16,500.
  chords.Names[2] = "Dm";
  chords.Times[2] = 16500;
  chords.Names[3] = "G7";
  AudioSyllableTable& syllables = app().karEngine().AudioSyllables;
  syllables.Erase();
  const char* words[] = {"\nla", "le", "li", "lo", "lu"};
  for (int k = 0; k < 5; ++k) {
    syllables.Texts[size_t(k)] = words[k];
    // On page 2 the syllables start at columns 20, 170, 320, 470 and 620, 150 apart, which is
    // where the searches below look.
    syllables.Times[size_t(k)] = 16200 + 1500 * k;
  }
  ShowAt(1000);
  app().audioState().AudioPosition = 17500;
  V().TimerSheet_Tick();
  EXPECT_EQ(V().State().currentPage, 2);
  EXPECT_EQ(V().LinePointScore->x(), 150) << "1,500 ms at 0.1 pixel a ms";
  // G7 at 50 pixels in blue from row 5; Dm at 15,000 ms is on the page before.
  bool blue = false;
  for (int y = 5; y < 20; ++y)
    for (int x = 50; x < 70; ++x) blue |= qBlue(V().Picture().pixel(x, y)) > 150 && qRed(V().Picture().pixel(x, y)) < 80;
  EXPECT_TRUE(blue);
  const int firstRow = TopDarkRow(20, 30);
  // Stops the test when nothing dark was found, since the -1 would make the next comparison pass
  // for any row.
  ASSERT_GE(firstRow, 45);
  EXPECT_GT(TopDarkRow(170, 180), firstRow) << "the second syllable one row down";
  EXPECT_EQ(TopDarkRow(620, 630), firstRow) << "the fifth back on the first row";
}

TEST_F(StaffView, TheSettingsPageOpensOnTheZoomAndSavesIntoTheMonitorsSet) {
  LoadSong({{1000, 60}});
  struct OpenCase {
    float zoom;
    int from, expected;
  };
  // Opening picks the entry whose zoom fits: 1.85 still belongs to the last one, which saves 1.76.
  // For 0.95 the list stays on the entry it already had, here 4.
  for (const OpenCase& c : {OpenCase{1.21f, 0, 2}, OpenCase{0.95f, 4, 4}, OpenCase{1.85f, 0, 4}}) {
    S().SheetFact[1] = c.zoom;
    V().hide();
    ShowAt(1000);
    V().ComboPerc->setCurrentIndex(c.from);
    V().ButtonSettings->click();
    EXPECT_FALSE(V().FrameSettings->isHidden());
    EXPECT_EQ(V().ComboPerc->currentIndex(), c.expected) << c.zoom;
    V().CMDAnnulla->click();
  }
  const std::pair<int, float> saves[] = {{2, 1.21f}, {3, 1.46f}, {4, 1.76f}};
  for (const auto& [entry, zoom] : saves) {
    V().ButtonSettings->click();
    V().ComboPerc->setCurrentIndex(entry);
    V().ComboChrd->setCurrentText(QStringLiteral("12"));
    V().cmdOK->click();
    EXPECT_TRUE(V().FrameSettings->isHidden());
    EXPECT_FLOAT_EQ(S().SheetFact[1], zoom);
    EXPECT_EQ(S().SheetCfsz[1], 12);
    EXPECT_FLOAT_EQ(S().SheetFact[0], 1.0f) << "the main window's set is not the monitor's";
    // The height is the zoomed 90 cut to a whole number, plus the chord size just saved, plus 10:
    // for 1.21 that is 108 + 12 + 10 = 130.
    EXPECT_EQ(V().height(), int(90 * zoom) + 12 + 10) << "the monitor laid the view out again";
  }
  const Settings before = S();
  V().ButtonSettings->click();
  // Differs from the entry saved last, so a Cancel that wrote the choice would show up in the
  // zoom.
  V().ComboPerc->setCurrentIndex(0);
  V().CMDAnnulla->click();
  EXPECT_TRUE(V().FrameSettings->isHidden());
  EXPECT_FLOAT_EQ(S().SheetFact[1], before.SheetFact[1]);
}

TEST_F(StaffView, WithTheLockDownShowingKeepsTheChosenChannel) {
  LoadSong({{1000, 60}}, 7);
  for (bool locked : {true, false}) {
    SCOPED_TRACE(locked);
    ShowAt(1000);
    // The list counts from 0 and channels from 1, so entry 6 is channel 7. Choosing it writes the
    // setting at once.
    V().ComboTrack->setCurrentIndex(6);
    EXPECT_EQ(S().ShTrack[0], 7);
    V().CheckLockTrack->setChecked(locked);
    V().hide();
    // Changed while the view is hidden, because showing is the moment when the lock decides
    // between the kept channel and the stored one.
    S().ShTrack[0] = 3;  // as a song's stored settings set it
    V().show();
    EXPECT_EQ(V().State().channel, locked ? 7 : 3);
    V().hide();
  }
}

TEST_F(StaffView, TheNoteTableKeepsAtMost2000Notes) {
  std::vector<Note> notes;
  for (uint32_t k = 0; k < 2100; ++k) notes.push_back({1000 + 5 * k, 60});
  LoadSong(notes, 9);
  ShowAt(1000);
  // Slots count from 0, so 2,000 notes fill 0 to 1999. A rising time in the last slot shows that
  // it was filled, and the zero after it that the surplus 100 notes were dropped.
  EXPECT_GT(V().State().noteTimes[1999], V().State().noteTimes[1998]);
  EXPECT_EQ(V().State().noteTimes[2000], 0);
  EXPECT_EQ(S().ShTrack[0], 9);
}

TEST_F(StaffView, ATickWithinThePageOnlyMovesTheLine) {
  LoadSong({{1000, 60}});
  ShowAt(1000);
  app().songClock().Clock = 8100;
  int redraws = 0;
  qint64 key = V().Picture().cacheKey();
  for (int k = 0; k < 100; ++k) {
    app().songClock().Clock = 8100 + 50 * k;
    V().TimerSheet_Tick();
    if (V().Picture().cacheKey() != key) ++redraws;
    key = V().Picture().cacheKey();
  }
  // The clock runs from 8,100 to 13,050 ms, all within page 1 (8,000 to 16,000 ms). The single
  // redraw is the first tick's, and the line ends at 1305 - 800 + 50 = 555.
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(V().LinePointScore->x(), int(std::nearbyint((8100 + 50 * 99) / 10.0)) - 800 + 50);
}

TEST_F(StaffView, TheMelodyBarToggleShowsTheViewOnTheMonitorAndRunsItsTimer) {
  LoadSong({{1000, 60}});
  S().MelodyBarMON = 1;
  // The same command shows the view and, given again, hides it. The timer must stop with the view,
  // or it would go on ticking for a hidden page.
  app().browseW().RunCommand(QStringLiteral("PopMDBar"), -1);
  EXPECT_FALSE(V().isHidden());
  EXPECT_TRUE(V().TimerSheet->isActive());
  EXPECT_EQ(V().height(), V().GetHeight());
  app().browseW().RunCommand(QStringLiteral("PopMDBar"), -1);
  EXPECT_TRUE(V().isHidden());
  EXPECT_FALSE(V().TimerSheet->isActive());
}

TEST_F(StaffView, AnyButtonOnThePicturePopsTheMenuWhoseItemOpensTheSettings) {
  ShowAt(1000);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 30), QPointF(200, 30), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(V().PictureMetrica, &press);
    // sendEvent returns only when the press has been handled, so the menu has to open without
    // waiting for a choice.
    EXPECT_TRUE(V().PopMenu->isVisible());
    V().PopMenu->hide();
  }
  EXPECT_TRUE(V().PopSettings->text().endsWith(QStringLiteral(" 'Sheet-Bar'")));
  V().PopSettings->trigger();
  EXPECT_FALSE(V().FrameSettings->isHidden());
}

TEST_F(StaffView, TheChannelListWidensWhileOpenAndNarrowsWhenItLosesTheFocus) {
  ShowAt(1000);
  V().ComboTrack->showPopup();
  EXPECT_EQ(V().ComboTrack->width(), 90);
  V().ComboTrack->hidePopup();
  // The event is sent by hand, so the result does not depend on whether the test's window really
  // holds the keyboard focus.
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(V().ComboTrack, &out);
  EXPECT_EQ(V().ComboTrack->width(), 16);
}

TEST_F(StaffView, MeasuresBelowOneTakeFour) {
  S().SheetMes = {0, -2};
  // The check corrects the settings in place, and both the main window's and the monitor's entry
  // have to be covered.
  ParametriOpzioni::CheckSettings(S());
  EXPECT_EQ(S().SheetMes[0], 4);
  EXPECT_EQ(S().SheetMes[1], 4);
}

}  // namespace
