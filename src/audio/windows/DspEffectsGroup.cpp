// The compressor and enhancer group: its controls, its label rules and resets, and its
// handlers. User-interface thread.
#include "audio/windows/DspEffectsGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "audio/DX_effect.h"

namespace {

constexpr int kRatioSteps = 5;  // ratio step per unit of the ratio
// What a reset gives each slider: gain, threshold, ratio step; gain, frequency step, amplitude.
constexpr std::array<int, 3> kCompressorDefaults = {3, -30, 20};
constexpr std::array<int, 3> kEnhancerDefaults = {4, 93, 12};

QString Indexed(const char* name, int index) {
  return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

// Drops the fraction of the centre frequency. Fill and LSEENSl_Scroll both go through here, so a
// given step reads the same whether it was loaded or dragged.
QString CentreText(int step) { return QString::number(int(audio::DX_effect::EnhancerCentre(float(step)))); }

QLabel* Caption(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

DspEffectsGroup::DspEffectsGroup(const char* title, const char* compressorCaption, const char* compressorName,
                                 Hooks hooks, QWidget* parent)
    : QWidget(parent), hooks_(std::move(hooks)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QString::fromLatin1(title), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  auto* frame = new QGroupBox(QStringLiteral("LSE DSP Audio Enhancer"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  column->addWidget(frame);
  auto* grid = new QGridLayout(frame);

  CheckComp = new QCheckBox(QString::fromLatin1(compressorCaption), frame);
  CheckComp->setObjectName(QString::fromLatin1(compressorName));
  CheckEnhancer = new QCheckBox(QStringLiteral("FILTER ENHANCER"), frame);
  CheckEnhancer->setObjectName(QStringLiteral("CheckEnhancer"));
  const std::array<std::array<int, 2>, 3> compressorRanges = {{{-15, 15}, {-60, 0}, {1, 40}}};
  const std::array<std::array<int, 2>, 3> enhancerRanges = {{{-15, 15}, {15, 110}, {1, 36}}};
  // The compressor takes grid columns 0 to 2 and the enhancer columns 4 to 6, with column 3 as the
  // gap. Index i means the same setting in the range, slider and label arrays and in the switches
  // of the scroll handlers, so their order must change together.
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
  grid->addWidget(CheckComp, 0, 0, 1, 3);
  grid->addWidget(Caption("Gain       TsHold        Ratio   ", frame), 1, 0, 1, 3);
  grid->addWidget(CheckEnhancer, 0, 4, 1, 3);
  grid->addWidget(Caption("Gain         Freq       Ampl-Wdh", frame), 1, 4, 1, 3);
  grid->setColumnMinimumWidth(3, 16);

  // Connected only after the ranges are set: a new slider stands at 0, and a range such as 15 to
  // 110 moves it to 15 at once. With the handler already attached, that move would count as a
  // user's change and overwrite the setting.
  connect(CheckComp, &QCheckBox::toggled, this, &DspEffectsGroup::CheckComp_Click);
  connect(CheckEnhancer, &QCheckBox::toggled, this, &DspEffectsGroup::CheckEnhancer_Click);
  for (int i = 0; i < 3; ++i) {
    connect(LSECSl[size_t(i)], &QSlider::valueChanged, this, [this, i](int value) { LSECSl_Scroll(i, value); });
    connect(LSEENSl[size_t(i)], &QSlider::valueChanged, this, [this, i](int value) { LSEENSl_Scroll(i, value); });
  }
}

QSlider* DspEffectsGroup::EffectSlider(const char* name, int index, int minimum, int maximum) {
  // Created without a parent; adding it to the frame's grid gives it one, and with that an owner
  // that deletes it.
  auto* s = new QSlider(Qt::Vertical);
  s->setObjectName(Indexed(name, index));
  s->setRange(minimum, maximum);
  s->setMinimumHeight(110);
  // A double click gives the slider back its default value.
  s->installEventFilter(this);
  return s;
}

// The setters emit toggled and valueChanged as usual, and the handlers ignore them only while
// hooks_.loading() returns true. The holder must therefore keep it true around this call, or
// filling the group would apply the effects. Because the handlers then skip the labels too, the
// labels are written here.
void DspEffectsGroup::Fill() {
  const DspEffectValues v = hooks_.values();
  CheckComp->setChecked(v.compressorOn);
  CheckEnhancer->setChecked(v.enhancerOn);
  // All the values are copied to whole numbers before the first slider moves, so the sliders and
  // the labels show one and the same reading of the settings.
  const std::array<int, 3> compressor = {int(v.compressorGain), int(v.compressorThreshold),
                                         int(std::floor(v.compressorRatio * kRatioSteps))};
  const std::array<int, 3> enhancer = {int(v.enhancerGain), int(v.enhancerStep), int(v.enhancerWidth)};
  for (size_t i = 0; i < 3; ++i) {
    LSECSl[i]->setValue(compressor[i]);
    LabelLSEC[i]->setText(QString::number(compressor[i]));
    LSEENSl[i]->setValue(enhancer[i]);
  }
  LabelEnh[0]->setText(QString::number(enhancer[0]));
  LabelEnh[1]->setText(CentreText(enhancer[1]));
  LabelEnh[2]->setText(QString::number(enhancer[2]));
}

// Receives the events of the six sliders through the filter EffectSlider installs. The type is
// tested before the cast, because only a mouse event may be read as a QMouseEvent; everything but
// a left double click passes on to the slider.
bool DspEffectsGroup::eventFilter(QObject* watched, QEvent* event) {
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

// The setting is stored before the effect is applied, so that whatever reads the settings during
// the call finds the new state. The second argument is false because the effect is being switched
// here, not adjusted in place.
void DspEffectsGroup::CheckComp_Click() {
  if (hooks_.loading()) return;
  bool& on = hooks_.values().compressorOn;
  on = CheckComp->isChecked();
  hooks_.applyCompressor(on, false);
}

void DspEffectsGroup::CheckEnhancer_Click() {
  if (hooks_.loading()) return;
  bool& on = hooks_.values().enhancerOn;
  on = CheckEnhancer->isChecked();
  hooks_.applyEnhancer(on, false);
}

// Reached from a slider's valueChanged and from LSECSl_Reset. The setting and its label change
// even while the compressor is off, so the new value is ready when it is next switched on.
void DspEffectsGroup::LSECSl_Scroll(int index, int value) {
  if (hooks_.loading() || index < 0 || index > 2) return;
  // The struct is const but its members are references, so the assignments below write straight
  // into the holder's settings.
  const DspEffectValues v = hooks_.values();
  switch (index) {
    case 0: v.compressorGain = float(value); break;
    case 1: v.compressorThreshold = float(value); break;
    default: v.compressorRatio = float(value) / kRatioSteps; break;
  }
  LabelLSEC[size_t(index)]->setText(QString::number(value));
  // Only a running compressor is updated, with `present` true since it is already in place.
  // Applying it while it is off would switch it on by a mere slider move.
  if (v.compressorOn) hooks_.applyCompressor(true, true);
}

void DspEffectsGroup::LSEENSl_Scroll(int index, int value) {
  if (hooks_.loading() || index < 0 || index > 2) return;
  const DspEffectValues v = hooks_.values();
  switch (index) {
    case 0: v.enhancerGain = float(value); break;
    case 1: v.enhancerStep = float(value); break;
    default: v.enhancerWidth = float(value); break;
  }
  // The frequency slider's label shows the centre for the step, while the gain and width labels
  // show the slider's own number.
  LabelEnh[size_t(index)]->setText(index == 1 ? CentreText(value) : QString::number(value));
  if (v.enhancerOn) hooks_.applyEnhancer(true, true);
}

// The slider moves without its own notice, so the move is handled once.
void DspEffectsGroup::LSECSl_Reset(int index) {
  if (index < 0 || index > 2) return;
  const int value = kCompressorDefaults[size_t(index)];
  {
    // The blocker ends with this inner scope, so the slider notifies again before the handler is
    // called. That direct call also runs when the slider already stood at its default, where
    // setValue would emit nothing.
    const QSignalBlocker quiet(LSECSl[size_t(index)]);
    LSECSl[size_t(index)]->setValue(value);
  }
  LSECSl_Scroll(index, value);
}

// Works as LSECSl_Reset does: gain 4, frequency step 93 and width 12 go through LSEENSl_Scroll,
// which stores the value, writes the label and updates a running enhancer.
void DspEffectsGroup::LSEENSl_Reset(int index) {
  if (index < 0 || index > 2) return;
  const int value = kEnhancerDefaults[size_t(index)];
  {
    const QSignalBlocker quiet(LSEENSl[size_t(index)]);
    LSEENSl[size_t(index)]->setValue(value);
  }
  LSEENSl_Scroll(index, value);
}
