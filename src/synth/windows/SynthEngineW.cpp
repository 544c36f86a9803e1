// The synthesizer's settings window: its controls, its load, OK and unload, and its handlers.
// User-interface thread.
#include "synth/windows/SynthEngineW.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstdint>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/DX_effect.h"
#include "audio/Synthesizer.h"
#include "audio/windows/DspEffectsGroup.h"
#include "audio/windows/SettingsWindow.h"
#include "mainwindow/SkinPictures.h"
#include "options/OptionControls.h"
#include "playlist/SongCell.h"
#include "synth/SoundFontseVSTi.h"

namespace {

// Shows the synthesizer's settings and lets most changes be heard while the window is open.
// Form_Load copies the settings into the controls; after that a slider goes through ChangeOf to
// its own handler, which sends the value to the stream or the fonts. Presets and slider resets use
// the same path by way of MoveTo. cmdOK_Click reads the controls back into the settings and saves
// them, while CMDAnnulla_Click just closes. Both end in Form_Unload, which undoes what the load
// did to the main window.
constexpr int kStream = SoundFontseVSTi::kSynthStream;
constexpr int kTextCustomEffects = 469;
constexpr int kTuningRange = 100;  // cents either way
constexpr int kPolyphonies[] = {8, 12, 16, 24, 32, 48, 64, 96, 128};
// The reset value of the three level sliders; the reverb and chorus sliders have their own below.
constexpr int kLevelReset = 100;
// In the order of ReverbSL: time, delay, low pass, high pass. The chorus row follows ChorusSL:
// delay, depth, rate, feedback, chorus to reverb.
constexpr std::array<int, 4> kReverbResets = {2500, 150, 16000, 80};
constexpr std::array<int, 5> kChorusResets = {0, 60, 100, 100, 0};
// Minimum and maximum by slider, in the same order as the resets. Each reset must lie inside its
// range, or the slider would clamp it: 16000 is just the top of the third one.
constexpr std::array<std::array<int, 2>, 4> kReverbRanges = {{{0, 8000}, {0, 4000}, {500, 16000}, {0, 1000}}};
constexpr std::array<std::array<int, 2>, 5> kChorusRanges = {{{0, 10000}, {0, 200}, {2, 200}, {100, 200}, {0, 200}}};
namespace E = audio::SynthEvent;
// A table from slider position to event code, so the chorus codes need not be consecutive. The
// reverb codes are reached by adding the index instead.
constexpr std::array<int, 5> kChorusCodes = {E::kChorusDelay, E::kChorusDepth, E::kChorusRate, E::kChorusFeedBack,
                                             E::kChorusToReverb};
// The window's own colour, &H004D4839& as the settings give colours (blue, green, red).
const QColor kBackColour(0x39, 0x48, 0x4D);

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Makes names such as "ReverbSL_2" for the members of a control array.
QString Indexed(const char* name, int index) {
  return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

}  // namespace

SynthEngineW::SynthEngineW(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("SynthEngineW"));
  setWindowTitle(QStringLiteral("LSE Settings"));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kBackColour);
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);

  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The four builders create the controls that the connections below refer to, so they have to run
  // first.
  layout->addWidget(BuildEffects(), 0, 0, 1, 2);
  layout->addWidget(BuildChoices(), 1, 0);
  layout->addWidget(BuildLevels(), 1, 1);
  layout->addWidget(BuildCustomEffects(), 2, 0, 1, 2);

  // cmdOK and CMDAnnulla come from this call, so their connections must follow it.
  layout->addLayout(SettingsWindow::OkCancel(this, cmdOK, CMDAnnulla), 3, 0, 1, 2);

  // `activated` is emitted for a user's choice and not when Form_Load fills the lists or sets an
  // index.
  connect(ComboTuning, &QComboBox::activated, this, &SynthEngineW::ComboTuning_Click);
  connect(ComboREV, &QComboBox::activated, this, &SynthEngineW::ComboREV_Click);
  connect(ComboCHO, &QComboBox::activated, this, &SynthEngineW::ComboCHO_Click);
  connect(cmdOK, &QPushButton::clicked, this, &SynthEngineW::cmdOK_Click);
  connect(CMDAnnulla, &QPushButton::clicked, this, &SynthEngineW::CMDAnnulla_Click);
}

// Its owner may be going: nothing of the program is touched here.
SynthEngineW::~SynthEngineW() = default;

SynthEngineW& SynthEngineW::Open(App& app, QWidget& owner) { return SettingsWindow::Open<SynthEngineW>(app, owner); }

// ---- Controls ----

QWidget* SynthEngineW::BuildEffects() {
  DspEffectsGroup::Hooks hooks;
  // The eight values go in by position, the compressor's four and then the enhancer's four; their
  // order must match the fields of DspEffectValues.
  hooks.values = [this] {
    Settings& s = app_.settings();
    return DspEffectValues{s.LseComp,     s.LSECGain, s.LSECThold, s.LSECRatio,
                           s.LseEnchhold, s.Lseegn,   s.Lseeqfn,   s.Lseeampl};
  };
  hooks.applyCompressor = [this](bool on, bool present) { app_.dxEffect().ApplySynthCompressor(kStream, on, present); };
  // Reads the settings when it is called, not when the hook is made. The order of the arguments
  // differs from that in the hook above: Lseeqfn comes before Lseegn here.
  hooks.applyEnhancer = [this](bool on, bool present) {
    const Settings& s = app_.settings();
    app_.dxEffect().ApplyAudioEnhancer(kStream, on, s.Lseeqfn, s.Lseegn, s.Lseeampl, present);
  };
  // Lets the group tell a change made during Form_Load from one made by the user.
  hooks.loading = [this] { return loading_; };
  Frame1 = new DspEffectsGroup("Lyravox Synth Engine DSP settings", "LSE COMPRESSOR", "CheckLseComp", std::move(hooks), this);
  // These pointers are shortcuts to controls that the group has made.
  CheckLseComp = Frame1->CheckComp;
  CheckEnhancer = Frame1->CheckEnhancer;
  LSECSl = Frame1->LSECSl;
  LabelLSEC = Frame1->LabelLSEC;
  LSEENSl = Frame1->LSEENSl;
  LabelEnh = Frame1->LabelEnh;
  return Frame1;
}

QWidget* SynthEngineW::BuildChoices() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  const auto combo = [box, column](const char* caption, const char* name) {
    column->addWidget(new QLabel(QString::fromLatin1(caption), box));
    auto* c = new QComboBox(box);
    c->setObjectName(QString::fromLatin1(name));
    column->addWidget(c);
    return c;
  };
  ComboPoly = combo("Polifony (notes)", "ComboPoly");
  ComboEffDrums = combo("Drumkit mode Effects", "ComboEffDrums");
  ComboTuning = combo("Fine Tune (+100/-100)", "ComboTuning");
  column->addStretch();
  return box;
}

// Every slider of this window that is made here reports through ChangeOf, so a new one needs a
// branch there as well as a place in the layout.
OptionSlider* SynthEngineW::Slider(const QString& name, int minimum, int maximum, QWidget* parent) {
  auto* s = new OptionSlider(minimum, maximum, parent);
  s->setOrientation(Qt::Vertical);
  s->setObjectName(name);
  s->setMinimumHeight(110);
  s->SetKnobPicture(app_.skin().SliderPicture);
  // The knob shows which slider has the focus.
  s->installEventFilter(this);
  connect(s, &QSlider::valueChanged, this, [this, s](int value) { ChangeOf(s, value); });
  // Starts from the level reset and replaces it if the slider is found in one of the two arrays.
  // The comparison happens at the time of the request, when the arrays have been filled.
  connect(s, &OptionSlider::ResetRequested, this, [this, s] {
    int value = kLevelReset;
    for (size_t i = 0; i < ReverbSL.size(); ++i)
      if (s == ReverbSL[i]) value = kReverbResets[i];
    for (size_t i = 0; i < ChorusSL.size(); ++i)
      if (s == ChorusSL[i]) value = kChorusResets[i];
    MoveTo(s, value);
  });
  return s;
}

QWidget* SynthEngineW::BuildLevels() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(Caption(QStringLiteral("LSE Volume    Eff.LEVEL"), box), 0, 0, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Rev      Cho"), box), 1, 1, 1, 2);
  // The upper ends, 100 here and 200 for the two sends, let cmdOK_Click store the values in single
  // bytes without loss.
  SliderCHGain = Slider(QStringLiteral("SliderCHGain"), 1, 100, box);
  SoundFrev = Slider(QStringLiteral("SoundFrev"), 0, 200, box);
  SoundFCho = Slider(QStringLiteral("SoundFCho"), 0, 200, box);
  grid->addWidget(SliderCHGain, 2, 0, Qt::AlignHCenter);
  grid->addWidget(SoundFrev, 2, 1, Qt::AlignHCenter);
  grid->addWidget(SoundFCho, 2, 2, Qt::AlignHCenter);
  return box;
}

QWidget* SynthEngineW::BuildCustomEffects() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  // Although this box ends up hidden, its controls are still loaded by Form_Load and read back by
  // cmdOK_Click, so they must exist.
  CheckCustEFF = new QCheckBox(box);
  CheckCustEFF->setObjectName(QStringLiteral("CheckCustEFF"));
  column->addWidget(CheckCustEFF);
  FrameEff = new QGroupBox(QStringLiteral("LSE DSP Effects"), box);
  FrameEff->setObjectName(QStringLiteral("FrameEff"));
  column->addWidget(FrameEff);
  auto* grid = new QGridLayout(FrameEff);
  grid->addWidget(Caption(QStringLiteral("REVERB"), FrameEff), 0, 0, 1, 4);
  grid->addWidget(Caption(QStringLiteral("CHORUS - DELAY"), FrameEff), 0, 4, 1, 5);
  ComboREV = new QComboBox(FrameEff);
  ComboREV->setObjectName(QStringLiteral("ComboREV"));
  ComboCHO = new QComboBox(FrameEff);
  ComboCHO->setObjectName(QStringLiteral("ComboCHO"));
  grid->addWidget(ComboREV, 1, 0, 1, 4);
  grid->addWidget(ComboCHO, 1, 4, 1, 5);
  grid->addWidget(Caption(QStringLiteral("Time       Delay      LowPass    HiPass"), FrameEff), 2, 0, 1, 4);
  grid->addWidget(Caption(QStringLiteral("Delay        Depth      Rate    FeedBack     ChoRev"), FrameEff), 2, 4, 1, 5);
  // Reverb takes grid columns 0 to 3 and chorus columns 4 to 8, with the slider in row 3 and its
  // value in row 4.
  for (int i = 0; i < 4; ++i) {
    const auto& r = kReverbRanges[size_t(i)];
    ReverbSL[size_t(i)] = Slider(Indexed("ReverbSL", i), r[0], r[1], FrameEff);
    LabelRev[size_t(i)] = Caption(QString(), FrameEff);
    LabelRev[size_t(i)]->setObjectName(Indexed("LabelRev", i));
    grid->addWidget(ReverbSL[size_t(i)], 3, i, Qt::AlignHCenter);
    grid->addWidget(LabelRev[size_t(i)], 4, i);
  }
  for (int i = 0; i < 5; ++i) {
    const auto& c = kChorusRanges[size_t(i)];
    ChorusSL[size_t(i)] = Slider(Indexed("ChorusSL", i), c[0], c[1], FrameEff);
    LabelCho[size_t(i)] = Caption(QString(), FrameEff);
    LabelCho[size_t(i)]->setObjectName(Indexed("LabelCho", i));
    grid->addWidget(ChorusSL[size_t(i)], 3, 4 + i, Qt::AlignHCenter);
    grid->addWidget(LabelCho[size_t(i)], 4, 4 + i);
  }
  // The custom effects are not offered: the preset lists and their sliders stay out of sight.
  box->setVisible(false);
  return box;
}

// ---- Load, OK and unload ----

void SynthEngineW::Form_Load() {
  Settings& s = app_.settings();
  // Holds off ComboTuning_Click and is passed on to the effects group through its hook, until the
  // controls are filled.
  loading_ = true;
  // Set back to 0 by Form_Unload.
  app_.playlist().OptionsDialogOpen = -1;
  ComboTuning->clear();
  // The list has 201 entries and the position is the cents plus 100: -100 is entry 0, 0 is entry
  // 100 and 100 is entry 200.
  for (int cents = -kTuningRange; cents <= kTuningRange; ++cents) ComboTuning->addItem(QString::number(cents));
  // Only an edited file holds a tuning outside the list; the list then shows no entry.
  const bool listed = s.MIDISYNTHCHRD >= -kTuningRange && s.MIDISYNTHCHRD <= kTuningRange;
  ComboTuning->setCurrentIndex(listed ? int(s.MIDISYNTHCHRD) + kTuningRange : -1);
  // Must be matched by the release in Form_Unload; loaded_, set next, records that it is due.
  SettingsWindow::HoldMainDrawing(app_, true);
  loaded_ = true;
  ComboPoly->clear();
  // cmdOK_Click reads the number back from the part before the first space, so "64 notes" gives
  // 64. The entry text has to keep that form, which the search below uses too.
  for (int notes : kPolyphonies) ComboPoly->addItem(QString::number(notes) + QStringLiteral(" notes"));
  ComboPoly->setCurrentIndex(ComboPoly->findText(QString::number(s.LsePoly) + QStringLiteral(" notes")));
  ComboEffDrums->clear();
  ComboEffDrums->addItems({QStringLiteral("Master + notes"), QStringLiteral("Notes only")});
  FrameEff->setEnabled(s.CustomEff);
  {
    // The gain is just shown. Without the blocker, SliderCHGain_Change would set the volume of
    // both fonts when the window opens.
    const QSignalBlocker quiet(SliderCHGain);
    SliderCHGain->setValue(s.LseGain);
  }
  CheckCustEFF->setText(QString::fromStdString(app_.LangText(kTextCustomEffects)));
  CheckCustEFF->setChecked(s.CustomEff);
  for (size_t i = 0; i < ChorusSL.size(); ++i) {
    // With the signal blocked no chorus event goes out, and ChorusSL_Change does not write the
    // label, so it is set by hand below.
    const QSignalBlocker quiet(ChorusSL[i]);
    ChorusSL[i]->setValue(s.LseChorus[i]);
    LabelCho[i]->setText(QString::number(s.LseChorus[i]));
  }
  for (size_t i = 0; i < ReverbSL.size(); ++i) {
    const QSignalBlocker quiet(ReverbSL[i]);
    ReverbSL[i]->setValue(s.LseReverb[i]);
    LabelRev[i]->setText(QString::number(s.LseReverb[i]));
  }
  // The levels are sent at once.
  MoveTo(SoundFrev, s.Revlev);
  MoveTo(SoundFCho, s.Cholev);
  // A mode above 1 has no entry. Nothing is selected then, and cmdOK_Click leaves the setting as
  // it is.
  ComboEffDrums->setCurrentIndex(s.Drmeffmode <= 1 ? s.Drmeffmode : -1);
  Frame1->Fill();
  filling_ = true;
  ComboREV->clear();
  ComboCHO->clear();
  // The presets are listed in the engine's order, because the click handlers use the list position
  // as an index into the same collections.
  const SynthEngineState& engine = app_.synthEngine().state();
  for (const ReverbPreset& p : engine.reverbPresets) ComboREV->addItem(QString::fromStdString(p.Name));
  for (const ChorusPreset& p : engine.chorusPresets) ComboCHO->addItem(QString::fromStdString(p.Name));
  // Adding the first entry to an empty combo selects it. The -1 leaves both lists without a
  // choice, so no preset seems to be in force.
  ComboREV->setCurrentIndex(-1);
  ComboCHO->setCurrentIndex(-1);
  filling_ = false;
  loading_ = false;
}

void SynthEngineW::cmdOK_Click() {
  Settings& s = app_.settings();
  // The sliders hold their values within their ranges, so no further check is made here.
  for (size_t i = 0; i < ChorusSL.size(); ++i) s.LseChorus[i] = ChorusSL[i]->value();
  for (size_t i = 0; i < ReverbSL.size(); ++i) s.LseReverb[i] = ReverbSL[i]->value();
  // A polyphony the list does not hold stays as it was.
  if (const int notes = ComboPoly->currentText().section(QLatin1Char(' '), 0, 0).toInt(); notes > 0)
    s.LsePoly = uint8_t(notes);
  // The casts lose nothing: the gain runs from 1 to 100 and the two levels from 0 to 200.
  s.LseGain = uint8_t(SliderCHGain->value());
  s.CustomEff = CheckCustEFF->isChecked();
  s.Revlev = uint8_t(SoundFrev->value());
  s.Cholev = uint8_t(SoundFCho->value());
  // An index of -1, here and for the tuning, means that the stored value had no entry in the list;
  // it is then kept.
  if (ComboEffDrums->currentIndex() >= 0) s.Drmeffmode = uint8_t(ComboEffDrums->currentIndex());
  if (ComboTuning->currentIndex() >= 0) s.MIDISYNTHCHRD = ComboTuning->currentText().toInt();
  // The polyphony has no handler of its own while the window is open, so it is sent to the stream
  // here.
  app_.synthesizer().SetPolyphony(kStream, s.LsePoly);
  app_.options().SaveOptions();
  close();
}

// What was sent stays in force; the compressor, the enhancer and the tuning stay in the settings.
void SynthEngineW::CMDAnnulla_Click() { close(); }

void SynthEngineW::Form_Unload() {
  // Keeps the release below from running twice, or without a load before it.
  if (!loaded_) return;
  loaded_ = false;
  SettingsWindow::HoldMainDrawing(app_, false);
  app_.playlist().OptionsDialogOpen = 0;
}

void SynthEngineW::closeEvent(QCloseEvent* event) {
  // OK, Cancel and the title bar all close the window this way, so the main window is released in
  // each case.
  Form_Unload();
  event->accept();
}

bool SynthEngineW::eventFilter(QObject* watched, QEvent* event) {
  // Swaps the knob picture as a slider gains or loses the focus. The event is never consumed, so
  // the slider still handles it.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    if (auto* slider = qobject_cast<OptionSlider*>(watched)) {
      const SkinPictures& skin = app_.skin();
      slider->SetKnobPicture(event->type() == QEvent::FocusIn ? skin.SliderFocusPicture : skin.SliderPicture);
    }
  }
  return false;
}

// ---- Handlers ----

void SynthEngineW::MoveTo(OptionSlider* slider, int value) {
  {
    // A plain setValue emits valueChanged just when the value differs. Blocking the signal and
    // calling ChangeOf below runs the handler exactly once, even for an unchanged value, which
    // Form_Load needs for sending the two levels.
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
  }
  // Takes the value back from the slider, which has clamped it to its range: 9000 for the reverb
  // time arrives as 8000.
  ChangeOf(slider, slider->value());
}

// Finds the handler by comparing pointers. For the two arrays the position found becomes the index
// that picks the event code and the label.
void SynthEngineW::ChangeOf(OptionSlider* slider, int value) {
  if (slider == SliderCHGain) return SliderCHGain_Change(value);
  if (slider == SoundFrev) return SoundFrev_Change(value);
  if (slider == SoundFCho) return SoundFCho_Change(value);
  for (size_t i = 0; i < ReverbSL.size(); ++i)
    if (slider == ReverbSL[i]) return ReverbSL_Change(int(i), value);
  for (size_t i = 0; i < ChorusSL.size(); ++i)
    if (slider == ChorusSL[i]) return ChorusSL_Change(int(i), value);
}

void SynthEngineW::ComboTuning_Click() {
  // With no entry selected the text is empty and would read as a tuning of 0.
  if (loading_ || ComboTuning->currentIndex() < 0) return;
  // The setting is written first, since the call below gets no value passed to it. It stays
  // changed even if the window is then cancelled.
  app_.settings().MIDISYNTHCHRD = ComboTuning->currentText().toInt();
  app_.synthEngine().ApplySynthFineTuning();
}

void SynthEngineW::SliderCHGain_Change(int value) {
  // Both fonts get the same volume, so the balance between instruments and drums is not shifted.
  const SynthEngineState& engine = app_.synthEngine().state();
  app_.synthesizer().SetFontVolume(engine.instrumentFont, float(value));
  app_.synthesizer().SetFontVolume(engine.drumFont, float(value));
}

void SynthEngineW::SoundFrev_Change(int value) { app_.synthesizer().ChannelEvent(kStream, E::kReverbLevel, value, 0); }

void SynthEngineW::SoundFCho_Change(int value) { app_.synthesizer().ChannelEvent(kStream, E::kChorusLevel, value, 0); }

void SynthEngineW::ReverbSL_Change(int index, int value) {
  if (index < 0 || index > 3) return;
  // The event code is the time code plus the index, so the four reverb codes must be consecutive
  // in slider order. The switch is read from the settings, so ticking CheckCustEFF takes effect
  // here after OK has stored it. The label follows the slider either way.
  if (app_.settings().CustomEff) app_.synthesizer().ChannelEvent(kStream, E::kReverbTime + index, value, 0);
  LabelRev[size_t(index)]->setText(QString::number(value));
}

void SynthEngineW::ChorusSL_Change(int index, int value) {
  if (index < 0 || index > 4) return;
  // As with the reverb, nothing is sent while the setting is off, but the label is still updated.
  if (app_.settings().CustomEff) app_.synthesizer().ChannelEvent(kStream, kChorusCodes[size_t(index)], value, 0);
  LabelCho[size_t(index)]->setText(QString::number(value));
}

void SynthEngineW::ComboREV_Click(int index) {
  const auto& presets = app_.synthEngine().state().reverbPresets;
  // Besides the filling, this turns away an index with no preset behind it, before it is used
  // below.
  if (filling_ || index < 0 || size_t(index) >= presets.size()) return;
  const ReverbPreset& p = presets[size_t(index)];
  // Must stay in the order of ReverbSL. Each value then goes through MoveTo, which clamps it,
  // sends it if custom effects are on, and updates its label.
  const std::array<int32_t, 4> values = {p.Time, p.Delay, p.LowPass, p.HiPass};
  for (size_t i = 0; i < ReverbSL.size(); ++i) MoveTo(ReverbSL[i], values[i]);
}

void SynthEngineW::ComboCHO_Click(int index) {
  const auto& presets = app_.synthEngine().state().chorusPresets;
  if (filling_ || index < 0 || size_t(index) >= presets.size()) return;
  const ChorusPreset& p = presets[size_t(index)];
  // The order of ChorusSL, which is also that of kChorusCodes; a swap here would send a value
  // under the wrong event.
  const std::array<int32_t, 5> values = {p.Delay, p.Depth, p.Rate, p.FeedBack, p.ChoRev};
  for (size_t i = 0; i < ChorusSL.size(); ++i) MoveTo(ChorusSL[i], values[i]);
}
