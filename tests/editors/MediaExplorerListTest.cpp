// The media explorer's listing as the user drives it: the ticked types and their setting, the
// folder alone or its whole tree, a link loop, Stop, a listing started over a running one,
// names that are not UTF-8, and the list's finders, keys, header, font and wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "editors/MediaExplorerFixture.h"
#include "mainwindow/PanelFlags.h"
#include "playlist/SongCell.h"
#include "support/RealMouse.h"
#include "support/SmfBuilder.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

class ExplorerList : public MediaExplorer {
 protected:
  std::vector<bool> Ticked() {
    std::vector<bool> ticked;
    for (QCheckBox* box : E().Check_TipoFile) ticked.push_back(box->isChecked());
    return ticked;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    E().Flex_Media->setFocus();
    QTest::keyClick(E().Flex_Media, Qt::Key(key), modifiers);
  }
};

TEST_F(ExplorerList, TheTickedTypesMakeThePatternAndItsSettingSurvivesARestart) {
  for (const char* name : {"SONG.MID", "b.kar", "c.mp3", "d.wav", "e.txt", "f.jpg", "g.Mp4"}) Make(name);
  Open();
  const std::vector<bool> defaults{true, true, true, true, false, false, false, false, false, false, false, false, false};
  EXPECT_EQ(Ticked(), defaults);
  List(files.path());
  EXPECT_EQ(Names(), (Strings{"b.kar", "c.mp3", "d.wav", "SONG.MID"}));
  EXPECT_EQ(Total(), "Total : 4");

  struct Case {
    std::vector<int> ticks;  // boxes clicked, in order
    Strings names;
    const char* setting;
  };
  const Case cases[] = {
      {{6, 10}, {"b.kar", "c.mp3", "d.wav", "e.txt", "f.jpg", "SONG.MID"}, "*.mid;*.kar;*.mp3;*.wav;*.txt;*.jpg;"},
      {{1, 2, 3, 6, 10}, {"SONG.MID"}, "*.mid;"},
      {{8}, {"g.Mp4", "SONG.MID"}, "*.mid;*.mp4;"},
      {{0, 8}, {""}, ""},
  };
  for (const Case& c : cases) {
    for (int box : c.ticks) E().Check_TipoFile[size_t(box)]->click();
    Listed();
    EXPECT_EQ(Names(), c.names) << c.setting;
    EXPECT_EQ(S().Mediapatt, c.setting);
  }
  EXPECT_EQ(Total(), "Total : 0");
  EXPECT_EQ(E().LabelPerc->text().toStdString(), "") << "the empty row selects no file";

  // The next start reads the settings file, and its explorer is made anew.
  app().options().SaveOptions();
  S().Mediapatt = "*.mid;";
  app().options().LoadOptions();
  EXPECT_EQ(S().Mediapatt, "");
  MediaExplorerCtl again(app(), Main());
  for (QCheckBox* box : again.Check_TipoFile) EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
}

TEST_F(ExplorerList, TheScanToggleListsTheWholeTreeAndEveryOtherListingOnlyTheFolder) {
  Make("top.mid");
  Make("A/a.kar");
  Make("A/deep/x.mid");
  Make("B/x.mid");
  Make("B/notes.txt");
  fs::create_directory_symlink(files.path(), files.file("A/loop"));
  Open();
  ListAll(files.path());
  // By name, then by path; the link back up is not walked.
  EXPECT_EQ(Names(), (Strings{"a.kar", "top.mid", "x.mid", "x.mid"}));
  EXPECT_EQ(Paths()[2], files.file("A/deep/x.mid"));
  EXPECT_EQ(Paths()[3], files.file("B/x.mid"));
  EXPECT_EQ(Total(), "Total : 4");
  EXPECT_TRUE(E().Check_ScanSubDir->isChecked());
  EXPECT_EQ(E().LabelAnalize->text().toStdString(), "Ready");

  // A type ticked lists the folder again at once, without its subfolders.
  E().Check_TipoFile[6]->click();
  EXPECT_TRUE(E().Listing());
  Listed();
  EXPECT_EQ(Names(), Strings{"top.mid"});
  EXPECT_FALSE(E().Check_ScanSubDir->isChecked());
}

TEST_F(ExplorerList, StopKeepsTheRowsFoundSortedAndCounted) {
  constexpr int kFolders = 2000;
  for (int folder = 0; folder < kFolders; ++folder) Make("F" + std::to_string(folder) + (folder % 2 ? "/z.mid" : "/a.kar"));
  Make("top.mp3");
  Open();
  List(files.path());
  E().Check_ScanSubDir->click();
  // Pressed at once: the walk has gone through a few folders at most.
  emit E().CmdStopScan->pressed();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !E().Listing(); }, 20000));
  const Strings names = Names();
  ASSERT_GE(names.size(), 1u);
  EXPECT_LT(names.size(), size_t(kFolders) + 1) << "the walk went on after Stop";
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  }));
  EXPECT_EQ(Total(), "Total : " + std::to_string(names.size()));
  EXPECT_TRUE(std::find(names.begin(), names.end(), "top.mp3") != names.end());
}

TEST_F(ExplorerList, AListingStartedDuringAnotherEndsTheRunningWalkFirst) {
  for (int folder = 0; folder < 300; ++folder) Make("F" + std::to_string(folder) + "/song.mid");
  Make("top.mid");
  Open();
  List(files.path());
  E().Check_ScanSubDir->click();
  ASSERT_TRUE(E().Listing());
  // Ticking a type lists the folder alone; nothing of the first walk arrives after it.
  E().Check_TipoFile[6]->click();
  Listed();
  EXPECT_EQ(Names(), Strings{"top.mid"});
  EXPECT_EQ(Total(), "Total : 1");
}

// The folder's bytes and the file's, not what they decode to, are what the list hands on.
TEST_F(ExplorerList, ANameThatIsNotUtf8ListsPlaysAndBooks) {
  const std::string latin1 = files.file("caf\xE9.mid");
  WriteFileBytes(latin1, SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60).Bytes());
  const std::string folder = Make("d\xFCr/inner.kar", SmfBuilder(0, 480).NoteOn(0, 1, 62, 90).NoteOff(480, 1, 62).Bytes());
  Open();
  ListAll(files.path());
  ASSERT_EQ(Paths(), (Strings{latin1, folder}));
  E().Flex_Media->setCurrentIndex(E().Rows().index(0, 0));
  EXPECT_EQ(E().SelectedPath(), latin1);
  Key(Qt::Key_Return);
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, latin1);
  E().Flex_Media->setCurrentIndex(E().Rows().index(1, 0));
  Key(Qt::Key_Space);
  EXPECT_EQ(app().playlist().NextSong.cell.path, folder);
  EXPECT_EQ(Main().labelTitleNext->text().toStdString(), "inner");
}

TEST_F(ExplorerList, FindNextAndTypeAheadSearchTheNames) {
  for (const char* name : {"Alpha.mid", "alpha.mid", "MySong.kar", "My  Song.kar", "Pop.mid", "zeta.mid"}) Make(name);
  Open();
  List(files.path());
  ASSERT_EQ(Names(), (Strings{"Alpha.mid", "alpha.mid", "My  Song.kar", "MySong.kar", "Pop.mid", "zeta.mid"}));
  struct Case {
    const char* what;
    int from;
    const char* text;  // null: the key A typed in the list
    int found;
  };
  const Case cases[] = {
      {"type-ahead: the capital only", 1, nullptr, 0},
      {"type-ahead tests the start row last", 0, nullptr, 0},
      {"the find box ignores case", 0, "alpha", 1},
      {"spaces count on neither side", 1, "my song", 2},
      {"and the next one", 2, "my song", 3},
      {"from the last row on at row 1", 5, "alpha", 0},
      {"a single match is found again", 4, "pop", 4},
      {"an empty text moves one row down", 2, "", 3},
      {"no match stays", 2, "none", 2},
  };
  for (const Case& c : cases) {
    E().Flex_Media->setCurrentIndex(E().Rows().index(c.from, 0));
    if (c.text) {
      E().titoloRic->setText(QString::fromLatin1(c.text));
      E().titoloRic->setFocus();
      QTest::keyClick(E().titoloRic, Qt::Key_Return);
    } else {
      Key(Qt::Key_A);
    }
    EXPECT_EQ(CurrentRow(), c.found) << c.what;
    EXPECT_EQ(E().SelectedPath(), E().Rows().At(c.found).path) << c.what;
  }
  // F3 from any part of the control finds the next; Backspace outside the box goes into it.
  E().titoloRic->setText(QStringLiteral("song"));
  E().Flex_Media->setCurrentIndex(E().Rows().index(0, 0));
  Key(Qt::Key_F3);
  EXPECT_EQ(CurrentRow(), 2);
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(E().titoloRic->hasFocus());
  EXPECT_EQ(E().titoloRic->selectedText().toStdString(), "song");
}

TEST_F(ExplorerList, TheGridsKeysHeaderFontAndWheel) {
  const std::string song = Make("Pop.mid", SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60).Bytes());
  for (int n = 0; n < 60; ++n) Make("song" + std::to_string(100 + n) + ".mid");
  Open();
  List(files.path());
  QApplication::setActiveWindow(&Main());

  // The header: a click selects the first file, a double-click plays nothing.
  E().Flex_Media->setCurrentIndex(E().Rows().index(5, 0));
  QWidget* header = E().Flex_Media->horizontalHeader()->viewport();
  QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  EXPECT_EQ(CurrentRow(), 0);
  QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, "");

  // P alone searches; Enter plays; Ctrl+Alt+P reaches the main window's shortcuts.
  Key(Qt::Key_P);
  EXPECT_EQ(E().SelectedPath(), song);
  Key(Qt::Key_Return);
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, song);

  const QFont before = E().Flex_Media->font();
  ASSERT_EQ(before.pointSize(), 9);
  const auto clicks = [&](int button, int times) {
    for (int n = 0; n < times; ++n) E().cmdFont[size_t(button)]->click();
    return E().Flex_Media->font().pointSize();
  };
  EXPECT_EQ(clicks(1, 6), 21);
  EXPECT_EQ(clicks(1, 1), 21);
  EXPECT_EQ(clicks(0, 7), 7);
  EXPECT_EQ(clicks(0, 1), 7);

  // The wheel over the list, while it has the focus, turns five lines a notch.
  E().Flex_Media->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return E().Flex_Media->verticalScrollBar()->maximum() > 10; }));
  QScrollBar& lines = *E().Flex_Media->verticalScrollBar();
  lines.setValue(10);
  QWidget* viewport = E().Flex_Media->viewport();
  QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_EQ(lines.value(), 15);

  Key(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(E().isHidden());
  EXPECT_FALSE(app().viewFlags().explorerShown);
  EXPECT_FALSE(Main().Panels.MediaExplorerShown);
  EXPECT_TRUE(app().browseW().Item(QStringLiteral("PopPerformanceView"))->isChecked());
}

}  // namespace
