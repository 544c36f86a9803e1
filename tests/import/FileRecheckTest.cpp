// The re-analysis of song files: one table over the kinds of file, and the database window's
// command over the selection, the current row and a No.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTemporaryDir>

#include <fstream>

#include <string>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "import/FileRecheck.h"
#include "import/ImportAnalysis.h"
#include "import/ImportWindowFixture.h"
#include "mainwindow/BrowseW.h"
#include "support/SmfBuilder.h"

namespace {

// Each lyric comes 10 ticks after the one before. With 0 the file is still a readable song but has
// no words: the tests expect Y for 12 lyrics and N for none.
std::string KarWithLyrics(int lyrics) {
  SmfBuilder smf(0);
  smf.Track();
  for (int i = 0; i < lyrics; ++i) smf.Lyric(10, "la");
  return smf.Bytes();
}

class Recheck : public ImportWindowFixture {
 protected:
  void AddSong(int64_t id, const std::string& file) {
    // The '-' is neither Y nor N, so a row the command did not touch stays recognisable in
    // Flags().
    ASSERT_TRUE(Sql().Execute("INSERT INTO Songs (ID, Songlist, Title, File, Karaoke) VALUES (?, 1, 't', ?, '-')",
                              {id, file}));
  }
  void Fill() {
    // The ids share digits: 5 is also found in 57 and 125, and 12 in 125. A selection matched by
    // part of an id would therefore change rows that should keep their '-'.
    AddSong(5, Write("lyrics.kar", KarWithLyrics(12)));
    AddSong(12, Write("plain.kar", KarWithLyrics(0)));
    // No file is written for words.txt, yet its row is expected to become Y: a text song is judged
    // by its extension.
    AddSong(57, songs.file("words.txt"));
    AddSong(125, Write("song.wav", "RIFF"));
    Write("song.cdg", "cdg");
    AddSong(130, Write("clip.avi", "AVI"));
    AddSong(131, Write("photo.jpg", "JPG"));
    // The rows went in by SQL, behind the window's back, so the list has to be read again before
    // it can show them.
    Db().RefreshList();
  }
  std::string Flags() {
    std::string flags;
    for (const auto& row : Rows("ID, Karaoke")) flags += row[0] + ":" + row[1] + " ";
    return flags;
  }
  void Run(platform::MsgAnswer answer) {
    // The answer has to be queued first, because the command asks its question while it runs.
    dialogs().AnswerMessage(answer);
    app().browseW().RunCommand(QStringLiteral("PopCheckFile"), -1);
  }
  void MakeCurrent(int64_t id) {
    // Looks the id up in the shown rows; an id that is not in the list leaves the current row as
    // it was.
    for (int row = 0; row < Db().GridModel->rowCount(); ++row)
      if (Db().GridModel->IdAt(row) == id) Db().DataGrid->setCurrentIndex(Db().GridModel->index(row, 1));
  }
};

TEST(FileRecheck, TypeAndKaraokeByKindOfFile) {
  QTemporaryDir dir;
  const auto file = [&](const std::string& name, const std::string& bytes) {
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  // In the wav case the comma expression writes c.cdg and then yields an empty string, so the path
  // stays that of the wav. The hint decides only where the file can't: the missing mid keeps its
  // Y, while the wav's N and the jpg's Y are overruled.
  const struct { const char* name; std::string path; std::string hint; std::string karaoke, type; } cases[] = {
      {"kar with lyrics", file("a.kar", KarWithLyrics(12)), "", "Y", "KAR"},
      {"kar without", file("b.kar", KarWithLyrics(0)), "", "N", "KAR"},
      {"wav beside a cdg", file("c.wav", "RIFF") + (file("c.cdg", "x"), ""), "N", "Y", "CDG"},
      {"mp3 alone, hint N", file("d.mp3", "ID3"), "N", "N", "MP3"},
      {"avi", file("e.avi", ""), "", "N", "AVI"},
      {"txt not there", dir.path().toStdString() + "/f.txt", "", "Y", "TXT"},
      {"jpg", file("g.jpg", ""), "Y", "N", ""},
      {"missing mid, hint Y", dir.path().toStdString() + "/h.mid", "Y", "Y", "MID"},
      {"cdg", file("i.cdg", ""), "", "N", "CDG"},
  };
  for (const auto& c : cases) {
    // A new index for each case, so that no result depends on the folders looked up before.
    CdgTwinIndex twins;
    const RecheckResult found = RecheckFile(c.path, c.hint, "", twins);
    EXPECT_EQ(found.karaoke, c.karaoke) << c.name;
    EXPECT_EQ(found.type, c.type) << c.name;
  }
}

TEST_F(Recheck, SelectionByWholeIdsThenCurrentRowAlone) {
  Fill();
  Db().Selection.SetSelectedIds("12,5,");
  Run(platform::MsgAnswer::Yes);
  EXPECT_EQ(Flags(), "5:Y 12:N 57:- 125:- 130:- 131:- ");
  EXPECT_TRUE(Db().Selection.Empty());

  // The first run emptied the selection, so the command falls back to the current row. Only 57
  // changes, and the row is not left selected.
  MakeCurrent(57);
  Run(platform::MsgAnswer::Yes);
  EXPECT_EQ(Flags(), "5:Y 12:N 57:Y 125:- 130:- 131:- ");
  EXPECT_TRUE(Db().Selection.Empty());
  EXPECT_FALSE(Db().Selection.AllSelected);
}

TEST_F(Recheck, AllSelectedAnalysesEveryShownRowAndNoChangesNothing) {
  Fill();
  Db().Selection.AllSelected = true;
  // A No keeps the selection as well as the rows, so the Yes below can run on the same selection.
  Run(platform::MsgAnswer::No);
  EXPECT_EQ(Flags(), "5:- 12:- 57:- 125:- 130:- 131:- ");
  EXPECT_TRUE(Db().Selection.AllSelected);
  Run(platform::MsgAnswer::Yes);
  EXPECT_EQ(Flags(), "5:Y 12:N 57:Y 125:Y 130:N 131:N ");
  EXPECT_FALSE(Db().Selection.AllSelected);
}

TEST_F(Recheck, AnalyserFillsTheSharedRecord) {
  // The old status has to be gone afterwards, which shows that the call resets the shared record
  // and doesn't only add to it. The file doesn't exist, so karaoke comes from the hint and the
  // type from the extension.
  app().import().analysis.status = "ok";
  Db().checkfromLx47(songs.file("gone.mid"), "Y");
  EXPECT_EQ(app().import().analysis.status, "");
  EXPECT_EQ(app().import().analysis.karaoke, "Y");
  EXPECT_EQ(app().import().analysis.type, "MID");
}

}  // namespace
