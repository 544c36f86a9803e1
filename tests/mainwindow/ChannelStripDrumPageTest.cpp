// The channel strip's pages and its drum page on the shown main window: the commands and
// buttons that turn the pages, the song's drum notes as the screen shows them (the window's
// backing store) while the song plays by hand ticks, the eight drum parts as the page edits
// them, and what the outputs receive of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QBackingStore>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "ShownStrip.h"
#include "app/ViewFlags.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/StripPicture.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "options/OptionControls.h"
#include "sequencer/MidiEngine.h"
#include "songdb/DrumPartMap.h"
#include "support/EventLoop.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"

namespace {

using Strings = std::vector<std::string>;

// Pixels() matches these colours exactly, so a pixel blended at the edge of a letter counts for
// none of them.
const QColor kWhite(255, 255, 255), kRed(255, 0, 0), kYellow(255, 255, 0);

// A channel-10 song: each note struck at velocity 100, 250 ms after the one before.
std::string DrumSong(const std::vector<int>& notes) {
  // The note on channel 1 is held until after the last drum note, so the song also has a melodic
  // channel that must stay out of the drum view.
  SmfBuilder song(0, 480);
  song.Program(0, 1, 0).NoteOn(0, 1, 60, 90);
  for (int note : notes) song.NoteOn(240, 10, note, 100).NoteOff(60, 10, note);
  song.NoteOff(240, 1, 60);
  return song.Bytes();
}

// The tests work the page through its commands, signals and timer slot, then read the result in
// three places: the DrumPartMap, the pixels of the drum view and the messages at the outputs.
// Parts count from 1 in the map, while the strip's arrays of controls count from 0, so part 4
// belongs to DmKey[3].
class DrumPage : public ShownStrip {
 protected:
  DrumPage() {
    W().resize(1024, 600);
    W().Form_Resize();
    // View() cuts its picture out of the backing store, so the store must have reached the
    // window's new size first. It is an EXPECT because an ASSERT returns from its function, which
    // a constructor does not allow.
    EXPECT_TRUE(ProcessEventsUntil([this] { return Screen().size() == W().size(); }));
  }

  DrumPartMap& Drums() { return app().drumParts(); }
  void OpenPage() {
    app().viewFlags().SelectedChannel = 10;
    app().browseW().RunCommand(QStringLiteral("PopDrmEdit"), -1);
  }
  // The drum notes struck since the last ClearSent.
  Strings Hits() {
    Strings out;
    // The last two characters are the velocity, and 00 there means a release: "99 26 64" is kept,
    // "99 26 00" is dropped.
    for (const std::string& hex : Hex(0x99, 0x99))
      if (hex.substr(hex.size() - 2) != "00") out.push_back(hex);
    return out;
  }
  void Press(QWidget& widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), widget.mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
  }
  // The part's source chosen as the user does: its label, then the chooser shown over it.
  void ChooseSource(int part, int note) {
    Press(*S().DmKey[size_t(part - 1)]);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(S().DMfromSelector->isVisible());
    EXPECT_EQ(S().DMfromSelector->pos(), S().DmKey[size_t(part - 1)]->pos());
    // The chooser lists the notes in order from 0, so the item number is the note number. Emitting
    // the signal does not change the list's own current item.
    emit S().DMfromSelector->activated(note);
  }

  // The window as the screen shows it, and the drum view's part of it.
  QImage Screen() {
    QBackingStore* store = W().backingStore();
    // Without an image behind the window the result is a null picture of size 0 by 0, so the
    // constructor's wait fails rather than a test reading stray pixels.
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
    return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
  }
  // The view's corner is mapped into window coordinates, which fit the picture because the
  // constructor waited for the two sizes to be equal.
  QImage View() { return Screen().copy(QRect(S().DrumView->mapTo(&W(), QPoint(0, 0)), S().DrumView->size())); }

  // What one name's place (column from 0, row from 0) holds: its pixels of a colour, and
  // where its ink begins.
  static QRect Place(int column, int row) { return {2 + 120 * column, 11 * row, 118, 11}; }
  // The bottom and right of a QRect are the last pixels inside it, hence the <=. Place(0, 0)
  // covers x 2 to 119 and y 0 to 10.
  static int Pixels(const QImage& view, const QRect& place, const QColor& colour) {
    int count = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x) count += view.pixelColor(x, y) == colour;
    return count;
  }
  // Anything not black is ink. The y is that of the first row with ink and the x is the leftmost
  // over all the rows, so the point itself may be black. An area without ink gives (-1, -1), and
  // parts of the area outside the picture are skipped.
  static QPoint InkStart(const QImage& view, const QRect& area) {
    QPoint first(-1, -1);
    for (int y = area.top(); y <= area.bottom() && y < view.height(); ++y)
      for (int x = area.left(); x <= area.right() && x < view.width(); ++x) {
        if (view.pixelColor(x, y) == Qt::black) continue;
        if (first.y() < 0) first.setY(y);
        if (first.x() < 0 || x < first.x()) first.setX(x);
      }
    return first;
  }
};

// The page on show is the frame at x 0, and the frame it replaces is moved to kPageAside. The
// strip's width has to follow the frame each time, since the pages need not be equally wide.
TEST_F(DrumPage, CommandsAndButtonsTurnThePagesAndTheStripTakesThePagesWidth) {
  OpenPage();
  ASSERT_TRUE(S().isVisible());
  EXPECT_EQ(S().Frame2->x(), 0);
  EXPECT_EQ(S().Frame1->x(), ChannelDetailInterface::kPageAside);
  EXPECT_EQ(S().width(), S().Frame2->width());
  S().CmdGoUser->click();
  EXPECT_EQ(S().Frame3->x(), 0);
  EXPECT_EQ(S().Frame2->x(), ChannelDetailInterface::kPageAside);
  EXPECT_EQ(S().width(), S().Frame3->width());
  S().cmdDrumEdit->click();
  EXPECT_EQ(S().Frame2->x(), 0);
  S().CmdPrev->click();
  EXPECT_EQ(S().Frame1->x(), 0);
  EXPECT_EQ(S().width(), S().Frame1->width());
  emit S().vbkFlat1->OnClick();
  EXPECT_EQ(S().Frame2->x(), 0);
  S().hide();
  EXPECT_EQ(S().Frame1->x(), 0) << "hidden, the strip is back on its first page";
  // An action that is hidden in the menu can still be triggered, which is how the two pages are
  // reached here.
  app().browseW().Item(QStringLiteral("popSuondEdit"))->trigger();
  EXPECT_TRUE(S().isVisible());
  EXPECT_EQ(S().Frame3->x(), 0);
  EXPECT_EQ(S().width(), S().Frame3->width());
  app().browseW().Item(QStringLiteral("PopDrmEdit"))->trigger();
  EXPECT_EQ(S().Frame2->x(), 0);
  EXPECT_FALSE(W().LabelSave->text().contains(QStringLiteral("not available yet"))) << "both items are built";
  EXPECT_FALSE(app().browseW().Item(QStringLiteral("PopDrmEdit"))->isVisible()) << "still hidden in the menu";
  EXPECT_FALSE(app().browseW().Item(QStringLiteral("popSuondEdit"))->isVisible());
  // Every note list holds the 128 drum-note names.
  for (QComboBox* list : {S().DMkeyTo[0], S().DMkeyTo[7], S().DMfromSelector}) {
    // The item number has to equal the note number, because the page uses it as such: item 36 is C
    // 2, as 36 / 12 - 1 = 2, and item 0 is C -1.
    ASSERT_EQ(list->count(), 128);
    EXPECT_EQ(list->itemText(36).toStdString(), "(C 2) Kick Drum 1");
    EXPECT_EQ(list->itemText(0).toStdString(), "(C -1)");
  }
}

TEST_F(DrumPage, TwelveDrumNotesFillOneColumnOfEightAndFourBesideItAndResetTakesTheLowest) {
  // These are the notes 35 to 46 in mixed order, so taking the first eight as the song plays them
  // would not give the lowest eight that the reset must find.
  const std::vector<int> notes = {46, 35, 44, 36, 42, 38, 40, 37, 39, 41, 43, 45};
  Open(Song("drums.mid", DrumSong(notes)));
  OpenPage();
  // The timer's slot is called by hand, so the drawing does not depend on when the timer fires.
  S().CheckTimer2_Timer();
  const QImage view = View();
  ASSERT_FALSE(view.isNull());
  // The first name's ink is the yardstick for the others.
  const QPoint first = InkStart(view, Place(0, 0));
  ASSERT_GE(first.y(), 0) << "the first name is drawn";
  EXPECT_GE(first.x(), 2);
  EXPECT_LE(first.x(), 4);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
      // Column 2 is looked at as well, to show that nothing follows the twelfth name, which stands
      // in column 1, row 3, in the place that begins at x 122, y 33.
      const bool named = column == 0 || (column == 1 && row < 4);
      const QPoint ink = InkStart(view, Place(column, row));
      EXPECT_EQ(ink.y() >= 0, named);
      if (!named) continue;
      EXPECT_EQ(ink.y() - 11 * row, first.y()) << "11 pixels a row";
      EXPECT_EQ(ink.x() - 120 * column, first.x()) << "120 pixels a column";
      EXPECT_GT(Pixels(view, Place(column, row), kRed), 0) << "red while each plays itself";
    }
  }
  EXPECT_LT(InkStart(view, QRect(0, 0, 2, view.height())).y(), 0) << "nothing left of x 2";

  S().ResetNote->click();
  // The lowest eight notes are 35 to 42, so part 1 gets 35 and part 8 gets 42, each replaced by
  // itself at level 100.
  for (int part = 1; part <= 8; ++part) {
    const DrumPart& p = Drums().parts[size_t(part)];
    EXPECT_EQ(p.note, 34 + part) << part;
    EXPECT_EQ(p.replacement, 34 + part) << part;
    EXPECT_EQ(p.level, 100) << part;
    EXPECT_EQ(S().DmKey[size_t(part - 1)]->text().toStdString(), Drums().name[size_t(34 + part)]);
    EXPECT_EQ(S().DMkeyTo[size_t(part - 1)]->currentIndex(), 34 + part);
  }
  // hasFocus() needs an active window, so the strip's own record of its focused child is accepted
  // too.
  EXPECT_TRUE(S().DMdyn[0]->hasFocus() || S().focusWidget() == S().DMdyn[0]);
}

TEST_F(DrumPage, ASongWithoutDrumNotesLeavesTheViewEmptyAndResetPutsEveryPartOnNoteOne) {
  Open(Song("melody.mid", SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60).Bytes()));
  OpenPage();
  // Part 4 gets the replacement 52 for note 50 first, so that the map holds something the reset
  // could wipe out.
  ChooseSource(4, 50);
  emit S().DMkeyTo[3]->activated(52);
  S().CheckTimer2_Timer();
  const QImage view = View();
  EXPECT_LT(InkStart(view, view.rect()).y(), 0) << "nothing drawn";
  S().ResetNote->click();
  for (int part = 1; part <= 8; ++part) {
    const DrumPart& p = Drums().parts[size_t(part)];
    EXPECT_EQ((std::vector<int>{p.note, p.replacement, p.level}), (std::vector<int>{1, 1, 100})) << part;
  }
  EXPECT_EQ(int(Drums().map[50]), 52) << "an earlier replacement stays in the map until the tables are reset";
}

TEST_F(DrumPage, TheSameSourceForASecondPartClearsTheFirstAndStartsFromNeutralTables) {
  OpenPage();
  ChooseSource(1, 38);
  EXPECT_FALSE(S().DMfromSelector->isVisible());
  emit S().DMkeyTo[0]->activated(40);
  EXPECT_EQ(int(Drums().map[38]), 40);
  // No part owns this entry, so only a fresh start of the whole table can remove it; clearing part
  // 1 alone would leave it.
  Drums().map[70] = 71;  // a replacement left over from elsewhere
  ChooseSource(2, 38);
  const DrumPart& first = Drums().parts[1];
  const DrumPart& second = Drums().parts[2];
  // A part that loses its source falls back to note 0 and level 100, and its label then shows the
  // name of note 0.
  EXPECT_EQ((std::vector<int>{first.note, first.replacement, first.level}), (std::vector<int>{0, 0, 100}));
  EXPECT_EQ((std::vector<int>{second.note, second.replacement, second.level}), (std::vector<int>{38, 38, 100}));
  EXPECT_EQ(int(Drums().map[38]), 38);
  EXPECT_EQ(int(Drums().map[70]), 70) << "the choice starts from the neutral tables";
  EXPECT_EQ(S().DmKey[0]->text().toStdString(), "(C -1)");
  EXPECT_EQ(S().DmKey[1]->text().toStdString(), Drums().name[38]);
}

TEST_F(DrumPage, PreviewsPlayTheSourceAndTheReplacementStraightOutAtTheLevelUpTo127) {
  OpenPage();
  ChooseSource(1, 38);
  emit S().DMkeyTo[0]->activated(40);
  struct Case {
    int level;
    const char* velocity;
  };
  // The level serves directly as the preview's velocity, capped at 127: 200 is sent as 7F and 60
  // as 3C. The part and the tooltip keep the uncapped 200.
  for (const Case& c : {Case{200, "7F"}, Case{128, "7F"}, Case{127, "7F"}, Case{60, "3C"}}) {
    SCOPED_TRACE(c.level);
    S().DMdyn[0]->setValue(c.level);
    EXPECT_EQ(Drums().parts[1].level, c.level);
    EXPECT_EQ(S().DMdyn[0]->toolTip().toStdString(), std::to_string(c.level) + " %");
    ClearSent();
    S().PrWOld[0]->click();
    S().PrWNew[0]->click();
    // Note 38 goes out as 26 although the map already turns it into 40, so the previews do not
    // pass through the map. Each click sends the note and its release.
    EXPECT_EQ(Hex(0x99, 0x99), (Strings{std::string("99 26 ") + c.velocity, "99 26 00",
                                       std::string("99 28 ") + c.velocity, "99 28 00"}));
  }
  // A double-click puts the level back to 100; the timer shows the parts' levels.
  emit S().DMdyn[0]->ResetRequested();
  EXPECT_EQ(Drums().parts[1].level, 100);
  EXPECT_EQ(int(Drums().level[38]), 100);
  // The level is changed behind the slider's back, so only the timer's refresh can bring it to the
  // slider.
  Drums().parts[2].level = 150;
  S().CheckTimer2_Timer();
  EXPECT_EQ(S().DMdyn[1]->value(), 150);
}

TEST_F(DrumPage, ANoteTheTickHasJustPlayedIsWhiteOnceThenRedOrYellow) {
  Open(Song("two.mid", DrumSong({36, 38})));
  OpenPage();
  ChooseSource(1, 38);
  emit S().DMkeyTo[0]->activated(40);
  ClearSent();
  M().PlaySong();
  TickUntil([&] { return !Hits().empty(); }, 2000);
  // Exactly one hit is required: ticking stops here, so the view is drawn while 38 is still to
  // come.
  ASSERT_EQ(Hits(), (Strings{"99 24 64"}));
  S().CheckTimer2_Timer();
  QImage view = View();
  // Rows in note order: 36, then 38 shown under its replacement's name.
  EXPECT_GT(Pixels(view, Place(0, 0), kWhite), 0) << "36 has just played";
  EXPECT_EQ(Pixels(view, Place(0, 0), kRed), 0);
  EXPECT_GT(Pixels(view, Place(0, 1), kYellow), 0) << "38 is replaced and has not played yet";
  EXPECT_EQ(Pixels(view, Place(0, 1), kWhite), 0);
  // Drawing a played note uses up its mark, so a second run without a tick in between must show
  // the usual colour again.
  S().CheckTimer2_Timer();
  view = View();
  EXPECT_EQ(Pixels(view, Place(0, 0), kWhite), 0) << "white only once";
  EXPECT_GT(Pixels(view, Place(0, 0), kRed), 0);

  TickUntil([&] { return Hits().size() > 1; }, 2000);
  ASSERT_EQ(Hits(), (Strings{"99 24 64", "99 28 64"}));
  S().CheckTimer2_Timer();
  view = View();
  // The output received 40, yet it is the row of 38 that turns white: the mark follows the song's
  // note, not its replacement.
  EXPECT_GT(Pixels(view, Place(0, 1), kWhite), 0) << "38 has just played";
  EXPECT_EQ(Pixels(view, Place(0, 1), kYellow), 0);
  S().CheckTimer2_Timer();
  EXPECT_GT(Pixels(View(), Place(0, 1), kYellow), 0);
  EXPECT_EQ(Pixels(View(), Place(0, 1), kWhite), 0);
}

TEST_F(DrumPage, AReplacedSourcePlaysAsTheReplacementAtTheLevel) {
  Open(Song("snare.mid", DrumSong({38})));
  OpenPage();
  ChooseSource(3, 38);
  emit S().DMkeyTo[2]->activated(40);
  S().DMdyn[2]->setValue(80);
  ClearSent();
  M().PlaySong();
  TickUntil([&] { return !Hits().empty(); }, 2000);
  // In playback the level is a percentage of the song's velocity: 100 at 80 percent is 80, hex 50,
  // on note 40, hex 28.
  EXPECT_EQ(Hits(), (Strings{"99 28 50"}));
}

}  // namespace
