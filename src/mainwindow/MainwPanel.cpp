// The locator buttons, the channel panel's labels, the melody buttons and the cover list of
// the main window. User-interface thread.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "instruments/windows/ChannelDetailInterface.h"
#include "app/App.h"
#include "app/LockFlags.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/Twips.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {

const QColor kMutedText = ColourOf(0x0000C0);
const QColor kPlayingText = ColourOf(0xE0E0E0);
const QColor kVolumeRest = ColourOf(0x353528);
const QColor kVolumePressed = ColourOf(0x000080);
const QColor kSoundRest = ColourOf(0x1C1C15);
const QColor kSoundPressed = ColourOf(0x716442);
constexpr int kTextChannelDetails = 107;

bool ValidChannel(int channel) { return channel >= 1 && channel <= 16; }

void SetBackground(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, colour);
  label.setPalette(palette);
}

// The channel (1..16) whose label is `watched`, or 0.
int RowOf(const std::array<QLabel*, 16>& labels, const QObject* watched) {
  const auto at = std::find(labels.begin(), labels.end(), watched);
  return at == labels.end() ? 0 : static_cast<int>(at - labels.begin()) + 1;
}

QPushButton* LocatorButton(QWidget* parent, const QString& name, int slot) {
  auto* button = new QPushButton(QString::number(slot), parent);
  button->setObjectName(name);
  button->setEnabled(false);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// While a sound label's menu is open the menu has the mouse: the release that ends a left press
// on the label goes to the menu, not to the label. Over the label it is the label's click all
// the same, and runs it; the menu stays open for its own items.
class ClickUnderMenu : public QObject {
 public:
  ClickUnderMenu(QMenu* menu, const QLabel& label, std::function<void()> click)
      : menu_(menu), label_(label), click_(std::move(click)) {
    menu->installEventFilter(this);
  }
  bool Clicked() const { return clicked_; }
  // A second press on the label soon after the click: the user's double-click, which the open
  // menu would otherwise take as a press outside it.
  bool DoubleClicked() const { return doubleClicked_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
      return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    if (!label_.rect().contains(label_.mapFromGlobal(mouse->globalPosition()).toPoint())) return false;
    if (type == QEvent::MouseButtonRelease && !clicked_) {
      clicked_ = true;
      clickedAt_ = mouse->timestamp();
      click_();
      return false;
    }
    // The window system gives the second press of a double-click as the double-click itself.
    const bool soon =
        mouse->timestamp() - clickedAt_ <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (type != QEvent::MouseButtonRelease && clicked_ && !doubleClicked_ &&
        (type == QEvent::MouseButtonDblClick || soon)) {
      doubleClicked_ = true;
      menu_->close();
      return true;
    }
    return false;
  }

 private:
  QMenu* menu_;
  const QLabel& label_;
  std::function<void()> click_;
  bool clicked_ = false;
  bool doubleClicked_ = false;
  quint64 clickedAt_ = 0;
};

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
    SetBackground(*program, kSoundRest);
    SetBackground(*volume, kVolumeRest);
    for (QLabel* label : {program, volume}) {
      QFont font = label->font();
      font.setPixelSize(10);
      label->setFont(font);
      label->installEventFilter(this);
    }
  }
  // Every song start and the device commands caption the device labels of this window.
  app_.midi().hooks().ShowChannelDevices = [this] { app_.utility().ShowChannelDevices(); };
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
  if (ChannelLabelEvent(watched, event) || MixerEvent(watched, event)) return true;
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

// The labels take their presses, so none reaches the window behind them, whose right button
// pops the window's own menu.
bool Mainw::ChannelLabelEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  const int program = RowOf(PCNG, watched);
  const int volume = RowOf(ChVol, watched);
  if (program == 0 && volume == 0) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  switch (type) {
    case QEvent::MouseButtonPress:
      channelPressed_ = mouse->button() == Qt::LeftButton ? watched : nullptr;
      if (program) PCNG_MouseDown(program, mouse->button());
      else ChVol_MouseDown(volume);
      break;
    case QEvent::MouseMove:
      if (volume) ChVol_MouseMove(volume, at);
      break;
    case QEvent::MouseButtonRelease: {
      if (volume) ChVol_MouseUp(volume);
      const bool click = channelPressed_ == watched && mouse->button() == Qt::LeftButton &&
                         static_cast<QWidget*>(watched)->rect().contains(at);
      channelPressed_ = nullptr;
      if (click && program) PCNG_Click(program);
      if (click && volume) ChVol_Click(volume);
      break;
    }
    default:
      channelPressed_ = nullptr;
      if (program) PCNG_DblClick(program);
      break;
  }
  event->accept();
  return true;
}

// A muted channel's sounding notes end at once, not at their own note-off; unmuting sends
// nothing, the channel sounds again from its next note. The engine colours the labels.
void Mainw::ToggleChannelMute(int channel) {
  MidiEngine& midi = app_.midi();
  if (app_.channelOverrides().Channel(channel).Mute) {
    midi.UnmuteChannel(channel);
  } else {
    midi.MuteChannel(channel);
    midi.ReleaseChannelNotes(channel);
  }
}

void Mainw::ChVol_Click(int channel) {
  if (!ValidChannel(channel)) return;
  ToggleChannelMute(channel);
  if (channel == 4) vbkMic->setChecked(app_.channelOverrides().Channel(4).Mute != 0);
  app_.viewFlags().SelectedChannel = static_cast<uint8_t>(channel);
  if (!ChannelDetailInterface->isHidden()) CallHook(StripSeams.ChannelStripShow);
}

// While the strip is open the sound labels only choose the channel it shows.
void Mainw::PCNG_Click(int channel) {
  if (!ValidChannel(channel)) return;
  if (ChannelDetailInterface->isHidden()) ToggleChannelMute(channel);
  app_.viewFlags().SelectedChannel = static_cast<uint8_t>(channel);
  CallHook(StripSeams.ChannelStripShow);
}

// Hidden and shown again, the strip comes up afresh on its first page. Without a strip there is
// nothing to open: the status says so, as the menu's own item does, instead of an empty pane.
void Mainw::PCNG_DblClick(int channel) {
  if (!ValidChannel(channel)) return;
  if (!StripSeams.ChannelStripFirstPage) {
    app_.browseW().NotAvailableYet(*app_.browseW().Item(QStringLiteral("PopDettagli")));
    return;
  }
  StripSeams.ChannelStripFirstPage();
  ChannelDetailInterface->hide();
  ChannelDetailInterface->show();
  CallHook(StripSeams.ChannelStripShow);
}

void Mainw::PCNG_MouseDown(int channel, Qt::MouseButton button) {
  if (!ValidChannel(channel)) return;
  QLabel& label = *PCNG[static_cast<size_t>(channel - 1)];
  SetBackground(label, kSoundPressed);
  if (ChannelDetailInterface->isHidden()) {
    app_.viewFlags().SelectedChannel = static_cast<uint8_t>(channel);
    BrowseW& menus = app_.browseW();
    QMenu* menu = menus.Menu(QStringLiteral("PopVoiceList"));
    QAction* details = menus.Item(QStringLiteral("PopDettagli"));
    details->setText(QString::fromStdString(app_.LangText(kTextChannelDetails)) + QLatin1Char(' ') +
                     QString::number(channel));
    // The label's right edge, just above its top.
    const QPoint at = label.mapTo(this, QPoint(label.width(), 0)) - QPoint(0, 2);
    std::unique_ptr<ClickUnderMenu> click;
    if (button == Qt::LeftButton && menu) click = std::make_unique<ClickUnderMenu>(menu, label, [this, channel] {
      PCNG_Click(channel);
    });
    menus.PopupMenu(menu, this, &at, details);
    // The click ran under the menu: a release reaching the label later is no second click.
    if (click && click->Clicked()) channelPressed_ = nullptr;
    if (click && click->DoubleClicked()) {
      SetBackground(label, kSoundRest);
      PCNG_DblClick(channel);
      return;
    }
  }
  SetBackground(label, kSoundRest);
}

void Mainw::ChVol_MouseDown(int channel) {
  if (ValidChannel(channel)) SetBackground(*ChVol[static_cast<size_t>(channel - 1)], kVolumePressed);
}

// Dragged off the label, it no longer looks pressed, though the button is still held.
void Mainw::ChVol_MouseMove(int channel, QPoint at) {
  if (!ValidChannel(channel)) return;
  QLabel& label = *ChVol[static_cast<size_t>(channel - 1)];
  if (!label.rect().contains(at)) SetBackground(label, kVolumeRest);
}

void Mainw::ChVol_MouseUp(int channel) {
  if (ValidChannel(channel)) SetBackground(*ChVol[static_cast<size_t>(channel - 1)], kVolumeRest);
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
  app_.lockFlags().coverPreset = index;
  if (Picture1->isVisible()) Picture1->setFocus();
}

void Mainw::ShowChannelMuted(int channel, bool muted) {
  if (!ValidChannel(channel)) return;
  for (QLabel* label : {PCNG[static_cast<size_t>(channel - 1)], ChVol[static_cast<size_t>(channel - 1)]}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, muted ? kMutedText : kPlayingText);
    label->setPalette(palette);
  }
}
