// The channel strip's "Sound Editor" page: one of the 96 user sounds at a time, chosen by
// family and slot, its name, bank, program and controller values edited, saved into the user
// sound file, exported and imported, and played on channel 1 from the test keyboard or with
// the Ctrl key. User-interface thread.
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/App.h"
#include "app/ShortcutKeyTable.h"
#include "app/Utility.h"
#include "instruments/ChannelStrip.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/StripPicture.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "options/OptionControls.h"
#include "sequencer/newMIDI.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"

namespace {
// The note messages below write their status as a plain 0x90, which is note-on for channel 1, so
// this constant and those bytes must change together.
constexpr int kTestChannel = 1;
// A key press has no pointer position to take a note and velocity from, so the Ctrl test uses
// fixed ones.
constexpr uint8_t kCtrlTestNote = 64, kCtrlTestVelocity = 110;
// Also the bounds of the painting loop in PaintTestKeyboard, so picture and drawing stay the same
// size.
constexpr int kTestWidth = 214, kTestHeight = 64;
// User sound names follow the first 128 entries of instrumentNames. Records count from 1, so
// record 1 has its name at index 128 and record 10 at index 137.
constexpr int kFirstUserName = 128;
constexpr int kSliderRow = 15;
constexpr uint8_t kNeutral = 64;
const QColor kActiveBorder(180, 180, 180);
const QColor kChosen(251, 251, 251);

// Slider6 … Slider13: the record's values 1..8, their captions and controllers.
struct UserSlider {
  const char* caption;
  uint8_t controller;
  bool tested;  // sent by the page's test
};
// The row order must match Values, which pairs row i with a field of the record. It differs from
// the channel sliders' order: here Timbre, controller 71, comes before CutOff, controller 74.
constexpr UserSlider kSliderRows[ChannelDetailInterface::kUserSliders] = {
    {"Timbre:", 71, true},  {"CutOff:", 74, true}, {"Attack :", 73, true},  {"Release :", 72, true},
    {"Decay:", 75, true},   {"Mod:", 77, true},    {"No use :", 78, false}, {"Mod Fq:", 76, true},
};

// Gives pointers into the record passed in, so one list serves for both reading and writing. The
// pointers are valid only while that record lives.
std::array<uint8_t*, ChannelDetailInterface::kUserSliders> Values(UserSoundRecord& r) {
  return {&r.Resonance, &r.Cutoff, &r.Attack, &r.Release, &r.Decay, &r.VibratoDepth, &r.VibratoDelay, &r.VibratoRate};
}

// Changes a copy of the palette, because a widget takes a new colour only through setPalette.
void SetBack(QPushButton& button, const QColor& colour) {
  QPalette palette = button.palette();
  palette.setColor(QPalette::Button, colour);
  button.setPalette(palette);
}

// Empty text reads as 0, so an empty box gives byte 0.
uint8_t BoxByte(const QLineEdit& box) { return ChannelStrip::ToByte(box.text().toInt()); }

// Sees each key once, where it starts: at the focused control of its window, and only when
// that is the channel strip's or the main window's picture.
class SoundEditorKeyHook final : public QObject {
 public:
  // The strip is the QObject parent, so Qt deletes the hook together with the strip, and a deleted
  // filter is no longer called.
  SoundEditorKeyHook(App& app, ChannelDetailInterface& strip, QWidget& picture)
      : QObject(&strip), app_(app), strip_(strip), picture_(picture) {
    // Installed on the application, the filter sees the events of all objects in this thread,
    // which is why eventFilter has to narrow them down so strictly.
    QCoreApplication::instance()->installEventFilter(this);
  }

 private:
  // Every path returns false: the hook only watches, and the key still reaches the control it was
  // meant for.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Comes first because this runs for every event of the application and nearly all of them end
    // here.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // Key events also pass through window objects that are not widgets; the cast drops those.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    QWidget* focus = QApplication::focusWidget();
    // Qt offers an ignored key to one parent after another, and the filter sees every step. Only
    // the first step counts: the focused widget if it is in the same window, otherwise the window
    // itself. Without this test one press would be handled several times.
    if (widget != (focus && focus->window() == widget->window() ? focus : widget->window())) return false;
    if (widget != &picture_ && !strip_.isAncestorOf(widget)) return false;
    // The cast is valid because the type was checked above to be a key press or release.
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // A held key repeats: only its first press and its last release count.
    if (key.isAutoRepeat()) return false;
    if (type == QEvent::KeyPress)
      strip_.SoundEditor_KeyDown(app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key)));
    else
      strip_.SoundEditor_KeyUp();
    return false;
  }

  App& app_;
  ChannelDetailInterface& strip_;
  QWidget& picture_;
};
}  // namespace

// The pointer need not be kept, since the hook makes itself a child of the strip.
void ChannelDetailInterface::InstallSoundEditorKeys() { new SoundEditorKeyHook(app_, *this, *w_.Picture1); }

void ChannelDetailInterface::BuildSoundEditorPage() {
  QFont small = font();
  small.setPixelSize(10);
  for (int k = 0; k < kUserFamilies; ++k) {
    auto* button = new QPushButton(QStringLiteral("USER %1").arg(k + 1), Frame3);
    button->setObjectName(QStringLiteral("EditFam(%1)").arg(k));
    // Four families to a row: k = 5 stands at x = 77 and y = 38.
    button->setGeometry(4 + (k % 4) * 73, 20 + (k / 4) * 18, 72, 17);
    button->setFont(small);
    button->setFocusPolicy(Qt::NoFocus);
    // The handler fills the slots, boxes and sliders that are built further down. That works
    // because a click can come only after the whole page is built.
    connect(button, &QPushButton::clicked, this, [this, k] { SelectUserFamily(k); });
    EditFam[size_t(k)] = button;
  }
  for (int i = 0; i < kUserSlots; ++i) {
    auto* button = new QPushButton(Frame3);
    button->setObjectName(QStringLiteral("USERPROG(%1)").arg(i));
    // Two slots to a row: i = 3 stands at x = 151 and y = 97.
    button->setGeometry(4 + (i % 2) * 147, 78 + (i / 2) * 19, 145, 18);
    button->setFont(small);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, i] { USERPROG_Click(i); });
    USERPROG[size_t(i)] = button;
  }
  auto* nameCaption = new QLabel(QStringLiteral("Name :"), Frame3);
  nameCaption->setGeometry(4, 158, 54, 20);
  TextName = new QLineEdit(Frame3);
  TextName->setObjectName(QStringLiteral("TextName"));
  TextName->setGeometry(60, 158, 236, 20);
  // The name row starts at 158 and is 20 high, so 182 leaves a gap of 4.
  BuildUserSoundControls(182);
}

// The three number boxes, the eight controller sliders, the file buttons and the test keyboard.
void ChannelDetailInterface::BuildUserSoundControls(int top) {
  const char* const captions[] = {"Program change PC", "MSB BANK CC # 0", "LSB BANK CC  #32"};
  const char* const names[] = {"TEXTPCG", "TEXTMSB", "TEXTLSB"};
  // Addresses of the member pointers, so the loop can create each box and store it in its own
  // member. The order must match captions and names.
  QLineEdit** boxes[] = {&TEXTPCG, &TEXTMSB, &TEXTLSB};
  for (int i = 0; i < 3; ++i) {
    const int y = top + i * 22;
    auto* caption = new QLabel(QString::fromLatin1(captions[i]), Frame3);
    caption->setGeometry(4, y, 180, 20);
    auto* box = new QLineEdit(Frame3);
    box->setObjectName(QString::fromLatin1(names[i]));
    box->setGeometry(190, y, 50, 20);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, box] { UserNumberBox_Change(box); });
    *boxes[i] = box;
  }
  // Three rows of 22 pixels and a gap of 2.
  const int slidersTop = top + 68;
  for (int i = 0; i < kUserSliders; ++i) {
    const int y = slidersTop + i * kSliderRow;
    auto* caption = new QLabel(QString::fromLatin1(kSliderRows[i].caption), Frame3);
    caption->setGeometry(4, y, 76, kSliderRow - 1);
    auto* slider = new OptionSlider(0, 127, Frame3);
    // Object names run from Slider6 for row 0 to Slider13 for row 7.
    slider->setObjectName(QStringLiteral("Slider%1").arg(6 + i));
    slider->setOrientation(Qt::Horizontal);
    slider->setGeometry(82, y, 214, kSliderRow - 1);
    // The slider's valueChanged is connected to nothing here, so setting a value sends no
    // controller.
    slider->setValue(kNeutral);
    // A reset only moves the slider: the sound changes when it is saved or tested.
    connect(slider, &OptionSlider::ResetRequested, slider, [slider] { slider->setValue(kNeutral); });
    UserSliders[size_t(i)] = slider;
  }
  // With top = 182 the sliders start at 250, and this row at 250 + 8 * 15 + 4 = 374.
  const int filesTop = slidersTop + kUserSliders * kSliderRow + 4;
  auto* save = new QLabel(QStringLiteral("Save -->"), Frame3);
  save->setGeometry(4, filesTop, 60, 22);
  const auto button = [this, filesTop](const char* caption, const char* name, int left) {
    auto* b = new QPushButton(QString::fromLatin1(caption), Frame3);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, filesTop, 74, 22);
    return b;
  };
  CmdSaveSound = button("Save", "CmdSaveSound", 66);
  cmdExp = button("Export", "cmdExp", 144);
  VbkFlat2 = FlatButton(Frame3, "VbkFlat2", "Import", 222, filesTop, 74, 22);
  connect(CmdSaveSound, &QPushButton::clicked, this, &ChannelDetailInterface::SaveEditedUserSound);
  connect(cmdExp, &QPushButton::clicked, this, &ChannelDetailInterface::cmdExp_Click);
  // VbkFlat2 is a vbkFlat and not a QPushButton, so it reports a click through its own OnClick
  // signal.
  connect(VbkFlat2, &vbkFlat::OnClick, this, &ChannelDetailInterface::VbkFlat2_Click);
  PictureTest = new StripPicture(kTestWidth, kTestHeight, Frame3);
  PictureTest->setObjectName(QStringLiteral("PictureTest"));
  PictureTest->move(4, filesTop + 26);
  PictureTest->setToolTip(QStringLiteral("[LEFT CTRL]"));
  // A test note needs a press with its position and a release, so the picture's mouse events go
  // through this object's filter.
  PictureTest->installEventFilter(this);
  // Painted once into the picture's stored image; nothing that happens on the page changes it.
  PaintTestKeyboard();
  cmdDrumEdit = new QPushButton(QStringLiteral("<< Drums"), Frame3);
  cmdDrumEdit->setObjectName(QStringLiteral("cmdDrumEdit"));
  // Sets the button's lower edge level with the picture's: both end at filesTop + 90.
  cmdDrumEdit->setGeometry(222, filesTop + 26 + kTestHeight - 24, 74, 24);
  connect(cmdDrumEdit, &QPushButton::clicked, this, &ChannelDetailInterface::CmdDrumEdit_Click);
}

// The keys of the notes a press plays, from the left, with "TEST" and its key over them.
void ChannelDetailInterface::PaintTestKeyboard() {
  QImage& image = PictureTest->Image();
  image.fill(QColor(236, 236, 236));
  QPainter painter(&image);
  // Counts semitones from C: note 61 gives 61 % 12 = 1, C sharp, a black key.
  const auto isBlack = [](int note) { const int k = note % 12; return k == 1 || k == 3 || k == 6 || k == 8 || k == 10; };
  // No key has been met yet, so no dividing line is drawn at the left edge.
  int previous = -1;
  for (int x = 0; x < kTestWidth; ++x) {
    // Asks the same function that a mouse press uses, so the drawn keys and the notes played stay
    // in step.
    const int note = ChannelStrip::TestKeyAt(x, 0).first;
    if (isBlack(note)) painter.fillRect(x, 0, 1, 38, QColor(30, 30, 30));
    else if (note != previous && previous >= 0 && !isBlack(previous)) painter.fillRect(x, 0, 1, kTestHeight, QColor(120, 120, 120));
    // Black keys are 38 pixels high. Two neighbouring white keys, such as 64 and 65, get a
    // dividing line of full height; after a black key the line runs only below it. For 60, 61, 62
    // it starts at y = 38 in the first column of 62.
    if (note != previous && previous >= 0 && isBlack(previous)) painter.fillRect(x, 38, 1, kTestHeight - 38, QColor(120, 120, 120));
    previous = note;
  }
  QFont caption = painter.font();
  caption.setPixelSize(11);
  caption.setBold(true);
  painter.setFont(caption);
  painter.setPen(QColor(0, 90, 160));
  painter.drawText(QRect(0, 40, kTestWidth, 24), Qt::AlignCenter, QStringLiteral("TEST  [LEFT CTRL]"));
  // The painter must let go of the image before the picture is refreshed from it.
  painter.end();
  PictureTest->Refresh();
}

void ChannelDetailInterface::CmdGoUser_Click() {
  ShowPage(Frame3);
  SelectFirstUserSound();
}

void ChannelDetailInterface::SelectFirstUserSound() {
  // Must come first, because SelectUserFamily loads the slot that UserSlot names.
  UserSlot = 1;
  SelectUserFamily(0);
  USERPROG_Click(0);
}

void ChannelDetailInterface::SelectUserFamily(int family) {
  if (family < 0 || family >= kUserFamilies) return;
  const SoundNameTables& names = app_.soundNames();
  for (int i = 0; i < kUserSlots; ++i) {
    // Buttons count from 0: family 0, slot 0 reads the name at index 128.
    const SoundName& name = names.instrumentNames[size_t(kFirstUserName + kUserSlots * family + i)];
    USERPROG[size_t(i)]->setText(QString::fromStdString(ShownName(name)).trimmed());
  }
  // UserFamily counts from 1. It must be set before USERPROG_Click, which works out the record
  // number from it.
  UserFamily = family + 1;
  // Keeps the chosen slot number across families, and loading it replaces whatever the boxes and
  // sliders showed.
  USERPROG_Click(UserSlot - 1);
  for (int k = 0; k < kUserFamilies; ++k) SetBack(*EditFam[size_t(k)], k == family ? kChosen : kActiveBorder);
}

void ChannelDetailInterface::USERPROG_Click(int slot) {
  if (slot < 0 || slot >= kUserSlots) return;
  UserSlot = slot + 1;
  for (int i = 0; i < kUserSlots; ++i) SetBack(*USERPROG[size_t(i)], i == slot ? kChosen : kActiveBorder);
  // Family and slot both count from 1 and give a record number from 1: family 1, slot 3 is record
  // 3, and family 2, slot 1 is record kUserSlots + 1.
  LoadUserSoundIntoEditor((UserFamily - 1) * kUserSlots + UserSlot);
}

// Records are numbered 1..kCount, so index 0 is refused along with anything past the end.
void ChannelDetailInterface::LoadUserSoundIntoEditor(int n) {
  if (n < 1 || n > UserSoundBank::kCount) return;
  // A copy, so the pointers from Values point into a local record and editing leaves the bank
  // alone until it is saved.
  UserSoundRecord r = app_.userSounds().userSounds[size_t(n)];
  TextName->setText(QString::fromStdString(StoredUserName(r.Name)));
  TEXTPCG->setText(QString::number(r.Program));
  TEXTMSB->setText(QString::number(r.MSB));
  TEXTLSB->setText(QString::number(r.LSB));
  const auto values = Values(r);
  for (int i = 0; i < kUserSliders; ++i) UserSliders[size_t(i)]->setValue(*values[size_t(i)]);
}

// The box keeps the number its text starts with, at most 127; a negative number is kept at 0.
void ChannelDetailInterface::UserNumberBox_Change(QLineEdit* box) {
  const QString text = QString::number(ChannelStrip::BankBoxValue(box->text().toStdString(), 0, 127));
  if (box->text() == text) return;
  // Keeps the corrected text from calling this method again.
  const QSignalBlocker quiet(box);
  box->setText(text);
}

// Writes the page into the bank's record, saves the bank, loads it back and then refreshes the
// page, so the name and values shown afterwards are those read back.
void ChannelDetailInterface::SaveEditedUserSound() {
  const int n = (UserFamily - 1) * kUserSlots + UserSlot;
  if (n < 1 || n > UserSoundBank::kCount) return;
  // A reference this time, so the assignments below change the bank itself. Neither it nor the
  // pointers taken from it are used after LoadUserSounds.
  UserSoundRecord& r = app_.userSounds().userSounds[size_t(n)];
  r.Name = FixedUserName(TextName->text().toStdString());
  r.Program = BoxByte(*TEXTPCG);
  r.MSB = BoxByte(*TEXTMSB);
  r.LSB = BoxByte(*TEXTLSB);
  const auto values = Values(r);
  for (int i = 0; i < kUserSliders; ++i) *values[size_t(i)] = ChannelStrip::ToByte(UserSliders[size_t(i)]->value());
  Utility& utility = app_.utility();
  utility.SaveUserSounds();
  utility.LoadUserSounds();
  // Takes the family from 0, hence the - 1. It renews the slot captions and loads the same slot
  // again.
  SelectUserFamily(UserFamily - 1);
  // The channel labels that show this sound take its new name now, not at the next tick.
  w_.DRAW_MIDI_LED_INFO();
}

void ChannelDetailInterface::cmdExp_Click() { app_.utility().ExportUserSounds(); }

// A refused file leaves the page as it was, unsaved edits included.
void ChannelDetailInterface::VbkFlat2_Click() {
  // After an import the page starts again at family 1, slot 1, so that no values from the earlier
  // bank stay on it.
  if (app_.utility().ImportUserSounds()) SelectFirstUserSound();
}

// What the page shows, saved or not; controller 78 is left out.
void ChannelDetailInterface::SendEditedSound(int channel) {
  // The channel is added into the status byte, so the range matters: channel 17 would turn 0xB0
  // into 0xC0, a program change.
  if (channel < 1 || channel > 16) return;
  newMIDI& out = app_.newMidi();
  const auto controller = static_cast<uint8_t>(0xB0 + channel - 1);
  for (int i = 0; i < kUserSliders; ++i)
    if (kSliderRows[i].tested)
      out.SendShortMessage(controller, kSliderRows[i].controller, ChannelStrip::ToByte(UserSliders[size_t(i)]->value()));
  // Bank before program, as a MIDI device takes up the bank only with the program change that
  // follows.
  out.SendShortMessage(controller, 0, BoxByte(*TEXTMSB));
  out.SendShortMessage(controller, 32, BoxByte(*TEXTLSB));
  out.SendShortMessage(static_cast<uint8_t>(0xC0 + channel - 1), BoxByte(*TEXTPCG), 0);
}

// The sound is sent before the note, so the note is played with the values now on the page.
void ChannelDetailInterface::PictureTest_MouseDown(int x, int y) {
  SendEditedSound(kTestChannel);
  const auto [note, velocity] = ChannelStrip::TestKeyAt(x, y);
  // Remembered for the release, when the pointer may be over another key.
  TestNote = note;
  app_.newMidi().SendShortMessage(0x90, note, velocity);
}

// Velocity 0 ends the note that the last test started.
void ChannelDetailInterface::PictureTest_MouseUp() { app_.newMidi().SendShortMessage(0x90, TestNote, 0); }

void ChannelDetailInterface::SoundEditor_KeyDown(int16_t keyCode) {
  // Starts a test only for Ctrl, only when none is held, and only while the strip is not hidden
  // and this page is the one in place.
  if (keyCode != shortcutkeys::kCtrlKey || CtrlHeld || isHidden() || !PageInPlace(Frame3)) return;
  // Any value but 0 means held; it blocks a second start until SoundEditor_KeyUp clears it.
  CtrlHeld = -1;
  SendEditedSound(kTestChannel);
  TestNote = kCtrlTestNote;
  app_.newMidi().SendShortMessage(0x90, kCtrlTestNote, kCtrlTestVelocity);
}

// Only a sounding test ends: a key released on the other pages sends nothing.
void ChannelDetailInterface::SoundEditor_KeyUp() {
  // The release comes without a key code, so CtrlHeld alone decides whether there is a note to
  // end.
  if (!CtrlHeld) return;
  app_.newMidi().SendShortMessage(0x90, TestNote, 0);
  CtrlHeld = 0;
}
