// The channel strip's sound editor on the shown main window: choosing a user sound by family
// and slot, saving it (the file's bytes, the names the menus and labels show), the export and
// import through the scripted dialogs, the test keyboard and the Ctrl test as the outputs
// receive them, and the keys the main window's dispatcher leaves to the page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "ShownStrip.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/StripPicture.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "options/OptionControls.h"
#include "platform/Dialogs.h"
#include "songdb/ChannelOverrides.h"
#include "support/EventLoop.h"
#include "support/MidiDoubles.h"
#include "support/TempFolder.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/UserSoundFiles.h"
#include "synth/windows/EasyInstrument.h"

namespace {

using Strings = std::vector<std::string>;

// Each test starts from a bank of numbered sounds that is also on file, edits the page's fields
// and then compares the bank, the file, the shown names or the sent messages. Sounds count from 1,
// with eight slots to a family, so slot 3 of family 2 is sound 8 + 3 = 11.
class SoundEditor : public ShownStrip {
 protected:
  SoundEditor() {
    // Sounds that differ in every byte they hold, on file.
    for (int n = 1; n <= UserSoundBank::kCount; ++n) {
      // Sound 11, for example, gets program 11, MSB 4, LSB 1, resonance 11 and decay 89. With 96
      // sounds, 100 - n stays at 4 or more and fits the byte.
      UserSoundRecord& r = Bank().userSounds[size_t(n)];
      r.Name = FixedUserName("Sound " + std::to_string(n));
      r.Program = uint8_t(n);
      r.MSB = uint8_t(n % 7);
      r.LSB = uint8_t(n % 5);
      r.Resonance = r.Cutoff = r.Attack = r.Release = uint8_t(n);
      r.Decay = r.VibratoDepth = r.VibratoDelay = r.VibratoRate = uint8_t(100 - n);
    }
    app().utility().SaveUserSounds();
    // Reading the file back makes the bank in memory the one the file gives, so later comparisons
    // start from equal contents.
    app().utility().LoadUserSounds();
  }

  UserSoundBank& Bank() { return app().userSounds(); }
  ChannelOverride& Ch(int c) { return app().channelOverrides().Channel(c); }
  void OpenEditor(int channel = 3) {
    app().viewFlags().SelectedChannel = uint8_t(channel);
    app().browseW().RunCommand(QStringLiteral("popSuondEdit"), -1);
    ASSERT_TRUE(S().isVisible());
    // The timer's slot is run by hand, so the tests need not wait for the page's periodic refresh.
    S().CheckTimer2_Timer();
  }
  // Pass only push buttons and line edits, because the second cast is used without a check.
  std::string Text(const QWidget* widget) {
    if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text().toStdString();
    return qobject_cast<const QLineEdit*>(widget)->text().toStdString();
  }
  std::string FileBytes() { return ReadFileBytes(app().utility().UserSoundsPath()); }
  static std::string BytesHex(const std::string& bytes) { return HexBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
  void Mouse(QWidget& widget, QEvent::Type type, QPoint at) {
    // Qt reports the buttons held after the event, so a release has none while a press or
    // double-click has the left one.
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  }
  // A key event where the window system delivers it: at the focused control.
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
    // The event passes the application's event filters before it reaches the control, which lets
    // the main window's dispatcher see it. It carries no text, so a digit key types nothing into a
    // line edit.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &W();
    QKeyEvent event(type, key, modifiers, QString(), repeat);
    QCoreApplication::sendEvent(target, &event);
  }
  // This fills the page's fields and saves nothing. The sliders get consecutive values, so two
  // that were swapped would show up: a first value of 10 gives 10, 11, 12 and so on.
  void Edit(const char* name, int program, int msb, int lsb, int firstSlider) {
    S().TextName->setText(QString::fromLatin1(name));
    S().TEXTPCG->setText(QString::number(program));
    S().TEXTMSB->setText(QString::number(msb));
    S().TEXTLSB->setText(QString::number(lsb));
    for (int i = 0; i < ChannelDetailInterface::kUserSliders; ++i) S().UserSliders[size_t(i)]->setValue(firstSlider + i);
  }
};

TEST_F(SoundEditor, User2Slot3EditsSound11AndItsSavedNameShowsOnTheSlotTheMenuAndTheChannel) {
  // User sounds follow the 128 General MIDI programs, counted from 0, so user sound 1 is program
  // 128 and sound 11 is 138.
  Ch(3).Program = 127 + 11;  // channel 3 plays user sound 11
  // The label is drawn with the old name first, so the check after the save shows that saving
  // refreshes it.
  W().DRAW_MIDI_LED_INFO();
  OpenEditor();
  EXPECT_EQ(Text(S().TextName), StoredUserName(FixedUserName("Sound 1"))) << "the page opens on sound 1";
  S().EditFam[1]->click();
  S().USERPROG[2]->click();
  EXPECT_EQ(Text(S().TextName), StoredUserName(FixedUserName("Sound 11")));
  EXPECT_EQ(Text(S().TEXTPCG), "11");
  // Slider 4 is the decay, 100 - 11 = 89; the first four sliders would all show 11.
  EXPECT_EQ(S().UserSliders[4]->value(), 89);
  EXPECT_EQ(S().EditFam[1]->palette().color(QPalette::Button), QColor(251, 251, 251));
  EXPECT_EQ(S().USERPROG[2]->palette().color(QPalette::Button), QColor(251, 251, 251));
  EXPECT_NE(S().USERPROG[0]->palette().color(QPalette::Button), QColor(251, 251, 251));
  Edit("Warm Pad", 5, 1, 2, 10);
  S().CmdSaveSound->click();

  const UserSoundRecord& r = Bank().userSounds[11];
  EXPECT_EQ(r.Name, FixedUserName("Warm Pad"));
  EXPECT_EQ((std::vector<int>{r.Program, r.MSB, r.LSB, r.Resonance, r.Cutoff, r.Attack, r.Release, r.Decay,
                              r.VibratoDepth, r.VibratoDelay, r.VibratoRate}),
            (std::vector<int>{5, 1, 2, 10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(Text(S().USERPROG[2]), "Warm Pad");
  EXPECT_EQ(ShownName(app().soundNames().instrumentNames[138]), StoredName(FixedSoundName("Warm Pad")));
  // Labels and menus show a user name as stored, its blanks included.
  EXPECT_EQ(W().PCNG[2]->text().trimmed().toStdString(), "Warm Pad") << "the channel's label at once";
  // The menu's items are filled for one family at a time, so they have to be filled again before
  // the new name can be read. Item 2 is the family's third slot.
  EasyInstrument::FillSoundMenu(app(), 17);  // as the "USER 2" button fills the menu
  EXPECT_EQ(app().browseW().Item(QStringLiteral("BankSound"), 2)->text().trimmed().toStdString(), "Warm Pad");
  EXPECT_EQ(Text(S().USERPROG[0]), "Sound 9");
}

TEST_F(SoundEditor, ALongNameIsStoredAs32CharactersAndShownAs24Trimmed) {
  OpenEditor();
  // Both cuts fall beside blanks: the first 24 characters are "Soft Strings And Choir" with two
  // blanks, and the first 32 end in the blank after "Layered". That tells apart the places that
  // trim a name from those that keep it as stored.
  const std::string name = "Soft Strings And Choir  Layered Octave X";
  ASSERT_EQ(name.size(), 40u);
  S().USERPROG[4]->click();
  S().TextName->setText(QString::fromStdString(name));
  S().CmdSaveSound->click();
  EXPECT_EQ(StoredUserName(Bank().userSounds[5].Name), name.substr(0, 32));
  EXPECT_EQ(Text(S().USERPROG[4]), "Soft Strings And Choir");
  EXPECT_EQ(StoredName(app().soundNames().instrumentNames[132]), name.substr(0, 24));
  EXPECT_EQ(Text(S().TextName), name.substr(0, 32)) << "the box shows the sound as saved";
}

TEST_F(SoundEditor, SavingWritesAll96RecordsTheEditedOneInItsSlot) {
  const std::string before = FileBytes();
  ASSERT_EQ(before.size(), userfiles::kSoundsFileBytes);
  OpenEditor();
  S().EditFam[1]->click();
  S().USERPROG[2]->click();
  Edit("Bells", 14, 3, 4, 20);
  S().CmdSaveSound->click();
  const std::string after = FileBytes();
  ASSERT_EQ(after.size(), userfiles::kSoundsFileBytes);
  // Sound 11 is preceded by ten records, so its slot begins at ten times the slot size.
  const size_t slot = 10 * userfiles::kSlotBytes;
  EXPECT_EQ(after.substr(0, slot), before.substr(0, slot)) << "sounds 1 to 10 unchanged";
  EXPECT_EQ(after.substr(slot + userfiles::kSlotBytes), before.substr(slot + userfiles::kSlotBytes))
      << "sounds 12 to 96 unchanged";
  // A record is the name filled with blanks to 32 bytes, then program, MSB, LSB and the eight
  // slider values as single bytes, then zeros up to the slot size. "Bells" has 5 letters and so
  // takes 27 blanks.
  std::string record = "Bells" + std::string(27, ' ');
  // The braces make a string of these byte values; with parentheses the numbers would be taken as
  // constructor arguments.
  record += std::string{14, 3, 4, 20, 21, 22, 23, 24, 25, 26, 27};
  record += std::string(userfiles::kSlotBytes - record.size(), '\0');
  // The bytes are compared as hex text so that a failure can be read.
  EXPECT_EQ(BytesHex(after.substr(slot, userfiles::kSlotBytes)), BytesHex(record));
}

TEST_F(SoundEditor, AnExportThenAnImportGivesTheSameSoundsAndARefusedFileChangesNothing) {
  const std::string exported = home() + "/USER/set.usr";
  const auto saved = Bank().userSounds;
  OpenEditor();
  // The answer is set before the click, because the dialog asks for it while the click is being
  // handled.
  dialogs().AnswerSaveFile(exported);
  S().cmdExp->click();
  // Another sound saved after the export.
  S().EditFam[2]->click();
  // Family 3, slot 5 is sound 16 + 5 = 21.
  S().USERPROG[4]->click();
  Edit("Changed", 1, 0, 0, 30);
  S().CmdSaveSound->click();
  // Had the save changed nothing, the import below would pass without proving anything.
  ASSERT_NE(Bank().userSounds, saved);

  dialogs().AnswerOpenFile(exported);
  dialogs().AnswerMessage(platform::MsgAnswer::Ok);
  emit S().VbkFlat2->OnClick();
  EXPECT_EQ(Bank().userSounds, saved);
  // The import has to reach the user's own sound file as well, not just the bank in memory.
  EXPECT_EQ(FileBytes(), userfiles::EncodeSounds(Bank()));
  EXPECT_EQ(Text(S().TextName), StoredUserName(FixedUserName("Sound 1"))) << "the page shows sound 1";
  EXPECT_EQ(Text(S().USERPROG[4]), "Sound 5");

  const std::string shortFile = home() + "/USER/short.usr";
  // A full set holds 96 records with at least 43 bytes of content each, so a file of 100 bytes
  // cannot be one.
  WriteFileBytes(shortFile, std::string(100, 'x'));
  S().EditFam[2]->click();
  S().USERPROG[4]->click();
  // Unsaved text on a page other than the first shows whether a refused file reloads the page or
  // turns it back to sound 1.
  S().TextName->setText(QStringLiteral("not saved yet"));
  dialogs().AnswerOpenFile(shortFile);
  dialogs().AnswerMessage(platform::MsgAnswer::Ok);
  emit S().VbkFlat2->OnClick();
  EXPECT_TRUE(ShowedDialog("Warning!", "*  - Invalid file"));
  EXPECT_EQ(Text(S().TextName), "not saved yet");
  EXPECT_EQ(Text(S().USERPROG[4]), "Sound 21");
  EXPECT_EQ(Bank().userSounds, saved);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(SoundEditor, TheTestKeyboardSendsTheEditedSoundOnChannel1ThenItsNote) {
  OpenEditor(3);
  S().USERPROG[1]->click();
  Edit("unsaved", 9, 1, 2, 10);
  // Channel 1's stored values are taken before and after, because the keyboard plays on that
  // channel although channel 3 is selected.
  const auto stored = [this] {
    const ChannelOverride& c = Ch(1);
    return std::vector<int>{c.Program, c.BankMsb, c.BankLsb, c.Resonance, c.Cutoff, c.Attack,
                            c.Release, c.Decay, c.VibratoDepth, c.VibratoRate};
  };
  const std::vector<int> before = stored();
  ClearSent();
  Mouse(*S().PictureTest, QEvent::MouseButtonPress, {0, 0});
  // The sound goes out before the note so that the note already plays with it. The sliders hold 10
  // to 17, and the seventh, 16 for the vibrato delay, is the one left out, so 0F is followed by
  // 11.
  EXPECT_EQ(Hex(), (Strings{"B0 47 0A", "B0 4A 0B", "B0 49 0C", "B0 48 0D", "B0 4B 0E", "B0 4D 0F", "B0 4C 11",
                           "B0 00 01", "B0 20 02", "C0 09", "90 28 1E"}))
      << "the page's values, without controller 78";
  // The first note is released before the list is cleared, so its release does not mix with the
  // next check.
  Mouse(*S().PictureTest, QEvent::MouseButtonRelease, {0, 0});
  ClearSent();
  // This is the last pixel of the 214 by 64 picture. The pitch rises with x, from 40 at the left
  // to 87, and the velocity with y, from 30 at the top to 124.
  Mouse(*S().PictureTest, QEvent::MouseButtonPress, {213, 63});
  EXPECT_EQ(Hex(0x90, 0x9F), (Strings{"90 57 7C"}));
  Mouse(*S().PictureTest, QEvent::MouseButtonRelease, {213, 63});
  EXPECT_EQ(Hex(0x90, 0x9F), (Strings{"90 57 7C", "90 57 00"}));
  EXPECT_EQ(S().PictureTest->size(), QSize(214, 64));
  EXPECT_EQ(stored(), before)
      << "channel 1's stored state is the song's";
  EXPECT_EQ(Bank().userSounds[2].Name, FixedUserName("Sound 2")) << "nothing saved";

  // A double-click on a slider puts it back to 64 and sends nothing.
  ClearSent();
  Mouse(*S().UserSliders[3], QEvent::MouseButtonDblClick, {5, 5});
  EXPECT_EQ(S().UserSliders[3]->value(), 64);
  EXPECT_TRUE(Hex().empty());
}

TEST_F(SoundEditor, NumberBoxesKeepTheNumberTheirTextStartsWithUpTo127) {
  OpenEditor();
  struct Case {
    const char* typed;
    const char* kept;
  };
  for (const Case& c : {Case{"200", "127"}, Case{"12abc", "12"}, Case{"abc", "0"}, Case{"", "0"}, Case{"-5", "0"}}) {
    SCOPED_TRACE(c.typed);
    for (QLineEdit* box : {S().TEXTPCG, S().TEXTMSB, S().TEXTLSB}) {
      // Setting the text already sets off the box's correction, so the kept number can be read
      // straight away.
      box->setText(QString::fromLatin1(c.typed));
      EXPECT_EQ(Text(box), c.kept);
    }
  }
}

// The four cases cross the page with the place of the focus, since the key must act by page and
// not by focus.
TEST_F(SoundEditor, CtrlPlaysTheTestNoteOnceOnTheSoundEditorPageWhereverTheFocusIs) {
  OpenEditor();
  struct Case {
    const char* name;
    bool editorPage;
    bool onPicture1;
  };
  const Case cases[] = {
      {"sound editor, the strip's name box", true, false},
      {"sound editor, the main window's picture", true, true},
      {"channel manager, the strip's name box", false, false},
      {"channel manager, the main window's picture", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.editorPage) S().CmdGoUser_Click();
    else S().UserControl_FirstPage();
    S().CheckTimer2_Timer();
    // The control has to belong to the page on show, so the channel manager uses its channel list.
    QWidget* const inStrip = c.editorPage ? static_cast<QWidget*>(S().TextName) : S().cmbCh;
    QWidget* focus = c.onPicture1 ? W().Picture1 : inStrip;
    focus->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::focusWidget() == focus; }));
    ClearSent();
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    for (int repeat = 0; repeat < 3; ++repeat) {
      // A held key repeats as pairs of release and press marked as auto-repeat. Taking them for
      // real would start the note again three times.
      Key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, true);
      Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, true);
    }
    // Another key pressed while Ctrl is down must not sound the test note a second time.
    Key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Control);
    if (c.editorPage) {
      // One note and one release, 64 at velocity 110, are left after the whole sequence. Program 1
      // is that of sound 1, on which the page opens.
      EXPECT_EQ(Hex(0x90, 0x9F), (Strings{"90 40 6E", "90 40 00"}));
      EXPECT_EQ(Hex(0xC0, 0xCF), (Strings{"C0 01"})) << "the edited sound went first, once";
    } else {
      EXPECT_TRUE(Hex().empty());
    }
  }
}

TEST_F(SoundEditor, EscHidesTheStripAndTheDigitKeysActAgain) {
  app().settings().Key1to0 = 1;  // the digits mute channels
  OpenEditor();
  EXPECT_TRUE(W().Panels.SoundEditorOpen);
  S().TextName->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::focusWidget() == S().TextName; }));
  // The name box has the focus while digits are set to mute, so this key would mute channel 5 if
  // the dispatcher did not leave it to the page.
  Key(QEvent::KeyPress, Qt::Key_5);
  EXPECT_EQ(Ch(5).Mute, 0) << "the page keeps the digits";
  Key(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(S().isHidden());
  // The open flag is looked at after a timer run with the strip hidden; the dispatcher may take
  // the digits back once it is clear.
  S().CheckTimer2_Timer();
  EXPECT_FALSE(W().Panels.SoundEditorOpen);
  W().Picture1->setFocus();
  Key(QEvent::KeyPress, Qt::Key_5);
  // A mute that is on is stored as -1, and one that is off as 0.
  EXPECT_EQ(Ch(5).Mute, -1);
}

}  // namespace
