// The database window's set-up dialog as the hidden menu item opens it: what it shows of the
// options and the grid, the column boxes and "Decreasing" acting at once and by mouse only,
// the font and colour dialogs, OK, Reset and cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <cmath>
#include <fstream>
#include <functional>

#include "app/App.h"
#include "dbwindow/DBSetupW.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Twips.h"
#include "platform/AtomicFile.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "DatabaseWindowFixture.h"

namespace {

using platform::DialogKind;
using platform::FontChoice;

// Column 0 is the grid's fixed one and has no box, so the box of a column is always at the
// column's number less one.
constexpr int kTitle = 3;   // grid column; its box is CheckFields 2
constexpr int kArtist = 4;  // CheckFields 3
constexpr int kKey = 17;    // CheckFields 16, hidden by default

// Tests compare three places that change at different moments: the grid on screen (GridTwips), the
// live options (O) and the options file (FileLine, Written). The column boxes act on the grid,
// "Decreasing" on the live options, and OK or Reset on all three.
class SetupDialog : public DatabaseWindow {
 protected:
  void SetUp() override { InstallProgramFolders(); }

  // The window opened as the user does; with `change`, closed first and opened again over the
  // default options file so changed, which its load reads.
  void OpenWindow(const std::function<void(DbWindowOptions&)>& change = nullptr) {
    Main().show();
    // The window has to be closed before the file is changed, because closing writes the options
    // and would overwrite the change.
    if (change) {
      OpenFromMenu();
      app().browseW().RunCommand(QStringLiteral("popDB8"), -1);
      ASSERT_TRUE(WindowGone());
      std::string name = "Songs.ro6pro";
      DataBaseW::DBOpzioniDefault(app(), name);
      DbWindowOptions options = app().dbWindowOptions();
      change(options);
      // The stream is a temporary, so it is closed at the end of this statement and the file is
      // complete before the window reads it. Binary mode keeps the line ends just as they were
      // formatted.
      std::ofstream(OptionsFile(), std::ios::binary | std::ios::trunc) << DataBaseW::FormatOptionsFile(options);
    }
    OpenFromMenu();
    // In a helper, a failed ASSERT leaves only the helper and not the test that called it.
    ASSERT_TRUE(app().DataBaseWLoaded());
    ASSERT_TRUE(Db().isVisible());
  }
  // The dialog as the hidden menu item opens it; null when none is open.
  DBSetupW* OpenDialog() {
    // A dialog closed earlier may still wait for its deferred deletion, and findChild would return
    // that one. The second round after the command clears a dialog that was dropped while opening,
    // so the result is null in that case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app().browseW().RunCommand(QStringLiteral("popStpDB"), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog_ = Db().findChild<DBSetupW*>();
    return dialog_;
  }
  // Valid only after OpenDialog() has returned a dialog, and until that dialog is deleted.
  DBSetupW& D() { return *dialog_; }
  // The dialog is gone once the event loop has run.
  bool DialogGone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QPointer turns null by itself when the dialog is destroyed, so no dangling pointer is read
    // here.
    return dialog_.isNull();
  }

  // A button at its centre, a check box on its square.
  void Click(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
    // A check box takes clicks only on its square and text, and the centre of a wide one may lie
    // beyond both. Six pixels from the left hits the square.
    const QPointF at = qobject_cast<QCheckBox*>(control) ? QPointF(6, control->height() / 2.0)
                                                         : QRectF(control->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // On release the button is no longer among those held, so the held buttons are empty there,
      // as with a real mouse.
      QMouseEvent event(type, at, control->mapToGlobal(at), button,
                        type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(control, &event);
    }
  }
  void PressKey(QWidget* control, int key, const QString& text = {}) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      // The text matters as much as the key: a line edit inserts the event's text, while the check
      // box looks at the key.
      QKeyEvent event(type, key, Qt::NoModifier, text);
      QApplication::sendEvent(control, &event);
    }
  }
  void Space(QWidget* control) { PressKey(control, Qt::Key_Space, QStringLiteral(" ")); }

  // A grid column's width in twips, 0 when hidden, as the window's close stores it.
  int32_t GridTwips(int column) {
    // Pixels are turned back into twips and rounded: at 15 twips to a pixel, 120 pixels give 1800
    // and 70 give 1050.
    return Db().DataGrid->isColumnHidden(column)
               ? 0
               : int32_t(std::lround(Db().DataGrid->columnWidth(column) * TwipsPerPixelX(Db())));
  }
  DbWindowOptions& O() { return app().dbWindowOptions(); }
  std::string FileBytes() {
    std::string bytes;
    platform::ReadWholeFile(OptionsFile(), bytes);
    return bytes;
  }
  // Line `n` (1-based) of dbopt.ini as written.
  std::string FileLine(int n) {
    const std::string bytes = FileBytes();
    size_t start = 0;
    for (int line = 1; line < n && start != std::string::npos; ++line) {
      start = bytes.find("\r\n", start);
      if (start != std::string::npos) start += 2;
    }
    if (start == std::string::npos) return {};
    // On a last line without CRLF the length comes out huge, and substr cuts it at the end of the
    // text.
    return bytes.substr(start, bytes.find("\r\n", start) - start);
  }
  DbWindowOptions Written() {
    DbWindowOptions written;
    // Reads the file back through the program's own parser, so a test sees what the next start
    // would load. A file that does not parse fails the test here.
    EXPECT_TRUE(DataBaseW::ParseOptionsFile(FileBytes(), written));
    return written;
  }

  QPointer<DBSetupW> dialog_;
};

TEST_F(SetupDialog, TheHiddenMenuItemOpensItModalOverTheWindowFilledFromTheOptions) {
  OpenWindow([](DbWindowOptions& o) {
    o.displayName = "Club night.ro6pro";
    o.sortColumn = 4;
    // True is stored as -1, so the tests look for a value other than 0 and not for 1.
    o.sortDescending = -1;
    o.gridBackColor = 0x102030;
    o.explorerForeColor = 0x00FF00;
    o.gridFontName = "DejaVu Sans";
    o.gridFontSize = 11;
    o.gridFontItalic = -1;
    o.explorerFontSize = 13;
    o.columnWidths[kTitle] = 0;
  });
  ASSERT_NE(OpenDialog(), nullptr);
  EXPECT_TRUE(D().isVisible());
  EXPECT_EQ(D().windowModality(), Qt::WindowModal);
  EXPECT_EQ(D().windowTitle(), QStringLiteral("Database setup"));
  EXPECT_EQ(D().TextName->text(), QStringLiteral("Club night.ro6pro"));
  ASSERT_EQ(D().ComboOrder->count(), 17);
  EXPECT_EQ(D().ComboOrder->itemText(3), QStringLiteral("Artist"));
  // The list has one entry for each column from 1 to 17 and counts from 0, so sort column 4 is
  // entry 3.
  EXPECT_EQ(D().ComboOrder->currentIndex(), 3);
  EXPECT_TRUE(D().CheckDec->isChecked());
  for (int column = 1; column <= 17; ++column) {
    const MouseUpCheckBox* box = D().CheckFields[size_t(column - 1)];
    EXPECT_EQ(box->text(), Db().GridModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) << column;
    // A box is ticked when its column has a width. The title was set to 0 above, and columns 16
    // and 17 are hidden by default.
    EXPECT_EQ(box->isChecked(), column != kTitle && column < 16) << column;
  }
  EXPECT_EQ(D().ShapeBackColor->FillColor(), 0x102030);
  // The one colour of these three that the change left alone, so it still shows the default black.
  EXPECT_EQ(D().ShapeForeColor->FillColor(), 0);
  EXPECT_EQ(D().ShapeExpForeCol->FillColor(), 0x00FF00);
  EXPECT_EQ(D().LabelFont->font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(D().LabelFont->font().pointSizeF(), 11);
  EXPECT_TRUE(D().LabelFont->font().italic());
  EXPECT_EQ(D().ExpFont->font().pointSizeF(), 13);
  D().CmdAnnulla->click();
  EXPECT_TRUE(DialogGone());

  // Without the window the item builds nothing.
  app().browseW().RunCommand(QStringLiteral("popDB8"), -1);
  ASSERT_TRUE(WindowGone());
  app().browseW().RunCommand(QStringLiteral("popStpDB"), -1);
  EXPECT_FALSE(app().DataBaseWLoaded());
}

// A box reacts to the mouse released over it, whichever button, with the box's new value; the
// space bar toggles the box and nothing else.
TEST_F(SetupDialog, ColumnBoxesChangeTheGridAtOnceByMouseOnly) {
  OpenWindow();
  ASSERT_NE(OpenDialog(), nullptr);
  MouseUpCheckBox* title = D().CheckFields[kTitle - 1];
  ASSERT_EQ(GridTwips(kTitle), 1800);
  Click(title);
  EXPECT_FALSE(title->isChecked());
  EXPECT_EQ(GridTwips(kTitle), 0);
  Click(title);
  EXPECT_TRUE(title->isChecked());
  // Ticking a box gives the column a fixed 1050 twips; the earlier 1800 is not remembered.
  EXPECT_EQ(GridTwips(kTitle), 1050);

  Space(title);
  EXPECT_FALSE(title->isChecked());
  EXPECT_EQ(GridTwips(kTitle), 1050);
  Space(D().CheckFields[kKey - 1]);
  EXPECT_TRUE(D().CheckFields[kKey - 1]->isChecked());
  // The Key box is now ticked while its column is still hidden, since only a mouse release carries
  // the tick over to the grid.
  EXPECT_EQ(GridTwips(kKey), 0);

  Click(D().CheckFields[kArtist - 1], Qt::RightButton);
  EXPECT_TRUE(D().CheckFields[kArtist - 1]->isChecked());
  // The right button does not toggle the box, but its release still applies the box's value. The
  // box is ticked, so the column goes from its default width to 1050.
  EXPECT_EQ(GridTwips(kArtist), 1050);
  EXPECT_EQ(O().columnWidths[kTitle], 1800);  // the options wait for OK or the window's close
}

TEST_F(SetupDialog, CancelAfterUntickingLeavesTheColumnsHiddenAndTheCloseWritesThem) {
  OpenWindow();
  ASSERT_NE(OpenDialog(), nullptr);
  const std::string before = FileBytes();
  Click(D().CheckFields[kTitle - 1]);
  Click(D().CheckFields[kArtist - 1]);
  Click(D().CmdAnnulla);
  EXPECT_TRUE(DialogGone());
  EXPECT_EQ(GridTwips(kTitle), 0);
  EXPECT_EQ(GridTwips(kArtist), 0);
  // Cancel writes nothing, and it does not bring back the columns already hidden either.
  EXPECT_EQ(FileBytes(), before);

  app().browseW().RunCommand(QStringLiteral("popDB8"), -1);
  // Closing the window stores the widths the grid has at that moment, so the hidden columns are
  // saved as 0 although the dialog was cancelled.
  EXPECT_EQ(Written().columnWidths[kTitle], 0);
  EXPECT_EQ(Written().columnWidths[kArtist], 0);
  EXPECT_EQ(Written().columnWidths[2], 1800);
}

TEST_F(SetupDialog, DecreasingChangesTheSortAtOnceAndCancelKeepsIt) {
  OpenWindow();
  ASSERT_NE(OpenDialog(), nullptr);
  ASSERT_EQ(O().sortDescending, 0);
  Click(D().CheckDec);
  EXPECT_NE(O().sortDescending, 0);
  Space(D().CheckDec);
  EXPECT_FALSE(D().CheckDec->isChecked());
  // The space bar has cleared the tick, but the option keeps the value that the mouse gave it.
  EXPECT_NE(O().sortDescending, 0);
  // Closing the dialog by its frame counts as cancel, and the changed direction stays as well.
  D().close();
  EXPECT_TRUE(DialogGone());
  EXPECT_NE(O().sortDescending, 0);
  EXPECT_EQ(FileLine(12), "#FALSE#");  // written with the next file, not by the box
  ASSERT_TRUE(Db().RefreshList());
  // The query is built from the live options, so the new direction shows at the next refresh, on
  // default sort column 1.
  EXPECT_TRUE(app().dataBaseWData1().RecordSource().ends_with(" ORDER BY 1 desc"));
}

// The sample fields are what the labels show while the dialog is open, fractions included; stored
// is the whole number of points that OK leaves in the options, the file and the grid.
struct FontCase {
  const char* name;
  std::optional<FontChoice> chosen;
  QString sampleName;
  double sampleSize;
  int32_t stored;
};

// Sizes above 28 are cut to 28 as chosen; at OK a size halfway goes to the even number.
TEST_F(SetupDialog, ChosenFontsAreCutTo28AndStoredInWholePointsHalfToEven) {
  const FontCase cases[] = {
      {"36 points", FontChoice{"DejaVu Serif", 36, true, true}, "DejaVu Serif", 28, 28},
      {"10.5 points", FontChoice{"DejaVu Serif", 10.5, false, false}, "DejaVu Serif", 10.5, 10},
      {"11.5 points", FontChoice{"DejaVu Serif", 11.5, false, false}, "DejaVu Serif", 11.5, 12},
      {"10.75 points", FontChoice{"DejaVu Serif", 10.75, false, true}, "DejaVu Serif", 10.75, 11},
      {"cancelled", std::nullopt, "Calibri", 9, 9},
      {"no name", FontChoice{"", 14, true, false}, "Calibri", 9, 9},
  };
  OpenWindow();
  for (const FontCase& c : cases) {
    ASSERT_NE(OpenDialog(), nullptr) << c.name;
    // Reset puts back the default font and closes the dialog, so each case starts from Calibri 9
    // and not from the font of the case before. That is why the dialog is opened twice.
    Click(D().CmdReset);
    ASSERT_NE(OpenDialog(), nullptr) << c.name;
    dialogs().clearShown();
    dialogs().AnswerPickFont(c.chosen);
    // Two answers, as the grid's font button and the explorer's each open a font dialog.
    dialogs().AnswerPickFont(c.chosen);
    Click(D().CmdFont);
    Click(D().Command5);
    ASSERT_EQ(dialogs().shown().size(), 2u) << c.name;
    EXPECT_EQ(dialogs().shown()[0].kind, DialogKind::PickFont) << c.name;
    EXPECT_EQ(dialogs().shown()[0].text, "Calibri") << c.name;  // preset from the sample
    for (const QLabel* sample : {D().LabelFont, D().ExpFont}) {
      EXPECT_EQ(sample->font().family(), c.sampleName) << c.name;
      EXPECT_EQ(sample->font().pointSizeF(), c.sampleSize) << c.name;
    }
    Click(D().CmdOk);
    EXPECT_TRUE(DialogGone()) << c.name;
    // A font without a name is treated like a cancelled dialog, so its bold and italic must not be
    // taken over.
    const bool bold = c.chosen && !c.chosen->name.empty() && c.chosen->bold;
    const bool italic = c.chosen && !c.chosen->name.empty() && c.chosen->italic;
    DbWindowOptions written = Written();
    for (const DbWindowOptions* o : {&O(), &written}) {
      EXPECT_EQ(o->gridFontSize, c.stored) << c.name;
      EXPECT_EQ(o->explorerFontSize, c.stored) << c.name;
      EXPECT_EQ(o->gridFontName, c.sampleName.toStdString()) << c.name;
      EXPECT_EQ(o->explorerFontName, c.sampleName.toStdString()) << c.name;
      EXPECT_EQ(o->gridFontBold != 0, bold) << c.name;
      EXPECT_EQ(o->explorerFontItalic != 0, italic) << c.name;
    }
    EXPECT_EQ(Db().DataGrid->font().pointSize(), c.stored) << c.name;
    EXPECT_EQ(Db().DataGrid->font().family(), c.sampleName) << c.name;
  }
}

TEST_F(SetupDialog, ColoursComeFromTheColourDialogPresetWithTheShapesColour) {
  OpenWindow();
  ASSERT_NE(OpenDialog(), nullptr);
  const std::pair<QPushButton*, int32_t> answers[] = {
      {D().Command2, 0x0000FF}, {D().Command4, 0x202020}, {D().Command3, 0x00FFFF}, {D().Command1, 0x400000}};
  for (const auto& [button, colour] : answers) {
    dialogs().AnswerPickColour(colour);
    Click(button);
  }
  dialogs().AnswerPickColour(std::nullopt);
  Click(D().Command1);
  std::vector<std::string> presets;
  for (const auto& shown : dialogs().shown())
    if (shown.kind == DialogKind::PickColour) presets.push_back(shown.text);
  // Each dialog starts from its shape's present colour: black, white, white and black by default
  // (16777215 is 0xFFFFFF). The fifth is 4194304, or 0x400000, the colour Command1 was given just
  // before; cancelling it changes nothing.
  EXPECT_EQ(presets, (std::vector<std::string>{"0", "16777215", "16777215", "0", "4194304"}));
  EXPECT_EQ(D().ShapeExpBackCol->FillColor(), 0x400000);
  Click(D().CmdOk);
  DbWindowOptions written = Written();
  for (const DbWindowOptions* o : {&O(), &written}) {
    EXPECT_EQ(o->gridForeColor, 0x0000FF);
    EXPECT_EQ(o->gridBackColor, 0x202020);
    EXPECT_EQ(o->explorerForeColor, 0x00FFFF);
    EXPECT_EQ(o->explorerBackColor, 0x400000);
  }
  EXPECT_EQ(Db().DataGrid->palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
  // The lowest byte of a stored colour is red and the highest is blue, so 0x00FFFF is full red and
  // green, which is yellow.
  EXPECT_EQ(Db().cmbFilterList->palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0x00));
}

// The sort column goes into the grid's query and the file: OK with no entry chosen must not
// store a column 0 that the query has not got.
TEST_F(SetupDialog, AStoredSortColumnZeroShowsNoEntryAndOkKeepsAValidColumn) {
  OpenWindow();
  // Set on the live options once the window is open, so that loading the file cannot replace it.
  O().sortColumn = 0;  // as a sort by the grid's fixed column 0 leaves it
  ASSERT_NE(OpenDialog(), nullptr);
  EXPECT_EQ(D().ComboOrder->currentIndex(), -1);
  Click(D().CmdOk);
  // With no entry chosen, OK falls back to column 1. The number goes straight into ORDER BY, where
  // columns count from 1.
  EXPECT_EQ(O().sortColumn, 1);
  EXPECT_EQ(FileLine(10), "1");

  ASSERT_NE(OpenDialog(), nullptr);
  // Entries count from 0 and columns from 1, so entry 3 is stored as 4, and the query then ends in
  // ORDER BY 4.
  D().ComboOrder->setCurrentIndex(kArtist - 1);
  Click(D().CmdOk);
  EXPECT_EQ(O().sortColumn, kArtist);
  EXPECT_EQ(FileLine(10), "4");
  ASSERT_TRUE(Db().RefreshList());
  EXPECT_TRUE(app().dataBaseWData1().RecordSource().ends_with(" ORDER BY 4"));
}

TEST_F(SetupDialog, ResetKeepsTheDisplayNameAndRestoresEveryOtherOptionWrittenAndApplied) {
  const auto changed = [](DbWindowOptions& o) {
    o.displayName = "Club night.ro6pro";
    o.sortColumn = 5;
    o.sortDescending = -1;
    o.gridBackColor = 0x102030;
    o.explorerBackColor = 0x00FF00;
    o.gridFontName = "DejaVu Sans";
    o.gridFontSize = 14;
    o.explorerFontBold = -1;
    o.columnWidths[kTitle] = 0;
    o.columnWidths[kKey] = 900;
  };
  DbWindowOptions expected;
  std::string name = "Club night.ro6pro";
  // The expected options are the defaults under the changed name. They are copied before the
  // window opens, because loading the changed file overwrites the live options.
  DataBaseW::DBOpzioniDefault(app(), name);
  expected = O();
  OpenWindow(changed);
  ASSERT_NE(OpenDialog(), nullptr);
  // Reset keeps the stored display name and drops what is only typed in the box.
  D().TextName->setText(QStringLiteral("Typed but not stored"));
  Click(D().CmdReset);
  EXPECT_TRUE(DialogGone());
  EXPECT_EQ(DataBaseW::FormatOptionsFile(O()), DataBaseW::FormatOptionsFile(expected));
  EXPECT_EQ(FileBytes(), DataBaseW::FormatOptionsFile(expected));
  // The title column was hidden and Key was shown; both go back to their defaults in the open grid
  // as well as in the file.
  EXPECT_EQ(GridTwips(kTitle), 1800);
  EXPECT_EQ(GridTwips(kKey), 0);
  EXPECT_EQ(Db().DataGrid->font().pointSize(), 9);
  EXPECT_EQ(Db().DataGrid->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(Db().LabelDBName->text(), QStringLiteral("Club night.ro6pro"));

  // A sort column the list cannot show resets in place of showing the dialog.
  changed(O());
  // The list has only 17 entries, so 40 has none. OpenDialog() then finds no dialog, and the
  // options have been reset and written as if Reset had been pressed.
  O().sortColumn = 40;
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_EQ(FileBytes(), DataBaseW::FormatOptionsFile(expected));
  EXPECT_EQ(O().sortColumn, 1);
}

TEST_F(SetupDialog, ANameLongerThan48CharactersCannotBeTyped) {
  OpenWindow();
  ASSERT_NE(OpenDialog(), nullptr);
  D().TextName->clear();
  // The characters are sent as key events, one by one, since the limit concerns typing. Of the 60,
  // the last 12 are refused.
  for (int i = 0; i < 60; ++i) PressKey(D().TextName, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(D().TextName->text(), QString(48, QLatin1Char('a')));
  Click(D().CmdOk);
  EXPECT_EQ(O().displayName, std::string(48, 'a'));
  EXPECT_EQ(Db().LabelDBName->text(), QString(48, QLatin1Char('a')));

  // A longer name from elsewhere (a database saved under a long file name) is kept whole.
  const std::string longName = std::string(52, 'b') + ".ro6pro";
  // 52 letters and the 7 of the ending make 59 characters, more than can be typed.
  O().displayName = longName;
  ASSERT_NE(OpenDialog(), nullptr);
  PressKey(D().TextName, Qt::Key_C, QStringLiteral("c"));
  // The typed c is refused and the name is not cut to 48, so OK stores all 59 characters again.
  EXPECT_EQ(D().TextName->text().toStdString(), longName);
  Click(D().CmdOk);
  EXPECT_EQ(O().displayName, longName);
}

}  // namespace
