// The database window's path tools: the replace-path frame opened from the File column's
// editor, the replacement over the songs concerned, the duplicates view, the browse filter by
// type and the trimming rule of titles.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "SongToolsFixture.h"
#include "app/Utility.h"

namespace {

using platform::MsgAnswer;
using Ids = std::vector<int64_t>;

// Drives the replace-path frame as a user does and counts the database writes it causes, because a
// path rewritten with the same text cannot be told from an untouched one by its value.
class PathTools : public SongTools {
 protected:
  // Edit mode: a click on a File cell opens the replace-path frame.
  void OpenFrameOn(int gridRow) {
    Db().OptionEdit->click();
    Click(gridRow, 6);
  }
  // The frame must be open already. Command6 applies the replacement to the songs the frame was
  // opened for.
  void Replace(const char* oldText, const char* newText) {
    Db().TextOld->setText(QString::fromUtf8(oldText));
    Db().TextNewP->setText(QString::fromUtf8(newText));
    Db().Command6->click();
  }
  // Every write of a File lands in table Rewritten, even one that changes nothing.
  void LogFileWrites() {
    // An SQLite trigger on UPDATE OF File fires whenever the column is named in the SET clause,
    // even if the new value equals the old one. That is what makes a write without effect visible.
    ASSERT_TRUE(Rows().Db().Execute("CREATE TABLE Rewritten (ID INTEGER)"));
    ASSERT_TRUE(Rows().Db().Execute(
        "CREATE TRIGGER logFile AFTER UPDATE OF File ON Songs BEGIN INSERT INTO Rewritten VALUES (NEW.ID); END"));
  }
  Ids Rewritten() { return IdsOf("SELECT ID FROM Rewritten ORDER BY ID"); }
};

TEST_F(PathTools, TheFrameOffersTheRowsPathWithBrowseOrDrivesWithoutForAList) {
  const int32_t one = Rows().Add({{"File", std::string("/m/One.mid")}});
  const int32_t two = Rows().Add({{"File", std::string("/m/Two.kar")}});
  Open();
  OpenFrameOn(2);
  EXPECT_TRUE(Db().FrameReplacePerc->isVisible());
  EXPECT_EQ(Db().TextOld->text(), QStringLiteral("/m/Two.kar"));
  EXPECT_EQ(Db().TextNewP->text(), QStringLiteral("/m/Two.kar"));
  EXPECT_TRUE(Db().ButtonBrowse->isVisible());
  // The grid stops repainting while the frame is open, so each way out of the frame must switch
  // updates on again; otherwise the grid would stay frozen on screen.
  EXPECT_FALSE(Grid()->updatesEnabled());
  Db().Command5->click();
  EXPECT_FALSE(Db().FrameReplacePerc->isVisible());
  EXPECT_TRUE(Grid()->updatesEnabled());
  // Several songs have no single path to offer, so the boxes start with a change of drive, and the
  // browse button, which picks one file, is hidden.
  Db().assoMultiselection(std::to_string(one) + "," + std::to_string(two) + ",");
  Menu("PopReplacePerc");
  EXPECT_EQ(Db().TextOld->text(), QStringLiteral("C:\\"));
  EXPECT_EQ(Db().TextNewP->text(), QStringLiteral("D:\\"));
  EXPECT_FALSE(Db().ButtonBrowse->isVisible());
}

// The ID list names songs 1 and 3 of four; each case starts from the same stored paths.
TEST_F(PathTools, TheReplacementTakesEveryOccurrenceByCaseOverTheListedSongsAlone) {
  // The written flag separates a replacement that ran without a match from one that did not run.
  // With rock or Jazz as the old text the paths stay the same but are still written; an empty old
  // text writes nothing.
  struct Case {
    const char* oldText;
    const char* newText;
    const char* stored;
    const char* after;
    bool written;
  };
  const Case cases[] = {
      {"Rock", "Pop", "/m/Rock/Rock/a.mid", "/m/Pop/Pop/a.mid", true},
      {"rock", "Pop", "/m/Rock/Rock/a.mid", "/m/Rock/Rock/a.mid", true},
      {"Jazz", "Pop", "/m/Rock/a.mid", "/m/Rock/a.mid", true},
      {"C:\\", "/media/", "C:\\Songs\\\u00e8.mid", "/media/Songs\\\u00e8.mid", true},
      {"", "Pop", "/m/Rock/a.mid", "/m/Rock/a.mid", false},
  };
  LogFileWrites();
  Ids ids;
  for (int n = 0; n < 4; ++n) ids.push_back(Rows().Add({{"File", std::string("/other.mid")}}));
  Open();
  for (const Case& c : cases) {
    // Puts the start path back into both listed songs, as the case before may have changed it. The
    // other two keep /other.mid, so a write outside the list would be seen.
    for (int64_t id : {ids[0], ids[2]})
      Rows().Db().Execute("UPDATE Songs SET File = ? WHERE ID = ?", {std::string(c.stored), id});
    // The reset above is itself an update of File and was logged, so the log is emptied after it
    // and not before.
    Rows().Db().Execute("DELETE FROM Rewritten");
    // The last case's selection is cleared first, so the list set next is the whole selection.
    Db().Cmd_resetSel->click();
    Db().assoMultiselection(std::to_string(ids[0]) + "," + std::to_string(ids[2]) + ",");
    Menu("PopReplacePerc");
    Replace(c.oldText, c.newText);
    EXPECT_EQ(FileOf(ids[0]), c.after) << c.oldText;
    EXPECT_EQ(FileOf(ids[2]), c.after) << c.oldText;
    EXPECT_EQ(FileOf(ids[1]), "/other.mid") << c.oldText;
    EXPECT_EQ(Rewritten(), c.written ? (Ids{ids[0], ids[2]}) : Ids{}) << c.oldText;
    // After a replacement the grid shows just the songs concerned, with the new path already in
    // the File cell. With an empty old text the view is not checked.
    if (c.written) {
      EXPECT_EQ(ShownIds(), (Ids{ids[0], ids[2]})) << c.oldText;
      EXPECT_EQ(Db().GridModel->Text(0, 6).toStdString(), c.after) << c.oldText;
    }
    EXPECT_FALSE(Db().FrameReplacePerc->isVisible()) << c.oldText;
    EXPECT_TRUE(Grid()->updatesEnabled()) << c.oldText;
  }
}

// All selected: the frame offers the current row's path and every shown song sharing it changes.
TEST_F(PathTools, AllSelectedReplacesTheOfferedPathInEveryShownRow) {
  // Three songs share one path but the third is in list 5. Under a filter on list 2 it is not
  // shown, so it must keep its path although the text matches.
  const int32_t a = Rows().Add({{"Songlist", int64_t{2}}, {"File", std::string("/m/same.mid")}});
  const int32_t b = Rows().Add({{"Songlist", int64_t{2}}, {"File", std::string("/m/same.mid")}});
  const int32_t other = Rows().Add({{"Songlist", int64_t{5}}, {"File", std::string("/m/same.mid")}});
  Open();
  FilterList(2);
  Db().Cmd_ALLsel->click();
  Menu("PopReplacePerc");
  ASSERT_EQ(Db().TextOld->text(), QStringLiteral("/m/same.mid"));
  Replace("/m/same.mid", "/n/new.mid");
  EXPECT_EQ(FileOf(a), "/n/new.mid");
  EXPECT_EQ(FileOf(b), "/n/new.mid");
  EXPECT_EQ(FileOf(other), "/m/same.mid");
  // The selection is used up by the replacement, so a second command does not act on all rows by
  // accident.
  EXPECT_FALSE(Db().Selection.AllSelected);
}

// The extension is compared without regard to case, as KAR and Gif show. A type outside the
// groups, or a path with no extension, gives an empty filter.
TEST_F(PathTools, TheBrowseDialogFiltersByTypeAndKeepsItsFilterForAnOtherType) {
  struct Case {
    const char* path;
    const char* filter;
  };
  const Case cases[] = {
      {"/a/b.KAR", "Midi Sequence (*.mid;*.kar)|*.mid;*.kar|"},
      {"/a/b.wav", "File AUDIO (*.mp3;*.wav)|*.mp3;*.wav|"},
      {"/a/b.flv", "File VIDEO (*.mpg;*.avi;*.flv;*.mp4;*.wmv)|*.mpg;*.avi;*.flv;*.mp4;*.wmv|"},
      {"/a/b.rtf", "File TEXT/RTF (*.txt;*.rtf)|*.txt;*.rtf|"},
      {"/a/b.Gif", "File IMAGE (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|"},
      {"/a/b.cdg", ""},
      {"/a/b.mgv", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataBaseW::ReplaceBrowseFilter(app(), c.path), c.filter) << c.path;
  Rows().Add({{"File", std::string("/m/one.mid")}});
  Open();
  OpenFrameOn(1);
  dialogs().AnswerOpenFile(std::string("/chosen/new.mid"));
  Db().ButtonBrowse->click();
  EXPECT_EQ(Db().TextNewP->text(), QStringLiteral("/chosen/new.mid"));
  // No value stands for a cancelled dialog: the path chosen before must stay in the box.
  dialogs().AnswerOpenFile(std::nullopt);
  Db().ButtonBrowse->click();
  EXPECT_EQ(Db().TextNewP->text(), QStringLiteral("/chosen/new.mid"));
}

TEST_F(PathTools, TheDuplicatesViewShowsSongsSharingAFileTogetherSortedByFile) {
  // The rows go in as b, u, a, b, a, so neither the grouping nor the sorting by file can come from
  // the order of insertion.
  const int32_t b1 = Rows().Add({{"File", std::string("/m/b.mid")}});
  const int32_t unique = Rows().Add({{"File", std::string("/m/u.mid")}});
  const int32_t a1 = Rows().Add({{"File", std::string("/m/a.mid")}});
  const int32_t b2 = Rows().Add({{"File", std::string("/m/b.mid")}});
  const int32_t a2 = Rows().Add({{"File", std::string("/m/a.mid")}});
  Open();
  // A list filter is active beforehand, and the view must drop it: the filter box goes back to its
  // first entry and all four songs appear.
  FilterList(1);
  Menu("PopDoppioni");
  EXPECT_EQ(ShownIds(), (Ids{a1, a2, b1, b2}));
  EXPECT_EQ(Db().cmbFilterList->currentIndex(), 0);
  EXPECT_EQ(Db().LabelShown->text(), QStringLiteral("Shown : 4"));
  EXPECT_TRUE(Grid()->isVisible());
  EXPECT_FALSE(Db().FrameWait->isVisible());
  // Removing one song of each pair leaves no path used twice. The button must then query afresh
  // and show an empty grid, not the rows it had.
  Rows().Db().Execute("DELETE FROM Songs WHERE ID IN (?, ?)", {int64_t{a2}, int64_t{b2}});
  Db().CmdDuplicati->click();
  EXPECT_TRUE(ShownIds().empty());
  EXPECT_EQ(Db().LabelShown->text(), QStringLiteral("Shown : 0"));
  (void)unique;
}

TEST(TrimNonAlphanumeric, KeepsTheTextFromTheFirstToTheLastKeptCharacter) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {" - Hello, world! - ", "Hello, world"},
      {"***", ""},
      {"", ""},
      {"\u00c8x", "\u00c8x"},
      {"\u00e9x", "x"},
      {"x\u00e9", "x"},
      {"--\u00f2--", "\u00f2"},
      {"7 Seas.", "7 Seas"},
      {"(\u00e0 la carte)", "\u00e0 la carte"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utility::TrimNonAlphanumeric(c.text), c.trimmed) << c.text;
}

}  // namespace
