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
#include "mainwindow/Mainw.h"
#include "mainwindow/ToolWindowOpen.h"
#include "playlist/SongCell.h"

namespace {

// The second track's player number is kept out of kMasterPlayers because its level follows
// AudioMVOL2, not the master slider.
constexpr int16_t kSecondTrack = 17;
// The decks and the pre-listen player follow the master volume.
constexpr int16_t kMasterPlayers[] = {0, 1, 2};
// It also ties list rows to cents: the tuning list starts at -100, so row = cents + 100, and
// Form_Load depends on that.
constexpr int kTuningRange = 100;  // cents either way
// A slider holds whole numbers only, so the ratio is kept as steps divided by 5: step 20 is a
// ratio of 4.0, and the slider's 1 to 40 covers 0.2 to 8.0. FillEffects and LSECSl_Scroll convert
// in opposite directions and must use the same factor.
constexpr int kRatioSteps = 5;     // ratio step per unit of "CompressorRatio"

// What a reset gives each slider: gain, threshold, ratio step; gain, frequency step, amplitude.
constexpr std::array<int, 3> kCompressorDefaults = {3, -30, 20};
// These must stay inside the ranges set in BuildEffects: a reset hands the table value itself to
// the scroll handler, while the slider would clamp it, and the two would then differ.
constexpr std::array<int, 3> kEnhancerDefaults = {4, 93, 12};

QString Indexed(const char* name, int index) {
  return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

// The slider moves in steps, but its label shows the centre that DX_effect derives from the step,
// with the fraction cut off. The setting keeps the step, not this number.
QString CentreText(int step) { return QString::number(int(audio::DX_effect::EnhancerCentre(float(step)))); }

QLabel* Caption(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// Both groups must be built before the connections, which use the control pointers. The order also
// matters for values: setting a range such as 1 to 100 moves a new slider off 0 and emits
// valueChanged, which here reaches no handler and so cannot overwrite a setting. The stored values
// come later, in Form_Load.
LyravoxAudioW::LyravoxAudioW(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("LyravoxAudioW"));
  setWindowTitle(QStringLiteral("Lyravox Audio Settings"));
  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(BuildVolumes(), 0, 0);
  layout->addWidget(BuildEffects(), 0, 1);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setToolTip(QStringLiteral("Ok, apply this settings."));
  cmdOK->setDefault(true);
  CMDAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
  CMDAnnulla->setObjectName(QStringLiteral("CMDAnnulla"));
  CMDAnnulla->setToolTip(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(CMDAnnulla);
  layout->addLayout(buttons, 1, 0, 1, 2);

  connect(SliderCHGain, &QSlider::valueChanged, this, &LyravoxAudioW::SliderCHGain_Change);
  connect(SliderCHGain2nd, &QSlider::valueChanged, this, &LyravoxAudioW::SliderCHGain2nd_Change);
  // The signal's index argument is dropped; the handler asks the list itself for the current row.
  connect(ComboTuning, &QComboBox::currentIndexChanged, this, &LyravoxAudioW::ComboTuning_Click);
  connect(CheckAudioComp, &QCheckBox::toggled, this, &LyravoxAudioW::CheckAudioComp_Click);
  connect(CheckEnhancer, &QCheckBox::toggled, this, &LyravoxAudioW::CheckEnhancer_Click);
  // The index is captured by value, so each connection keeps its own number while three sliders
  // share one handler.
  for (int i = 0; i < 3; ++i) {
    connect(LSECSl[size_t(i)], &QSlider::valueChanged, this, [this, i](int value) { LSECSl_Scroll(i, value); });
    connect(LSEENSl[size_t(i)], &QSlider::valueChanged, this, [this, i](int value) { LSEENSl_Scroll(i, value); });
  }
  connect(cmdOK, &QPushButton::clicked, this, &LyravoxAudioW::CmdOk_Click);
  connect(CMDAnnulla, &QPushButton::clicked, this, &LyravoxAudioW::CmdAnnulla_Click);
}

// Its owner may be going: nothing of the program is touched here.
LyravoxAudioW::~LyravoxAudioW() = default;

LyravoxAudioW& LyravoxAudioW::Open(App& app, QWidget& owner) { return OpenToolWindow<LyravoxAudioW>(app, owner); }

QWidget* LyravoxAudioW::BuildVolumes() {
  auto* box = new QGroupBox(QStringLiteral("Audio Volume"), this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(Caption("Master       -       2nd track", box), 0, 0, 1, 2);
  const auto slider = [box](const char* name) {
    auto* s = new QSlider(Qt::Vertical, box);
    s->setObjectName(QString::fromLatin1(name));
    // The range starts at 1 because SliderCHGain_Change divides by the previous master; a move of
    // the slider can therefore never store a zero for the next move to divide by.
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

// The slider is made without a parent; adding it to the grid in BuildEffects gives it to the
// frame, which then owns it.
QSlider* LyravoxAudioW::EffectSlider(const char* name, int index, int minimum, int maximum) {
  auto* s = new QSlider(Qt::Vertical);
  s->setObjectName(Indexed(name, index));
  s->setRange(minimum, maximum);
  s->setMinimumHeight(110);
  // A double click gives the slider back its default value.
  s->installEventFilter(this);
  return s;
}

QWidget* LyravoxAudioW::BuildEffects() {
  auto* outer = new QWidget(this);
  auto* column = new QVBoxLayout(outer);
  column->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(QStringLiteral("Lyravox Audio DSP settings"), outer);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* frame = new QGroupBox(QStringLiteral("LSE DSP Audio Enhancer"), outer);
  column->addWidget(frame);
  auto* grid = new QGridLayout(frame);

  CheckAudioComp = new QCheckBox(QStringLiteral("AUDIO COMPRESSOR"), frame);
  CheckAudioComp->setObjectName(QStringLiteral("CheckAudioComp"));
  CheckEnhancer = new QCheckBox(QStringLiteral("FILTER ENHANCER"), frame);
  CheckEnhancer->setObjectName(QStringLiteral("CheckEnhancer"));
  // Each pair is minimum and maximum, in the index order that the scroll handlers switch on: gain,
  // threshold, ratio step, and below it gain, frequency step, amplitude. Reordering one means
  // changing the handlers, FillEffects and the default tables too.
  const std::array<std::array<int, 2>, 3> compressorRanges = {{{-15, 15}, {-60, 0}, {1, 40}}};
  const std::array<std::array<int, 2>, 3> enhancerRanges = {{{-15, 15}, {15, 110}, {1, 36}}};
  for (int i = 0; i < 3; ++i) {
    const auto& c = compressorRanges[size_t(i)];
    const auto& e = enhancerRanges[size_t(i)];
    LSECSl[size_t(i)] = EffectSlider("LSECSl", i, c[0], c[1]);
    LSEENSl[size_t(i)] = EffectSlider("LSEENSl", i, e[0], e[1]);
    LabelLSEC[size_t(i)] = new QLabel(frame);
    LabelLSEC[size_t(i)]->setObjectName(Indexed("LabelLSEC", i));
    LabelEnh[size_t(i)] = new QLabel(frame);
    LabelEnh[size_t(i)]->setObjectName(Indexed("LabelEnh", i));
    for (QLabel* label : {LabelLSEC[size_t(i)], LabelEnh[size_t(i)]}) {
      label->setAlignment(Qt::AlignCenter);
      label->setMinimumWidth(44);
    }
    grid->addWidget(LSECSl[size_t(i)], 2, i, Qt::AlignHCenter);
    grid->addWidget(LabelLSEC[size_t(i)], 3, i);
    grid->addWidget(LSEENSl[size_t(i)], 2, 4 + i, Qt::AlignHCenter);
    grid->addWidget(LabelEnh[size_t(i)], 3, 4 + i);
  }
  grid->addWidget(CheckAudioComp, 0, 0, 1, 3);
  grid->addWidget(Caption("Gain       TsHold        Ratio   ", frame), 1, 0, 1, 3);
  grid->addWidget(CheckEnhancer, 0, 4, 1, 3);
  grid->addWidget(Caption("Gain         Freq       Ampl-Wdh", frame), 1, 4, 1, 3);
  // Column 3 holds no control; it is the gap between the compressor in columns 0 to 2 and the
  // enhancer in columns 4 to 6.
  grid->setColumnMinimumWidth(3, 16);
  return outer;
}

// ---- Load and unload ----

void LyravoxAudioW::Form_Load() {
  const Settings& s = app_.settings();
  // Filling the controls emits the same signals as a user's change, and the handlers return while
  // this is set. Without it, the first entry added to the empty list would become current and
  // store a tuning of -100, and moving the master slider would recompute the players' volumes.
  loading_ = true;
  app_.playlist().OptionsDialogOpen = -1;
  HoldMainDrawing(true);
  loaded_ = true;
  SliderCHGain->setValue(s.AudioMVOL);
  SliderCHGain2nd->setValue(s.AudioMVOL2);
  // The list is rebuilt on each load; without the clearing, a second load would append another 201
  // entries.
  ComboTuning->clear();
  for (int cents = -kTuningRange; cents <= kTuningRange; ++cents) ComboTuning->addItem(QString::number(cents));
  // Only an edited file holds a tuning outside the list; the list then shows no entry.
  const bool listed = s.AUDIOTUNE >= -kTuningRange && s.AUDIOTUNE <= kTuningRange;
  // A tuning of -25 selects row 75 and 0 selects row 100. With -1 the stored tuning stays as it
  // is, since ComboTuning_Click ignores a negative row.
  ComboTuning->setCurrentIndex(listed ? int(s.AUDIOTUNE) + kTuningRange : -1);
  CheckAudioComp->setChecked(s.AudioComp);
  CheckEnhancer->setChecked(s.AudioENH);
  FillEffects();
  loading_ = false;
}

// Sets the labels itself, because the scroll handlers that normally do so return early during a
// load. It must run while loading_ is set, or each setValue would write settings back and reach
// the decks.
void LyravoxAudioW::FillEffects() {
  const Settings& s = app_.settings();
  const std::array<int, 3> compressor = {int(s.AudioCGain), int(s.AudioCThold),
                                         int(std::floor(s.CompressorRatio * kRatioSteps))};
  const std::array<int, 3> enhancer = {int(s.AudioEGN), int(s.AudioEFQ), int(s.AudioEAMPL)};
  for (size_t i = 0; i < 3; ++i) {
    LSECSl[i]->setValue(compressor[i]);
    LabelLSEC[i]->setText(QString::number(compressor[i]));
    LSEENSl[i]->setValue(enhancer[i]);
  }
  LabelEnh[0]->setText(QString::number(enhancer[0]));
  LabelEnh[1]->setText(CentreText(enhancer[1]));
  LabelEnh[2]->setText(QString::number(enhancer[2]));
}

// Undoes what Form_Load did to the main window and the playlist flag. The loaded_ check makes a
// repeated call, or one without a load before it, do nothing.
void LyravoxAudioW::Form_Unload() {
  if (!loaded_) return;
  loaded_ = false;
  HoldMainDrawing(false);
  app_.playlist().OptionsDialogOpen = 0;
}

// The main window is not repainted behind the open window. Only the main window's own drawing
// stops: a window of its own, this one included, keeps drawing.
void LyravoxAudioW::HoldMainDrawing(bool hold) {
  // The check covers the release as well as the hold, as the main window may not be loaded at
  // either moment. Enabling updates again also makes Qt schedule a repaint, so what changed
  // meanwhile gets drawn.
  if (app_.MainwLoaded()) app_.mainw().setUpdatesEnabled(!hold);
}

// OK, Cancel and the title bar's close button all end here, so the main window is released in one
// place.
void LyravoxAudioW::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

bool LyravoxAudioW::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first because the cast to a mouse event is valid only for mouse events;
  // other events pass on to the slider untouched.
  if (event->type() != QEvent::MouseButtonDblClick ||
      static_cast<const QMouseEvent&>(*event).button() != Qt::LeftButton)
    return false;
  for (int i = 0; i < 3; ++i) {
    if (watched == LSECSl[size_t(i)]) LSECSl_Reset(i);
    else if (watched == LSEENSl[size_t(i)]) LSEENSl_Reset(i);
    else continue;
    return true;  // the slider must not take the click as a page step after the reset
  }
  return false;
}

// ---- Levels and tuning ----

// Each player keeps its own share of the master: its volume is the share times the master. A
// stored master of 0 (only an edited file gives one) leaves no share to find, so the players
// keep their volumes.
void LyravoxAudioW::SliderCHGain_Change(int value) {
  if (loading_) return;
  Settings& s = app_.settings();
  // The old master must be read before it is overwritten, since the players' present volumes were
  // scaled by it.
  const int16_t old = s.AudioMVOL;
  s.AudioMVOL = int16_t(value);
  if (old <= 0) return;
  AudioEngine& engine = app_.audioEngine();
  for (int16_t player : kMasterPlayers) {
    // With an old master of 80, a player at volume 40 has a share of 40 * 100 / 80 = 50. That
    // share, not a finished volume, goes to SetPlayerVolume, after the new master has been stored.
    const double share = std::nearbyint(double(app_.audioComponent().Volume(player)) * 100.0 / old);
    // A share is a percent; held to it so that share times master stays within its type.
    engine.SetPlayerVolume(player, int16_t(std::clamp(share, 0.0, 100.0)));
  }
}

void LyravoxAudioW::SliderCHGain2nd_Change(int value) {
  if (loading_) return;
  // Unlike the master, no share is worked out from the current volume: the track's own stored
  // level is sent again, so a stored 81 goes out as 80.
  app_.settings().AudioMVOL2 = int16_t(value);
  // The second track's level is kept as percent + 1.
  app_.audioEngine().SetPlayerVolume(kSecondTrack, int16_t(app_.audioState().SecondTrackVolume - 1));
}

void LyravoxAudioW::ComboTuning_Click() {
  if (loading_ || ComboTuning->currentIndex() < 0) return;
  // The row's text is the number of cents itself, so no offset is needed here.
  app_.settings().AUDIOTUNE = ComboTuning->currentText().toInt();
  app_.audioEngine().ApplyAudioPitch();
}

// ---- Compressor and enhancer ----

void LyravoxAudioW::CheckAudioComp_Click() {
  if (loading_) return;
  Settings& s = app_.settings();
  s.AudioComp = CheckAudioComp->isChecked();
  // Only the two decks have these effects, though the master also covers player 2. The last
  // argument is false when the box is switched and true when a slider changes a value of an effect
  // already on.
  for (int16_t deck : {0, 1}) app_.dxEffect().ApplyAudioCompressor(deck, s.AudioComp, false);
}

void LyravoxAudioW::CheckEnhancer_Click() {
  if (loading_) return;
  Settings& s = app_.settings();
  s.AudioENH = CheckEnhancer->isChecked();
  // The frequency goes before the gain in this call, whereas the sliders are numbered with the
  // gain first.
  for (int16_t deck : {0, 1})
    app_.dxEffect().ApplyAudioEnhancer(deck, s.AudioENH, s.AudioEFQ, s.AudioEGN, s.AudioEAMPL, false);
}

// The setting and the label change even while the compressor is off; the decks are called only
// when it is on. Ticking the box later applies the effect to them.
void LyravoxAudioW::LSECSl_Scroll(int index, int value) {
  if (loading_ || index < 0 || index > 2) return;
  Settings& s = app_.settings();
  switch (index) {
    case 0: s.AudioCGain = float(value); break;
    case 1: s.AudioCThold = float(value); break;
    default: s.CompressorRatio = float(value) / kRatioSteps; break;
  }
  // For the ratio this shows the step, not the ratio: 20 on the label is stored as 4.0.
  // FillEffects shows it the same way.
  LabelLSEC[size_t(index)]->setText(QString::number(value));
  if (s.AudioComp)
    for (int16_t deck : {0, 1}) app_.dxEffect().ApplyAudioCompressor(deck, true, true);
}

void LyravoxAudioW::LSEENSl_Scroll(int index, int value) {
  if (loading_ || index < 0 || index > 2) return;
  Settings& s = app_.settings();
  switch (index) {
    case 0: s.AudioEGN = float(value); break;
    case 1: s.AudioEFQ = float(value); break;
    default: s.AudioEAMPL = float(value); break;
  }
  // Step 1 is the one shown converted; the stored AudioEFQ remains the raw slider step.
  LabelEnh[size_t(index)]->setText(index == 1 ? CentreText(value) : QString::number(value));
  if (s.AudioENH)
    for (int16_t deck : {0, 1}) app_.dxEffect().ApplyAudioEnhancer(deck, true, s.AudioEFQ, s.AudioEGN, s.AudioEAMPL, true);
}

// The slider moves without its own notice, so the move is handled once.
void LyravoxAudioW::LSECSl_Reset(int index) {
  if (index < 0 || index > 2) return;
  const int value = kCompressorDefaults[size_t(index)];
  {
    // The blocker lasts to the end of this inner block, so the slider's signals work again before
    // the handler is called.
    const QSignalBlocker quiet(LSECSl[size_t(index)]);
    LSECSl[size_t(index)]->setValue(value);
  }
  // Calling the handler directly also reapplies the default when the slider already stood on it, a
  // case in which setValue would emit nothing.
  LSECSl_Scroll(index, value);
}

void LyravoxAudioW::LSEENSl_Reset(int index) {
  if (index < 0 || index > 2) return;
  const int value = kEnhancerDefaults[size_t(index)];
  {
    const QSignalBlocker quiet(LSEENSl[size_t(index)]);
    LSEENSl[size_t(index)]->setValue(value);
  }
  // The handler stores the step, turns step 93 into its centre for the label, and updates the
  // decks if the enhancer is on.
  LSEENSl_Scroll(index, value);
}

// ---- OK and Cancel ----

void LyravoxAudioW::CmdOk_Click() {
  // Nothing is read from the controls here: each handler has already put its change into the
  // settings, so saving them is enough.
  app_.options().SaveOptions();
  close();
}

// What was changed stays in force for the run; only the file keeps the old values.
void LyravoxAudioW::CmdAnnulla_Click() { close(); }
