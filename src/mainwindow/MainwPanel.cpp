// The performer's controls of the main window: the two rows of locator buttons, the channel
// panel's labels, the melody buttons, the transposition and tempo labels, the cover list and
// the text stand. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <vector>

#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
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

void Mainw::BuildPerformerPanel(QVBoxLayout& column) {
  auto* locators = new QHBoxLayout;
  auto* nextLocators = new QHBoxLayout;
  for (int i = 0; i < 10; ++i) {
    CmdLoc1[static_cast<size_t>(i)] = LocatorButton(this, QStringLiteral("CmdLoc1_%1").arg(i), i + 1);
    CmdLoc2[static_cast<size_t>(i)] = LocatorButton(this, QStringLiteral("CmdLoc2_%1").arg(i), i + 1);
    CmdLoc1[static_cast<size_t>(i)]->installEventFilter(this);
    CmdLoc2[static_cast<size_t>(i)]->installEventFilter(this);
    locators->addWidget(CmdLoc1[static_cast<size_t>(i)]);
    nextLocators->addWidget(CmdLoc2[static_cast<size_t>(i)]);
  }
  LabelLocators2 = new QLabel(this);
  LabelLocators2->setObjectName(QStringLiteral("LabelLocators2"));
  nextLocators->addWidget(LabelLocators2);

  vbkMic2 = new QPushButton(QStringLiteral("Mic next"), this);
  vbkMic2->setObjectName(QStringLiteral("vbkMic2"));
  vbkMic2->setCheckable(true);
  connect(vbkMic2, &QPushButton::clicked, this, &Mainw::vbkMic2_Click);
  labelTonalita = new QLabel(QStringLiteral("0"), this);
  labelTonalita->setObjectName(QStringLiteral("labelTonalita"));
  LbLtempo2 = new QLabel(this);
  LbLtempo2->setObjectName(QStringLiteral("LbLtempo2"));
  for (QLabel* label : {LabelLocators2, labelTonalita, LbLtempo2}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kPlayingText);
    label->setPalette(palette);
  }
  auto* controls = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{vbkMic2, labelTonalita, LbLtempo2, ChkMetromomo, CheckLockList,
                                                    CmdSaveVirtually})
    controls->addWidget(w);
  controls->addStretch();

  // The panel follows the window's width rather than setting a least width of its own.
  std::vector<QWidget*> panel{LabelLocators2};
  panel.insert(panel.end(), CmdLoc1.begin(), CmdLoc1.end());
  panel.insert(panel.end(), CmdLoc2.begin(), CmdLoc2.end());
  for (QWidget* w : panel) w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());

  LeggioRTF = new QTextBrowser(this);
  LeggioRTF->setObjectName(QStringLiteral("LeggioRTF"));
  LeggioRTF->hide();

  column.addLayout(locators);
  column.addLayout(nextLocators);
  column.addLayout(controls);
  // Shown, the text stand takes the pane's height; hidden, the rows keep to the top.
  column.addWidget(LeggioRTF, 1);
  column.addStretch(0);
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
  if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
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
}

void Mainw::CmdLoc2_MouseDown(int index, Qt::MouseButton button) {
  SongLocators& loc = app_.songLocators();
  const auto slot = static_cast<uint8_t>(index + 1);
  if (button == Qt::LeftButton) loc.NextStartSlot = loc.NextStartSlot == slot ? 0 : slot;
  else if (button == Qt::RightButton) loc.NextEndSlot = loc.NextEndSlot == slot ? 0 : slot;
  else return;
  if (loc.NextStartSlot == loc.NextEndSlot) loc.NextStartSlot = loc.NextEndSlot = 0;
  app_.utility().RefreshNextSongLocatorButtons();
}

void Mainw::vbkMic_Click() {
  MidiEngine& midi = app_.midi();
  if (app_.channelOverrides().Channel(4).Mute) {
    midi.UnmuteChannel(4);
  } else {
    midi.MuteChannel(4);
    midi.ReleaseChannelNotes(4);
  }
  vbkMic->setChecked(app_.channelOverrides().Channel(4).Mute != 0);
}

void Mainw::vbkMic2_Click() {
  int16_t& flag = app_.songSettings().NextSongMelodyOff;
  flag = flag ? 0 : -1;
  vbkMic2->setChecked(flag != 0);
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
