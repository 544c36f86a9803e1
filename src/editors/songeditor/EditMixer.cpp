// The song editor's track mixer: a strip per MIDI channel with its level, mute button,
// activity light and sound, on the live channel state. User-interface thread; the level and
// the mute flag are atomics the sequencer tick reads, and controller 7 goes out at once.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "editors/songeditor/Edit.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "synth/SoundNameTables.h"
#include "synth/windows/EasyInstrument.h"

namespace {

constexpr int kDrumChannel = 10;
const char* const kLightOn = "background: rgb(0, 192, 0);";
const char* const kLightOff = "background: rgb(48, 63, 44);";

// A level slider whose double click is its reset gesture.
class LevelSlider : public QSlider {
 public:
  LevelSlider(QWidget* parent, std::function<void()> reset) : QSlider(Qt::Vertical, parent), reset_(std::move(reset)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { reset_(); }

 private:
  std::function<void()> reset_;
};

}  // namespace

void Edit::BuildMixer() {
  const int top = 18;
  for (int c = 1; c <= 16; ++c) {
    auto* number = new QLabel(QString::number(c), FrameMixer);
    number->setAlignment(Qt::AlignCenter);
    ChannelNumber[c] = number;
    ShActiv[c] = new QFrame(FrameMixer);
    ShActiv[c]->setStyleSheet(QString::fromLatin1(kLightOff));
    auto* slider = new LevelSlider(FrameMixer, [this, c] { MidiTrackVol_Reset(c); });
    slider->setRange(0, 100);
    slider->setFocusPolicy(Qt::NoFocus);
    connect(slider, &QSlider::sliderMoved, this, [this, c](int value) { MidiTrackVol_Scroll(c, value); });
    connect(slider, &QSlider::actionTriggered, this, [this, c, slider](int action) {
      // Page and step moves by the mouse or keys arrive here, drags through sliderMoved.
      if (action != QAbstractSlider::SliderMove) MidiTrackVol_Scroll(c, slider->sliderPosition());
    });
    MidiTrackVol[c] = slider;
    ChkMute[c] = new QPushButton(QStringLiteral("M"), FrameMixer);
    ChkMute[c]->setCheckable(true);
    ChkMute[c]->setFocusPolicy(Qt::NoFocus);
    // The channel's state decides the button: a press asks the main window, the next refresh shows.
    connect(ChkMute[c], &QPushButton::pressed, this, [this, c] { ChkMute_MouseDown(c); });
    connect(ChkMute[c], &QPushButton::clicked, this, [this, c] { ChkMute[c]->setChecked(app_.channelOverrides().Channel(c).Mute != 0); });
    PCNG[c] = new ClickLabel(FrameMixer);
    PCNG[c]->setAlignment(Qt::AlignCenter);
    PCNG[c]->setStyleSheet(QStringLiteral("font-size: 8px;"));
    connect(PCNG[c], &ClickLabel::clicked, this, [this, c] { PCNG_Click(c); });
  }
  PlaceMixerStrips(top);
}

void Edit::PlaceMixerStrips(int top) {
  const int width = std::max(16, (FrameMixer->width() - 8) / 16);
  const int sliderHeight = std::max(20, FrameMixer->height() - top - 64);
  for (int c = 1; c <= 16; ++c) {
    const int x = 4 + (c - 1) * width;
    ChannelNumber[c]->setGeometry(x, top, width, 12);
    ShActiv[c]->setGeometry(x + width / 2 - 4, top + 14, 8, 5);
    MidiTrackVol[c]->setGeometry(x + width / 2 - 10, top + 22, 20, sliderHeight);
    ChkMute[c]->setGeometry(x + 1, top + 24 + sliderHeight, width - 2, 16);
    PCNG[c]->setGeometry(x, top + 42 + sliderHeight, width, 12);
    PCNG[c]->setToolTip(QString());  // the caption is cut to the new width at the next refresh
  }
}

// ---- Level ----

void Edit::MidiTrackVol_Scroll(int channel, int value) {
  ChannelOverride& ch = app_.channelOverrides().Channel(channel);
  ch.VolumeLevel = uint8_t(std::clamp(value, 0, 100));
  const double last = app_.midi().channelRuntime().Channel(channel).LastVolume;
  const double song = app_.songSettings().SongVolume;
  const long v = std::lrint(ch.VolumeLevel / 100.0 * last * song / 100.0);
  app_.newMidi().SendShortMessage(uint8_t(0xB0 + channel - 1), 7, uint8_t(std::clamp(v, 0L, 127L)));
}

void Edit::MidiTrackVol_Reset(int channel) { MidiTrackVol_Scroll(channel, app_.settings().BaseMidiVol); }

// ---- Mute and sound ----

void Edit::ChkMute_MouseDown(int channel) {
  if (!app_.MainwLoaded()) return;
  app_.mainw().PCNG_Click(channel);
  FocusMainPicture();
}

void Edit::PCNG_Click(int channel) {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  ::EasyInstrument& picker = *w.EasyInstrument;
  const QPoint left = PCNG[channel]->mapTo(this, QPoint(0, 0));
  picker.move(left.x(), y());
  picker.show();
  picker.raise();
  app_.viewFlags().SelectedChannel = uint8_t(channel);
  picker.INIT(channel == kDrumChannel ? 1 : 0);
}

// ---- Refresh step ----

void Edit::RefreshMixerStrips() {
  const ChannelOverrides& overrides = app_.channelOverrides();
  const ChannelRuntimeState& runtime = app_.midi().channelRuntime();
  const SoundNameTables& names = app_.soundNames();
  const bool noLights = app_.settings().Noled;
  for (int c = 1; c <= 16; ++c) {
    const ChannelOverride& ch = overrides.Channel(c);
    if (MidiTrackVol[c]->value() != ch.VolumeLevel) {
      const QSignalBlocker quiet(MidiTrackVol[c]);
      MidiTrackVol[c]->setValue(ch.VolumeLevel);
    }
    // Restyling costs more than the whole step: a light is written when it changes.
    const int8_t lit = runtime.Channel(c).Active == -1 && !noLights;
    if (lit_[size_t(c)] != lit) ShActiv[c]->setStyleSheet(QString::fromLatin1(lit ? kLightOn : kLightOff));
    lit_[size_t(c)] = lit;
    const int32_t program = ch.Program;
    QString caption;
    if (ch.BankMsb != 0 || ch.BankLsb != 0) {
      caption = QStringLiteral("(%1,%2,%3)").arg(program).arg(int(ch.BankMsb)).arg(int(ch.BankLsb));
    } else {
      const auto& table = c == kDrumChannel ? names.kitNames : names.instrumentNames;
      const size_t entry = size_t(std::clamp<int32_t>(program, 0, SoundNameTables::kNames - 1));
      caption = QString::fromStdString(ShownName(table[entry])).trimmed();
    }
    if (PCNG[c]->toolTip() != caption) {
      PCNG[c]->setToolTip(caption);
      PCNG[c]->setText(PCNG[c]->fontMetrics().elidedText(caption, Qt::ElideRight, PCNG[c]->width()));
    }
    const bool muted = ch.Mute != 0;
    if (ChkMute[c]->isChecked() != muted) ChkMute[c]->setChecked(muted);
  }
}
