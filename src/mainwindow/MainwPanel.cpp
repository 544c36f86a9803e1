// The locator buttons, the channel panel's labels, the melody buttons and the cover list of
// the main window. User-interface thread.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <vector>

#include "app/App.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/Twips.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {

const QColor kMutedText(192, 0, 0);
const QColor kPlayingText(224, 224, 224);

QPushButton* LocatorButton(QWidget* parent, const QString& name, int slot) {
  auto* button = new QPushButton(QString::number(slot), parent);
  button->setObjectName(name);
  button->setEnabled(false);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QLabel* ChannelLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kPlayingText);
  label->setPalette(palette);
  return label;
}

}  // namespace

// Never on screen: the locators are reached by their keys, and the engine keeps the buttons'
// colours and captions for the windows that show them.
void Mainw::BuildLocatorButtons() {
  for (int i = 0; i < 10; ++i) {
    QPushButton*& now = CmdLoc1[static_cast<size_t>(i)];
    QPushButton*& next = CmdLoc2[static_cast<size_t>(i)];
    now = LocatorButton(FrameUnused, QStringLiteral("CmdLoc1_%1").arg(i), i + 1);
    next = LocatorButton(FrameUnused, QStringLiteral("CmdLoc2_%1").arg(i), i + 1);
    now->setGeometry(i * 24, 82, 22, 22);
    next->setGeometry(240 + i * 24, 82, 22, 22);
    now->installEventFilter(this);
    next->installEventFilter(this);
  }
  LabelLocators2 = new QLabel(FrameUnused);
  LabelLocators2->setObjectName(QStringLiteral("LabelLocators2"));
  LabelLocators2->setGeometry(500, 82, 70, 20);
}

// One row per channel from 1275 twips down, 210 apart: the sound name, then the volume.
void Mainw::BuildChannelLabels() {
  const QWidget& mixer = *FrameMixer;
  for (int ch = 1; ch <= 16; ++ch) {
    const int top = PixelsY(mixer, 1275 + 210 * (ch - 1));
    const int height = PixelsY(mixer, 195);
    QLabel*& program = PCNG[static_cast<size_t>(ch - 1)];
    QLabel*& volume = ChVol[static_cast<size_t>(ch - 1)];
    program = ChannelLabel(FrameMixer, QStringLiteral("PCNG_%1").arg(ch));
    program->setGeometry(PixelsX(mixer, 495), top, PixelsX(mixer, 2205), height);
    program->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    program->setAutoFillBackground(true);
    volume = ChannelLabel(FrameMixer, QStringLiteral("ChVol_%1").arg(ch));
    volume->setGeometry(PixelsX(mixer, 2715), top, PixelsX(mixer, 885), height);
    volume->setAutoFillBackground(true);
    // Rest backgrounds: 0x1C1C15 and 0x353528 (0x00BBGGRR).
    QPalette programPalette = program->palette();
    programPalette.setColor(QPalette::Window, QColor(0x15, 0x1C, 0x1C));
    program->setPalette(programPalette);
    QPalette volumePalette = volume->palette();
    volumePalette.setColor(QPalette::Window, QColor(0x28, 0x35, 0x35));
    volume->setPalette(volumePalette);
    for (QLabel* label : {program, volume}) {
      QFont font = label->font();
      font.setPixelSize(10);
      label->setFont(font);
    }
  }
}

bool Mainw::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MelodyBarPICALL && event->type() == QEvent::Resize) MelodyBarPICALL_Resize();
  // Shown or hidden by their owners; a minimised window leaves the flags alone.
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    const bool shown = event->type() == QEvent::ShowToParent;
    ViewFlags& view = app_.viewFlags();
    if (watched == ctrCatalogue) view.catalogueShown = shown;
    if (watched == ctrZodadEdudido1) view.drummerShown = Panels.DrummerShown = shown;
    if (watched == DJControl1) view.djPanelShown = shown;
    if (watched == FrameMixer) PlaceSongList();
  }
  if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
  if (watched == antvideo) {
    antvideo_MouseDown(button);
    return button == Qt::RightButton;
  }
  for (size_t i = 0; i < CmdLoc1.size(); ++i) {
    if (watched == CmdLoc1[i] && CmdLoc1[i]->isEnabled()) {
      CmdLoc1_MouseDown(static_cast<int>(i), button);
      return true;
    }
    if (watched == CmdLoc2[i] && CmdLoc2[i]->isEnabled()) {
      CmdLoc2_MouseDown(static_cast<int>(i), button);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Mainw::CmdLoc1_MouseDown(int index, Qt::MouseButton button) {
  const auto slot = static_cast<uint8_t>(index + 1);
  if (button == Qt::LeftButton) app_.utility().GoToLocator(slot, false);
  else if (button == Qt::RightButton) app_.utility().QueueLocatorJump(slot);
  GiveFocusBack();
}

void Mainw::CmdLoc2_MouseDown(int index, Qt::MouseButton button) {
  SongLocators& loc = app_.songLocators();
  const auto slot = static_cast<uint8_t>(index + 1);
  if (button == Qt::LeftButton) loc.NextStartSlot = loc.NextStartSlot == slot ? 0 : slot;
  else if (button == Qt::RightButton) loc.NextEndSlot = loc.NextEndSlot == slot ? 0 : slot;
  if (button == Qt::LeftButton || button == Qt::RightButton) app_.utility().RefreshNextSongLocatorButtons();
  // A start and an end at the same slot are no range.
  if (loc.NextStartSlot == loc.NextEndSlot) {
    loc.NextStartSlot = loc.NextEndSlot = 0;
    app_.utility().RefreshNextSongLocatorButtons();
  }
  GiveFocusBack();
}

// A muted channel's sounding notes end at once, not at their own note-off.
void Mainw::ChVol_Click(int channel) {
  if (channel < 1 || channel > 16) return;
  MidiEngine& midi = app_.midi();
  if (app_.channelOverrides().Channel(channel).Mute) {
    midi.UnmuteChannel(channel);
  } else {
    midi.MuteChannel(channel);
    midi.ReleaseChannelNotes(channel);
  }
  if (channel == 4) vbkMic->setChecked(app_.channelOverrides().Channel(4).Mute != 0);
}

void Mainw::vbkMic_Click() {
  ChVol_Click(4);
  GiveFocusBack();
}

void Mainw::vbkMic2_Click() {
  int16_t& flag = app_.songSettings().NextSongMelodyOff;
  flag = flag ? 0 : -1;
  vbkMic2->setChecked(flag != 0);
  GiveFocusBack();
}

// The mixer view: the channel keys go back to their other use while the panel is toggled.
void Mainw::CheckMixer_Click() {
  app_.utility().ToggleMixerFrame(false);
  if (Picture1->isVisible()) Picture1->setFocus();
}

void Mainw::CmdFrameMixerMove_Click() {
  constexpr int kRaise = 310;
  MixerRaised = MixerRaised ? 0 : -1;
  const int inner = height();
  if (MixerRaised)
    FrameMixer->setGeometry(FrameMixer->x(), -kRaise, FrameMixer->width(), inner + kRaise);
  else
    FrameMixer->setGeometry(FrameMixer->x(), 0, FrameMixer->width(), inner);
  Line2->SetY2(FrameMixer->height() * TwipsPerPixelY(*FrameMixer));
  if (Picture1->isVisible()) Picture1->setFocus();
}

void Mainw::ComboCover_Click(int index) {
  if (CoverGuard) return;
  app_.utility().ApplyCoverPreset(index);
  app_.midi().coverLock().Preset = index;
}

void Mainw::ShowChannelMuted(int channel, bool muted) {
  if (channel < 1 || channel > 16) return;
  for (QLabel* label : {PCNG[static_cast<size_t>(channel - 1)], ChVol[static_cast<size_t>(channel - 1)]}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, muted ? kMutedText : kPlayingText);
    label->setPalette(palette);
  }
}
