// The digital piano's controls, their lists, and its showing and hiding on the main window.
// User-interface thread.
#include "editors/piano/LyravoxDigitalPiano.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "sequencer/MidiEngine.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthEngineState.h"

namespace {

constexpr int kWidth = 792, kHeight = 236;
// Layer i's row starts at 84 + 28 * i, so the second row is at 112.
constexpr int kRowTop = 84, kRowHeight = 28;
// The step is one more than the width, which leaves a one pixel gap: the label with k = 7 starts
// at 530 + 7 * 29 = 733 and ends before the panel's 792.
constexpr int kSoundLeft = 530, kSoundWidth = 28, kSoundStep = 29;
const QColor kPanelBack(34, 36, 40), kPanelText(220, 220, 220), kVolumeBack(64, 64, 64);

// In the order of kNames in BuildLayerRow and of the SoundLabel values that eventFilter makes from
// the same index. A change of order in one must be made in the others.
const char* const kSoundTips[LyravoxDigitalPiano::kSoundLabels] = {
    "Panorama", "Rev EFX send", "Cho EFX Send", "Resonance", "Cut off", "Attack", "Release", "Portamento"};
const char* const kPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

QLabel* Text(QWidget* parent, const char* name, const QRect& place, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, kPanelText);
  label->setPalette(p);
  return label;
}

// A value label that reacts to the mouse button released over it.
QLabel* ValueLabel(QWidget* parent, const QString& name, const QRect& place, const QColor& back, QObject* filter) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, kPanelText);
  label->setPalette(p);
  // QLabel has no click signal, so the panel watches the label's events and its eventFilter acts
  // on them.
  label->installEventFilter(filter);
  return label;
}

QComboBox* List(QWidget* parent, const QString& name, const QRect& place) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setGeometry(place);
  // The lists take no focus, so a choice does not draw the keys away from the main window.
  list->setFocusPolicy(Qt::NoFocus);
  list->setMaxVisibleItems(16);
  return list;
}

vbkFlat* Flat(QWidget* parent, const char* name, const QRect& place, const char* caption) {
  auto* button = new vbkFlat(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->SetCaption(QString::fromLatin1(caption));
  return button;
}

// Gives a control of a row its object name, such as "PCNG(0)" for the first layer.
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

QString NoteName(int note) {
  // The octave is counted so that note 60 is "(C 4)": 60 / 12 - 1. Note 0 reads "(C -1)" and note
  // 127 "(G 9)". The note must not be negative, since its remainder indexes the names.
  return QStringLiteral("(%1 %2)").arg(QLatin1String(kPitchNames[note % 12])).arg(note / 12 - 1);
}

}  // namespace

// Builds the controls but leaves the lists empty and the timer stopped. UserControl_Show fills and
// starts them, so a panel that is never shown reads no presets and does no timed work.
LyravoxDigitalPiano::LyravoxDigitalPiano(App& app, Mainw& mainw, QWidget* parent)
    : QWidget(parent), app_(app), mainw_(mainw) {
  setObjectName(QStringLiteral("LyravoxDigitalPiano"));
  resize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kPanelBack);
  setPalette(p);
  BuildControls();
  for (int i = 0; i < kLayers; ++i) BuildLayerRow(i, kRowTop + i * kRowHeight);
  BuildCommands();
  StatusTimer = new QTimer(this);
  StatusTimer->setInterval(kStatusPeriodMs);
  connect(StatusTimer, &QTimer::timeout, this, &LyravoxDigitalPiano::StatusTimer_Timer);
}

LyravoxDigitalPiano::~LyravoxDigitalPiano() = default;

KeyboardLayers& LyravoxDigitalPiano::layers() { return app_.midiInput().keyboardLayers(); }

void LyravoxDigitalPiano::BuildControls() {
  lblNum = Text(this, "lblNum", QRect(10, 8, 40, 22), QStringLiteral("000"));
  lblName = Text(this, "lblName", QRect(54, 8, 250, 22), QString());
  QFont big = lblName->font();
  big.setPixelSize(15);
  big.setBold(true);
  lblName->setFont(big);
  lblNum->setFont(big);
  CombiDec = new QPushButton(QStringLiteral("▲"), this);
  CombiDec->setObjectName(QStringLiteral("CombiDec"));
  CombiDec->setGeometry(308, 6, 26, 24);
  CombiDec->setToolTip(QStringLiteral("Combi UP"));
  CombiInc = new QPushButton(QStringLiteral("▼"), this);
  CombiInc->setObjectName(QStringLiteral("CombiInc"));
  CombiInc->setGeometry(336, 6, 26, 24);
  CombiInc->setToolTip(QStringLiteral("Combi DOWN"));
  for (QPushButton* b : {CombiDec, CombiInc}) b->setFocusPolicy(Qt::NoFocus);
  connect(CombiDec, &QPushButton::clicked, this, [this] { COMBI_UP(); });
  connect(CombiInc, &QPushButton::clicked, this, [this] { COMBI_DOWN(); });
  LabelInput = Text(this, "LabelInput", QRect(376, 8, 84, 22), QStringLiteral("MIDI INPUT"));
  ComboChIn = List(this, QStringLiteral("ComboChIn"), QRect(462, 6, 60, 24));
  LabelRev = Text(this, "LabelRev", QRect(10, 40, 60, 22), QStringLiteral("REV Efx"));
  ComboREV = List(this, QStringLiteral("ComboREV"), QRect(72, 38, 236, 24));
  LabelCho = Text(this, "LabelCho", QRect(322, 40, 60, 22), QStringLiteral("CHO Efx"));
  ComboCHO = List(this, QStringLiteral("ComboCHO"), QRect(384, 38, 236, 24));
  // activated comes only from a choice by the user. Filling the lists or setting their index in
  // code does not run these handlers.
  connect(ComboREV, &QComboBox::activated, this, [this] { ComboREV_Click(); });
  connect(ComboCHO, &QComboBox::activated, this, [this] { ComboCHO_Click(); });
  connect(ComboChIn, &QComboBox::activated, this, [this] { FocusBack(); });
  Label2 = Text(this, "Label2", QRect(10, 66, 120, 18), QStringLiteral("Voice Name     "));
  LabelOut = Text(this, "LabelOut", QRect(132, 66, 60, 18), QStringLiteral("Midi Out             "));
  LabelRange = Text(this, "LabelRange", QRect(186, 66, 250, 18), QStringLiteral("KeyRange             DynRange    "));
  Label1 = Text(this, "Label1", QRect(470, 66, 320, 18),
                QStringLiteral("Vol    Key   Pan   Rev   Cho  Res   Cut   Atk    Rel    Ptm"));
  for (QLabel* heading : {Label1, Label2, LabelOut, LabelRange}) {
    QFont small = heading->font();
    small.setPixelSize(10);
    heading->setFont(small);
  }
}

// Makes one layer's controls and stores them at index i of their arrays. The arrays must be filled
// for every layer, because FillLists and eventFilter go through all of them without a null check.
void LyravoxDigitalPiano::BuildLayerRow(int i, int top) {
  const size_t l = size_t(i);
  const QColor menuText = palette().color(QPalette::ButtonText);
  PCNG[l] = ValueLabel(this, Indexed("PCNG", i), QRect(10, top, 120, 24), menuText, this);
  PCNG[l]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PCNG[l]->setCursor(Qt::PointingHandCursor);
  if (i == 0) PCNG[l]->setText(QStringLiteral("Piano"));
  ComboDevOut[l] = List(this, Indexed("ComboDevOut", i), QRect(134, top, 48, 24));
  DPkeyFrom[l] = List(this, Indexed("DPkeyFrom", i), QRect(186, top, 70, 24));
  DPkeyTo[l] = List(this, Indexed("DPkeyTo", i), QRect(258, top, 70, 24));
  DPvelFrom[l] = List(this, Indexed("DPvelFrom", i), QRect(332, top, 50, 24));
  DPvelTo[l] = List(this, Indexed("DPvelTo", i), QRect(384, top, 50, 24));
  // A choice in these lists does no more here than hand the focus back.
  for (QComboBox* list : {ComboDevOut[l], DPkeyFrom[l], DPkeyTo[l], DPvelFrom[l], DPvelTo[l]})
    connect(list, &QComboBox::activated, this, [this] { FocusBack(); });
  CheckMute[l] = new QPushButton(QStringLiteral("M"), this);
  CheckMute[l]->setObjectName(Indexed("CheckMute", i));
  CheckMute[l]->setGeometry(438, top, 26, 24);
  CheckMute[l]->setCheckable(true);
  CheckMute[l]->setFocusPolicy(Qt::NoFocus);
  CheckMute[l]->setStyleSheet(QStringLiteral("QPushButton:checked { background: rgb(170, 30, 30); color: white; }"));
  // The row is captured by value, so each button reports its own layer.
  connect(CheckMute[l], &QPushButton::clicked, this, [this, i] { CheckMute_Click(i); });
  ChVol[l] = ValueLabel(this, Indexed("ChVol", i), QRect(468, top, 28, 24), kVolumeBack, this);
  ChVol[l]->setToolTip(QStringLiteral("Volume"));
  if (i == 0) ChVol[l]->setText(QStringLiteral("127"));
  DPTranspose[l] = ValueLabel(this, Indexed("DPTranspose", i), QRect(499, top, 28, 24), kVolumeBack, this);
  DPTranspose[l]->setToolTip(QStringLiteral("Key transpose"));
  static const char* const kNames[kSoundLabels] = {"LPan", "LRev", "LCho", "LRes", "LCut", "LAtk", "LRel", "LPtm"};
  for (int k = 0; k < kSoundLabels; ++k) {
    QLabel* label = ValueLabel(this, Indexed(kNames[k], i),
                               QRect(kSoundLeft + k * kSoundStep, top, kSoundWidth, 24), kVolumeBack, this);
    label->setToolTip(QString::fromLatin1(kSoundTips[k]));
    // The kind of sound value comes first and the layer second, the reverse of how the loops
    // around it run; eventFilter reads it the same way.
    Sound[size_t(k)][l] = label;
  }
}

void LyravoxDigitalPiano::BuildCommands() {
  // The commands follow the last layer row, so their place depends on kLayers, while kHeight is a
  // fixed number. A change in the number of layers needs both looked at.
  const int top = kRowTop + kLayers * kRowHeight + 8;
  vbkSTORE = Flat(this, "vbkSTORE", QRect(10, top, 80, 26), "STORE");
  vbkCopy = Flat(this, "vbkCopy", QRect(96, top, 80, 26), "COPY");
  vbkExport = Flat(this, "vbkExport", QRect(182, top, 80, 26), "Export ..");
  vbkimport = Flat(this, "vbkimport", QRect(268, top, 80, 26), ".. Import");
  CmdClose = Flat(this, "CmdClose", QRect(kWidth - 96, top, 86, 26), "<< Hide");
  vbkFlat2 = new QPushButton(QStringLiteral("Reset Combi"), this);
  vbkFlat2->setObjectName(QStringLiteral("vbkFlat2"));
  vbkFlat2->setGeometry(360, top, 100, 26);
  ButtonExit = new QPushButton(QStringLiteral("X"), this);
  ButtonExit->setObjectName(QStringLiteral("ButtonExit"));
  ButtonExit->setGeometry(kWidth - 30, 6, 22, 22);
  ButtonExit->setToolTip(QStringLiteral("Close"));
  for (QPushButton* b : {vbkFlat2, ButtonExit}) b->setFocusPolicy(Qt::NoFocus);
  connect(vbkSTORE, &vbkFlat::OnClick, this, [this] { vbkSTORE_Click(); });
  connect(vbkCopy, &vbkFlat::OnClick, this, [this] { vbkCopy_Click(); });
  connect(vbkExport, &vbkFlat::OnClick, this, [this] { vbkExport_Click(); });
  connect(vbkimport, &vbkFlat::OnClick, this, [this] { vbkimport_Click(); });
  // The Hide command and the X button share one handler, so both close the panel in the same way.
  connect(CmdClose, &vbkFlat::OnClick, this, [this] { CmdClose_Click(); });
  connect(vbkFlat2, &QPushButton::clicked, this, [this] { vbkFlat2_Click(); });
  connect(ButtonExit, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
}

// Each list emptied first, so showing the panel again lists every entry once.
void LyravoxDigitalPiano::FillLists() {
  ComboChIn->clear();
  // With "ALL" at index 0, the index of every other entry is its channel number.
  ComboChIn->addItem(QStringLiteral("ALL"));
  for (int ch = 1; ch <= 16; ++ch) ComboChIn->addItem(QString::number(ch));
  for (int i = 0; i < kLayers; ++i) {
    const size_t l = size_t(i);
    for (QComboBox* list : {ComboDevOut[l], DPkeyFrom[l], DPkeyTo[l], DPvelFrom[l], DPvelTo[l]}) list->clear();
    // Here there is no "ALL", so the index is one less than the channel: channel 10 is at index 9.
    for (int ch = 1; ch <= 16; ++ch) ComboDevOut[l]->addItem(QString::number(ch));
    // All 128 notes from 0, so a key list's index is the note number itself.
    for (int note = 0; note <= 127; ++note) {
      DPkeyFrom[l]->addItem(NoteName(note));
      DPkeyTo[l]->addItem(NoteName(note));
    }
    // Velocities start at 1, so the index is one less than the value: 64 is at index 63 and 127 at
    // 126.
    for (int v = 1; v <= 127; ++v) {
      DPvelFrom[l]->addItem(QString::number(v));
      DPvelTo[l]->addItem(QString::number(v));
    }
  }
}

// The entries follow the engine's preset order, so an index in a list is the preset's place in its
// container. Both lists end on their first entry, and setting it in code does not run their
// handlers.
void LyravoxDigitalPiano::FillEffectLists() {
  const SynthEngineState& synth = app_.synthEngine().state();
  ComboREV->clear();
  ComboCHO->clear();
  for (const ReverbPreset& preset : synth.reverbPresets) ComboREV->addItem(QString::fromStdString(preset.Name));
  for (const ChorusPreset& preset : synth.chorusPresets) ComboCHO->addItem(QString::fromStdString(preset.Name));
  ComboCHO->setCurrentIndex(0);
  ComboREV->setCurrentIndex(0);
}

// ---- Show and hide ----

void LyravoxDigitalPiano::UserControl_Show() {
  const QWidget& mixer = *mainw_.FrameMixer;
  // The panel stands to the right of the mixer, or at the left edge when the mixer is hidden: a
  // mixer at 0 that is 300 wide puts it at 300. Its height on the window is kept.
  move(mixer.isHidden() ? 0 : mixer.x() + mixer.width(), y());
  raise();
  FillEffectLists();
  // The keyboard layers hold -1 here for as long as the panel is shown; UserControl_Hide sets 0.
  layers().LayeredMode = -1;
  mainw_.Panels.DigitalPianoShown = true;
  FillLists();
  // The bank is loaded and the controllers are reset before ApplyCombi, so that what the combi
  // sets comes last.
  LoadDefaultBank();
  app_.midi().ResetControllers();
  ApplyCombi();
  // The timer runs only between a show and a hide; nothing is polled for a hidden panel.
  StatusTimer->start();
}

void LyravoxDigitalPiano::UserControl_Hide() {
  // With CustomEff on, ApplyReverbChorusParams runs as the panel goes; otherwise the effects are
  // left as they stand.
  if (app_.settings().CustomEff) app_.synthEngine().ApplyReverbChorusParams();
  StatusTimer->stop();
  layers().LayeredMode = 0;
  mainw_.Panels.DigitalPianoShown = false;
}

void LyravoxDigitalPiano::CmdClose_Click() {
  // hide sends HideToParent at once, so UserControl_Hide has finished before the focus goes back.
  hide();
  FocusBack();
}

void LyravoxDigitalPiano::FocusBack() { mainw_.GiveFocusBack(); }

// Shown and hidden by its owner; a minimised window leaves the keyboard as it is.
bool LyravoxDigitalPiano::event(QEvent* event) {
  // ShowToParent and HideToParent are sent for an explicit show or hide of this widget, not when
  // the whole window is minimised or restored. The event then goes on to QWidget in either case.
  if (event->type() == QEvent::ShowToParent) UserControl_Show();
  if (event->type() == QEvent::HideToParent) UserControl_Hide();
  return QWidget::event(event);
}

bool LyravoxDigitalPiano::eventFilter(QObject* watched, QEvent* event) {
  // Only a release acts. Presses and all other events of the labels take their usual way.
  if (event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // Released outside the label is no click of it.
  if (auto* label = qobject_cast<QLabel*>(watched); label && !label->rect().contains(mouse->position().toPoint()))
    return true;
  const Qt::MouseButton button = mouse->button();
  for (int i = 0; i < kLayers; ++i) {
    const size_t l = size_t(i);
    if (watched == PCNG[l]) {
      // The voice name answers the left button alone; a release of another one is consumed without
      // effect.
      if (button == Qt::LeftButton) PCNG_Click(i);
      return true;
    }
    // The value labels pass the button on, so their handlers can tell one button from another.
    if (watched == ChVol[l]) ChVol_MouseUp(i, button);
    if (watched == DPTranspose[l]) DPTranspose_MouseUp(i, button);
    // The index k becomes the SoundLabel value, which works only while Sound is filled in that
    // order.
    for (int k = 0; k < kSoundLabels; ++k)
      if (watched == Sound[size_t(k)][l]) SoundLabel_MouseUp(SoundLabel(k), i, button);
  }
  // The filter sits only on the value labels, so this consumes their releases and no other
  // widget's.
  return true;
}
