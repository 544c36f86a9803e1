// The database window's explorer panel as the user drives it: the file types, the files or
// folders chosen and handed to the import window, the folder scan, the run over folders, names
// that are not UTF-8, the panel's width and the Desktop and Docs shortcuts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Utility.h"
#include "dbwindow/DbWindowOptions.h"
#include "mainwindow/BrowseW.h"
#include "import/ImportFiles.h"
#include "import/ImportWindowFixture.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Twips.h"
#include "support/RealMouse.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Drives the explorer panel through its own widgets and checks what reaches the import window and
// the Songs table. The fixture has opened the database window before a test body starts. A test
// then points the panel at a folder, lets Scan fill the folder list where folders are wanted,
// marks entries with Select and clicks the panel's import button. A second click, in the import
// window, starts the run, and Finish waits for its end before Rows and Boxes are read. Boxes
// empties the record it reads, so two calls report separate steps.
class ImportPanel : public ImportWindowFixture {
 protected:
  std::vector<std::string> Listed(const QListWidget& list) {
    std::vector<std::string> entries;
    for (int row = 0; row < list.count(); ++row) entries.push_back(list.item(row)->text().toStdString());
    return entries;
  }
  // The old selection goes first, so the entries given become the whole selection. An entry the
  // list lacks is passed over without a failure; a test notices it by the count or rows it checks
  // later.
  void Select(QListWidget& list, const std::vector<std::string>& entries) {
    list.clearSelection();
    for (int row = 0; row < list.count(); ++row)
      for (const std::string& entry : entries)
        if (list.item(row)->text().toStdString() == entry) list.item(row)->setSelected(true);
  }
  // The folder mode's scan of the folder shown, to its end.
  void Scan() {
    // Unchecking by setChecked emits no clicked signal, so the click that follows starts from a
    // known state and turns the box on. A click on a box still checked would lead back to the
    // files.
    Db().Check_ScanSubDir->setChecked(false);
    Db().Check_ScanSubDir->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Db().FolderScanRunning(); }, 60000));
  }
  std::string Dir(const TempFolder& root, const std::string& relative) {
    fs::create_directories(root.file(relative));
    return root.file(relative);
  }
};

TEST_F(ImportPanel, TheFileTypesMakeThePatternOfTheFileList) {
  // The mixed cases matter: SONG.MID and a.Mp3 must match lower case patterns, and the expected
  // order a.Mp3, b.kar, SONG.MID ignores case, where a byte order would put SONG.MID first.
  for (const char* name : {"SONG.MID", "a.Mp3", "b.kar", "notes.txt", "cover.jpg"}) WriteFileBytes(songs.file(name), "x");
  fs::create_directories(songs.file("folder.mid"));
  Db().SetDir1Path(songs.path());
  struct Case {
    std::vector<int> checked;
    const char* pattern;
    std::vector<std::string> listed;
  };
  // Index 6 is the *.txt box, left out of the first row and alone in the second. With no box
  // ticked the pattern is a word that fits none of the names, so the list is empty.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 7, 8}, "*.mid;*.kar;*.mp3;*.wav;*.mpg;*.avi;*.flv;*.mp4", {"a.Mp3", "b.kar", "SONG.MID"}},
      {{6}, "*.txt", {"notes.txt"}},
      {{}, "NONSELNIENT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    for (int i = 0; i < DataBaseW::kFileTypeCount; ++i)
      Db().Check_TipoFile[size_t(i)]->setChecked(std::find(c.checked.begin(), c.checked.end(), i) != c.checked.end());
    EXPECT_EQ(Db().File1Pattern(), c.pattern);
    EXPECT_EQ(Listed(*Db().File1), c.listed);
  }
  // Nothing to choose: the import says so and opens nothing.
  dialogs().clearShown();
  Db().CmdImport->click();
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"Info", "Select one song at least"}}));
  EXPECT_FALSE(app().DataBaseFLoaded());
}

TEST_F(ImportPanel, ChosenFilesAndChosenFoldersReachTheImportWindow) {
  for (const char* name : {"a.mid", "b.kar", "c.mid"}) WriteFileBytes(songs.file(name), MidiSong());
  Db().SetDir1Path(songs.path());
  Select(*Db().File1, {"a.mid", "c.mid"});
  Db().CmdImport->click();
  ASSERT_TRUE(app().DataBaseFLoaded());
  EXPECT_EQ(F().LabelTotalSongs->text(), "2");
  EXPECT_FALSE(F().ADD->isVisibleTo(&F()));
  // The folder comes first and bare names follow, the shape a dialog with several files gives; the
  // label's 2 counts the names without the folder entry.
  EXPECT_EQ(F().importFiles, (std::vector<std::string>{songs.path(), "a.mid", "c.mid"}));
  EXPECT_EQ(app().import().ImportRunMode, 0);
  F().CommandClose->click();

  // The database window's own button shows the window's file dialog button again.
  Db().ADD->click();
  EXPECT_TRUE(F().ADD->isVisibleTo(&F()));
  F().CommandClose->click();

  TempFolder root;
  for (const char* folder : {"A", "B", "C"}) Dir(root, folder);
  Db().SetDir1Path(root.path());
  Scan();
  Select(*Db().FolderList, {root.file("A"), root.file("B"), root.file("C")});
  Db().CmdImport->click();
  EXPECT_EQ(F().LabelTotalSongs->text(), "3 Folder/s");
  EXPECT_FALSE(F().ADD->isVisibleTo(&F()));
  EXPECT_EQ(app().import().ImportRunMode, -1);
}

TEST_F(ImportPanel, TheScanListsTheFolderThenEachFolderBeforeItsSubfolders) {
  TempFolder root;
  for (const char* folder : {"A/A1", "B"}) Dir(root, folder);
  // The link leads back to the root. A scan that followed it would find the root again under A,
  // and so on without end; the four entries expected below leave the link out.
  fs::create_directory_symlink(root.path(), root.file("A/loop"));
  Db().SetDir1Path(root.path());
  Scan();
  EXPECT_TRUE(Db().FolderMode());
  EXPECT_FALSE(Db().Drive1->isEnabled());
  EXPECT_FALSE(Db().File1->isVisibleTo(&Db()));
  EXPECT_EQ(Listed(*Db().FolderList), (std::vector<std::string>{root.path(), root.file("A"), root.file("A/A1"), root.file("B")}));
  EXPECT_NE(Db().LabelWarning->text().toStdString().find(root.path()), std::string::npos);

  // Back to the files.
  Db().Check_ScanSubDir->click();
  EXPECT_FALSE(Db().FolderMode());
  EXPECT_TRUE(Db().Drive1->isEnabled());
}

TEST_F(ImportPanel, AStoppedScanKeepsWhatItFoundAndClosingTheWindowEndsOne) {
  TempFolder root;
  // A full scan would list 401 folders: the root, 200 F folders and a G in each. The test does not
  // ask how many were found before the stop, since that depends on timing.
  for (int i = 0; i < 200; ++i) Dir(root, "F" + std::to_string(i) + "/G");
  Db().SetDir1Path(root.path());
  Db().Check_ScanSubDir->click();
  Db().CMDSTOPScan->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !Db().FolderScanRunning(); }, 60000));
  EXPECT_TRUE(Db().FolderMode());
  const auto found = Listed(*Db().FolderList);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), root.path());
  EXPECT_FALSE(app().utility().scanFlags().stopScan);

  Db().Check_ScanSubDir->setChecked(false);
  Db().Check_ScanSubDir->click();
  ASSERT_TRUE(Db().FolderScanRunning() || Db().FolderMode());
  Db().LabelClose_Click();
  // The window may be gone after closing; the && then keeps its scan from being asked for.
  EXPECT_FALSE(app().DataBaseWLoaded() && app().dataBaseW().FolderScanRunning());
  EXPECT_EQ(app().import().ImportRunMode, 0);
}

TEST_F(ImportPanel, AFolderRunImportsTheChosenFoldersOwnSongsWithOneSummary) {
  TempFolder root;
  const std::string song = MidiSong();
  // one/sub/3.mid lies below a chosen folder and three/5.mid in one not chosen. Neither may be
  // imported, since a run takes the songs directly inside the chosen folders.
  for (const char* path : {"one/1.mid", "one/2.kar", "one/sub/3.mid", "two/4.mid", "three/5.mid"}) {
    fs::create_directories(fs::path(root.file(path)).parent_path());
    WriteFileBytes(root.file(path), song);
  }
  WriteFileBytes(root.file("two/bad.mid"), "RIFF wrapped");
  Db().SetDir1Path(root.path());
  Scan();
  Select(*Db().FolderList, {root.file("one"), root.file("two")});
  Db().CmdImport->click();
  dialogs().clearShown();
  F().CmdImport->click();
  Finish();
  EXPECT_EQ(Rows("File"), (std::vector<std::vector<std::string>>{
                              {root.file("one/1.mid")}, {root.file("one/2.kar")}, {root.file("two/4.mid")}}));
  // The 3 counts 1.mid, 2.kar and 4.mid; bad.mid is listed in a second box. One summary covers
  // both folders.
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {"", "Import of 3 songs in song list1"},
                         {"Error!", root.file("two/bad.mid") + "*  - Invalid file\r\n"},
                     }));
  EXPECT_FALSE(app().DataBaseFLoaded());

  // No folder chosen: nothing added, the summary all the same.
  Db().FolderList->clearSelection();
  // Unlike the file mode, which refuses an empty choice with a box, the folder mode opens the
  // import window.
  Db().CmdImport->click();
  EXPECT_EQ(F().LabelTotalSongs->text(), "0 Folder/s");
  F().CmdImport->click();
  Finish();
  EXPECT_EQ(Rows("File").size(), 3u);
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"", "Import of 0 songs in song list1"}}));
  EXPECT_FALSE(app().DataBaseFLoaded());
}

// Names that are not UTF-8, as a collection copied from an old system keeps them: the tree,
// the file list and the folder list hand on each name's own bytes, and the row stores them.
TEST_F(ImportPanel, FoldersAndFilesNamedInLatin1AreImportedByTheirOwnBytes) {
  TempFolder root;
  // The literal is split because a hex escape takes in every hex digit after it: the a of aises
  // would otherwise become part of the escape.
  const std::string folder = Dir(root, "Chansons fran\xE7" "aises");
  const std::string file = folder + "/\xC9t\xE9 indien.mid";
  const std::string other = folder + "/Fr\xE8re.kar";
  WriteFileBytes(file, MidiSong());
  WriteFileBytes(other, MidiSong());
  const auto click = [](QListWidget& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(row)).center());
  };
  // The files of the folder, the first one shown chosen.
  Db().SetDir1Path(folder);
  EXPECT_EQ(Db().Dir1Path(), folder);
  ASSERT_EQ(Db().File1->count(), 2);
  click(*Db().File1, 0);
  QTest::mouseClick(Db().CmdImport, Qt::LeftButton);
  QTest::mouseClick(F().CmdImport, Qt::LeftButton);
  Finish();
  EXPECT_EQ(Rows("File"), (std::vector<std::vector<std::string>>{{other}}));
  // The folder, found by the scan, chosen as a whole.
  Db().SetDir1Path(root.path());
  Scan();
  ASSERT_EQ(Listed(*Db().FolderList).size(), 2u);
  click(*Db().FolderList, 1);
  QTest::mouseClick(Db().CmdImport, Qt::LeftButton);
  QTest::mouseClick(F().CmdImport, Qt::LeftButton);
  Finish();
  // The folder run adds the .kar a second time, so a file already in the table is no obstacle. It
  // also takes the .mid first, although the file list showed the .kar on top.
  EXPECT_EQ(Rows("File"), (std::vector<std::vector<std::string>>{{other}, {file}, {other}}));
  EXPECT_EQ(Rows("Type"), (std::vector<std::vector<std::string>>{{"KAR"}, {"MID"}, {"KAR"}}));
}

TEST_F(ImportPanel, StopEndsAFolderRunWithItsReportBoxes) {
  TempFolder root;
  const std::string song = MidiSong();
  for (int i = 0; i < 3000; ++i) WriteFileBytes(root.file(std::to_string(i) + ".mid"), song);
  // The box expected at the end needs this file to be handled before the stop, while 3000 songs
  // give the run enough work to be caught midway.
  WriteFileBytes(root.file("0bad.mid"), "RIFF wrapped");
  Db().SetDir1Path(root.path());
  Scan();
  Select(*Db().FolderList, {root.path()});
  Db().CmdImport->click();
  dialogs().clearShown();
  bool stopped = false;
  F().CmdImport->click();
  // The predicate is called over and over while events are handled. It clicks Stop at the first
  // progress above 0, with stopped keeping it to one click, and then waits for the run to end.
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        if (!stopped && F().ProgressBarImport->value() > 0) {
          F().CMDSTOP->click();
          stopped = true;
        }
        return !F().Running();
      },
      60000));
  ASSERT_TRUE(stopped);
  const size_t written = Rows("File").size();
  EXPECT_LT(written, 3000u);
  // A stopped run lists its bad file but shows no summary of songs, and the window stays open for
  // another import.
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {"Error!", root.file("0bad.mid") + "*  - Invalid file\r\n"}}));
  ASSERT_TRUE(app().DataBaseFLoaded());
  EXPECT_TRUE(F().CmdImport->isEnabled());
}

TEST_F(ImportPanel, ThePanelWidensAndNarrows) {
  const int narrowList = PixelsX(Db(), 3375);
  EXPECT_EQ(Db().CmdexpRid->text(), "Maximize >>>");
  EXPECT_EQ(Db().File1->width(), narrowList);
  Db().CmdexpRid->click();
  EXPECT_EQ(Db().CmdexpRid->text(), "<<< Minimize");
  EXPECT_EQ(Db().Frame1->width(), Db().width());
  EXPECT_EQ(Db().FolderList->width(), Db().Frame1->width() - PixelsX(Db(), 90));
  EXPECT_EQ(Db().Dir1->width(), Db().FolderList->width());
  Db().CmdexpRid->click();
  EXPECT_EQ(Db().CmdexpRid->text(), "Maximize >>>");
  EXPECT_EQ(Db().Frame1->width(), PixelsX(Db(), 3465));
  EXPECT_EQ(Db().Dir1->width(), narrowList);
}

TEST_F(ImportPanel, TheListsTakeTheExplorerFontAndColours) {
  DbWindowOptions& o = app().dbWindowOptions();
  o.explorerBackColor = 0x00FF00;
  // Red sits in the lowest byte, so 0x0000FF gives QColor(255, 0, 0). Green in the middle reads
  // the same either way, which leaves this value to prove the order.
  o.explorerForeColor = 0x0000FF;
  o.explorerFontName = "DejaVu Sans";
  o.explorerFontSize = 13;
  o.explorerFontItalic = -1;
  Db().ApplyDBOpzioni();
  for (QWidget* list : std::initializer_list<QWidget*>{Db().Drive1, Db().Dir1, Db().File1, Db().FolderList}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(list->font().pointSize(), 13);
    EXPECT_TRUE(list->font().italic());
  }
}

TEST_F(ImportPanel, TheListsMenuSelectsAllAndImports) {
  for (const char* name : {"a.mid", "b.kar"}) WriteFileBytes(songs.file(name), MidiSong());
  Db().SetDir1Path(songs.path());
  app().browseW().RunCommand(QStringLiteral("popSelAll"), -1);
  EXPECT_EQ(Db().File1->selectedItems().size(), 2);
  app().browseW().RunCommand(QStringLiteral("popImport"), -1);
  ASSERT_TRUE(app().DataBaseFLoaded());
  EXPECT_EQ(F().LabelTotalSongs->text(), "2");
}

// HOME and the desktop's folder names for one test.
class HomeFor {
 public:
  // Both old values are read in the initialiser list, before the body overwrites them.
  // XDG_CONFIG_HOME moves along with HOME, as by the XDG convention the settings naming the
  // desktop folders are looked up there.
  explicit HomeFor(const std::string& home) : saved_(Get("HOME")), savedConfig_(Get("XDG_CONFIG_HOME")) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  }
  // Runs also when a test leaves early, so later tests in the same process see the former values.
  ~HomeFor() {
    Restore("HOME", saved_);
    Restore("XDG_CONFIG_HOME", savedConfig_);
  }

 private:
  // The value is copied because setenv may invalidate the pointer getenv gave. An unset variable
  // becomes nullopt, distinct from one set to an empty string.
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  std::optional<std::string> saved_, savedConfig_;
};

TEST_F(ImportPanel, DesktopAndDocsByTheLabelsAsByTheButtons) {
  TempFolder home;
  // Declared after home, scoped is destroyed before it, so HOME is put back while the folder still
  // exists.
  HomeFor scoped(home.path());
  fs::create_directories(home.file("Desktop"));
  fs::create_directories(home.file("Documents"));
  WriteFileBytes(home.file("Desktop/on desktop.mid"), "x");
  WriteFileBytes(home.file("Documents/in docs.kar"), "x");
  const auto shows = [&](const std::string& folder, const std::string& file) {
    EXPECT_EQ(Db().Dir1Path(), home.file(folder));
    EXPECT_EQ(Listed(*Db().File1), (std::vector<std::string>{file}));
  };
  Db().CmdDesktop->click();
  shows("Desktop", "on desktop.mid");
  Db().CmdDocuments->click();
  shows("Documents", "in docs.kar");
  // Documents is shown at this point, so a label handler that did nothing would fail the check
  // after it.
  Db().Label8_Click();
  shows("Desktop", "on desktop.mid");
  Db().Label12_Click();
  shows("Documents", "in docs.kar");
}

}  // namespace
