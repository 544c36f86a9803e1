// The voice list editor through its menu command: the family shown in the grid, what an edit
// of each column stores, erase, insert, copy and paste, the whole table emptied, the preview on
// channel 1 by the Ctrl key and the pad, and what OK, Cancel and the close box leave in the
// table and in ExtraSND.lexv.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"
#include "synth/windows/ExtraSoundW.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Drives the editor as a user would and checks the result in the live voice table, the grid and
// the saved file. Tests seed slots with Put(), open the window with Open(), then act through its
// buttons, its cell box or sent events, and read back with V(), Cell(), SentHex() or Lexv(). Rows
// and slots are counted from 1 throughout, while the grid widget counts rows from 0, so row 4 is
// slot 4 but setCurrentCell(3, ...).
class VoiceListEditor : public WindowSong {
 protected:
  VoiceListEditor() {
    S().SoundFonts = false;
    S().MidiDevice = 0;
  }
  // A reference into the live table, not a copy, so tests both seed and inspect through it. The
  // slot indexes the array directly, without a shift: slot 1 is element 1.
  ExtraVoiceRecord& V(int family, int slot) { return app().soundNames().extraVoices[size_t(family)][size_t(slot)]; }
  // Writes past the editor, so none of its range limits apply; the casts keep only the low eight
  // bits. Each test seeds before Open(), because the grid is filled from the table and does not
  // follow later writes by itself.
  void Put(int family, int slot, const std::string& name, int program, int msb = 0, int lsb = 0) {
    V(family, slot).Name = FixedSoundName(name);
    V(family, slot).Program = uint8_t(program);
    V(family, slot).MSB = uint8_t(msb);
    V(family, slot).LSB = uint8_t(lsb);
  }
  // The command has to return with the window still up, modal or not, since the tests go on to
  // drive it from here.
  ExtraSoundW& Open() {
    app().browseW().RunCommand(QStringLiteral("ExtraSoundEditor"), -1);
    auto* window = W().findChild<ExtraSoundW*>();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }
  // A cell without an item and a cell with empty text both read as "", so a check against "" does
  // not tell them apart.
  static std::string Cell(ExtraSoundW& w, int row, int column) {
    const QTableWidgetItem* item = w.MSFlexGridSounds->item(row - 1, column);
    return item ? item->text().toStdString() : "";
  }
  // Types `text` into the cell of the voice row and leaves the edit box with Enter.
  static void Type(ExtraSoundW& w, int row, int column, const QString& text) {
    // The current cell decides where the box opens and which value Enter stores, so it is set
    // first.
    w.MSFlexGridSounds->setCurrentCell(row - 1, column);
    w.OpenCellEditor();
    w.TextFlex->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the box, so the key arrives whether or not the window has the focus.
    QApplication::sendEvent(w.TextFlex, &enter);
  }
  Strings SentHex() {
    Strings out;
    for (const ::Sent& s : SentSince()) out.push_back(s.hex);
    return out;
  }
  std::string Lexv() { return ReadFileBytes(app().userSuoni().ExtraSoundsPath()); }
};

TEST_F(VoiceListEditor, OpensOnTheFirstFamilyWithItsVoicesAndEverySlotKept) {
  S().PCfrom1 = true;
  // The leading spaces are there to be dropped in the grid, and program 0 to be shown as 1 when
  // counting from 1. The bank numbers 8 and 1 are shown as stored.
  Put(1, 1, "  Grand", 0, 8, 1);
  Put(1, 3, std::string(24, ' '), 5);  // a blank voice shows its numbers
  Put(1, 128, "Last", 9);              // not shown, and no hindrance
  ExtraSoundW& w = Open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Voice List Editor"));
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, -1);
  EXPECT_EQ(w.LabelFamily->text(), QStringLiteral("Piano"));
  EXPECT_EQ(w.Family[0]->text(), QStringLiteral("DRUM KIT"));
  EXPECT_EQ(w.Family[16]->text(), QStringLiteral("Pure Efx"));
  // One row fewer than the 128 slots of a family: slot 128 exists in the table but has no row.
  EXPECT_EQ(w.MSFlexGridSounds->rowCount(), 127);
  EXPECT_EQ(w.MSFlexGridSounds->horizontalHeaderItem(1)->text(), QStringLiteral("Program PCG"));
  EXPECT_EQ((Strings{Cell(w, 1, 0), Cell(w, 1, 1), Cell(w, 1, 2), Cell(w, 1, 3)}), (Strings{"Grand", "1", "8", "1"}));
  // Slot 2 is empty, so even its program cell is blank. Slot 3 has a name of 24 spaces, which
  // counts as a voice, so its program 5 appears as 6.
  EXPECT_EQ((Strings{Cell(w, 2, 0), Cell(w, 2, 1)}), (Strings{"", ""}));
  EXPECT_EQ((Strings{Cell(w, 3, 0), Cell(w, 3, 1)}), (Strings{"", "6"}));
  EXPECT_EQ(w.CmdErase->toolTip(), QStringLiteral("Delete sound"));
  EXPECT_EQ(w.CommandSvuota->toolTip(), QStringLiteral("Delete all sounds"));
  w.Family[0]->click();
  EXPECT_EQ(w.LabelFamily->text(), QStringLiteral("DRUM KIT"));
  EXPECT_EQ(w.ShownFamily, 0);
  w.close();
  EXPECT_EQ(app().playlist().OptionsDialogOpen, 0);
}

// The leading whole number is taken, limited to the range shown, then stored from 0. Counting from
// 1, "200" becomes 128 and is stored as 127, and "64.5" becomes 64 and is stored as 63. Text
// without a number gives 0. The bank columns run from 0 to 127 whatever the program base.
TEST_F(VoiceListEditor, AnEditedCellStoresTheNumberItBeginsWithWithinItsColumnsRange) {
  struct Case {
    bool fromOne;
    int column;
    const char* typed;
    const char* shown;
    int stored;
  };
  const Case cases[] = {
      {true, 1, "0", "1", 0},     {true, 1, "200", "128", 127}, {true, 1, "64.5", "64", 63},
      {false, 1, "-5", "0", 0},   {false, 1, "128", "127", 127}, {false, 1, "12", "12", 12},
      {true, 2, "12abc", "12", 12}, {true, 2, "abc", "0", 0},   {true, 3, "300", "127", 127},
  };
  Put(2, 4, "Organ", 50, 60, 70);
  ExtraSoundW& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.fromOne ? " from 1" : " from 0"));
    S().PCfrom1 = c.fromOne;
    // Refills the grid after the base has changed; the cases share one window and one slot, each
    // overwriting the value of the one before.
    w.ShowFamily(2);
    Type(w, 4, c.column, QString::fromLatin1(c.typed));
    EXPECT_FALSE(w.TextFlex->isVisible());
    EXPECT_EQ(Cell(w, 4, c.column), c.shown);
    const ExtraVoiceRecord& v = V(2, 4);
    EXPECT_EQ(c.column == 1 ? v.Program : c.column == 2 ? v.MSB : v.LSB, c.stored);
  }
}

// Down and Up store the cell and open the box a row further in the same column; the last row
// opens it again where it was, and Up on the first row does nothing.
TEST_F(VoiceListEditor, TheEditBoxMovesByRowsAndRowSelectionEditsNothing) {
  ExtraSoundW& w = Open();
  const auto key = [&](int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(w.TextFlex, &press);
  };
  struct Case {
    int fromRow, key, toRow;
  };
  const Case cases[] = {{5, Qt::Key_Down, 6}, {127, Qt::Key_Down, 127}, {2, Qt::Key_Up, 1}, {1, Qt::Key_Up, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromRow);
    w.MSFlexGridSounds->setCurrentCell(c.fromRow - 1, 2);
    w.OpenCellEditor();
    w.TextFlex->setText(QStringLiteral("9"));
    key(c.key);
    // Down on row 127 stays on the row yet still stores, so the row alone does not tell. Only Up
    // on row 1 leaves the value unstored at this point.
    const bool moved = c.fromRow != c.toRow || c.key == Qt::Key_Down;
    EXPECT_EQ(V(1, c.fromRow).MSB, moved ? 9 : 0) << "stored on leaving the cell, only then";
    EXPECT_TRUE(w.TextFlex->isVisible());
    EXPECT_EQ(w.MSFlexGridSounds->currentRow(), c.toRow - 1);
    EXPECT_EQ(w.MSFlexGridSounds->currentColumn(), 2);
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.TextFlex->isVisible());
    // Escape closes the box but does not discard it: after Up on row 1 the 9 was still only in the
    // box, and it is stored here.
    EXPECT_EQ(V(1, c.fromRow).MSB, 9);
  }
  w.CmdSelMode->click();
  EXPECT_TRUE(w.RowSelection());
  w.MSFlexGridSounds_Click();
  EXPECT_FALSE(w.TextFlex->isVisible()) << "a click selects the row";
  w.CmdSelMode->click();
  w.MSFlexGridSounds_Click();
  EXPECT_TRUE(w.TextFlex->isVisible());
}

TEST_F(VoiceListEditor, ADeletedNameEmptiesTheSlotAndTheSoundMenuNoLongerListsIt) {
  Put(1, 2, "First", 1);
  Put(1, 5, "Gone soon", 2);
  ExtraSoundW& w = Open();
  Type(w, 2, 0, QStringLiteral("Renamed"));
  Type(w, 5, 0, QString());
  // Stored names are padded with spaces to 24 characters: 7 for "Renamed" and 17 spaces.
  EXPECT_EQ(StoredName(V(1, 2).Name), "Renamed" + std::string(17, ' '));
  EXPECT_TRUE(V(1, 5).Empty());
  w.ShowFamily(1);
  EXPECT_EQ(Cell(w, 5, 1), "") << "the row is blank after the refill";
  // The menu is filled from the table on request, so it must be refilled before its items are
  // checked. An item's index is its slot number.
  app().userSuoni().FillExtraVoiceMenu(1);
  EXPECT_TRUE(app().browseW().Item(QStringLiteral("Extra_Voice"), 2)->isVisible());
  EXPECT_FALSE(app().browseW().Item(QStringLiteral("Extra_Voice"), 5)->isVisible());
}

TEST_F(VoiceListEditor, InsertMovesTheVoicesFromItsRowDownAndKeepsTheirNumbers) {
  for (bool fromOne : {true, false}) {
    SCOPED_TRACE(fromOne ? "from 1" : "from 0");
    S().PCfrom1 = fromOne;
    // Program and MSB rise with the slot while LSB falls, so a shift that mixes up the fields
    // shows. The remainder keeps slot 128 within 0 to 127, giving it MSB 0 and LSB 127.
    for (int s = 1; s <= 128; ++s) Put(4, s, "V" + std::to_string(s), s - 1, s % 128, 127 - s % 128);
    ExtraSoundW& w = Open();
    w.Family[4]->click();
    w.MSFlexGridSounds->setCurrentCell(2, 0);
    w.CmdInsert->click();
    EXPECT_EQ(ShownName(V(4, 1).Name).substr(0, 2), "V1");
    EXPECT_EQ(ShownName(V(4, 2).Name).substr(0, 2), "V2");
    EXPECT_EQ(StoredName(V(4, 3).Name), std::string(24, ' ')) << "a blank voice";
    EXPECT_EQ(V(4, 3).Program + V(4, 3).MSB + V(4, 3).LSB, 0);
    // Each slot now holds its upper neighbour's voice: slot 4 has V3 with program 2, MSB 3 and LSB
    // 124. Slot 127 has V126, so the old V127 drops out of the table.
    for (int s = 4; s <= 127; ++s) {
      ASSERT_EQ(ShownName(V(4, s).Name), "V" + std::to_string(s - 1) + std::string(24 - 1 - std::to_string(s - 1).size(), ' ')) << s;
      ASSERT_EQ(V(4, s).Program, s - 2) << s;
      ASSERT_EQ(V(4, s).MSB, (s - 1) % 128) << s;
      ASSERT_EQ(V(4, s).LSB, 127 - (s - 1) % 128) << s;
    }
    EXPECT_EQ(ShownName(V(4, 128).Name).substr(0, 4), "V128") << "slot 128 is not touched";
    EXPECT_EQ(Cell(w, 3, 0), "");
    // The inserted row is a blank voice, not an empty slot, so it shows program 0 in the chosen
    // base instead of an empty cell.
    EXPECT_EQ(Cell(w, 3, 1), fromOne ? "1" : "0");
    w.close();
  }
}

// A shift that skipped empty slots would leave "Three" in slot 3 as well as in slot 4; the gap has
// to travel with the voices around it.
TEST_F(VoiceListEditor, InsertMovesAnEmptyRowDownAsAnEmptySlot) {
  Put(5, 1, "One", 1);
  Put(5, 3, "Three", 3);  // slot 2 empty
  Put(5, 4, "Four", 4);
  ExtraSoundW& w = Open();
  w.ShowFamily(5);
  w.MSFlexGridSounds->setCurrentCell(0, 0);
  w.CmdInsert->click();
  EXPECT_EQ(ShownName(V(5, 2).Name).substr(0, 3), "One");
  EXPECT_TRUE(V(5, 3).Empty()) << "no voice left in two rows";
  EXPECT_EQ(ShownName(V(5, 4).Name).substr(0, 5), "Three");
  EXPECT_EQ(ShownName(V(5, 5).Name).substr(0, 4), "Four");
}

TEST_F(VoiceListEditor, EraseCopyPasteAndEmpty) {
  Put(6, 1, "Keep", 7, 1, 2);
  Put(6, 2, "Erase me", 8);
  // A voice outside the family shown later, so that emptying is proved to reach the whole table
  // and not just the grid's family.
  Put(0, 9, "Kit", 3);
  ExtraSoundW& w = Open();
  w.ShowFamily(6);
  w.MSFlexGridSounds->setCurrentCell(1, 0);
  w.CmdErase->click();
  EXPECT_TRUE(V(6, 2).Empty());
  EXPECT_EQ(V(6, 2).Program, 0);
  w.MSFlexGridSounds->setCurrentCell(4, 0);
  w.CmdPaste->click();  // before any copy
  EXPECT_TRUE(V(6, 5).Empty());
  w.MSFlexGridSounds->setCurrentCell(0, 0);
  w.CmdCopy->click();
  w.MSFlexGridSounds->setCurrentCell(9, 0);
  w.CmdPaste->click();
  EXPECT_EQ(V(6, 10).Name, V(6, 1).Name);
  EXPECT_EQ(V(6, 10).LSB, 2);
  EXPECT_EQ(Cell(w, 10, 0), "Keep");
  // The answer is set before the click, because the question is asked and answered while the click
  // runs.
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  w.CommandSvuota->click();
  EXPECT_FALSE(V(0, 9).Empty());
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  w.CommandSvuota->click();
  EXPECT_TRUE(ShowedDialog("Warning!", "Delete all sounds?"));
  for (int f = 0; f < 17; ++f)
    for (int s = 1; s <= 128; ++s) ASSERT_TRUE(V(f, s).Empty()) << f << "/" << s;
}

// The preview sends bank select MSB (controller 0) and LSB (controller 32), then the program
// change, then the note. Program 20 goes out as C0 14. The note ends with a note-on of velocity 0.
TEST_F(VoiceListEditor, CtrlAndThePadPlayTheCurrentVoiceOnChannelOne) {
  Put(1, 1, "Voice", 20, 8, 3);
  ExtraSoundW& w = Open();
  ClearSent();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  // The last argument marks an auto-repeat, as when the key is held; it must add no second note.
  // The expected list has one note-on, 64 at velocity 110, and its end.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(w.MSFlexGridSounds, &press);
  QApplication::sendEvent(w.MSFlexGridSounds, &repeat);
  QApplication::sendEvent(w.MSFlexGridSounds, &release);
  EXPECT_EQ(SentHex(), (Strings{"B0 00 08", "B0 20 03", "C0 14", "90 40 6E", "90 40 00"}));

  struct PadCase {
    int row;
    QPoint at;
    Strings sent;
  };
  // Where the pad is pressed sets note and velocity: the corner gives note 40 at velocity 30, the
  // point (100, 40) gives note 62 at velocity 90. An empty slot sends no bank or program, so the
  // synth's current sound is left alone.
  const PadCase cases[] = {
      {1, {0, 0}, {"B0 00 08", "B0 20 03", "C0 14", "90 28 1E", "90 28 00"}},
      {1, {100, 40}, {"B0 00 08", "B0 20 03", "C0 14", "90 3E 5A", "90 3E 00"}},
      {2, {0, 0}, {"90 28 1E", "90 28 00"}},  // a blank row: the note alone
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.at.x());
    ClearSent();
    w.MSFlexGridSounds->setCurrentCell(c.row - 1, 0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(c.at), w.PictureTest->mapToGlobal(QPointF(c.at)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w.PictureTest, &event);
    }
    EXPECT_EQ(SentHex(), c.sent);
  }
}

TEST_F(VoiceListEditor, OkWritesTheFileCancelReadsItBackAndTheCloseBoxKeepsTheEdits) {
  Put(1, 1, "Stored", 1);
  ASSERT_TRUE(app().userSuoni().SaveExtraSoundsFile(app().userSuoni().ExtraSoundsPath()));
  const std::string stored = Lexv();

  // Cancel after an import: the file's table again.
  const std::string list = home() + "/other.lxvl";
  // The list to import is made by saving the table with another name in it; the name is then put
  // back, so that only the import can bring "Imported" into the grid.
  Put(1, 1, "Imported", 2);
  ASSERT_TRUE(app().userSuoni().SaveExtraSoundsFile(list));
  Put(1, 1, "Stored", 1);
  ExtraSoundW& w = Open();
  dialogs().AnswerOpenFile(list);
  w.vbkimport->click();
  EXPECT_EQ(Cell(w, 1, 0), "Imported");
  w.CmdAnnulla->click();
  // Cancel replaces the whole table in memory with the saved file's, imported voices included, and
  // leaves the file byte for byte as it was.
  EXPECT_EQ(ShownName(V(1, 1).Name).substr(0, 6), "Stored");
  EXPECT_EQ(Lexv(), stored);

  // The close box: the edit stays in memory only.
  ExtraSoundW& again = Open();
  Type(again, 1, 0, QStringLiteral("Edited"));
  again.close();
  EXPECT_EQ(ShownName(V(1, 1).Name).substr(0, 6), "Edited");
  EXPECT_EQ(Lexv(), stored);

  // OK writes it.
  ExtraSoundW& third = Open();
  // Nothing is typed in this third window: the edit kept in memory by the close box is what OK
  // saves.
  third.CmdOk->click();
  // A record takes 128 bytes and a family 128 records, with slot 1 first, so family 1 begins at
  // 128 * 128 = 16384.
  EXPECT_EQ(Lexv().substr(128 * 128, 6), "Edited") << "family 1, slot 1";
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(VoiceListEditor, ExportWritesTheWholeTableAsAVoiceList) {
  Put(3, 7, "Listed", 12);
  ExtraSoundW& w = Open();
  const std::string path = home() + "/mine.lxvl";
  dialogs().AnswerSaveFile(path);
  w.vbkExport->click();
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), UserSuoni::kFileBytes);
  // Family 3, slot 7 is record 3 * 128 + 6 = 390, at byte 390 * 128 = 49920. The slot loses one
  // because the file, unlike the table in memory, counts from 0.
  EXPECT_EQ(bytes.substr((3 * 128 + 6) * 128, 6), "Listed");
}

}  // namespace
