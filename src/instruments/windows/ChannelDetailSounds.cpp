// The channel strip's family buttons and bank frame: a family pops the sound menu, the bank
// frame sends a typed program and bank, its test button plays one note. User-interface thread.
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "instruments/ChannelStrip.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"
#include "synth/windows/EasyInstrument.h"

namespace {
// On this channel a program number picks a name from the kit table instead of the instrument
// table.
constexpr int kDrumChannel = 10;
// Shared by the first row of family buttons and by FrameBank, which opens at the same place.
constexpr int kFamilyTop = 84;
// The press and the release must use the same note number, or the note would keep sounding.
constexpr uint8_t kTestNote = 66, kTestVelocity = 120;
}  // namespace

void ChannelDetailInterface::BuildSoundControls() {
  for (int k = 0; k < kFamilies; ++k) {
    auto* button = new QPushButton(Frame1);
    button->setObjectName(QStringLiteral("Family(%1)").arg(k));
    // Four buttons to a row: k = 5 falls in column 1 of row 1, at x = 77 and y = 100.
    button->setGeometry(4 + (k % 4) * 73, kFamilyTop + (k / 4) * 16, 72, 15);
    QFont small = button->font();
    small.setPixelSize(10);
    button->setFont(small);
    // A click must not take the keyboard focus from the control that has it.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, k] { Family_Click(k); });
    Family[size_t(k)] = button;
  }
  EditPc = new QPushButton(QStringLiteral("Bank"), Frame1);
  EditPc->setObjectName(QStringLiteral("EditPc"));
  EditPc->setGeometry(228, 44, 68, 20);
  connect(EditPc, &QPushButton::clicked, this, &ChannelDetailInterface::EditPc_Click);
  FrameBank = new QWidget(Frame1);
  FrameBank->setObjectName(QStringLiteral("FrameBank"));
  FrameBank->setAutoFillBackground(true);
  FrameBank->setGeometry(4, kFamilyTop, 292, 112);
  auto* heading = new QLabel(QStringLiteral("   PC    MSB   LSB"), FrameBank);
  heading->setGeometry(4, 4, 280, 16);
  E_PC = new QLineEdit(FrameBank);
  E_MSB = new QLineEdit(FrameBank);
  E_LSB = new QLineEdit(FrameBank);
  // The three boxes and their object names are matched by index, and the position is derived from
  // it too: box 2 stands at x = 128.
  const QLineEdit* boxes[] = {E_PC, E_MSB, E_LSB};
  const char* names[] = {"E_PC", "E_MSB", "E_LSB"};
  for (int i = 0; i < 3; ++i) {
    auto* box = const_cast<QLineEdit*>(boxes[i]);
    box->setObjectName(QString::fromLatin1(names[i]));
    box->setGeometry(8 + i * 60, 22, 56, 22);
    box->installEventFilter(this);
    // This also runs when the program fills the boxes with setText, so those numbers pass the same
    // range check as typed ones.
    connect(box, &QLineEdit::textChanged, this, [this, box] { BankBox_Change(box); });
  }
  CmdOK = new QPushButton(QStringLiteral("OK"), FrameBank);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdOK->setGeometry(8, 52, 80, 24);
  connect(CmdOK, &QPushButton::clicked, this, &ChannelDetailInterface::CmdOK_Click);
  Discard = new QPushButton(QStringLiteral("Discard"), FrameBank);
  Discard->setObjectName(QStringLiteral("Discard"));
  Discard->setGeometry(96, 52, 92, 24);
  connect(Discard, &QPushButton::clicked, this, &ChannelDetailInterface::Discard_Click);
  PCTEST = new QPushButton(QStringLiteral("Test"), FrameBank);
  PCTEST->setObjectName(QStringLiteral("PCTEST"));
  PCTEST->setGeometry(196, 52, 88, 24);
  // No clicked signal is connected: a test note needs a separate press and release, so the
  // button's events go through this object's event filter.
  PCTEST->installEventFilter(this);
  // The frame starts closed because the family buttons occupy its place.
  FrameBank->hide();
}

// The bank frame takes the family buttons' place while it is open.
void ChannelDetailInterface::ShowBankFrame(bool shown) {
  FrameBank->setVisible(shown);
  for (QPushButton* button : Family) button->setVisible(!shown);
}

// The captions depend on the mode, so they are set here and not when the buttons are built.
// Buttons from index 16 on are also enabled again.
void ChannelDetailInterface::SetFamilyCaptions(uint8_t mode) {
  for (int k = 0; k < kFamilies; ++k) {
    Family[size_t(k)]->setText(EasyInstrument::FamilyCaption(mode, k));
    if (k >= 16) Family[size_t(k)]->setEnabled(true);
  }
}

void ChannelDetailInterface::ShowProgram(int channel) {
  const ChannelOverride& ch = app_.channelOverrides().Channel(channel);
  const int32_t program = ch.Program;
  lblPc->setText(QString::fromStdString(ChannelStrip::ProgramAndBank(program, ch.BankMsb, ch.BankLsb, app_.settings().PCfrom1)));
  const SoundNameTables& tables = app_.soundNames();
  std::string name;
  // A bank other than 0/0 is looked up among the extra voices, but only for programs below 128;
  // higher numbers index the name tables whatever the bank. With bank 0/0, program 5 gives
  // kitNames[5] on channel 10 and instrumentNames[5] elsewhere. A negative program with bank 0/0
  // leaves the name empty.
  if ((ch.BankMsb != 0 || ch.BankLsb != 0) && program < 128)
    name = app_.userSuoni().ExtraVoiceName(program, ch.BankMsb, ch.BankLsb);
  else if (program >= 0 && program < int32_t(tables.instrumentNames.size()))
    name = ShownName((channel == kDrumChannel ? tables.kitNames : tables.instrumentNames)[size_t(program)]);
  LabelInstrName->setText(QString::fromStdString(name));
}

void ChannelDetailInterface::Family_Click(int index) {
  const int c = Channel();
  if (c == 0 || index < 0 || index >= kFamilies) return;
  // The menu must be filled for this family before it is popped up below.
  EasyInstrument::FillSoundMenu(app_, index);
  BrowseW& menus = app_.browseW();
  // The menu position is given in the main window's coordinates, so the button's corner is mapped
  // there and moved right by the button's width.
  const QPoint inMain = Family[size_t(index)]->mapTo(&w_, QPoint(0, 0));
  const QPoint at(inMain.x() + Family[size_t(index)]->width(), inMain.y());
  menus.PopupMenu(menus.Menu(QStringLiteral("PopSuoni")), &w_, &at);
  // Runs after PopupMenu has returned and shows whatever program is stored for the channel by
  // then.
  ShowProgram(c);
  app_.channelOverrides().Channel(c).ProgramOverride = -1;
  UpdateDeviceAndSoundGroups();
  ShowBankFrame(false);
  // Focus goes to the volume slider only while it can be seen.
  if (SliderChVol->isVisible()) SliderChVol->setFocus();
}

void ChannelDetailInterface::EditPc_Click() {
  const int c = Channel();
  if (c == 0) return;
  const ChannelOverride& ch = app_.channelOverrides().Channel(c);
  const int32_t program = ch.Program;
  // Programs are stored from 0 but can be shown from 1: with PCfrom1 set, stored program 0 appears
  // as 1.
  E_PC->setText(QString::number(app_.settings().PCfrom1 ? program + 1 : program));
  E_MSB->setText(QString::number(int(ch.BankMsb)));
  E_LSB->setText(QString::number(int(ch.BankLsb)));
  ShowBankFrame(true);
  E_PC->setFocus();
  // Three characters cover the largest number, 128, so typing replaces the old value.
  E_PC->setSelection(0, 3);
}

// The box keeps only a number in the range its byte allows.
void ChannelDetailInterface::BankBox_Change(QLineEdit* box) {
  // Only the program box can count from 1 and then allows 1..128. The bank boxes keep 0..127 in
  // either setting.
  const bool fromOne = box == E_PC && app_.settings().PCfrom1;
  const int value = ChannelStrip::BankBoxValue(box->text().toStdString(), fromOne ? 1 : 0, fromOne ? 128 : 127);
  const QString text = QString::number(value);
  if (box->text() == text) return;
  // Without the blocker, setText would emit textChanged and call this method again.
  const QSignalBlocker quiet(box);
  box->setText(text);
}

// The bank bytes, controllers 0 and 32, must go out before the program change: a MIDI device
// applies a bank selection at the next program change.
void ChannelDetailInterface::SendBankBoxes(int channel) {
  newMIDI& out = app_.newMidi();
  const auto controller = static_cast<uint8_t>(0xB0 + channel - 1);
  // With PCfrom1 set, a typed 1 becomes program 0. Text that is not a number reads as 0 and would
  // give -1, which is raised to 0 when sent.
  const int pc = E_PC->text().toInt() - (app_.settings().PCfrom1 ? 1 : 0);
  out.SendShortMessage(controller, 0, uint8_t(E_MSB->text().toInt()));
  out.SendShortMessage(controller, 32, uint8_t(E_LSB->text().toInt()));
  // A program change has a single data byte, so the last argument is just 0.
  out.SendShortMessage(static_cast<uint8_t>(0xC0 + channel - 1), uint8_t(pc < 0 ? 0 : pc), 0);
}

// Sends the boxes first and then stores the same numbers in the channel's override. Clearing
// ProgramOverride to -1 leaves the typed program as the one that counts.
void ChannelDetailInterface::CmdOK_Click() {
  const int c = Channel();
  if (c == 0) return;
  SendBankBoxes(c);
  ChannelOverride& ch = app_.channelOverrides().Channel(c);
  const int pc = E_PC->text().toInt() - (app_.settings().PCfrom1 ? 1 : 0);
  ch.Program = pc < 0 ? 0 : pc;
  ch.BankMsb = uint8_t(E_MSB->text().toInt());
  ch.BankLsb = uint8_t(E_LSB->text().toInt());
  // Built from the boxes' text, so the program is shown as typed, counted from 0 or 1 as set.
  lblPc->setText(E_PC->text() + QStringLiteral(" , ") + E_MSB->text() + QStringLiteral(" ,") + E_LSB->text());
  ch.ProgramOverride = -1;
  ShowBankFrame(false);
}

// Stores and sends nothing, so the channel's override keeps its earlier program and bank.
void ChannelDetailInterface::Discard_Click() { ShowBankFrame(false); }

// Sends the typed program and bank without storing them, then starts the note. Only CmdOK_Click
// writes the override.
void ChannelDetailInterface::PCTEST_MouseDown() {
  const int c = Channel();
  if (c == 0) return;
  SendBankBoxes(c);
  app_.newMidi().SendShortMessage(static_cast<uint8_t>(0x90 + c - 1), kTestNote, kTestVelocity);
}

// In MIDI a note-on with velocity 0 ends the note.
void ChannelDetailInterface::PCTEST_MouseUp() {
  const int c = Channel();
  if (c == 0) return;
  app_.newMidi().SendShortMessage(static_cast<uint8_t>(0x90 + c - 1), kTestNote, 0);
}
