// The song editor on the main window: its place in the edit view, its build for each kind of
// song (a song loaded while it shows rebuilds it), its follow tick and the track view's
// pointer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditorSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "sequencer/modMultimediaTimer.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/TrackView.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

class SongEditorShell : public EditorSong {
 protected:
  // The time of the MIDI event last played: where the editor sees a MIDI song.
  int32_t MidiPosition() {
    const MidiEventList& events = M().eventList();
    return events.Time[M().songClock().EventIndex];
  }
  // Plays by hand ticks until the song is at `ms`.
  void PlayTo(int32_t ms) {
    if (!app().timer().state().Running) StartTimer(10);
    TickUntil([&] { return MidiPosition() >= ms; });
    ASSERT_EQ(MidiPosition(), ms);
  }
  void StoreLocators(int32_t id, const SongRows::Columns& columns) {
    Rows().Db().Execute("UPDATE Songs SET Locators = -1 WHERE ID = ?", {int64_t{id}});
    Rows().AddLocator(id, columns);
  }
};

TEST_F(SongEditorShell, TheEditViewShowsItAboveTheBottomBarAndTheOtherViewsHideIt) {
  Edit& editor = ShowEditor();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.width(), W().width());
  EXPECT_EQ(editor.geometry().bottom() + 1, W().FrameBottom->y());
  EXPECT_TRUE(app().viewFlags().editView);
  app().browseW().ShowView(BrowseW::MainView::Performance);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_FALSE(app().viewFlags().editView);
  app().browseW().ShowView(BrowseW::MainView::Edit);
  EXPECT_EQ(W().SongEditor, &editor) << "one editor for the whole run";
  EXPECT_TRUE(editor.isVisible());
}

// What InitEDIT makes of each kind of song, loaded while the editor shows.
TEST_F(SongEditorShell, ItIsBuiltForEachKindOfSongLoadedWhileItShows) {
  Edit& editor = ShowEditor();
  struct Case {
    const char* what;
    std::function<std::string()> make;
    const char* type;
    int32_t length;
    int32_t tolerance;
    bool karaoke, restore, trackChooser, locators;
  };
  const Case cases[] = {
      {"no song", [] { return std::string(); }, "", 0, 0, false, false, false, false},
      {"MIDI", [&] { return MidiSong(60); }, "MID", 59750, 0, true, false, true, true},
      {"MP3", [&] { return Mp3Song(20000, "plain.mp3"); }, "MP3", 20000, 100, true, true, false, true},
      {"MP3 with CD+G",
       [&] {
         const std::string mp3 = Mp3Song(12000, "disc.mp3");
         if (!mp3.empty()) CdgBeside(mp3);
         return mp3;
       },
       "MP3", 12000, 100, false, true, false, true},
      {"video", [&] { return VideoSong(3, "clip.mp4"); }, "MP4", 3000, 150, false, true, false, true},
      // A text song keeps the bar of the song before.
      {"text", [&] { return TextSong(); }, "TXT", 3000, 150, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (*c.type) {
      const std::string path = c.make();
      if (path.empty()) {
        ADD_FAILURE() << "the song could not be made (lame and ffmpeg are in scripts/setup.sh)";
        continue;
      }
      ASSERT_TRUE(Load(path, c.type, AddSong(c.type)));
    }
    EXPECT_NEAR(editor.EditSongLength, c.length, c.tolerance);
    EXPECT_EQ(editor.ShapeTrack->width(), std::max(1, editor.EditSongLength / 250));
    EXPECT_EQ(editor.CmdKarEditor->isEnabled(), c.karaoke);
    EXPECT_EQ(editor.CmdChordEditor->isEnabled(), c.karaoke);
    EXPECT_EQ(editor.CmdRestore->isEnabled(), c.restore);
    EXPECT_EQ(editor.ComboTrack->isVisible(), c.trackChooser);
    EXPECT_EQ(editor.FrameLoc->isEnabled(), c.locators);
    if (c.trackChooser) EXPECT_EQ(editor.ComboTrack->currentIndex(), app().settings().ShTrackEditor - 1);
    if (c.locators) EXPECT_FALSE(W().ImageLogo->isVisible());
  }
}

TEST_F(SongEditorShell, ACdgSongLeavesItsPictureTheRoomAboveTheEditor) {
  const std::string mp3 = Mp3Song(5000, "disc.mp3");
  ASSERT_FALSE(mp3.empty()) << "lame is in scripts/setup.sh";
  CdgBeside(mp3);
  Edit& editor = ShowEditor();
  ASSERT_TRUE(Load(mp3, "MP3", AddSong("MP3")));
  EXPECT_EQ(W().ImageCDG->height(), W().height() - editor.height());
  app().browseW().ShowView(BrowseW::MainView::Performance);
  EXPECT_EQ(W().ImageCDG->height(), W().height());
}

// The karaoke step seen through the karaoke page's seam: page mode turns pages of 13,500 ms
// at zoom 200 (27,000 at 400) and moves the play line within the page; scroll mode places
// the 14,000 ms ahead of the position; the same position twice places nothing.
TEST_F(SongEditorShell, TheFollowTickLaysTheKaraokePageOutByThePosition) {
  ASSERT_TRUE(Load(MidiSong(40), "MID", AddSong("MID")));
  Edit& editor = ShowEditor();
  std::vector<std::pair<int32_t, int32_t>> placed;
  editor.PlaceKaraokeLabels = [&](int32_t from, int32_t to) { placed.emplace_back(from, to); };
  // The karaoke page, as its own buttons open it.
  editor.FrameLoc->hide();
  editor.FrameMixer->hide();
  editor.FrameKarEd->show();
  editor.FrameKar->show();
  struct Case {
    int32_t position;
    double zoom;
    bool scroll;
    std::vector<std::pair<int32_t, int32_t>> placed;
    int lineX;  // pixels, 15 twips each; -1 where scroll mode leaves it
  };
  const Case cases[] = {
      {20000, 200, false, {{13500, 27000}}, 433},  // 6,500 twips into the page
      {20500, 400, false, {{0, 27000}}, 683},      // 20,500 / 2 twips
      {21000, 200, true, {{21000, 35000}}, -1},
      {21500, 200, false, {{13500, 27000}}, 533},
      {22000, 200, false, {}, 567},  // the same page: only the line moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " ms at zoom " + std::to_string(int(c.zoom)));
    PlayTo(c.position);
    editor.KarZoom = c.zoom;
    editor.KarScrollMode = c.scroll;
    placed.clear();
    editor.TimerNotify_Tick();
    EXPECT_EQ(placed, c.placed);
    if (c.lineX >= 0) EXPECT_EQ(editor.LinePoint->x(), c.lineX);
    EXPECT_EQ(editor.LineScroll->x(), c.position / 250);
    placed.clear();
    editor.TimerNotify_Tick();
    EXPECT_TRUE(placed.empty()) << "the position did not change";
  }
  // Back on the locator page the tick ends the editor's play.
  M().playState().EditorPlay.Set();
  editor.CmdMScore_Click();
  editor.TimerNotify_Tick();
  EXPECT_FALSE(M().playState().EditorPlay);
}

TEST_F(SongEditorShell, TheHoverLabelsShowThePositionUnderThePointerAndAHiddenEditorChangesNothing) {
  ASSERT_TRUE(Load(MidiSong(40), "MID", AddSong("MID")));
  Edit& editor = ShowEditor();
  struct Case {
    int x;
    const char* text;
  };
  // Minutes are shown modulo 60.
  const Case cases[] = {{334, "1:23:500"}, {1, "0:00:250"}, {241, "1:00:250"}, {14401, "0:00:250"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    editor.PictureEdit_MouseMove(Qt::NoButton, c.x, 80);
    editor.TimerNotify_Tick();
    EXPECT_EQ(editor.Label1->text().toStdString(), c.text);
    EXPECT_EQ(editor.HoverPosition, c.x * 250);
  }
  editor.PictureEdit_MouseMove(Qt::NoButton, 8, 80);
  editor.TimerNotify_Tick();
  EXPECT_EQ(editor.Label6->text().toStdString(), M().PositionToBarBeat(2000));

  app().browseW().ShowView(BrowseW::MainView::Performance);
  bool placed = false;
  editor.PlaceKaraokeLabels = [&](int32_t, int32_t) { placed = true; };
  editor.FrameKarEd->show();
  editor.PictureEdit_MouseMove(Qt::NoButton, 100, 80);
  PlayTo(5000);
  const QString label = editor.Label1->text();
  const int line = editor.LineScroll->x();
  editor.TimerNotify_Tick();
  EXPECT_EQ(editor.Label1->text(), label);
  EXPECT_EQ(editor.LineScroll->x(), line);
  EXPECT_FALSE(placed);
}

TEST_F(SongEditorShell, TheTrackViewSeeksOnTheSongBarAndPicksMarksAboveIt) {
  const int32_t id = AddSong("MID");
  // Locator 3 lies right of the song's end (39,750 ms, 159 pixels).
  StoreLocators(id, {{"Loc1", int64_t{10000}}, {"Loc2", int64_t{10750}}, {"Loc3", int64_t{50000}}, {"Loc5", int64_t{2000}}});
  ASSERT_TRUE(Load(MidiSong(40), "MID", id));
  Edit& editor = ShowEditor();
  ASSERT_EQ(editor.EditSongLength, 39750);

  editor.PictureEdit_MouseDown(Qt::LeftButton, 40, 80);
  EXPECT_EQ(M().songClock().Clock, 10000);
  editor.PictureEdit_MouseDown(Qt::LeftButton, 200, 80);
  EXPECT_EQ(M().songClock().Clock, 10000) << "right of the song bar nothing is sought";
  editor.PictureEdit_MouseDown(Qt::RightButton, 200, 80);
  EXPECT_EQ(M().songClock().Clock, 10000);

  struct Pick {
    int x;
    int selected;
  };
  // Locators 1 (x 40) and 2 (x 43) are both within 4 pixels of 41: the last wins. Nothing
  // near 120 keeps the selection.
  const Pick picks[] = {{41, 2}, {38, 1}, {199, 3}, {120, 3}, {8, 5}};
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.x);
    editor.PictureEdit_MouseDown(Qt::LeftButton, p.x, 30);
    EXPECT_EQ(editor.SelectedLocator(), p.selected);
    EXPECT_EQ(M().songClock().Clock, 10000) << "a pick seeks nothing";
  }
}

TEST_F(SongEditorShell, ARightClickAddsALocatorAndADragMovesItUnlessLocked) {
  ASSERT_TRUE(Load(MidiSong(40), "MID", AddSong("MID")));
  Edit& editor = ShowEditor();
  editor.PictureEdit_MouseDown(Qt::RightButton, 40, 80);
  EXPECT_EQ(M().songClock().Clock, 10000);
  EXPECT_EQ(Loc().Slots[1].Position, 10000);
  EXPECT_EQ(Loc().Slots[1].Label, "Loc1");
  EXPECT_EQ(editor.FlexLocatori->item(0, 0)->text(), "10000");
  EXPECT_TRUE(M().playState().HasLocators);

  editor.PictureEdit_MouseDown(Qt::LeftButton, 40, 30);
  editor.PictureEdit_MouseMove(Qt::LeftButton, 60, 30);
  EXPECT_EQ(Loc().Slots[1].Position, 15000) << "dragged";
  EXPECT_EQ(editor.ShapeSign->x(), 60 - 3);

  editor.CheckLockloc->click();
  ASSERT_TRUE(editor.LocatorsLocked);
  editor.PictureEdit_MouseDown(Qt::RightButton, 80, 80);
  EXPECT_EQ(M().songClock().Clock, 20000) << "a locked right click still seeks";
  EXPECT_EQ(Loc().Slots[2].Position, 0) << "and adds nothing";
  const std::string hover = editor.HoverText;
  editor.PictureEdit_MouseMove(Qt::LeftButton, 100, 30);
  EXPECT_EQ(Loc().Slots[1].Position, 15000) << "no drag while locked";
  EXPECT_EQ(editor.HoverText, hover) << "nor a hover text";

  // The lock lasts over a new build of the editor.
  editor.InitEDIT();
  EXPECT_TRUE(editor.CheckLockloc->isChecked());
}

TEST_F(SongEditorShell, ThePageButtonsChooseTheLowerPageAndANewBuildKeepsIt) {
  ASSERT_TRUE(Load(MidiSong(10), "MID", AddSong("MID")));
  Edit& editor = ShowEditor();
  EXPECT_TRUE(editor.PictureMetrica->isVisible());
  editor.CmdMidiMixer->click();
  EXPECT_FALSE(editor.PictureMetrica->isVisible());
  EXPECT_TRUE(editor.FrameMixer->isVisible());
  EXPECT_EQ(editor.EditLowerPage, 1);
  ASSERT_TRUE(Load(MidiSong(10, "other.mid"), "MID", AddSong("MID")));
  EXPECT_FALSE(editor.PictureMetrica->isVisible());
  editor.CmdMScore->click();
  EXPECT_TRUE(editor.PictureMetrica->isVisible());
  EXPECT_EQ(editor.EditLowerPage, 0);
}

}  // namespace
