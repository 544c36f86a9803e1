// The melody bar of a song loaded as the program loads it: its picture (height, note marks,
// grid, chord rows, locator labels), its scroll continuous and paged, the monitor's bar in
// step, and the toggle of the menu item on each screen setting.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "monitor/MelodyBar.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"
#include "support/AppFixture.h"
#include "support/SongFixture.h"

namespace {

// 120 BPM at 480 ticks a quarter: 24 ticks are 25 ms.
constexpr uint32_t TicksAt(uint32_t ms) { return ms * 480 / 500; }

class MelodyBar : public SongFixture {
 protected:
  MelodyBar() {
    // The plainest bar: no chord names, locator labels or grid, vertical marks, on the main screen
    // alone, scrolling continuously. Tests change what they need before the picture is built, as
    // each of these can alter its height or content.
    S().Autostart = 0;
    S().MelodyChrd = false;
    S().Locmelody = false;
    S().Metricsinbars = false;
    S().MbarMode = 0;
    S().MelodyBarMON = 0;
    S().PosMelodybar = 0;
    S().MBARSCROLL = true;
    app().mainw();
  }
  MelodyBarE_accordi& Bar() { return app().melodyChordBar(); }
  // The cast is unchecked: the main window's widget must really be a MelodyBarPicture.
  MelodyBarPicture& MainPicture() { return *static_cast<MelodyBarPicture*>(app().mainw().MelodyBarPICALL); }
  MelodyBarPicture& MonitorPicture() { return *app().karMonitor().MelodyBarPICALL; }

  // Four bars of 4/4: melody notes at 1,025 ms (to 1,050), 1,075 ms (to 1,200) and 3,000 ms
  // (never ended), chords C, G, Am and F at 500, 2,500, 4,500 and 6,500 ms.
  void LoadFourBarSong() {
    SmfBuilder smf;
    // The last number is the power of two of the lower figure: 2 stands for quarters.
    smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
    smf.Lyric(TicksAt(500), "%C").Lyric(TicksAt(2000), "%G").Lyric(TicksAt(2000), "%Am").Lyric(TicksAt(2000), "%F");
    smf.Lyric(TicksAt(1500), "end");
    // Each time is the distance from the event before: 1,025 + 25 + 25 + 125 + 1,800 = 3,000 ms.
    // The times are multiples of 25 ms, so they convert to whole ticks. Channel 4 carries the
    // melody; the note on channel 1, at 8,000 ms, makes the song four bars of 2 s long and leaves
    // no mark.
    smf.Track()
        .NoteOn(TicksAt(1025), 4, 60, 100)
        .NoteOff(TicksAt(25), 4, 60)
        .NoteOn(TicksAt(25), 4, 62, 100)
        .NoteOff(TicksAt(125), 4, 62)
        .NoteOn(TicksAt(1800), 4, 64, 100)
        .NoteOn(TicksAt(5000), 1, 40, 100);
    M().OpenSong(Song("four.kar", smf.Bytes()), false, false);
    // Comes after the load, since it works on the song just opened.
    M().BuildBeatGrid();
  }
  const QImage& Built() {
    // Builds with the settings as they stand now, so a test must make its changes first.
    Bar().BuildMelodyBar();
    return Bar().BarImage();
  }
};

// The alpha byte is filled in, because pixel() returns it set for an opaque image; colours can
// then be written with or without it. The point must lie inside the image.
bool Is(const QImage& image, int x, int y, QRgb colour) { return image.pixel(x, y) == (colour | 0xFF000000u); }

// Rows of the column range that hold text of the colour test.
int TopRowOf(const QImage& image, QRect area, const std::function<bool(QColor)>& colour) {
  // Rows are kept inside the image but columns are not, so the caller's area must fit its width.
  for (int y = std::max(0, area.top()); y <= area.bottom() && y < image.height(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (colour(QColor(image.pixel(x, y)))) return y;
  // -1 means that no pixel of the area matched.
  return -1;
}

// These three tests use ranges, not exact values, so that smoothed edges of letters can still
// count. Their limits for red and green keep them from matching the same pixel.
bool Green(QColor c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; }
bool Yellow(QColor c) { return c.red() > 120 && c.green() > 120 && c.blue() < 60; }
bool Red(QColor c) { return c.red() > 120 && c.green() < 60 && c.blue() < 60; }

TEST_F(MelodyBar, APlainBarIs25HighWithWhiteMarksRoundedHalfToEven) {
  LoadFourBarSong();
  const QImage& image = Built();
  ASSERT_EQ(image.width(), 16383);
  EXPECT_EQ(image.height(), 25) << "no chords shown, no locators, no grid";
  EXPECT_EQ(MainPicture().height(), 25);
  // 1,025 ms is 120.5 pixels: 120; 1,075 ms is 121.5: 122.
  for (int y = 2; y < 25; ++y) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(Is(image, 119, y, 0xFFFFFF) && Is(image, 120, y, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 121, y, 0xFFFFFF)) << "the next mark's left column";
    EXPECT_TRUE(Is(image, 122, y, 0xFFFFFF));
    EXPECT_TRUE(Is(image, 123, y, qRgb(100, 100, 140)));
    EXPECT_TRUE(Is(image, 160, y, 0xFFFFFF) && Is(image, 161, y, qRgb(100, 100, 140)));
  }
  EXPECT_TRUE(Is(image, 120, 1, 0x000000)) << "the mark starts 23 rows above the bottom";
  EXPECT_TRUE(Is(image, 118, 10, 0x000000));
}

TEST_F(MelodyBar, TheGridNumbersBarsFromZeroWithBarAndBeatTicksAndPageLines) {
  S().Metricsinbars = true;
  LoadFourBarSong();
  const QImage& image = Built();
  // The grid adds 15 rows to the plain 25.
  ASSERT_EQ(image.height(), 40);
  // Beat 0 stands at 1 ms (x 100), beat 1 at 501 ms (x 110), bar 1 at 2,001 ms (x 140).
  for (int y = 12; y <= 20; ++y) {
    EXPECT_TRUE(Is(image, 100, y, qRgb(150, 6, 6))) << y;
    EXPECT_TRUE(Is(image, 140, y, qRgb(150, 6, 6))) << y;
  }
  for (int y = 12; y <= 17; ++y) EXPECT_TRUE(Is(image, 110, y, qRgb(65, 6, 6))) << y;
  EXPECT_TRUE(Is(image, 110, 18, 0x000000));
  EXPECT_TRUE(Is(image, 100, 30, qRgb(200, 0, 0))) << "the start mark below the tick";
  // A page is 800 pixels, or 40 s. The twentieth line, at x 16,100, is the last that fits the
  // width of 16,383.
  for (int k = 1; k <= 20; ++k) EXPECT_TRUE(Is(image, 100 + 800 * k, 25, qRgb(40, 40, 40))) << k;
  EXPECT_TRUE(Is(image, 100 + 800 + 1, 25, 0x000000));
  // The area ends at row 11. The bar ticks start at row 12 and are red enough to match, so a
  // taller area would find a tick where a number is missing.
  EXPECT_GE(TopRowOf(image, QRect(96, 0, 8, 12), Red), 0) << "bar 0 is numbered";
  EXPECT_GE(TopRowOf(image, QRect(136, 0, 8, 12), Red), 0) << "bar 1";
}

TEST_F(MelodyBar, HorizontalSignsEndANoteWithoutItsOffFiftyMsLater) {
  S().MbarMode = 1;
  LoadFourBarSong();
  const QImage& image = Built();
  ASSERT_EQ(image.height(), 25);
  // Notes count from 1: the third is the one at 3,000 ms that has no note-off.
  EXPECT_EQ(M().melodyNotes().NoteOffTime[3], 3050) << "the stored end is the start + 50";
  for (int y : {6, 7}) {
    // From 3,000 to 3,050 ms is x 160 to 161, two columns with black on both sides.
    EXPECT_TRUE(Is(image, 160, y, 0xFFFFFF) && Is(image, 161, y, 0xFFFFFF)) << y;
    EXPECT_TRUE(Is(image, 159, y, 0x000000) && Is(image, 162, y, 0x000000)) << y;
    // 1,075 to 1,200 ms: pixels 21 to 24.
    EXPECT_TRUE(Is(image, 121, y, 0xFFFFFF) && Is(image, 124, y, 0xFFFFFF)) << y;
  }
  EXPECT_TRUE(Is(image, 160, 10, 0x000000)) << "no vertical mark";
}

TEST_F(MelodyBar, StepsOnAnAudioSongStayVerticalWithoutTheFortyExtraRows) {
  S().MbarMode = 2;
  app().playlist().CurrentSong.kind = 2;
  KarEngine& kar = app().karEngine();
  // Mark and text go together by index: the syllable at 2,000 ms gives x 140, while the line break
  // at 3,000 ms must leave x 160 empty.
  kar.MelodyBarMarks[0] = 2000;
  kar.MelodyBarMarks[1] = 3000;
  kar.AudioSyllables.Texts[1] = "\n";
  const QImage& image = Built();
  // With the forty extra rows it would be 65.
  ASSERT_EQ(image.height(), 25);
  EXPECT_TRUE(Is(image, 140, 10, 0xFFFFFF) && Is(image, 141, 10, qRgb(100, 100, 140)));
  EXPECT_TRUE(Is(image, 160, 10, 0x000000)) << "a line break is no syllable";
}

TEST_F(MelodyBar, ChordNamesStepThroughFourRowsAndTheLocatorLabelIsTheMainBarsAlone) {
  S().MelodyChrd = true;
  S().Locmelody = true;
  S().MelodyBarMON = 2;
  LoadFourBarSong();
  SongLocators& locators = app().songLocators();
  locators.Slots[3].Position = 9000;
  locators.Slots[3].Label = "Chorus";
  // The locator is written straight into its slot, so the flag that says there are locators is set
  // by hand, before the build.
  app().playState().HasLocators.Set();
  const QImage& image = Built();
  ASSERT_EQ(image.height(), 85) << "70 with chords, 15 for the labels";
  // C, G, Am, F at x 110, 150, 190, 230; rows 0, 10, 20 (20.5 to even) and 31.
  const int rows[] = {0, 10, 20, 31};
  for (int m = 0; m < 4; ++m) {
    // The chords are 2,000 ms apart, which is 40 pixels; the areas are 10 wide, so a name is not
    // taken for its neighbour's.
    const int top = TopRowOf(image, QRect(110 + 40 * m, 0, 10, 60), Green);
    EXPECT_GE(top, rows[m]) << m;
    // The letters may start up to four rows below the top of their text.
    EXPECT_LE(top, rows[m] + 4) << m;
  }
  // "3:Chorus" at 9,000 ms (x 280), y 85 - 38.
  const QRect label(280, 40, 60, 20);
  const int top = TopRowOf(image, label, Yellow);
  EXPECT_GE(top, 47);
  EXPECT_LE(top, 51);
  EXPECT_EQ(TopRowOf(MonitorPicture().Image(), label, Yellow), -1) << "the monitor's copy came before the labels";
  // The monitor's picture has the 15 label rows in its height although they are without labels.
  EXPECT_EQ(MonitorPicture().Image().height(), 85);
  EXPECT_GE(TopRowOf(MonitorPicture().Image(), QRect(150, 0, 10, 60), Green), 0) << "its chords";
}

struct ScrollCase {
  const char* name;
  bool continuous;
  double clockMs;
  // Where the picture's left edge stands in its window.
  int left;
  // The column of the picture where the line of the current time stands.
  int line;
  int page;
};

TEST_F(MelodyBar, TheScrollMovesBothBarsByTheClockContinuousOrPaged) {
  S().MelodyBarMON = 2;
  LoadFourBarSong();
  Bar().BuildMelodyBar();
  app().karMonitor();
  // Continuous, 12,345 ms is 246 whole pixels: the picture goes 246 left, the line is at 346, and
  // so it stays at column 100 of the window. Paged, 40,000 ms is x 900 and still page 0; 50 ms
  // later x 901 turns to page 1, the picture jumps 800 left and the line is back at column 101.
  const ScrollCase cases[] = {{"continuous", true, 12345, -246, 346, 0},
                              {"paged, page 0", false, 40000, -2, 900, 0},
                              {"paged, page 1", false, 40050, -800, 901, 1}};
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    S().MBARSCROLL = c.continuous;
    // Built after the scroll setting and before the clock moves, so each case scrolls a picture
    // made in its own mode.
    Bar().BuildMelodyBar();
    app().songClock().Clock = c.clockMs;
    app().mainw().TickSeams.ScrollMelodyBar();
    EXPECT_EQ(MainPicture().x(), c.left);
    EXPECT_EQ(MainPicture().LineX(), c.line);
    EXPECT_EQ(Bar().BarPage, c.page);
    EXPECT_EQ(MonitorPicture().x(), c.left) << "the monitor's bar in step";
    EXPECT_EQ(MonitorPicture().LineX(), c.line);
  }
}

TEST_F(MelodyBar, PastTheEndOfThePictureTheBarWaitsForTheStop) {
  LoadFourBarSong();
  // 710,050 / 50 = 14,201 pixels.
  app().songClock().Clock = 710050;
  Bar().ScrollMelodyBar();
  ASSERT_EQ(MainPicture().x(), -14201);
  // 1,000 ms would put the picture at -20, but a bar this far left no longer follows the clock.
  app().songClock().Clock = 1000;
  Bar().ScrollMelodyBar();
  EXPECT_EQ(MainPicture().x(), -14201);
  // Moving the picture is enough to free the scroll; nothing else is reset here.
  MainPicture().move(0, MainPicture().y());  // the idle screen's reset after a stop
  Bar().ScrollMelodyBar();
  EXPECT_EQ(MainPicture().x(), -20);
}

struct ToggleCase {
  uint8_t screens;
  // Whether hiding the bar brings up the staff view in its place, which happens with setting 1.
  bool staffWhileHidden;
  bool mainShown;
  bool monitorShown;
};

TEST_F(MelodyBar, EachPressOfTheMenuItemHidesThenShowsTheBarsOfTheChosenScreens) {
  const ToggleCase cases[] = {{0, false, true, false}, {1, true, false, true}, {2, false, true, true}};
  bool staffShown = false;
  // Stands in for the program's hook, to record the call and show the monitor's staff view. It
  // holds a reference to a local variable, so it must not be called once this test has returned.
  Bar().ShowStaffView = [&] {
    staffShown = true;
    app().karMonitor().MidiSheetCtl1->show();
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(int(c.screens));
    S().MelodyBarMON = c.screens;
    staffShown = false;
    // Both bars start out shown whatever the setting, so the first press is one that hides.
    MainPicture().show();
    MonitorPicture().show();
    app().browseW().RunCommand(QStringLiteral("PopMDBar"), -1);
    EXPECT_TRUE(MainPicture().isHidden());
    // Setting 0 hides only the main bar; the monitor's re-layout then takes its bar away.
    EXPECT_TRUE(MonitorPicture().isHidden());
    EXPECT_EQ(staffShown, c.staffWhileHidden);
    // 1 while the bars are hidden by the menu item, 0 once they are back.
    EXPECT_EQ(Bar().BarToggle, 1);
    app().browseW().RunCommand(QStringLiteral("PopMDBar"), -1);
    EXPECT_EQ(!MainPicture().isHidden(), c.mainShown);
    EXPECT_EQ(!MonitorPicture().isHidden(), c.monitorShown);
    EXPECT_TRUE(app().karMonitor().MidiSheetCtl1->isHidden()) << "the staff view gives the bar its place back";
    EXPECT_EQ(Bar().BarToggle, 0);
  }
}

struct StartCase {
  bool atStart;
  uint8_t screens;
  bool mainShown;
  bool monitorShown;
};

// Built without a song or a main window, because each case runs the start-up itself with its own
// settings.
class MelodyBarStart : public AppFixture {
 protected:
  MelodyBarStart() { InstallProgramFolders(); }
};

TEST_F(MelodyBarStart, TheStartUpShowsTheBarsOfTheChosenScreensWhenAsked) {
  const StartCase cases[] = {{true, 0, true, false}, {true, 1, false, true}, {true, 2, true, true}, {false, 2, false, false}};
  for (const StartCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.screens) + (c.atStart ? " at start" : " not at start"));
    // The settings are given to the start-up, not changed afterwards, since showing the bars is
    // decided there.
    ASSERT_TRUE(StartWithSettings([&](Settings& s) {
      s.Stmdy = c.atStart;
      s.MelodyBarMON = c.screens;
    }));
    EXPECT_EQ(!app().mainw().MelodyBarPICALL->isHidden(), c.mainShown);
    // Whether the monitor is loaded is asked first: one that the start-up did not load counts as
    // showing no bar, and the test does not ask for it.
    EXPECT_EQ(app().KarMonitorLoaded() && !app().karMonitor().MelodyBarPICALL->isHidden(), c.monitorShown);
  }
}

}  // namespace
