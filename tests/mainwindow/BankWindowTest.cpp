// The bank-select window through the program's own start-up and its menu command: the rows as
// the live table fills them, the fields' normalisation and focus, what OK, Cancel, export and
// import leave in the table and in the files, and its unloading before the options open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "support/AppFixture.h"
#include "support/EventLoop.h"
#include "synth/BankSelectTable.h"
#include "synth/windows/BankW.h"

namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;

// A fatal failure in SetUp keeps the test body from running, so the tests below can rely on a
// started program.
class BankWindow : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    ASSERT_TRUE(StartWithSettings([](Settings&) {}));
    // Drops what start-up may have shown, because some tests require that no dialog at all came
    // up.
    dialogs().clearShown();
  }
  // The table is indexed by the channel number itself, while the records in a bank file count from
  // zero: channel 3 is channel[3] here but starts at byte 2 * 128 = 256 in the file.
  BankSelect& Ch(int ch) { return app().bankSelect().channel[size_t(ch)]; }
  // Opened as the user opens it: the menu window's command.
  BankW& Open() {
    // The lookup below searches the main window's children, so the command has to create the
    // window as one of them. The unloading test uses the same lookup to see that it is gone.
    app().browseW().Item(QStringLiteral("SoundBankEditor"))->trigger();
    auto* window = app().mainw().findChild<BankW*>();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }
  std::string BankLbk() { return ReadFileBytes(home() + "/bank.lbk"); }
  std::string PbkPath() { return app().folders().User() + "/Mine.pbk"; }
  static std::string Text(const QLineEdit* field) { return field->text().toStdString(); }
};

TEST_F(BankWindow, OpensModalOverAHeldMainWindowWithTheLiveTable) {
  // The flags are set before Open() because the window fills its fields from the live table as it
  // opens. A flag of -1 shows as a checked box.
  Ch(2).useMsb = -1;
  Ch(2).msb = 12;
  Ch(3).useMsb = 1;  // forced in playback, not shown as checked
  Ch(4).useLsb = -1;
  Ch(4).lsb = 200;
  BankW& w = Open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Sound Bank Editor"));
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(w.windowType(), Qt::Tool);
  EXPECT_FALSE(app().mainw().updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, -1);
  EXPECT_EQ(w.LabelB1->text(), QStringLiteral("Use bank"));
  EXPECT_EQ(w.LabelB2->text(), QStringLiteral("Use bank"));
  EXPECT_EQ(w.LabelEtCh[16]->text(), QStringLiteral("16"));
  EXPECT_TRUE(w.CheckMSB[2]->isChecked());
  EXPECT_EQ(Text(w.TEXTMSB[2]), "12");
  EXPECT_FALSE(w.CheckMSB[3]->isChecked());
  EXPECT_TRUE(w.CheckLSB[4]->isChecked());
  EXPECT_EQ(Text(w.TEXTLSB[4]), "127");
  // The field already shows 127 for the 200 in the table, so limiting the shown value must not
  // write back.
  EXPECT_EQ(Ch(4).lsb, 200) << "the table keeps what was read until the window stores it";

  // Cancelling also has to release the main window: painting is enabled again and
  // OptionsDialogOpen returns from -1 to 0.
  w.CmdAnnulla->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(app().mainw().updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, 0);
}

TEST_F(BankWindow, FieldsShowTheNumberTheyBeginWithAndStoreItWholeWithin0To127) {
  struct Case {
    QString typed;
    const char* shown;
    int stored;
  };
  // A number above 127 is cut in the field itself, while "-5" stays visible and becomes 0 when
  // stored. Halves go to the even neighbour, so 12.5 is stored as 12 and 13.5 as 14. U+2212 is a
  // typographic minus, not the ASCII one, so that text begins with no number and shows 0.
  const Case cases[] = {
      {"300", "127", 127}, {"abc", "0", 0},  {"12abc", "12", 12}, {" 45", "45", 45},
      {"12.5", "12.5", 12}, {"13.5", "13.5", 14}, {"-5", "-5", 0},  {QString::fromUtf8("\u22125"), "0", 0},
      {"127", "127", 127}, {"", "0", 0},
  };
  BankW& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    w.TEXTMSB[7]->setText(c.typed);
    w.TEXTLSB[7]->setText(c.typed);
    EXPECT_EQ(Text(w.TEXTMSB[7]), c.shown);
    EXPECT_EQ(Text(w.TEXTLSB[7]), c.shown);
    // Called directly instead of through OK, so that the window stays open for the next row.
    w.StoreBankFields();
    EXPECT_EQ(Ch(7).msb, c.stored);
    EXPECT_EQ(Ch(7).lsb, c.stored);
  }
  // Typed key by key, a fraction still gets in after its point.
  w.TEXTMSB[8]->clear();
  // After the third key the text is "12.". Normalising that to "12" would lose the point, and the
  // last key would make it "125".
  for (const char* key : {"1", "2", ".", "5"}) w.TEXTMSB[8]->insert(QString::fromLatin1(key));
  EXPECT_EQ(Text(w.TEXTMSB[8]), "12.5");
  EXPECT_EQ(w.TEXTMSB[8]->maxLength(), 32);
}

TEST_F(BankWindow, AFieldThatGetsTheFocusSelectsItsFirstThreeCharacters) {
  BankW& w = Open();
  w.TEXTMSB[5]->setText(QStringLiteral("12.25"));
  w.activateWindow();
  w.TEXTMSB[5]->setFocus(Qt::TabFocusReason);
  // Focus arrives through the event loop, so the test waits up to a second for the selection. The
  // text has five characters, which tells a selection of three from selecting everything.
  ProcessEventsUntil([&] { return w.TEXTMSB[5]->hasSelectedText(); }, 1000);
  EXPECT_EQ(w.TEXTMSB[5]->selectedText(), QStringLiteral("12."));
}

TEST_F(BankWindow, OkStoresTheFieldsAndWritesTheProgramsBankFile) {
  // A flag of 1 leaves the box unchecked, and OK stores what the box shows, so this channel ends
  // with 0 while its value 9 survives.
  Ch(3).useMsb = 1;
  Ch(3).msb = 9;
  BankW& w = Open();
  w.CheckLSB[16]->setChecked(true);
  w.TEXTLSB[16]->setText(QStringLiteral("33"));
  w.CmdOk->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Ch(3).useMsb, 0) << "a flag of 1 is stored as 0";
  EXPECT_EQ(Ch(16).useLsb, -1);
  EXPECT_EQ(Ch(16).lsb, 33);
  const std::string file = BankLbk();
  ASSERT_EQ(file.size(), 2048u) << "the new folder's bank.lbk is the one written";
  EXPECT_FALSE(fs::exists(home() + "/Bank.lbk"));
  // A record begins with the MSB flag and the LSB flag, two bytes apiece, then one byte for each
  // value. Channel 16 therefore reads FF FF for its LSB flag of -1 and 0x21 for 33. The explicit
  // length keeps the zero bytes, which would otherwise end the string.
  EXPECT_EQ(file.substr(2 * 128, 6), std::string("\0\0\0\0\x09\0", 6));
  EXPECT_EQ(file.substr(15 * 128, 6), std::string("\0\0\xFF\xFF\0\x21", 6));
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(BankWindow, ExportAsksBeforeOverwritingAndStoresTheFieldsFirst) {
  struct Case {
    const char* name;
    bool exists;
    std::optional<MsgAnswer> overwrite;  // nothing: the save dialog cancelled
    bool written;
  };
  const Case cases[] = {{"cancelled", false, std::nullopt, false},
                        {"new file", false, MsgAnswer::Yes, true},
                        {"existing, No", true, MsgAnswer::No, false},
                        {"existing, Yes", true, MsgAnswer::Yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An export that goes through leaves its fields in the live table. Without this reset, channel
    // 9 would still be -1 from "new file" when "existing, No" expects 0.
    for (int ch = 1; ch <= 16; ++ch) Ch(ch).useMsb = 0;
    // Storing the fields turns this 1 into 0, so the value shows afterwards whether the export got
    // as far as storing them.
    Ch(6).useMsb = 1;
    fs::remove(PbkPath());
    if (c.exists) ASSERT_TRUE(platform::WriteFileAtomic(PbkPath(), "old"));
    BankW& w = Open();
    w.CheckMSB[9]->setChecked(true);
    dialogs().clearShown();
    if (!c.overwrite) {
      dialogs().AnswerSaveFile(std::nullopt);
    } else {
      dialogs().AnswerSaveFile(PbkPath());
      // The answer is queued just for an existing file, since a new one brings no question. In the
      // "new file" row the Yes merely means that the save dialog was not cancelled.
      if (c.exists) dialogs().AnswerMessage(*c.overwrite);
    }
    w.vbkExport->click();
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_EQ(dialogs().shown()[0].text, app().folders().User() + "/LyravoxBank");
    if (c.exists) EXPECT_TRUE(ShowedDialog("Warning!", "Existing file, overwrite?"));
    EXPECT_EQ(dialogs().shown().size(), c.exists ? 2u : 1u) << "no box follows the export";
    EXPECT_EQ(Ch(9).useMsb, c.written ? -1 : 0);
    EXPECT_EQ(Ch(6).useMsb, c.written ? 0 : 1);
    if (c.written) {
      const std::string file = ReadFileBytes(PbkPath());
      ASSERT_EQ(file.size(), 2048u);
      EXPECT_EQ(file.substr(8 * 128, 2), "\xFF\xFF");
      EXPECT_EQ(file.substr(5 * 128, 2), std::string(2, '\0'));
    } else if (c.exists) {
      EXPECT_EQ(ReadFileBytes(PbkPath()), "old");
    }
    w.CmdAnnulla->click();
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(BankWindow, AnImportPlaysAtOnceAndCancelKeepsItWithoutWritingTheBankFile) {
  std::string pbk(2048, '\0');
  // C8 is 200, above the limit, and flag 1 does not show as checked. Both change on their way
  // through the fields, which tells a table stored from the window from one copied straight from
  // the file.
  pbk.replace(2 * 128, 6, std::string("\x01\x00\xFF\xFF\x05\xC8", 6));  // flag 1, LSB 200
  pbk.replace(9 * 128, 6, std::string("\xFF\xFF\x00\x00\x40\x00", 6));
  ASSERT_TRUE(platform::WriteFileAtomic(PbkPath(), pbk));
  const std::string before = BankLbk();
  BankW& w = Open();
  dialogs().AnswerOpenFile(PbkPath());
  w.vbkimport->click();
  EXPECT_TRUE(ShowedDialog("Lyravox", "OK"));
  EXPECT_FALSE(w.CheckMSB[3]->isChecked());
  EXPECT_EQ(Text(w.TEXTLSB[3]), "127");
  EXPECT_EQ(Ch(3).useMsb, 0) << "the import passes through the fields";
  EXPECT_EQ(Ch(3).useLsb, -1);
  EXPECT_EQ(Ch(3).lsb, 127);
  EXPECT_EQ(Ch(10).useMsb, -1);
  EXPECT_EQ(Ch(10).msb, 64);
  // Cancel does not roll the import back: channel 10 keeps 64, and bank.lbk stays byte for byte as
  // it was before.
  w.CmdAnnulla->click();
  EXPECT_EQ(Ch(10).msb, 64) << "the imported table plays on";
  EXPECT_EQ(BankLbk(), before);
}

TEST_F(BankWindow, AFailedOrCancelledImportChangesNothingAndShowsOnlyItsOwnBox) {
  struct Case {
    const char* name;
    std::optional<std::string> chosen;
    const char* title;
    const char* text;
  };
  const std::string shortFile = home() + "/short.pbk";
  // 1925 is 15 * 128 + 5, so the file ends one byte before channel 16's LSB value. The FF filling
  // would turn channel 1's flag into -1 if any of it reached the table.
  ASSERT_TRUE(platform::WriteFileAtomic(shortFile, std::string(1925, '\xFF')));
  const Case cases[] = {
      {"cancelled", std::nullopt, "Warning!", "*  - Invalid file"},
      {"too short", shortFile, "Error!", "Bank not loaded, reinstall Lyravox"},
      {"missing", home() + "/none.pbk", "Error!", "Bank not loaded, reinstall Lyravox"},
  };
  Ch(4).useLsb = -1;
  Ch(4).lsb = 7;
  BankW& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs().clearShown();
    dialogs().AnswerOpenFile(c.chosen);
    w.vbkimport->click();
    // The open-file dialog is recorded first, so the message box is entry 1.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].title, c.title);
    EXPECT_EQ(dialogs().shown()[1].text, c.text);
    EXPECT_EQ(Ch(4).lsb, 7);
    EXPECT_EQ(Ch(1).useMsb, 0);
  }
}

TEST_F(BankWindow, TheOptionsWindowUnloadsIt) {
  BankW& w = Open();
  (void)w;
  // The window must leave the main window's children, not merely hide. The reference is not used
  // after this call.
  app().utility().UnloadSideWindows();
  EXPECT_EQ(app().mainw().findChild<BankW*>(), nullptr);
  EXPECT_TRUE(app().mainw().updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, 0);
}

}  // namespace
