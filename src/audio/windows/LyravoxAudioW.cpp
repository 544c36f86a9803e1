// The audio settings window: its controls, its load and unload, and its handlers.
// User-interface thread.
#include "audio/windows/LyravoxAudioW.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/DX_effect.h"
#include "audio/windows/DspEffectsGroup.h"
#include "audio/windows/SettingsWindow.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"

namespace {

constexpr int16_t kSecondTrack = 17;
// The decks and the pre-listen player follow the master volume.
constexpr int16_t kMasterPlayers[] = {0, 1, 2};
constexpr int kTuningRange = 100;  // cents either way

QLabel* Caption(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

LyravoxAudioW::LyravoxAudioW(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("LyravoxAudioW"));
  setWindowTitle(QStringLiteral("Lyravox Audio Settings"));
  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(BuildVolumes(), 0, 0);
  layout->addWidget(BuildEffects(), 0, 1);

  layout->addLayout(SettingsWindow::OkCancel(this, cmdOK, CMDAnnulla), 1, 0, 1, 2);

  connect(SliderCHGain, &QSlider::valueChanged, this, &LyravoxAudioW::SliderCHGain_Change);
  connect(SliderCHGain2nd, &QSlider::valueChanged, this, &LyravoxAudioW::SliderCHGain2nd_Change);
  connect(ComboTuning, &QComboBox::currentIndexChanged, this, &LyravoxAudioW::ComboTuning_Click);
  connect(cmdOK, &QPushButton::clicked, this, &LyravoxAudioW::CmdOk_Click);
  connect(CMDAnnulla, &QPushButton::clicked, this, &LyravoxAudioW::CmdAnnulla_Click);
}

// Its owner may be going: nothing of the program is touched here.
LyravoxAudioW::~LyravoxAudioW() = default;

LyravoxAudioW& LyravoxAudioW::Open(App& app, QWidget& owner) { return SettingsWindow::Open<LyravoxAudioW>(app, owner); }

QWidget* LyravoxAudioW::BuildVolumes() {
  auto* box = new QGroupBox(QStringLiteral("Audio Volume"), this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(Caption("Master       -       2nd track", box), 0, 0, 1, 2);
  const auto slider = [box](const char* name) {
    auto* s = new QSlider(Qt::Vertical, box);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, 100);
    s->setMinimumHeight(140);
    return s;
  };
  SliderCHGain = slider("SliderCHGain");
  SliderCHGain2nd = slider("SliderCHGain2nd");
  grid->addWidget(SliderCHGain, 1, 0, Qt::AlignHCenter);
  grid->addWidget(SliderCHGain2nd, 1, 1, Qt::AlignHCenter);
  grid->addWidget(Caption("Fine Tune (+100/-100)", box), 2, 0, 1, 2);
  ComboTuning = new QComboBox(box);
  ComboTuning->setObjectName(QStringLiteral("ComboTuning"));
  grid->addWidget(ComboTuning, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  return box;
}

QWidget* LyravoxAudioW::BuildEffects() {
  DspEffectsGroup::Hooks hooks;
  hooks.values = [this] {
    Settings& s = app_.settings();
    return DspEffectValues{s.AudioComp, s.AudioCGain, s.AudioCThold, s.CompressorRatio,
                           s.AudioENH,  s.AudioEGN,   s.AudioEFQ,   s.AudioEAMPL};
  };
  hooks.applyCompressor = [this](bool on, bool present) {
    for (int16_t deck : {0, 1}) app_.dxEffect().ApplyAudioCompressor(deck, on, present);
  };
  hooks.applyEnhancer = [this](bool on, bool present) {
    const Settings& s = app_.settings();
    for (int16_t deck : {0, 1}) app_.dxEffect().ApplyAudioEnhancer(deck, on, s.AudioEFQ, s.AudioEGN, s.AudioEAMPL, present);
  };
  hooks.loading = [this] { return loading_; };
  Effects = new DspEffectsGroup("Lyravox Audio DSP settings", "AUDIO COMPRESSOR", "CheckAudioComp", std::move(hooks), this);
  CheckAudioComp = Effects->CheckComp;
  CheckEnhancer = Effects->CheckEnhancer;
  LSECSl = Effects->LSECSl;
  LabelLSEC = Effects->LabelLSEC;
  LSEENSl = Effects->LSEENSl;
  LabelEnh = Effects->LabelEnh;
  return Effects;
}

// ---- Load and unload ----

void LyravoxAudioW::Form_Load() {
  const Settings& s = app_.settings();
  loading_ = true;
  app_.playlist().OptionsDialogOpen = -1;
  SettingsWindow::HoldMainDrawing(app_, true);
  loaded_ = true;
  SliderCHGain->setValue(s.AudioMVOL);
  SliderCHGain2nd->setValue(s.AudioMVOL2);
  ComboTuning->clear();
  for (int cents = -kTuningRange; cents <= kTuningRange; ++cents) ComboTuning->addItem(QString::number(cents));
  // Only an edited file holds a tuning outside the list; the list then shows no entry.
  const bool listed = s.AUDIOTUNE >= -kTuningRange && s.AUDIOTUNE <= kTuningRange;
  ComboTuning->setCurrentIndex(listed ? int(s.AUDIOTUNE) + kTuningRange : -1);
  Effects->Fill();
  loading_ = false;
}

void LyravoxAudioW::Form_Unload() {
  if (!loaded_) return;
  loaded_ = false;
  SettingsWindow::HoldMainDrawing(app_, false);
  app_.playlist().OptionsDialogOpen = 0;
}

void LyravoxAudioW::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// ---- Levels and tuning ----

// Each player keeps its own share of the master: its volume is the share times the master. A
// stored master of 0 (only an edited file gives one) leaves no share to find, so the players
// keep their volumes.
void LyravoxAudioW::SliderCHGain_Change(int value) {
  if (loading_) return;
  Settings& s = app_.settings();
  const int16_t old = s.AudioMVOL;
  s.AudioMVOL = int16_t(value);
  if (old <= 0) return;
  AudioEngine& engine = app_.audioEngine();
  for (int16_t player : kMasterPlayers) {
    const double share = std::nearbyint(double(app_.audioComponent().Volume(player)) * 100.0 / old);
    // A share is a percent; held to it so that share times master stays within its type.
    engine.SetPlayerVolume(player, int16_t(std::clamp(share, 0.0, 100.0)));
  }
}

void LyravoxAudioW::SliderCHGain2nd_Change(int value) {
  if (loading_) return;
  app_.settings().AudioMVOL2 = int16_t(value);
  // The second track's level is kept as percent + 1.
  app_.audioEngine().SetPlayerVolume(kSecondTrack, int16_t(app_.audioState().SecondTrackVolume - 1));
}

void LyravoxAudioW::ComboTuning_Click() {
  if (loading_ || ComboTuning->currentIndex() < 0) return;
  app_.settings().AUDIOTUNE = ComboTuning->currentText().toInt();
  app_.audioEngine().ApplyAudioPitch();
}

// ---- OK and Cancel ----

void LyravoxAudioW::CmdOk_Click() {
  app_.options().SaveOptions();
  close();
}

// What was changed stays in force for the run; only the file keeps the old values.
void LyravoxAudioW::CmdAnnulla_Click() { close(); }
