// The channel strip's pages, its fill from the selected channel, the 200 ms refresh and the
// channel-wide buttons (mute, solo, restore, output, close). User-interface thread.
#include "instruments/windows/ChannelDetailInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "instruments/ChannelStrip.h"
#include "instruments/windows/StripPicture.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "options/OptionControls.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "synth/BankSelectTable.h"

namespace {
// Counted from 1, like the value Channel() returns; on the wire it is channel nibble 9.
constexpr int kDrumChannel = 10;
constexpr int kTextOn = 136, kTextOff = 137;
constexpr int kPageWidth = 300;
// Under the status bar of a 1024 x 600 window, above its bottom bar.
constexpr int kPageHeight = 486;
constexpr int kRefreshMs = 200;
// The drum page holds three columns of the song's drum notes.
constexpr int kDrumPageWidth = 384;

// 127 is an ordinary program, 128 and 254 are user sounds, and 255 is not: UserControl_Show treats
// anything above 254 as empty.
bool UserProgram(int32_t program) { return program >= 128 && program <= 254; }
}  // namespace

ChannelDetailInterface::ChannelDetailInterface(App& app, Mainw& mainWindow)
    : QWidget(&mainWindow), app_(app), w_(mainWindow) {
  setObjectName(QStringLiteral("ChannelDetailInterface"));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(40, 46, 56));
  colours.setColor(QPalette::WindowText, QColor(230, 236, 242));
  setPalette(colours);
  setAutoFillBackground(true);
  Frame1 = new QGroupBox(QStringLiteral("Channel Manager"), this);
  Frame2 = new QGroupBox(QStringLiteral("Drum Editing"), this);
  Frame3 = new QGroupBox(QStringLiteral("Sound Editor"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame3->setObjectName(QStringLiteral("Frame3"));
  for (QGroupBox* page : {Frame1, Frame2, Frame3}) page->setGeometry(kPageAside, 0, kPageWidth, kPageHeight);
  // Must come before BuildDrumPage, which places its bottom buttons from this frame's height.
  Frame2->resize(kDrumPageWidth, kPageHeight);
  // The Build functions run before the timers and callbacks are set up, because those handlers use
  // widget pointers that hold no valid value until the pages are built.
  BuildManagerPage();
  BuildSoundControls();
  BuildSliders(238);
  BuildDrumPage();
  BuildSoundEditorPage();
  // Initialize: the channel list and the lock's caption.
  for (int ch = 1; ch <= 16; ++ch) cmbCh->addItem(QStringLiteral(" %1").arg(ch));
  CheckNoTranspose->setText(QString::fromStdString(app_.LangText(350)));
  Frame1->move(0, 0);
  setGeometry(251, 0, kPageWidth, kPageHeight);
  hide();
  CheckTimer = new QTimer(this);
  CheckTimer->setInterval(kRefreshMs);
  connect(CheckTimer, &QTimer::timeout, this, &ChannelDetailInterface::CheckTimer_Timer);
  CheckTimer->start();

  CheckTimer2 = new QTimer(this);
  // Half the refresh period, 100 ms, so the drum view follows the hits more closely than the mixer
  // values are refreshed.
  CheckTimer2->setInterval(kRefreshMs / 2);
  connect(CheckTimer2, &QTimer::timeout, this, &ChannelDetailInterface::CheckTimer2_Timer);
  CheckTimer2->start();
  InstallSoundEditorKeys();

  // The main window and the sequencer reach the strip through these callbacks. Each captures this,
  // so each one set here must also be cleared in the destructor.
  w_.StripSeams.ChannelStripShow = [this] { UserControl_Show(); };
  w_.StripSeams.ChannelStripFirstPage = [this] { UserControl_FirstPage(); };
  w_.StripSeams.ChannelStripDrumEdit = [this] { CmdDrumEdit_Click(); };
  w_.StripSeams.ChannelStripUserSounds = [this] { CmdGoUser_Click(); };
  app_.midi().hooks().HideChannelStrip = [this] { hide(); };
}

ChannelDetailInterface::~ChannelDetailInterface() {
  // The five callbacks hold this object's address and their owners can outlive it, so they are
  // emptied here. The timers need no such step: they are children of the widget and go with it.
  app_.midi().hooks().HideChannelStrip = nullptr;
  w_.StripSeams.ChannelStripShow = nullptr;
  w_.StripSeams.ChannelStripFirstPage = nullptr;
  w_.StripSeams.ChannelStripDrumEdit = nullptr;
  w_.StripSeams.ChannelStripUserSounds = nullptr;
}

void ChannelDetailInterface::BuildManagerPage() {
  cmbCh = new QComboBox(Frame1);
  cmbCh->setObjectName(QStringLiteral("cmbCh"));
  cmbCh->setGeometry(4, 20, 56, 22);
  // activated reports the user's choices alone, so a selection set from code does not come back
  // through cmbCh_Click.
  connect(cmbCh, &QComboBox::activated, this, &ChannelDetailInterface::cmbCh_Click);
  LabelTipo = new QLabel(QStringLiteral("Normal Sound"), Frame1);
  LabelTipo->setObjectName(QStringLiteral("LabelTipo"));
  LabelTipo->setGeometry(64, 22, 170, 18);
  CmdClose = new QPushButton(QStringLiteral("X"), Frame1);
  CmdClose->setObjectName(QStringLiteral("CmdClose"));
  CmdClose->setGeometry(kPageWidth - 28, 20, 24, 22);
  connect(CmdClose, &QPushButton::clicked, this, &ChannelDetailInterface::CmdClose_Click);
  lblPc = new QLabel(Frame1);
  lblPc->setObjectName(QStringLiteral("lblPc"));
  lblPc->setGeometry(4, 46, 200, 18);
  LabelInstrName = new QLabel(Frame1);
  LabelInstrName->setObjectName(QStringLiteral("LabelInstrName"));
  LabelInstrName->setGeometry(4, 64, kPageWidth - 8, 18);
  LabelChan = new QLabel(Frame1);
  LabelChan->setObjectName(QStringLiteral("LabelChan"));
  LabelChan->setGeometry(206, 46, 10, 18);
  LabelDeviceTitle = new QLabel(QStringLiteral("Track midi Device"), Frame1);
  LabelDeviceTitle->setGeometry(4, 199, 188, 16);
  LabelDevice = new QLabel(Frame1);
  LabelDevice->setObjectName(QStringLiteral("LabelDevice"));
  LabelDevice->setGeometry(4, 215, kPageWidth - 8, 18);
  LabelDevice->setFrameShape(QFrame::Box);
  LabelDevice->installEventFilter(this);
  const int buttonsTop = kPageHeight - 30;
  Activer = new QPushButton(Frame1);
  Activer->setObjectName(QStringLiteral("Activer"));
  Activer->setCheckable(true);
  Activer->setGeometry(4, buttonsTop, 92, 24);
  // The mute acts on the press, while a checkable button toggles itself on release.
  // CheckTimer_Timer then sets the checked state from the channel's Mute, which is the state that
  // counts.
  connect(Activer, &QPushButton::pressed, this, &ChannelDetailInterface::Activer_MouseDown);
  CmdSolo = new QPushButton(QStringLiteral("Solo"), Frame1);
  CmdSolo->setObjectName(QStringLiteral("CmdSolo"));
  CmdSolo->setGeometry(100, buttonsTop, 92, 24);
  connect(CmdSolo, &QPushButton::clicked, this, &ChannelDetailInterface::CmdSolo_Click);
  cmdRestore = new QPushButton(QStringLiteral("Restore"), Frame1);
  cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
  cmdRestore->setGeometry(196, buttonsTop, 100, 24);
  connect(cmdRestore, &QPushButton::clicked, this, &ChannelDetailInterface::cmdRestore_Click);
  vbkFlat1 = FlatButton(Frame1, "vbkFlat1", "Drum Editing", 196, 197, 100, 18);
  connect(vbkFlat1, &vbkFlat::OnClick, this, &ChannelDetailInterface::CmdDrumEdit_Click);
}

// A flat button of the strip's greys, its caption alone.
vbkFlat* ChannelDetailInterface::FlatButton(QWidget* page, const char* name, const char* caption, int left, int top,
                                            int width, int height) {
  constexpr int32_t kBack = 0x00E6E0DA, kOver = 0x00FAF6F2, kBorder = 0x00786A5A, kCaption = 0x00382E28;
  auto* button = new vbkFlat(page);
  button->setObjectName(QString::fromLatin1(name));
  button->SetbgColor(kBack);
  button->SetOverColor(kOver);
  button->SetBorderColor(kBorder);
  button->SetCaptionForeColor(kCaption);
  button->DisableState();  // the caption takes its colour now
  button->SetCaption(QString::fromLatin1(caption));
  button->SetbtnType(2);  // caption only
  button->setGeometry(left, top, width, height);
  button->ApplyBtnType();
  return button;
}

int ChannelDetailInterface::Channel() const {
  // 0 means no channel. Callers test for it before they index the per-channel tables, which count
  // from 1; a SelectedChannel of 17, for example, makes them return without acting.
  const int channel = app_.viewFlags().SelectedChannel;
  return channel >= 1 && channel <= 16 ? channel : 0;
}

// One page at 0, the others aside; the strip is as wide as the page in place.
void ChannelDetailInterface::ShowPage(QGroupBox* page) {
  // A page's position is the record of which page is open, and PageInPlace reads it back. At 600 a
  // page lies beyond the strip's right edge even at the drum page's width of 384.
  for (QGroupBox* frame : {Frame1, Frame2, Frame3}) frame->move(frame == page ? 0 : kPageAside, 0);
  resize(page->width(), page->height());
}

void ChannelDetailInterface::UserControl_FirstPage() { ShowPage(Frame1); }

// Tells which page is in place, not whether the strip itself is visible.
bool ChannelDetailInterface::PageInPlace(const QGroupBox* page) const { return page->x() == 0; }

// Made visible or invisible by its owner, whether or not the main window is on screen yet.
bool ChannelDetailInterface::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::ShowToParent) UserControl_Show();
  if (event->type() == QEvent::HideToParent) {
    app_.karEngine().RelayoutLyricArea();
    // Hiding puts the first page back, so the strip reopens on it. With Frame2 and Frame3 aside,
    // CheckTimer2_Timer also stops drawing the drum view and clears SoundEditorOpen at its next
    // tick.
    for (QGroupBox* frame : {Frame1, Frame2, Frame3}) frame->move(frame == Frame1 ? 0 : kPageAside, 0);
    app_.karEngine().LayoutSidePanes();
  }
  return handled;
}

bool ChannelDetailInterface::eventFilter(QObject* watched, QEvent* event) {
  // The filter runs before the label's own handling, so the enabled state has to be tested here.
  // UpdateDeviceAndSoundGroups disables the label when no output port can be chosen. This press is
  // consumed; the other events go on to their widgets.
  if (watched == LabelDevice && event->type() == QEvent::MouseButtonPress && LabelDevice->isEnabled()) {
    LabelDevice_Click();
    return true;
  }
  QLineEdit* const boxes[] = {E_PC, E_MSB, E_LSB};
  for (int i = 0; i < 3; ++i) {
    if (watched != boxes[i]) continue;
    // The selection waits for the event loop, because the mouse press that gave the focus is
    // handled afterwards and would clear it. Three characters cover the largest MIDI value, 127.
    if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, boxes[i], [box = boxes[i]] { box->setSelection(0, 3); });
    if (event->type() != QEvent::KeyPress) break;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Right goes from E_PC to E_MSB to E_LSB and Left goes back, stopping at either end. The key
    // is not consumed, so the box it was pressed in handles it as well.
    if (key == Qt::Key_Right && i < 2) boxes[i + 1]->setFocus();
    if (key == Qt::Key_Left && i > 0) boxes[i - 1]->setFocus();
  }
  if (watched == PCTEST && event->type() == QEvent::MouseButtonPress) PCTEST_MouseDown();
  if (watched == PCTEST && event->type() == QEvent::MouseButtonRelease) PCTEST_MouseUp();
  if (watched == PictureTest && event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    PictureTest_MouseDown(at.x(), at.y());
  }
  if (watched == PictureTest && event->type() == QEvent::MouseButtonRelease) PictureTest_MouseUp();
  for (QLineEdit* box : {TEXTPCG, TEXTMSB, TEXTLSB})
    if (watched == box && event->type() == QEvent::FocusIn)
      QTimer::singleShot(0, box, [box] { box->setSelection(0, 3); });
  for (int i = 0; i < kDrumParts; ++i)
    if (watched == DmKey[size_t(i)] && event->type() == QEvent::MouseButtonPress) DmKey_Click(i + 1);
  return QWidget::eventFilter(watched, event);
}

void ChannelDetailInterface::UserControl_Show() {
  const int c = Channel();
  if (c == 0) return;
  const ChannelOverride& ch = app_.channelOverrides().Channel(c);
  const Settings& s = app_.settings();
  // Beside the channel panel, under the status bar.
  move(w_.FrameMixer->geometry().right() + 1, w_.FrameStatus->height());
  {
    // The list is set from the selected channel, whichever way the strip was opened, so it agrees
    // with SelectedChannel.
    const QSignalBlocker quiet(cmbCh);
    cmbCh->setCurrentIndex(c - 1);
  }
  const int32_t program = ch.Program;
  if (c == kDrumChannel)
    LabelTipo->setText(program > 127 ? QStringLiteral("USER KIT") : QStringLiteral("Drum Kit"));
  else
    LabelTipo->setText(QStringLiteral("Normal Channel"));
  if (program > 254) {
    lblPc->setText(QStringLiteral("Empty"));
  } else {
    lblPc->setText(QString::fromStdString(ChannelStrip::ProgramAndBank(program, ch.BankMsb, ch.BankLsb, s.PCfrom1)));
    // The name is copied from the main window's label for this channel, so that label must be up
    // to date before the strip is filled.
    LabelInstrName->setText(w_.PCNG[size_t(c - 1)]->text());
  }
  SetFamilyCaptions(c == kDrumChannel ? 1 : 0);
  // On channel 10, with Drmeffmode set and SoundFonts on, the reverb and chorus sliders and their
  // values are hidden. cmdRestore_Click uses the same test to hold back the effects, so the two
  // must stay alike.
  const bool noDrumEffects = c == kDrumChannel && s.Drmeffmode != 0 && s.SoundFonts;
  SliderRevCh->setVisible(!noDrumEffects);
  SliderChoCh->setVisible(!noDrumEffects);
  LabelREVERB->setVisible(!noDrumEffects);
  LabelCHORUS->setVisible(!noDrumEffects);
  {
    // The slider's change handler stores and sends the volume; filling the strip must not do
    // either. The other mixer sliders are filled by CheckTimer_Timer within 200 ms.
    const QSignalBlocker quiet(SliderChVol);
    SliderChVol->setValue(ch.VolumeLevel);
  }
  // A bank entry left open belongs to the channel shown before, so it is closed on every fill.
  ShowBankFrame(false);
  UpdateDeviceAndSoundGroups();
  app_.karEngine().LayoutSidePanes();
}

void ChannelDetailInterface::UpdateDeviceAndSoundGroups() {
  const int c = Channel();
  if (c == 0) return;
  const Settings& s = app_.settings();
  const ChannelOverride& ch = app_.channelOverrides().Channel(c);
  // SoundFonts wins over Vstiout, and the channel's own port counts only when both are off. In the
  // first two cases the disabled label also keeps eventFilter from opening the device menu.
  if (s.SoundFonts) {
    LabelDevice->setEnabled(false);
    LabelDevice->setText(QStringLiteral("Lyravox Synth Engine"));
  } else if (s.Vstiout) {
    LabelDevice->setEnabled(false);
    LabelDevice->setText(QStringLiteral("VSTi device out"));
  } else {
    LabelDevice->setEnabled(true);
    const auto& table = app_.newMidi().ports().deviceTable;
    const size_t port = ch.OutputPort;
    // A port number past the end of the device table gives an empty label instead of a read
    // outside the table.
    LabelDevice->setText(port < table.size() ? QString::fromStdString(table[port].text) : QString());
  }
  const bool userSound = UserProgram(ch.Program);
  // Refines the caption UserControl_Show has set: program 130 gives "USER KIT" on channel 10 and
  // "USER SOUND" on channel 3, while program 40 on channel 3 keeps "Normal Channel".
  if (userSound) LabelTipo->setText(c == kDrumChannel ? QStringLiteral("USER KIT") : QStringLiteral("USER SOUND"));
  // A user sound on a melodic channel hides all seven tone sliders; on channel 10 they stay. The
  // two vibrato sliders are hidden as well whenever SoundFonts is on.
  const bool toneShown = !(userSound && c != kDrumChannel);
  for (int i = 0; i < kSoundSliders; ++i) {
    const bool vibrato = i == VibratoDepth || i == VibratoRate;
    const bool shown = toneShown && (!vibrato || !s.SoundFonts);
    SoundSliders[size_t(i)]->setVisible(shown);
    SoundLabels[size_t(i)]->setVisible(shown);
  }
  SliderVibDCh->show();
  LabelDyn->show();
}

void ChannelDetailInterface::CheckTimer_Timer() {
  // isHidden tests the strip's own state, not whether the main window is on screen.
  if (isHidden()) return;
  // The strip stands beside the channel panel and closes with it. hide() also brings the
  // HideToParent handling in event(), which restores the first page.
  if (w_.FrameMixer->isHidden()) {
    hide();
    return;
  }
  const int c = Channel();
  if (c == 0) return;
  const ChannelOverride& ch = app_.channelOverrides().Channel(c);
  // The key offset and the transpose lock are read from the runtime state; the remaining values
  // come from the channel's overrides.
  const ChannelRuntime& runtime = app_.midi().channelRuntime().Channel(c);
  const bool muted = ch.Mute != 0;
  Activer->setChecked(!muted);
  Activer->setText(QString::fromStdString(app_.LangText(muted ? kTextOff : kTextOn)));
  // Shows a value without running the slider's change handler, which would store and send it as if
  // the user had moved it.
  const auto put = [](OptionSlider* slider, int value) {
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
  };
  put(SliderChVol, ch.VolumeLevel);
  put(SliderPanch, ch.Pan);
  put(SliderRevCh, ch.Reverb);
  put(SliderChoCh, ch.Chorus);
  // The order must be that of the SoundSlider enum, since the loop below pairs the two by index.
  // Release comes before decay in both.
  const uint8_t sound[kSoundSliders] = {ch.Cutoff, ch.Resonance, ch.Attack, ch.Release,
                                        ch.Decay,  ch.VibratoDepth, ch.VibratoRate};
  for (int i = 0; i < kSoundSliders; ++i) put(SoundSliders[size_t(i)], sound[i]);
  put(SliderVibDCh, ch.Mdl);
  put(SliderKeyCH, runtime.KeyOffset);
  LabelVOLUME->setText(QStringLiteral("%1%").arg(int(ch.VolumeLevel)));
  // Pan is shown from its centre: 0 reads -64, 64 reads 0 and 127 reads 63.
  LabelPAN->setText(QString::number(int(ch.Pan) - 64));
  LabelREVERB->setText(QString::number(int(ch.Reverb)));
  LabelCHORUS->setText(QString::number(int(ch.Chorus)));
  LabelKey->setText(QString::number(int(runtime.KeyOffset)));
  CheckNoTranspose->setChecked(runtime.NoTranspose != 0);
}

void ChannelDetailInterface::Activer_MouseDown() {
  const int c = Channel();
  if (c == 0) return;
  ChannelOverride& ch = app_.channelOverrides().Channel(c);
  // This is the new state, the opposite of the stored one: a Mute of 0 becomes -1, and any other
  // value becomes 0.
  const bool muted = ch.Mute == 0;
  ch.Mute = muted ? int16_t{-1} : int16_t{0};
  // Only muting needs this: notes already sounding are released so that they do not ring on in a
  // muted channel.
  if (muted) app_.midi().ReleaseChannelNotes(c);
  w_.ShowChannelMuted(c, muted);
}

void ChannelDetailInterface::CmdSolo_Click() {
  if (Channel() == 0) return;
  // The flag records this button's own last action. The second press unmutes all channels; mutes
  // set before the solo are not remembered here.
  if (SoloFlag) {
    app_.midi().UnmuteAllChannels();
    SoloFlag = 0;
  } else {
    app_.browseW().PopSolo_Click();
    SoloFlag = -1;
  }
  if (SliderChVol->isVisible()) SliderChVol->setFocus();
}

void ChannelDetailInterface::cmdRestore_Click() {
  const int c = Channel();
  if (c == 0) return;
  ChannelOverride& ch = app_.channelOverrides().Channel(c);
  MidiEngine& midi = app_.midi();
  const Settings& s = app_.settings();
  // Cleared before the replay, so the channel goes back to following the song's program and no
  // longer the one chosen by hand.
  ch.ProgramOverride = 0;
  const bool sendEffects = !(c == kDrumChannel && s.Drmeffmode != 0 && s.SoundFonts);
  newMIDI& out = app_.newMidi();
  // Works from the song's events, the present clock position and this channel's state. Each
  // message it produces goes to the output through the callback.
  ChannelStrip::ReplaySongSound(midi.eventList(), midi.songClock().Clock, c, ch, app_.bankSelect().channel[size_t(c)],
                                sendEffects, [&out](uint8_t a, uint8_t b, uint8_t d) { out.SendShortMessage(a, b, d); });
  // These resets follow the replay, and each one runs its change handler, which stores and sends
  // the default. For the values they cover, the default therefore stands over what the replay
  // sent.
  SliderChVol_Reset();
  for (int slider : {Resonance, Cutoff, Attack, Release, Decay, VibratoDepth, VibratoRate}) SoundSlider_Reset(slider);
  SliderVibDCh_Reset();
  SliderKeyCH_Reset();
  midi.channelRuntime().Channel(c).NoTranspose = 0;
  // Notes started under the old key offset or sound are ended, now that both have been changed.
  midi.ChannelNotesOff(c);
  w_.DRAW_MIDI_LED_INFO();
  // Last, so that the strip is filled from the restored values and from the main window's redrawn
  // labels.
  UserControl_Show();
}

void ChannelDetailInterface::LabelDevice_Click() {
  const int c = Channel();
  if (c == 0) return;
  BrowseW& menus = app_.browseW();
  // The position is converted to the main window's coordinates because the menu is opened on w_
  // and not on the strip.
  const QPoint at = w_.mapFromGlobal(QCursor::pos());
  menus.PopupMenu(menus.Menu(QStringLiteral("popDevice")), &w_, &at);
  const auto& table = app_.newMidi().ports().deviceTable;
  // The port is read after the menu call, so a port changed by the time it returns is shown. One
  // outside the table leaves the old text in place.
  const size_t port = app_.channelOverrides().Channel(c).OutputPort;
  if (port < table.size()) LabelDevice->setText(QString::fromStdString(table[port].text));
}

void ChannelDetailInterface::cmbCh_Click(int index) {
  if (index < 0 || index > 15) return;
  // List entries count from 0 and channels from 1: entry 9 selects channel 10. The selection is
  // stored first because UserControl_Show reads it through Channel().
  app_.viewFlags().SelectedChannel = static_cast<uint8_t>(index + 1);
  UserControl_Show();
}

void ChannelDetailInterface::CmdClose_Click() {
  hide();
  w_.GiveFocusBack();
}
