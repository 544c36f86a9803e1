// Loading a song by its type through each way it reaches the main window: a grid cell, the
// booked song, the open dialog, a drop and a path opened by type; the current song, the booking
// labels, the flags each way clears, and the title colours and badges.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

using Kind = SongLoaders::Kind;

// Gives a kind as text so that a failed comparison prints a readable name instead of a number. A
// value without a case of its own ends as "none".
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Midi: return "MIDI";
    case Kind::Audio: return "audio";
    case Kind::Video: return "video";
    case Kind::Text: return "text";
    case Kind::Picture: return "picture";
    case Kind::None: break;
  }
  return "none";
}

// What a loader was handed, and the flags as it found them.
struct Call {
  // Filled in while the loader runs, because several of these flags are changed again once it
  // returns and a check after the load would come too late.
  Kind kind = Kind::None;
  std::string path;
  int16_t takeOver = 0;
  int16_t preloaded = 0;
  bool keepLogo = false;
  int32_t currentId = 0;
  std::string currentType;
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Fills the fields the tests care about and leaves the other two at zero and empty.
SongCell Cell(const std::string& title, const std::string& path, const std::string& type, int32_t id) {
  return SongCell{title, path, type, id, 0, ""};
}

class SongLoadWays : public WindowSong {
 protected:
  // Every loader records its call; `refuse` makes them refuse the file.
  void RecordLoaders() {
    // Puts recorders in place of the real loaders, so the paths in these tests need not exist. A
    // test that wants files really opened does not call this.
    for (Kind kind : {Kind::Midi, Kind::Audio, Kind::Video, Kind::Text, Kind::Picture}) {
      app().songLoaders().SetLoader(kind, [this, kind](const std::string& path) {
        const KindedSong& current = app().playlist().CurrentSong;
        // The values are listed in the order of the fields of Call. They are copied, so later
        // changes to the current song do not reach the record.
        calls.push_back({kind, path, app().songSettings().TakeOver, app().audioState().NextAudioPreloaded,
                         app().playlist().KeepLogoFlag, current.cell.id, current.cell.type});
        // Read when the loader is called, not when it is set up, so a test can switch from
        // accepting to refusing halfway through.
        return !refuse;
      });
    }
  }
  // The grid shows these songs in one column; the cell at `row` is selected.
  void ShowGrid(std::vector<SongCell> songs, int row) {
    // One row more than there are songs, so an empty cell follows the last one: two songs make
    // three rows. The count has to be taken before the vector is moved away in the next line.
    const int32_t rows = int32_t(songs.size()) + 1;
    SongModelOf(app()).Refill(std::move(songs), rows, 1, 0);
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, 0));
  }
  // Makes a song current without loading it, so a test can tell whether a later load replaced it.
  void Playing(const SongCell& song) {
    app().playlist().CurrentSong.cell = song;
    app().playlist().CurrentSong.kind = 1;
  }
  // A booking shown, with a preloaded audio song and a pending take-over of its settings.
  void Booked() {
    W().labelTitleNext->setText("Booked title");
    W().LabelInterpreter2->setText("Booked singer");
    W().LabelAuthor2->setText("Booked author");
    // Both flags are numbers in which -1 means set and 0 means not set.
    app().audioState().NextAudioPreloaded = -1;
    app().songSettings().TakeOver = -1;
  }
  // A cancelled booking shows STOP for the title and nothing for singer and author. All three are
  // checked, since a name left behind would belong to no song.
  bool BookingCancelled() {
    return Text(W().labelTitleNext) == "STOP" && W().LabelInterpreter2->text().isEmpty() &&
           W().LabelAuthor2->text().isEmpty();
  }

  std::vector<Call> calls;
  bool refuse = false;
};

TEST_F(SongLoadWays, GridCellGoesToTheLoaderOfItsTypeAndBecomesTheCurrentSong) {
  struct Case {
    SongCell cell;
    Kind kind;  // None: nothing loads
    uint8_t currentKindAfter;
  };
  // The type in the cell decides, not the ending of the path: a .mid file of type MGV goes to the
  // MIDI loader and an .mp3 of type agv, in small letters, to the audio loader. The last two cases
  // are a type without a loader and an empty cell.
  const Case cases[] = {
      {Cell("Karaoke", "/s/a.kar", "KAR", 11), Kind::Midi, 1},
      {Cell("Groove", "/s/g.mid", "MGV", 12), Kind::Midi, 1},
      {Cell("Audio groove", "/s/l.mp3", "agv", 13), Kind::Audio, 1},
      {Cell("Sheet", "/s/t.rtf", "RTF", 14), Kind::Text, 1},
      {Cell("Picture", "/s/p.jpg", "JPG", 15), Kind::Picture, 1},
      {Cell("Document", "/s/d.doc", "DOC", 16), Kind::None, 1},
      {Cell("", "", "", 0), Kind::None, 1},
  };
  RecordLoaders();
  const SongCell playing = Cell("Playing", "/s/playing.kar", "KAR", 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.type + " " + c.cell.path);
    calls.clear();
    Playing(playing);
    // The chosen song is in row 0 and a second one lies below it, which gives the booking
    // something to find.
    ShowGrid({c.cell, Cell("After", "/s/after.kar", "KAR", 20)}, 0);
    W().MSfilesGrid_DblClick();
    const SongCell& current = app().playlist().CurrentSong.cell;
    if (c.kind == Kind::None) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(current.id, playing.id) << "the playing song stays current";
      // With nothing loaded, the checks on the recorded call and on the new booking do not apply.
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(KindName(calls[0].kind), KindName(c.kind));
    EXPECT_EQ(calls[0].path, c.cell.path);
    // The ID was noted during the call, so the current song must already have been changed when
    // the loader starts, not after it.
    EXPECT_EQ(calls[0].currentId, c.cell.id) << "the loader reads the chosen song's ID";
    EXPECT_EQ(current.id, c.cell.id);
    EXPECT_EQ(current.type, c.cell.type);
    // The cell after the chosen one is booked.
    EXPECT_EQ(Text(W().labelTitleNext), "After");
    EXPECT_EQ(app().playlist().NextSong.cell.id, 20);
  }
}

// A file the loader refuses (missing, or no MIDI file at all) leaves the playing song current,
// so saving the settings later writes them into the playing song's own row.
TEST_F(SongLoadWays, RefusedFileLeavesTheCurrentSongAndSaysWhy) {
  // This file exists and has the right ending, so it passes a search for the file and fails only
  // when its contents are read.
  const std::string notMidi = Song("not midi.kar", "this is no MIDI file");
  struct Case {
    SongCell cell;
    std::string status;
  };
  // The loaders are the real ones here. Each missing file has another type, so each of the five
  // kinds has to report the failure itself.
  const Case cases[] = {
      {Cell("Gone", songs.file("gone.kar"), "KAR", 31), "File Not Found. -" + songs.file("gone.kar")},
      {Cell("Gone audio", songs.file("gone.mp3"), "MP3", 32), "File Not Found. -" + songs.file("gone.mp3")},
      {Cell("Gone video", songs.file("gone.mp4"), "MP4", 33), "File Not Found. -" + songs.file("gone.mp4")},
      {Cell("Gone text", songs.file("gone.txt"), "TXT", 34), "File Not Found. -" + songs.file("gone.txt")},
      {Cell("Gone picture", songs.file("gone.bmp"), "BMP", 35), "File Not Found. -" + songs.file("gone.bmp")},
      {Cell("Broken", notMidi, "KAR", 36), notMidi + " - "},
  };
  // The current song is a real, playable file with an ID of its own, which the checks below can
  // recognise.
  const SongCell playing = Cell("Playing", Song("playing.kar", SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60).Bytes()), "KAR", 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.title);
    Playing(playing);
    // Emptied so that the message of one case cannot satisfy the next.
    W().LabelSave->clear();
    ShowGrid({c.cell}, 0);
    W().loadFromList();
    EXPECT_EQ(app().playlist().CurrentSong.cell.id, playing.id);
    EXPECT_EQ(app().playlist().CurrentSong.cell.path, playing.path);
    // Only the beginning is compared. For the file that is no MIDI file, the expected text ends
    // after the dash and the reason that follows is left open.
    EXPECT_EQ(Text(W().LabelSave).substr(0, c.status.size()), c.status);
  }
}

TEST_F(SongLoadWays, FileWaysCancelTheBookingAndPlayTheFileWithoutAnId) {
  // One way of opening a file: what to do, what the loaders should get, whether the booking goes
  // and which badge remains. An empty list of loads means that no loader may be called.
  struct Case {
    const char* name;
    std::function<void()> open;
    std::vector<std::pair<Kind, std::string>> loads;
    bool cancelsBooking;
    std::string badge;  // the playing song's type badge afterwards
  };
  // Each of these three helpers returns an action to be run later in the loop. The path is
  // captured by value because the helper's own argument is gone by then.
  const auto dialog = [this](const std::string& path) {
    return [this, path] {
      dialogs().AnswerOpenFile(path);
      W().CmdLOADFILE_Click();
    };
  };
  const auto drop = [this](const std::string& path) {
    return [this, path] { W().Form_OLEDragDrop({QString::fromStdString(path)}); };
  };
  const auto byType = [this](const std::string& path) {
    return [this, path] { app().utility().LoadFileByType(path); };
  };
  // The ways differ for the same type. A .cdg from the dialog loads /s/Song.mp3 and cancels the
  // booking, while a dropped one loads nothing and keeps it, though the badge turns to CDG. An MGV
  // opened by type cancels the booking although no loader runs.
  const std::vector<Case> cases = {
      {"dialog CD+G plays its MP3", dialog("/s/Song.cdg"), {{Kind::Audio, "/s/Song.mp3"}}, true, "CDG"},
      {"dialog WMV", dialog("/s/v.wmv"), {{Kind::Video, "/s/v.wmv"}}, true, "WMV"},
      // A file no loader takes changes nothing: the booking stays for the show to go on.
      {"dialog of an unknown type", dialog("/s/x.doc"), {}, false, "KAR"},
      {"dialog cancelled", [this] {
         dialogs().AnswerOpenFile(std::nullopt);
         W().CmdLOADFILE_Click();
       }, {}, false, "KAR"},
      {"dropped KAR", drop("/s/a.kar"), {{Kind::Midi, "/s/a.kar"}}, true, "KAR"},
      {"dropped CD+G", drop("/s/a.cdg"), {}, false, "CDG"},
      {"dropped WMV", drop("/s/v.wmv"), {}, false, "WMV"},
      {"dropped picture", drop("/s/p.gif"), {{Kind::Picture, "/s/p.gif"}}, true, "GIF"},
      {"nothing dropped", [this] { W().Form_OLEDragDrop({}); }, {}, false, "KAR"},
      {"by type, CD+G", byType("/s/b.CDG"), {{Kind::Audio, "/s/b.mp3"}}, true, "CDG"},
      {"by type, MGV", byType("/s/g.mgv"), {}, true, "MGV"},
  };
  RecordLoaders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // The playing song, the booking and the badge are all set again for each case, since the case
    // before may have changed any of them.
    Playing(Cell("Playing", "/s/playing.kar", "KAR", 5));
    Booked();
    W().LabelType[0]->setText("KAR");
    c.open();
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(calls.size(), c.loads.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_STREQ(KindName(calls[i].kind), KindName(c.loads[i].first));
      EXPECT_EQ(calls[i].path, c.loads[i].second);
      EXPECT_EQ(calls[i].currentId, 0) << "no list's settings are read for a file";
      // Three blanks, not an empty text, are what the type holds for a file that came from no
      // list.
      EXPECT_EQ(calls[i].currentType, "   ");
      EXPECT_EQ(calls[i].takeOver, 0);
      EXPECT_EQ(calls[i].preloaded, 0) << "the booked song's preload is not this file";
    }
    EXPECT_EQ(BookingCancelled(), c.cancelsBooking);
    // A loaded file has ID 0. Where nothing was loaded, the playing song with ID 5 must still be
    // the current one.
    EXPECT_EQ(app().playlist().CurrentSong.cell.id, c.loads.empty() ? 5 : 0);
    EXPECT_EQ(Text(W().LabelType[0]), c.badge);
  }
}

TEST_F(SongLoadWays, DropOfFilesOnTheWindowLoadsTheFirst) {
  RecordLoaders();
  QMimeData data;
  // Two files of different types, so that it shows which one was taken and that the other was not
  // loaded after it.
  data.setUrls({QUrl::fromLocalFile("/s/first.kar"), QUrl::fromLocalFile("/s/second.mp3")});
  // As a drag does it: the window takes the drag in, then the drop.
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&W(), &enter);
  // Qt delivers a drop only to a widget that accepted the drag, so a refused drag would make the
  // drop below meaningless.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&W(), &drop);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].path, "/s/first.kar");
}

TEST_F(SongLoadWays, OpenedByTypeCarriesTheMelodyMuteIntoTheNextMidiLoad) {
  RecordLoaders();
  // First muted, then not: the second pass shows that the flag is written on each load and does
  // not stay set from the first.
  for (const bool muted : {true, false}) {
    app().channelOverrides().Channel(4).Mute = muted ? -1 : 0;
    // A text file is enough, as the flag is set by the way of opening and not by the MIDI loader.
    app().utility().LoadFileByType("/s/a.txt");
    EXPECT_EQ(app().playlist().OpenedFromFile, muted);
  }
}

TEST_F(SongLoadWays, BookedSongLoadsWithItsBookedSettingsAndPreload) {
  RecordLoaders();
  W().ImageLogo->hide();  // a song is on screen
  // A groove with a .mid path, so the booked type has to come along for the song to be taken as a
  // groove.
  app().playlist().NextSong = {Cell("Next groove", "/s/next.mid", "MGV", 40), 1};
  app().audioState().NextAudioPreloaded = -1;
  // The end of the song before is what makes the next one due. The flag must be cleared by the
  // load, as checked below.
  app().playState().SongEnded.Set();
  W().LoadNextInList();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(KindName(calls[0].kind), "MIDI");
  EXPECT_EQ(calls[0].path, "/s/next.mid");
  EXPECT_EQ(calls[0].takeOver, -1) << "the booked transposition and tempo apply";
  EXPECT_EQ(calls[0].preloaded, -1) << "a preloaded booked song is kept";
  // The logo flag is set while the loader runs and cleared again afterwards, so only the recorded
  // call can show it.
  EXPECT_TRUE(calls[0].keepLogo) << "no idle screen between the two songs";
  EXPECT_FALSE(app().playlist().KeepLogoFlag);
  EXPECT_FALSE(app().playState().SongEnded);
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 40);
  EXPECT_EQ(Text(W().labelTitleNext), "STOP");

  // A booked file that is refused leaves no take-over for whatever loads next.
  calls.clear();
  // The recorder goes on noting calls but now answers as a loader does that cannot use the file.
  refuse = true;
  app().playlist().NextSong.cell = Cell("Gone", "/s/gone.kar", "KAR", 41);
  W().LoadNextInList();
  ASSERT_EQ(calls.size(), 1u);
  // The take-over was set for the refused song. Left at -1, it would apply that song's settings to
  // the next one.
  EXPECT_EQ(app().songSettings().TakeOver, 0);
  // The song with ID 40 loaded before stays current, because the refused one never took its place.
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 40);
}

TEST_F(SongLoadWays, BookedSongWaitsWhileTheSequencerIsBusy) {
  RecordLoaders();
  app().playlist().NextSong = {Cell("Next", "/s/next.kar", "KAR", 40), 1};
  W().labelTitleNext->setText("Next");
  app().playState().SongEnded.Set();
  app().playState().Busy.Set();
  W().LoadNextInList();
  // Cleared before the checks, so a failing one cannot leave the program busy for the teardown.
  app().playState().Busy.Clear();
  EXPECT_TRUE(calls.empty());
  // The end flag and the booking both stay, so a later call can still load the song.
  EXPECT_TRUE(app().playState().SongEnded);
  EXPECT_EQ(Text(W().labelTitleNext), "Next");
  EXPECT_EQ(app().songSettings().TakeOver, 0);
}

TEST_F(SongLoadWays, ChosenCellClearsWhatBelongsToTheBookedSong) {
  RecordLoaders();
  // The grid is filled before the booking is set, so that the selection cannot disturb the booked
  // values.
  ShowGrid({Cell("Chosen", "/s/c.mp3", "MP3", 50)}, 0);
  Booked();
  // The flags a booked song would keep are all set on purpose. A song chosen by hand must find
  // each of them cleared when its loader starts.
  app().playlist().KeepLogoFlag = true;
  app().playState().SongEnded.Set();
  W().loadFromList();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].takeOver, 0);
  EXPECT_EQ(calls[0].preloaded, 0);
  EXPECT_FALSE(calls[0].keepLogo);
  EXPECT_FALSE(app().playState().SongEnded);
}

// The loaders tell a groove from the current song's type: a file opened after a groove has
// none, so it plays as an ordinary song.
TEST_F(SongLoadWays, MidiFileFromTheDialogAfterAGroovePlaysAsAnOrdinarySong) {
  // The same file is opened both times, so the difference between groove and ordinary song can
  // come only from the type and not from the notes.
  const std::string path = Song("beat.mid", SmfBuilder(0).Track().NoteOn(0, 10, 36, 100).NoteOff(480, 10, 36).Bytes());
  ShowGrid({Cell("Beat", path, "MGV", 60)}, 0);
  W().loadFromList();
  // Without a groove playing first, the check after the dialog would pass for nothing.
  ASSERT_TRUE(app().playState().MgvSong);
  dialogs().AnswerOpenFile(path);
  W().CmdLOADFILE_Click();
  EXPECT_FALSE(app().playState().MgvSong);
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 0);
  EXPECT_EQ(app().playlist().CurrentSong.kind, 1);
}

TEST_F(SongLoadWays, TitlesAndBadgesTakeTheColourOfTheirType) {
  // With red in the lowest byte, 0x0000FF is red and 0xFF0000 is blue. Each type gets a colour of
  // its own, so a mix-up between two types cannot go unseen.
  S().Midicol = 0x0000FF;  // settings hold 0x00BBGGRR
  S().Audiocol = 0x00FF00;
  S().Cdgcol = 0xFF0000;
  S().Videocol = 0x00FFFF;
  S().Textcol = 0xFF00FF;
  S().IMGsongcol = 0xFFFF00;
  S().MGVsongcol = 0x808080;
  S().AGVsongcol = 0x404040;
  S().ListBG = 0x102030;
  struct Case {
    std::string path;
    // Upper and lower case are mixed in the types and paths of the cases, since neither may matter
    // for the colour.
    std::string nextType;
    bool audioGroove;
    int32_t title, next;  // settings colours
    std::string badge;
  };
  // The third case shows that colour and badge can part: with the groove loop on, an .mp3 gets the
  // audio groove colour while its badge still says MP3.
  const Case cases[] = {
      {"/s/a.kar", "mgv", false, S().Midicol, S().MGVsongcol, "KAR"},
      {"/s/a.MP3", "AGV", false, S().Audiocol, S().AGVsongcol, "MP3"},
      {"/s/loop.mp3", "CDG", true, S().AGVsongcol, S().Cdgcol, "MP3"},
      {"/s/a.avi", "WMV", false, S().Videocol, S().Videocol, "AVI"},
      {"/s/a.rtf", "JPG", false, S().Textcol, S().IMGsongcol, "RTF"},
      {"/s/a.gif", "TXT", false, S().IMGsongcol, S().Textcol, "GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    app().audioState().AudioGrooveLoop = c.audioGroove;
    app().playlist().NextSong.cell.type = c.nextType;
    app().utility().ColourTitlesByType(c.path);
    EXPECT_EQ(W().LabelTitle->palette().color(QPalette::WindowText), ColourOf(c.title));
    EXPECT_EQ(W().labelTitleNext->palette().color(QPalette::WindowText), ColourOf(c.next));
    EXPECT_EQ(Text(W().LabelType[0]), c.badge);
    EXPECT_EQ(W().LabelType[0]->palette().color(QPalette::Window), ColourOf(c.title));
    // The letters of the badge take the list's background colour, so they look cut out of the
    // coloured field.
    EXPECT_EQ(W().LabelType[0]->palette().color(QPalette::WindowText), ColourOf(S().ListBG));
    EXPECT_EQ(W().LabelType[1]->palette().color(QPalette::Window), ColourOf(c.next));
  }
  // A MIDI song with CD+G graphics beside it shows as a CD+G song; an empty path and an
  // unknown type leave the title as it is, the booked badge keeps the last booked type.
  app().audioState().AudioGrooveLoop = false;
  app().playlist().CurrentSong.kind = 1;
  // The graphics count for more than the MIDI type, so the title of a .kar file takes the CD+G
  // colour.
  app().cdg().SongHasCdg = true;
  app().utility().ColourTitlesByType("/s/b.kar");
  EXPECT_EQ(W().LabelTitle->palette().color(QPalette::WindowText), ColourOf(S().Cdgcol));
  app().cdg().SongHasCdg = false;
  // This call brings the MIDI colour back. The two after it must leave it alone, which the check
  // then confirms.
  app().utility().ColourTitlesByType("/s/b.kar");
  app().utility().ColourTitlesByType("");
  app().utility().ColourTitlesByType("/s/x.doc");
  EXPECT_EQ(W().LabelTitle->palette().color(QPalette::WindowText), ColourOf(S().Midicol));
  // TXT comes from the last case of the table, as the booked type has not been set since.
  EXPECT_EQ(Text(W().LabelType[1]), "TXT");
}

TEST_F(SongLoadWays, LoadFileDialogOffersTheSupportedTypes) {
  // The dialog is answered as cancelled, so nothing loads and only its title and filter matter.
  dialogs().AnswerOpenFile(std::nullopt);
  W().CmdLOADFILE_Click();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Load File");
  const std::string filter = W().LoadFileFilter();
  // The text compared is exactly 15 characters long, counting the blank at its end.
  EXPECT_EQ(filter.substr(0, 15), "Supported File ");
  // The filter is a row of descriptions and patterns parted by bars. The patterns for video
  // include *.wmv, although the description does not list it.
  EXPECT_NE(filter.find("|File VIDEO (*.mpg;*.avi;*.flv;*.mp4)|*.mpg;*.avi;*.flv;*.mp4;*.wmv|"), std::string::npos);
  // The last pair is closed by a bar as well, so code that splits the text has to expect an empty
  // piece at the end.
  EXPECT_TRUE(filter.ends_with("|File GRAPHIC INTERCHANGE FORMAT (*.gif)|*.gif|"));
}

}  // namespace
