// The user drum-kit editor opened by its menu command in the running program: the values its
// editors store, the exclusive sound, the test notes on the MIDI port, the resets, the .udk
// export and import, Apply and Discard, and the kit names copied out after the close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <optional>
#include <string>
#include <vector>

#include "EngineChoiceFixture.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/windows/FormUserDrums.h"

namespace {

using platform::MsgAnswer;
using Strings = std::vector<std::string>;

// Opens the drum-kit editor by its menu command, works its widgets, and compares the sound bank in
// memory, the messages on the MIDI port and the files on disk. Bank and Note reach the bank that
// the editor also uses, so a test can plant values before Open and read the edits afterwards.
// Answers to dialogs are queued before the click that raises them, and the dialogs shown are
// checked after it. Kits are numbered from 1 but the list from 0, so list index 6 is kit 7.
class UserDrumsWindow : public EngineChoiceFixture {
 protected:
  // Opened as the user opens it: the hidden menu item's command.
  FormUserDrums& Open() {
    // Both records are emptied before the command runs, so that what the opening itself shows and
    // sends can be checked.
    dialogs().clearShown();
    ClearSent();
    app().browseW().Item(QStringLiteral("popUserDrums"))->trigger();
    auto* window = app().mainw().findChild<FormUserDrums*>();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }
  UserSoundBank& Bank() { return app().userSounds(); }
  // Returns a reference into the bank, so an assignment changes the kit itself. The grid does not
  // follow such a write until FillKitGrid runs or the window loads.
  UserKitNote& Note(int kit, int note) { return Bank().kitNotes[size_t(kit)][size_t(note)]; }
  // The range selects messages by status byte, both ends included: 0x99 to 0x99 keeps only the
  // note-ons of channel 10.
  Strings PortHex(int from = 0x00, int to = 0xFF) {
    Strings out;
    for (const Sent& m : SentSince(from, to)) out.push_back(m.hex);
    return out;
  }
  static void Key(QWidget* to, QEvent::Type type, int key, bool repeat = false) {
    // The repeat flag marks the event as one of the keyboard's automatic repeats, which the editor
    // must tell from a real press.
    QKeyEvent event(type, key, key == Qt::Key_Control ? Qt::ControlModifier : Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(to, &event);
  }
  // Only the height varies, as the velocity depends on it. On a release no button is held any
  // more, so the event's button state is empty, as in a real one.
  static void Pad(FormUserDrums& w, QEvent::Type type, int y) {
    const QPointF at(10, y);
    QMouseEvent event(type, at, w.PictureTest->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.PictureTest, &event);
  }
  // Types `text` into the cell's editor and leaves it with `key`.
  static void Type(FormUserDrums& w, int row, int column, const QString& text, int key = Qt::Key_Return) {
    // EditCell takes no position and opens the editor on the current cell, so the cell has to be
    // chosen first.
    w.MSFlexGridSounds->setCurrentCell(row, column);
    w.EditCell();
    ASSERT_TRUE(w.TextFlex->isVisible());
    w.TextFlex->setText(text);
    Key(w.TextFlex, QEvent::KeyPress, key);
    // Down and Up store the text too, but carry the open editor to the next row, so only the other
    // keys must hide it.
    if (key != Qt::Key_Down && key != Qt::Key_Up) EXPECT_FALSE(w.TextFlex->isVisible());
  }
  static std::string Cell(FormUserDrums& w, int row, int column) {
    return w.MSFlexGridSounds->item(row, column)->text().toStdString();
  }
  std::string Lud() { return ReadFileBytes(app().utility().UserKitsPath()); }
  std::string UdkPath() { return app().folders().User() + "/Seven.udk"; }
};

TEST_F(UserDrumsWindow, OpensOnKitOneAtNote35AndAuditionsItsPatch) {
  // Planted before Open, because the window reads kit 1 while it loads.
  Bank().userKits[1] = {FixedUserName("First Kit"), 25, 5, 6};
  FormUserDrums& w = Open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("User Drumkit creator"));
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(w.windowType(), Qt::Tool);
  EXPECT_EQ(w.ComboUdrum->count(), 96);
  EXPECT_EQ(w.ComboUdrum->currentIndex(), 0);
  EXPECT_EQ(w.TextName->text().trimmed(), QStringLiteral("First Kit"));
  EXPECT_EQ(w.ComboPatch->currentIndex(), 25);
  EXPECT_EQ(w.E_MSB->text(), QStringLiteral("5"));
  EXPECT_EQ(w.E_LSB->text(), QStringLiteral("6"));
  // The row at the top edge of the view, so the grid has been scrolled to note 35.
  EXPECT_EQ(w.MSFlexGridSounds->rowAt(0), 35);
  EXPECT_EQ(Cell(w, 38, 0), app().drumParts().name[38]);
  EXPECT_EQ(w.MSFlexGridSounds->item(36, 0)->background().color(), QColor(122, 10, 15));
  // Bank 5 and 6 go first and the program last, since a program change uses the bank selected
  // before it. Patch 25 is 19 in hexadecimal.
  EXPECT_EQ(PortHex(0xB9, 0xC9), (Strings{"B9 00 05", "B9 20 06", "C9 19"}));
}

TEST_F(UserDrumsWindow, EditorsStoreWholeNumbersWithinTheColumnsRange) {
  // Needed for columns 3 and 7, which open no editor when the synthesizer is not the engine.
  SynthIsTheEngine(true);
  struct Case {
    int column;
    const char* text;
    int key;
    int stored;
  };
  // Volume stops at 200 and tune at 127, negative numbers become 0, and text without a number
  // counts as 0. Halves round to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Escape, and
  // an empty text in column 7, leave the old 90.
  const Case cases[] = {{2, "250", Qt::Key_Return, 200}, {3, "130", Qt::Key_Return, 127},
                        {2, "-5", Qt::Key_Return, 0},    {3, "abc", Qt::Key_Return, 0},
                        {2, "12.5", Qt::Key_Return, 12}, {2, "13.5", Qt::Key_Return, 14},
                        {2, "77", Qt::Key_Escape, 90},   {7, "", Qt::Key_Return, 90}};
  FormUserDrums& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.column));
    Note(1, 40).Volume = 90;
    Note(1, 40).Resonance = 90;
    // The values above were written past the editor, so the grid has to be filled again to show
    // them.
    w.FillKitGrid();
    Type(w, 40, c.column, QString::fromLatin1(c.text), c.key);
    const int stored = c.column == 2 ? Note(1, 40).Volume : c.column == 3 ? Note(1, 40).Tune : Note(1, 40).Resonance;
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(Cell(w, 40, c.column), std::to_string(c.stored));
    // Puts the note back to its defaults, so that no case sees what an earlier one stored.
    Note(1, 40) = UserKitNote{40};
  }
  struct Bankcase {
    const char* typed;
    const char* shown;
  };
  // These fields correct themselves as soon as their text changes: 300 is cut to 127, 12abc keeps
  // its leading number, and -4 becomes 0.
  for (const Bankcase& c : {Bankcase{"300", "127"}, Bankcase{"12abc", "12"}, Bankcase{"-4", "0"}}) {
    w.E_MSB->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(w.E_MSB->text().toStdString(), c.shown) << c.typed;
  }
  // Copies the fields into the kit. The last text typed was -4, so the stored bank is 0.
  w.StoreKitFields();
  EXPECT_EQ(Bank().userKits[1].MSB, 0);
}

TEST_F(UserDrumsWindow, DownAndUpMoveTheEditorFromRowToRow) {
  FormUserDrums& w = Open();
  Type(w, 50, 2, QStringLiteral("70"), Qt::Key_Down);
  EXPECT_EQ(Note(1, 50).Volume, 70);
  EXPECT_TRUE(w.TextFlex->isVisible());
  EXPECT_EQ(w.MSFlexGridSounds->currentRow(), 51);
  // No EditCell here: the editor that Down moved to row 51 is still open and takes the text. Up
  // then stores it there and returns to row 50.
  w.TextFlex->setText(QStringLiteral("60"));
  Key(w.TextFlex, QEvent::KeyPress, Qt::Key_Up);
  EXPECT_EQ(Note(1, 51).Volume, 60);
  EXPECT_EQ(w.MSFlexGridSounds->currentRow(), 50);
}

TEST_F(UserDrumsWindow, AChosenSoundLeavesEveryOtherNoteButNoteZero) {
  // Gives note 0 the sound that is about to be chosen, to show that it is exempt from the
  // clearing.
  Note(1, 0).Sound = 38;
  FormUserDrums& w = Open();
  w.MSFlexGridSounds->setCurrentCell(40, 1);
  w.EditCell();
  ASSERT_TRUE(w.KeyCombo->isVisible());
  EXPECT_FALSE(w.KeyCombo->isEditable());
  // The list's index is the sound number, and note 40 sounds as itself by default.
  EXPECT_EQ(w.KeyCombo->currentIndex(), 40);
  w.KeyCombo->setCurrentIndex(38);
  Key(w.KeyCombo, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_FALSE(w.KeyCombo->isVisible());
  // Note 38 held sound 38 by default. Choosing it for note 40 takes it away, and 0 marks a note
  // left without a sound.
  EXPECT_EQ(Note(1, 38).Sound, 0);
  EXPECT_EQ(Note(1, 40).Sound, 38);
  EXPECT_EQ(Note(1, 0).Sound, 38);
  EXPECT_EQ(Cell(w, 40, 1), app().drumParts().name[38]);
}

TEST_F(UserDrumsWindow, ThePadsVelocityFollowsThePointerAndTheNotesVolume) {
  Note(1, 38).Sound = 40;
  struct Case {
    int y, volume;
    const char* noteOn;
  };
  FormUserDrums& w = Open();
  w.MSFlexGridSounds->setCurrentCell(38, 2);
  // The volume is a percentage of the velocity the pointer gives. At height 20 that is 60 (3C),
  // and 200 % makes it 120 (78). At height 60 the result is capped at 127 (7F).
  for (const Case& c : {Case{20, 100, "99 28 3C"}, Case{20, 200, "99 28 78"}, Case{60, 200, "99 28 7F"}}) {
    SCOPED_TRACE(c.noteOn);
    Note(1, 38).Volume = uint8_t(c.volume);
    ClearSent();
    Pad(w, QEvent::MouseButtonPress, c.y);
    Pad(w, QEvent::MouseButtonRelease, c.y);
    // The second byte, 28, is sound 40 and not the chosen row 38. The release goes out as a
    // note-on with velocity 0.
    EXPECT_EQ(PortHex(0x99, 0x99), (Strings{c.noteOn, "99 28 00"}));
    EXPECT_EQ(Bank().userKitActive, -1);
  }
}

TEST_F(UserDrumsWindow, CtrlPlaysOneNoteAndReleasesTheNoteItStarted) {
  Note(1, 38).Sound = 40;
  FormUserDrums& w = Open();
  w.MSFlexGridSounds->setCurrentCell(38, 2);
  ClearSent();
  Key(w.MSFlexGridSounds, QEvent::KeyPress, Qt::Key_Control);
  // A held key repeats its press; the repeats must not start the note again.
  Key(w.MSFlexGridSounds, QEvent::KeyPress, Qt::Key_Control, true);
  Key(w.MSFlexGridSounds, QEvent::KeyPress, Qt::Key_Control, true);
  // Moves to another row while the key is down. The release must still end sound 40, the one that
  // was started, or that note would hang.
  w.MSFlexGridSounds->setCurrentCell(45, 2);
  Key(w.MSFlexGridSounds, QEvent::KeyRelease, Qt::Key_Control);
  EXPECT_EQ(PortHex(0x99, 0x99), (Strings{"99 28 64", "99 28 00"}));
}

TEST_F(UserDrumsWindow, ResetKitAnsweredYesGivesTheDefaultsAndNoKeepsTheKit) {
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    const bool yes = answer == MsgAnswer::Yes;
    SCOPED_TRACE(yes ? "Yes" : "No");
    // Planted again in each pass, so that both answers start from the same changed kit.
    Bank().userKits[4] = {FixedUserName("Fourth"), 30, 8, 9};
    Note(4, 50) = {12, 150, 70, 64, 64, 5, 5};
    FormUserDrums& w = Open();
    // Index 3 is kit 4. The reset must act on the kit chosen here and leave it selected.
    w.ComboUdrum->setCurrentIndex(3);
    dialogs().AnswerMessage(answer);
    w.CommandResetKit->click();
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_EQ(dialogs().shown().back().text, "DrumKit reset " + StoredUserName(FixedUserName("Fourth")));
    EXPECT_EQ(w.ComboUdrum->currentIndex(), 3);
    EXPECT_EQ(w.TextName->text().trimmed().toStdString(), yes ? "User Kit 4" : "Fourth");
    EXPECT_EQ(w.ComboPatch->currentIndex(), yes ? 0 : 30);
    EXPECT_EQ(w.E_MSB->text().toStdString(), yes ? "0" : "8");
    EXPECT_EQ(w.E_LSB->text().toStdString(), yes ? "0" : "9");
    EXPECT_EQ(Note(4, 50), (yes ? UserKitNote{50} : UserKitNote{12, 150, 70, 64, 64, 5, 5}));
    // After the reset each of the 128 notes sounds as its own number at volume 100.
    if (yes)
      for (int n = 0; n < 128; ++n) EXPECT_EQ(Note(4, n), (UserKitNote{uint8_t(n), 100})) << n;
    w.close();
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(UserDrumsWindow, AnImportShowsTheKitAtOnceAndDiscardBringsBackTheSavedOne) {
  // Puts the untouched kits on disk first. The reload below then drops kit 7's changes from
  // memory, and only the exported .udk still holds them.
  ASSERT_TRUE(app().utility().SaveUserKits());
  Bank().userKits[7] = {FixedUserName("Imported Seven"), 10, 1, 2};
  Note(7, 36).Volume = 150;
  ASSERT_TRUE(app().utility().ExportUserKit(7, UdkPath()));
  app().utility().LoadUserKits();
  FormUserDrums& w = Open();
  w.ComboUdrum->setCurrentIndex(6);
  // Kept to show that the import changes the name field but not the entry in the list.
  const QString listed = w.ComboUdrum->currentText();
  dialogs().AnswerOpenFile(UdkPath());
  w.ButtonImport->click();
  EXPECT_EQ(w.TextName->text().trimmed(), QStringLiteral("Imported Seven"));
  EXPECT_EQ(w.ComboUdrum->currentText(), listed);
  EXPECT_EQ(Cell(w, 36, 2), "150");
  // The names behind the sound menus follow the import at once, without waiting for the window to
  // close. Kit 7 sits at 127 + 7.
  EXPECT_EQ(ShownName(app().soundNames().kitNames[127 + 7]).find("Imported Seven"), 0u);
  // A cancelled dialog and a file of 100 bytes end in the same warning. The first dialog on record
  // is the file choice, the second the message.
  for (const std::optional<std::string>& cancelled : {std::optional<std::string>(), std::optional<std::string>(home() + "/short.udk")}) {
    ASSERT_TRUE(platform::WriteFileAtomic(home() + "/short.udk", std::string(100, 'x')));
    dialogs().clearShown();
    dialogs().AnswerOpenFile(cancelled);
    w.ButtonImport->click();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].text, "*  - Invalid file");
    EXPECT_EQ(dialogs().shown()[1].title, "Warning!");
    EXPECT_EQ(dialogs().shown()[1].icon, platform::MsgIcon::Critical);
  }
  // Discard goes back to the kits saved on disk, so the imported kit 7 returns to its defaults
  // both in the bank and in the kit names.
  w.Discard->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Bank().userKits[7], UserSoundBank::DefaultKit(7));
  EXPECT_EQ(Note(7, 36).Volume, 100);
  EXPECT_EQ(ShownName(app().soundNames().kitNames[127 + 7]).find("User Kit 7"), 0u);
}

TEST_F(UserDrumsWindow, ExportOntoAnExistingFileAnsweredNoWritesNothing) {
  ASSERT_TRUE(platform::WriteFileAtomic(UdkPath(), "old"));
  FormUserDrums& w = Open();
  dialogs().AnswerSaveFile(UdkPath());
  dialogs().AnswerMessage(MsgAnswer::No);
  w.ButtonExport->click();
  // The file dialog comes first, with the suggested path as its text, and the overwrite question
  // second.
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[0].text, app().folders().User() + "/LyravoxUserDK");
  EXPECT_EQ(dialogs().shown()[1].text, "Existing file, overwrite?");
  EXPECT_EQ(ReadFileBytes(UdkPath()), "old");
  dialogs().AnswerSaveFile(UdkPath());
  dialogs().AnswerMessage(MsgAnswer::Yes);
  w.ButtonExport->click();
  EXPECT_GE(ReadFileBytes(UdkPath()).size(), 16391u) << "a whole kit, as an import takes it";
  // The folder does not exist, so the write fails. There is no file to overwrite either, so the
  // error message follows the file dialog directly.
  const std::string nowhere = home() + "/no such folder/Kit.udk";
  dialogs().clearShown();
  dialogs().AnswerSaveFile(nowhere);
  w.ButtonExport->click();
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[1].text, "File access error.\r\nCannot save : " + nowhere);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

// 120 BPM: a snare on channel 10 every quarter for 16 bars.
std::string DrumSong() {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000);
  // Each note lasts 240 ticks and the next starts 240 later, which makes 480, one quarter. 64
  // quarters are 16 bars of four, long enough for the song to keep playing through the test.
  for (int i = 0; i < 64; ++i) smf.NoteOn(i == 0 ? 0 : 240, 10, 38, 100).NoteOff(240, 10, 38);
  return smf.Bytes();
}

TEST_F(UserDrumsWindow, ApplySavesEveryKitAndMakesTheKitLiveAroundOnePause) {
  M().OpenSong(Song("drums.mid", DrumSong()), false, false);
  app().playlist().CurrentSong.kind = 1;
  FormUserDrums& w = Open();
  w.TextName->setText(QStringLiteral("Applied"));
  Note(1, 38).Sound = 40;
  app().mainw().vbkPlay->click();
  ASSERT_TRUE(app().timer().state().Running);
  const std::string before = Lud();
  int stops = 0;
  // Counts how often the sequencer's timer is stopped. Together with the number of starts it shows
  // whether the song was paused, and how many times.
  timers().onCancel = [&] { ++stops; };
  const size_t starts = timers().starts.size();
  // The No comes first: the song must not be interrupted and the kits file must stay as it was.
  dialogs().AnswerMessage(MsgAnswer::No);
  w.CommandApply->click();
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(Lud(), before);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  w.CommandApply->click();
  // Removed before the STOP button is clicked below, so that this stop is not counted as part of
  // Apply.
  timers().onCancel = nullptr;
  EXPECT_EQ(dialogs().shown().back().text, "Do you confirm the new settings for User DrumKits ?");
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(timers().starts.size() - starts, 1u);
  EXPECT_TRUE(app().timer().state().Running);
  EXPECT_EQ(Bank().userKitActive, -1);
  EXPECT_EQ(Bank().liveSoundMap[38], 40);
  EXPECT_TRUE(w.isVisible());
  app().mainw().vbkSTOP->click();
  // Empties the kit in memory, so that the name checked below can only come from the file Apply
  // wrote.
  Bank().userKits[1] = {};
  ASSERT_TRUE(app().utility().LoadUserKits());
  EXPECT_EQ(StoredUserName(Bank().userKits[1].Name).rfind("Applied", 0), 0u);
  EXPECT_EQ(Note(1, 38).Sound, 40);
}

TEST_F(UserDrumsWindow, WithoutTheSynthesizerItsColumnsAreGreyAndShowOnlyTheInfoBox) {
  SynthIsTheEngine(false);
  FormUserDrums& w = Open();
  EXPECT_NE(w.MSflexCaption->item(0, 3)->foreground().color(), w.MSflexCaption->item(0, 2)->foreground().color());
  // Columns 3 to 7 open no editor and show one info box each. Column 2, the volume, can still be
  // edited, as the end of the test shows.
  for (int column = 3; column < 8; ++column) {
    dialogs().clearShown();
    w.MSFlexGridSounds->setCurrentCell(40, column);
    w.EditCell();
    EXPECT_FALSE(w.TextFlex->isVisible()) << column;
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, "Info");
    EXPECT_EQ(dialogs().shown()[0].text, "Available only with the Lyravox Synth Engine");
  }
  Type(w, 40, 2, QStringLiteral("55"));
  EXPECT_EQ(Note(1, 40).Volume, 55);
}

TEST_F(UserDrumsWindow, AfterTheCloseTheKitNamesHoldTheStoredName) {
  FormUserDrums& w = Open();
  w.ComboUdrum->setCurrentIndex(2);
  w.TextName->setText(QStringLiteral("Brushes"));
  // Stores the name in the bank only. The kit names that other windows read are copied when the
  // window closes, so they still hold the old one here.
  w.StoreKitFields();
  EXPECT_EQ(ShownName(app().soundNames().kitNames[127 + 3]).find("Brushes"), std::string::npos);
  w.close();
  EXPECT_EQ(ShownName(app().soundNames().kitNames[127 + 3]).rfind("Brushes", 0), 0u);
}

}  // namespace
