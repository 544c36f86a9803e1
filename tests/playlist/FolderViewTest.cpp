// The folder views of the song grid: the F11 and F12 folders and the demo songs, from the
// cells a listing gives to the program's own start-up showing a real folder.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"
#include "playlist/SongGridModel.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace {

// The path in an expected cell is only a file name; the test puts the temporary folder in front of
// it.
struct CellCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<SongCell> cells;  // title, file name of the path, type
};

// Each case is a real folder, listed as the folder views list it: the song patterns matched
// and the names sorted without regard to case.
TEST(FolderCells, TitlesTypesPathsAndTheCdgPairs) {
  const auto cell = [](std::string title, std::string file, std::string type) {
    SongCell cell;
    cell.title = std::move(title);
    cell.path = std::move(file);
    cell.type = std::move(type);
    return cell;
  };
  // A .cdg file becomes the cell, with the path of its .mp3 and the type as the .cdg spells it,
  // and the .mp3 gets no cell of its own. Without a partner the path is still the .mp3 name, as
  // "a.cdg" gives "a.mp3". A title loses only what follows its last dot, and readme.doc fits no
  // song pattern.
  const CellCase cases[] = {
      {"pair folds into one cell", {"song.mp3", "song.cdg"}, {cell("song", "song.mp3", "cdg")}},
      {"cdg without its mp3 hides nothing", {"b.kar", "a.cdg"}, {cell("a", "a.mp3", "cdg"), cell("b", "b.kar", "kar")}},
      {"partner in any case keeps its real name", {"Song.CDG", "song.MP3"}, {cell("Song", "song.MP3", "CDG")}},
      {"partner need not follow", {"x.cdg", "x.kar", "x.mp3"}, {cell("x", "x.mp3", "cdg"), cell("x", "x.kar", "kar")}},
      {"a last cdg entry", {"z.cdg", "a.mid"}, {cell("a", "a.mid", "mid"), cell("z", "z.mp3", "cdg")}},
      {"type in its own case", {"song.Mid", "readme.doc"}, {cell("song", "song.Mid", "Mid")}},
      {"sorted without case, dots in titles", {"b.KAR", "Mr. Blue.v2.kar", "a.wav"},
       {cell("a", "a.wav", "wav"), cell("b", "b.KAR", "KAR"), cell("Mr. Blue.v2", "Mr. Blue.v2.kar", "kar")}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // One byte is enough content, since the listing goes by names.
    for (const std::string& name : c.files) WriteFileBytes(folder.file(name), "x");
    FileListBox listing{folder.path(), BrowseW::kSongFilePattern, {}};
    ASSERT_TRUE(listing.Refresh());
    const std::vector<SongCell> got = songgrid::FolderCells(folder.path(), listing.List);
    // Stops here if the counts differ, because the loop reads both lists with one index.
    ASSERT_EQ(got.size(), c.cells.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].title, c.cells[i].title);
      EXPECT_EQ(got[i].path, folder.file(c.cells[i].path));
      EXPECT_EQ(got[i].type, c.cells[i].type);
      // A song from a folder has no database record, so its ID, karaoke flag and second line stay
      // empty.
      EXPECT_EQ(got[i].id, 0);
      EXPECT_EQ(got[i].karaoke, 0);
      EXPECT_TRUE(got[i].line2.empty());
    }
  }
}

TEST(FolderCells, FolderThatCannotBeListedSaysSo) {
  TempFolder folder;
  // The list starts with an old name to show that a failed refresh empties it and leaves nothing
  // of an earlier folder.
  FileListBox listing{folder.file("gone"), BrowseW::kSongFilePattern, {"old.kar"}};
  EXPECT_FALSE(listing.Refresh());
  EXPECT_TRUE(listing.List.empty());
}

// Drives the whole program through the list numbers: 41 shows DefaultFolder, 42 shows
// DefaultFolder2 and 44 the demo songs. The answers to dialogs are queued before the call that
// opens them, since the dialog comes up inside that call.
class FolderView : public AppFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
  void Start(const std::function<void(Settings&)>& change = [](Settings&) {}) {
    ASSERT_TRUE(StartWithSettings(change));
  }
  // Files of a few bytes; a name ending in .kar or .mid gets a one-note song.
  static void Fill(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      std::ofstream out(JoinPath(folder, name), std::ios::binary);
      // The same song goes into each file whatever its ending: note 60 on channel 1 for 480 ticks.
      out << SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60).Bytes();
    }
  }
  Mainw& Main() { return app().mainw(); }
  SongGridModel& Model() { return SongModelOf(app()); }
  PlaylistState& Lists() { return app().playlist(); }
  QString Text(int row, int column) { return Model().index(row, column).data().toString(); }
  // The exact text of the error dialog, with the folder inside the quotes.
  static std::string Invalid(const std::string& folder) {
    return "'" + folder + "'Invalid directory. Choose valid directory.";
  }

  TempFolder songs;
  TempFolder other;
};

TEST_F(FolderView, SideLayoutSizesRowsByEveryListedFileAndSortsWithoutCase) {
  // 14 files, of which notes.doc and l.MP3.bak match no song pattern. The pair d.cdg and d.mp3
  // becomes one cell.
  Fill(songs.path(), {"b.kar", "A.MID", "c.mp3", "d.cdg", "d.mp3", "e.wav", "f.txt", "g.rtf", "h.gif", "i.jpg",
                      "j.bmp", "k.avi", "notes.doc", "l.MP3.bak"});
  Start([&](Settings& s) {
    s.PosSlist = 0;
    s.DefaultFolder = songs.path();
  });
  Main().OpenSongList(41);
  EXPECT_EQ(Lists().SongListNumber, 41);
  EXPECT_TRUE(Main().FrameList->isVisible());
  // 12 listed files, one CD+G pair: 13 rows, 11 songs and two empty rows at the bottom.
  ASSERT_EQ(Model().rowCount(), 13);
  EXPECT_EQ(Model().columnCount(), 1);
  const char* const titles[] = {"A", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "", ""};
  for (int row = 0; row < 13; ++row) EXPECT_EQ(Text(row, 0).toStdString(), titles[row]) << row;
  // The pair's cell leads to the .mp3, while its colour below is that of CD+G songs.
  EXPECT_EQ(Lists().SongGrid.At(3, 0).path, JoinPath(songs.path(), "d.mp3"));
  // The colour setting holds red in its lowest byte, then green, then blue.
  EXPECT_EQ(Model().index(3, 0).data(Qt::ForegroundRole).value<QColor>().rgb(),
            QColor(S().Cdgcol & 0xFF, (S().Cdgcol >> 8) & 0xFF, (S().Cdgcol >> 16) & 0xFF).rgb());
  // Folder songs have no database row: no second line, no icon outside the demo songs.
  EXPECT_FALSE(Model().index(0, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(FolderView, ColumnLayoutFillsColumnsOfTheRowSetting) {
  // Seven songs at three rows to a column need three columns. The seventh has index 6, so it is at
  // row 0 of column 2.
  Fill(songs.path(), {"1.kar", "2.kar", "3.kar", "4.kar", "5.kar", "6.kar", "7.kar"});
  Start([&](Settings& s) {
    s.PosSlist = 1;
    s.RowsSlist = 3;
    s.DefaultFolder2 = songs.path();
  });
  Main().OpenSongList(42);
  EXPECT_EQ(Model().rowCount(), 3);
  EXPECT_EQ(Model().columnCount(), 3);
  EXPECT_EQ(Text(0, 2), "7");
  EXPECT_EQ(Lists().ShownListColumns, 3);
}

TEST_F(FolderView, MixedCaseMidiFilePlaysAsMidi) {
  Fill(songs.path(), {"song.Mid"});
  Start([&](Settings& s) { s.DefaultFolder = songs.path(); });
  Main().OpenSongList(41);
  // The cell keeps the spelling of the file name; the colour and the loader must recognise it all
  // the same.
  EXPECT_EQ(Lists().SongGrid.At(0, 0).type, "Mid");
  EXPECT_EQ(Model().index(0, 0).data(Qt::ForegroundRole).value<QColor>().rgb(),
            QColor(S().Midicol & 0xFF, (S().Midicol >> 8) & 0xFF, (S().Midicol >> 16) & 0xFF).rgb());
  Main().MSfilesGrid->setCurrentIndex(Model().index(0, 0));
  Main().MSfilesGrid_DblClick();
  EXPECT_EQ(Lists().CurrentSong.kind, 1);
  const MidiEventList& events = app().midi().eventList();
  bool noteOn = false;
  // The events are counted from 1 to Count. The mask drops the channel from the status, so any
  // note-on of note 60, the one Fill wrote, will do.
  for (int32_t i = 1; i <= events.Count; ++i)
    noteOn = noteOn || ((events.Status[size_t(i)] & 0xF0) == 0x90 && events.Data1[size_t(i)] == 60);
  EXPECT_TRUE(noteOn);
}

TEST_F(FolderView, MissingFolderSaysSoResetsItAndShowsTheChosenOne) {
  Fill(songs.path(), {"chosen.kar"});
  // The folder is only named, never created, inside a temporary folder that does exist.
  const std::string gone = JoinPath(other.path(), "gone");
  Start([&](Settings& s) { s.DefaultFolder = gone; });
  // The answer must be waiting before the list is opened, as the picker follows directly on the
  // error.
  dialogs().AnswerPickFolder(songs.path());
  Main().OpenSongList(41);
  ASSERT_TRUE(ShowedDialog("Error!", Invalid(gone)));
  EXPECT_EQ(Text(0, 0), "chosen");
  EXPECT_EQ(Lists().SongListNumber, 41);
  EXPECT_TRUE(Main().FrameList->isVisible());
  // The chosen folder is remembered at once, in the settings file too.
  EXPECT_EQ(S().DefaultFolder, songs.path());
  // A second run can know the chosen folder only from the settings file.
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_EQ(S().DefaultFolder, songs.path());
}

TEST_F(FolderView, CancelledPickerLeavesTheGridAndTheResetFolder) {
  Fill(songs.path(), {"kept.kar"});
  const std::string gone = JoinPath(other.path(), "gone");
  Start([&](Settings& s) {
    s.DefaultFolder = songs.path();
    s.DefaultFolder2 = gone;
  });
  // Fills the grid from the good folder first, so there is something to be kept.
  Main().OpenSongList(41);
  // An answer without a folder is a cancelled picker.
  dialogs().AnswerPickFolder(std::nullopt);
  Main().OpenSongList(42);
  EXPECT_TRUE(ShowedDialog("Error!", Invalid(gone)));
  // The missing folder is given up even though no other was chosen: the setting falls back to the
  // program folder.
  EXPECT_EQ(S().DefaultFolder2, app().ProgramFolder());
  EXPECT_EQ(Text(0, 0), "kept");
  // The list number has already changed to 42, although the grid still shows the song of list 41.
  EXPECT_EQ(Lists().SongListNumber, 42);
}

TEST_F(FolderView, EmptyFolderKeepsTheGridAndAsksForAFolderOnlyOverAnEmptyGrid) {
  Start([&](Settings& s) { s.DefaultFolder = songs.path(); });
  // The database lists are empty, so the grid's first cell is empty too.
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  dialogs().AnswerPickFolder(std::nullopt);
  Main().OpenSongList(41);
  EXPECT_TRUE(ShowedDialog("Warning!", "Empty list.Add file from folder?"));
  // Both queued answers were taken, so after the Yes the picker did open.
  EXPECT_EQ(dialogs().pendingAnswers(), 0u);
  // With nothing to show, the song list does not come up.
  EXPECT_FALSE(Main().FrameList->isVisible());

  Fill(other.path(), {"held.kar"});
  // Changed in the running program, so the grid can get a song without a new start.
  S().DefaultFolder2 = other.path();
  Main().OpenSongList(42);
  // Forgets the dialogs so far, so that the last check sees only those of the next call.
  dialogs().clearShown();
  Main().OpenSongList(41);
  // The grid has a song now, so opening the empty folder leaves it alone and asks nothing.
  EXPECT_EQ(Text(0, 0), "held");
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(FolderView, FolderChosenForTheShownListFillsOnceAndForAnotherListTwice) {
  Fill(songs.path(), {"first.kar"});
  Fill(other.path(), {"second.kar"});
  Start([&](Settings& s) { s.DefaultFolder = songs.path(); });
  Main().OpenSongList(41);
  int fills = 0;
  // Each filling of the grid resets the model once, so the resets count the fillings.
  QObject::connect(&Model(), &QAbstractItemModel::modelReset, [&] { ++fills; });
  dialogs().AnswerPickFolder(other.path());
  Main().OpenBrws(41);
  // List 41 is already shown, so choosing its folder fills the grid once.
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(Text(0, 0), "second");
  EXPECT_EQ(S().DefaultFolder, other.path());

  Main().OpenSongList(44);
  // Opening list 44 filled the grid as well, which must not be counted.
  fills = 0;
  dialogs().AnswerPickFolder(songs.path());
  Main().OpenBrws(41);
  // From another list the change to list 41 costs two fillings. The number is fixed here so that a
  // further one does not creep in unnoticed.
  EXPECT_EQ(fills, 2);
  EXPECT_EQ(Lists().SongListNumber, 41);
  EXPECT_EQ(Text(0, 0), "first");
}

TEST_F(FolderView, MissingDemoFolderShowsTheChosenFolderWithoutRememberingIt) {
  Fill(songs.path(), {"picked.kar"});
  Start([&](Settings& s) { s.KarIcon = true; });
  const std::string demo = app().folders().DemoSongs();
  // The folder goes away while the program runs, so it is the opening of the list that finds it
  // missing.
  std::filesystem::remove_all(demo);
  // Kept for the end: a folder picked in place of the demo songs must not end up in either of the
  // two folder settings.
  const std::string f11 = S().DefaultFolder, f12 = S().DefaultFolder2;
  dialogs().AnswerPickFolder(songs.path());
  Main().OpenSongList(44);
  EXPECT_TRUE(ShowedDialog("Error!", Invalid(demo)));
  EXPECT_EQ(Text(0, 0), "picked");
  EXPECT_EQ(Lists().SongListNumber, 44);
  EXPECT_EQ(S().DefaultFolder, f11);
  EXPECT_EQ(S().DefaultFolder2, f12);
}

TEST_F(FolderView, MenuItemsReachThePickerAndTheDemoSongs) {
  Fill(songs.path(), {"menu.kar"});
  Start();
  dialogs().AnswerPickFolder(songs.path());
  // The menu command for the second folder opens the picker and then shows list 42 with the folder
  // chosen.
  app().browseW().RunCommand(QStringLiteral("popMenuF12"), -1);
  EXPECT_EQ(S().DefaultFolder2, songs.path());
  EXPECT_EQ(Lists().SongListNumber, 42);
  app().browseW().RunCommand(QStringLiteral("popSongDemo"), -1);
  EXPECT_EQ(Lists().SongListNumber, 44);
}

// Every song of the demo folder a new program folder gets: one cell each, a CD+G pair one
// cell, all with the karaoke icon; every karaoke song loads from its cell, shows its words and
// plays to its end on the synthesizer's recording output, and the audio songs load without a complaint.
TEST_F(FolderView, DemoSongsShowWithTheIconAndPlayToTheirEnd) {
  Start([](Settings& s) { s.KarIcon = true; });
  const QStringList files = QDir(QString::fromStdString(app().folders().DemoSongs())).entryList(QDir::Files);
  // An empty folder would let the loops below pass without checking a song.
  ASSERT_FALSE(files.isEmpty());
  Main().OpenSongList(44);
  ASSERT_EQ(Lists().SongListNumber, 44);
  std::vector<SongCell> cells;
  // Runs parallel to cells: entry i is the place in the grid of song i.
  std::vector<QModelIndex> at;
  for (int column = 0; column < Model().columnCount(); ++column)
    for (int row = 0; row < Model().rowCount(); ++row) {
      const SongCell& cell = Lists().SongGrid.At(row, column);
      // Cells without a title are the unused ones that fill up the grid.
      if (cell.title.empty()) continue;
      EXPECT_FALSE(Model().index(row, column).data(Qt::DecorationRole).isNull()) << cell.title;
      cells.push_back(cell);
      at.push_back(Model().index(row, column));
    }
  const auto cdgs = std::count_if(files.begin(), files.end(), [](const QString& f) { return f.endsWith(".cdg"); });
  // Each .cdg file shares a cell with its .mp3, so there are as many cells as files less the .cdg
  // ones.
  EXPECT_EQ(cells.size(), size_t(files.size() - cdgs));

  int karaoke = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(cells[i].title);
    // Dialogs and sent messages are cleared for each song, so that a complaint or a melody counts
    // for the song that caused it.
    dialogs().clearShown();
    synth().ClearSent();
    Main().MSfilesGrid->setCurrentIndex(at[i]);
    Main().MSfilesGrid_DblClick();
    EXPECT_TRUE(dialogs().shown().empty());
    // The audio songs are done here; the words and the synthesizer's messages are checked for kind
    // 1 only.
    if (Lists().CurrentSong.kind != 1) continue;
    ++karaoke;
    std::string words;
    // The eight separators count towards the length too, so more than 32 bytes must be words.
    for (int line = 0; line < 8; ++line) words += app().lyricModel().Line(line) + "|";
    EXPECT_GT(words.size(), 40u) << words;
    if (cells[i].title == "Frere Jacques") {
      EXPECT_NE(words.find("Frère Jacques"), std::string::npos) << words;
    }
    // A result of 10000 would mean that the song had not ended within the ticks allowed.
    ASSERT_LT(TickUntil([&] { return bool(app().playState().SongEnded); }, 10000), 10000);
    bool melody = false;
    // The factory output is the program's own synthesizer; the melody sounds on channel 4.
    for (const auto& message : synth().Sent()) melody = melody || (message.status == 0x93 && message.data2 > 0);
    EXPECT_TRUE(melody);
    app().midi().StopAll();
    // Left set, the flag would end the wait for the next song at once.
    app().playState().SongEnded.Clear();
  }
  EXPECT_GE(karaoke, 4);
}

// Songs outside the database all have ID 0, so each is marked played by its own file: from
// the grid or from the open-file dialog, a song underlines its own cell and no other.
TEST_F(FolderView, APlayedDemoSongMarksItsOwnCellOnly) {
  Fill(other.path(), {"outside.kar"});
  Start([](Settings& s) { s.COloraexe = true; });
  Main().OpenSongList(44);
  ASSERT_EQ(Lists().SongListNumber, 44);
  Main().CheckLockList->setChecked(true);
  // Looks up a song's place in the grid by its title, leaving out the empty cells.
  std::map<std::string, QModelIndex> cells;
  for (int column = 0; column < Model().columnCount(); ++column)
    for (int row = 0; row < Model().rowCount(); ++row)
      if (!Lists().SongGrid.At(row, column).title.empty())
        cells[Lists().SongGrid.At(row, column).title] = Model().index(row, column);
  // Both titles are looked up with [] below, which would quietly add an invalid place for a
  // missing one.
  ASSERT_TRUE(cells.count("Frere Jacques") && cells.count("Twinkle Twinkle Little Star"));
  ASSERT_GE(cells.size(), 4u);
  const QColor execColour(205, 205, 205);
  // Goes through every cell and expects the mark on the named songs and none on the rest. The
  // played role, the underline and the background have to agree.
  const auto expectPlayed = [&](std::set<std::string> played) {
    for (const auto& [title, at] : cells) {
      SCOPED_TRACE(title);
      const bool marked = played.count(title) != 0;
      EXPECT_EQ(at.data(SongGridModel::PlayedRole).toBool(), marked);
      EXPECT_EQ(at.data(Qt::FontRole).value<QFont>().underline(), marked);
      EXPECT_EQ(at.data(Qt::BackgroundRole).value<QColor>() == execColour, marked);
    }
  };
  const auto openFile = [&](const std::string& path) {
    dialogs().AnswerOpenFile(path);
    Main().CmdLOADFILE_Click();
    // Inside the lambda an ASSERT leaves only the lambda; the test goes on and the marks are
    // checked next.
    ASSERT_EQ(Lists().CurrentSong.cell.path, path);
    ASSERT_TRUE(app().timer().state().Running);
    // Showing the list again marks what was played meanwhile.
    Main().OpenSongList(44);
  };

  openFile(JoinPath(other.path(), "outside.kar"));
  // The file played lies in another folder. It shares the ID 0 with all the cells, so a mark set
  // by ID would show up here on each of them.
  expectPlayed({});

  Main().MSfilesGrid->setCurrentIndex(cells["Frere Jacques"]);
  Main().MSfilesGrid_DblClick();
  ASSERT_EQ(Lists().CurrentSong.cell.title, "Frere Jacques");
  ASSERT_TRUE(app().timer().state().Running);
  expectPlayed({"Frere Jacques"});

  // Opens a file the grid also shows, but through the dialog: its path alone must lead to the
  // cell.
  openFile(Lists().SongGrid.At(cells["Twinkle Twinkle Little Star"].row(),
                               cells["Twinkle Twinkle Little Star"].column()).path);
  // The mark of the first song stays when the second one is played.
  expectPlayed({"Frere Jacques", "Twinkle Twinkle Little Star"});
}

// The audio demo song carries its words as a timing tag block in front of the file's last
// byte: "ms|syllable|" entries in time order between the two markers.
TEST(DemoSongFiles, AudioSongCarriesItsTimedWords) {
  const std::string path = std::string(ResourceDir()) + "/demosongs/Mary Had a Little Lamb (audio).mp3";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t open = bytes.find("<LX5SYNCT>");
  // The closing marker is the opening one with a slash in front, so the first find above meets the
  // opening one as long as that comes first.
  const size_t close = bytes.find("/<LX5SYNCT>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  // The closing marker is 11 bytes long and exactly one byte of the file follows it.
  EXPECT_EQ(close + 11, bytes.size() - 1);
  // The opening marker has 10 bytes, so the words start at open + 10 and end where the closing
  // marker begins.
  const QStringList parts = QString::fromLatin1(bytes.substr(open + 10, close - open - 10)).split('|');
  // Two entries, "0|a|500|b|", split into five parts: two for each entry and the empty tail. An
  // even number would mean that an entry lacks its time or its syllable.
  ASSERT_EQ(parts.size() % 2, 1);  // the last entry's closing "|" leaves an empty tail
  // Starting at -1 lets the first syllable come at 0 ms; after that each time must be greater than
  // the one before.
  int last = -1, lines = 0;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    bool number = false;
    const int ms = parts[i].toInt(&number);
    EXPECT_TRUE(number) << parts[i].toStdString();
    EXPECT_GT(ms, last);
    last = ms;
    // Adds 1 for a syllable that begins with a line break, so this counts the line starts.
    lines += parts[i + 1].startsWith('\n');
  }
  EXPECT_GE(lines, 5);
}

}  // namespace
