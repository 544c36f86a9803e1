// The guitar tuner window and its neck picture. User-interface thread.
#include "instruments/windows/TunerW.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ShortcutKeyTable.h"
#include "app/Utility.h"
#include "audio/windows/SettingsWindow.h"
#include "instruments/GuitarTuner.h"
#include "options/OptionControls.h"
#include "platform/Clock.h"
#include "sequencer/MidiEngine.h"
#include "synth/SoundNameTables.h"

namespace {

// Plays one guitar string at a time from a key or a press on the neck picture, and ends it after
// the chosen hold. Both triggers lead to PlayString, which stops all strings, starts the new one,
// shows its marker and arms TimerHold; the timer's handler stops the string once the program's
// clock agrees. Form_Load fills the controls from the settings and puts a key filter on the
// application, which Form_Unload takes off again. The sliders and the list are read directly when
// a string starts, so they hold the current values until OK stores them.
constexpr int kNeckWidth = 600;
constexpr int kNeckHeight = 262;  // 3930 twips: the last band ends at 3750
constexpr int kShapeSize = 16;
constexpr int kShapeLeft = 44;
constexpr int kFrets = 12;
constexpr int kNutX = 30;
constexpr int kKeyString1 = 49;
constexpr int kKeyString6 = 54;
constexpr int kKeyEscape = 27;
constexpr int kKeyStop = 220;
// In string index order: index 0 is the high E, played by key 1, and index 5 the low E, played by
// key 6.
constexpr const char* kStringNames[tuner::kStrings] = {"E", "B", "G", "D", "A", "E"};

QLabel* Caption(QWidget* parent, const char* text, const QRect& place) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setGeometry(place);
  return label;
}

OptionSlider* Slider(QWidget* parent, const char* name, int minimum, int maximum, const QRect& place) {
  auto* slider = new OptionSlider(minimum, maximum, parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setGeometry(place);
  return slider;
}

QLabel* ValueLabel(QWidget* parent, const char* name, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  return label;
}

// The fret lines of an even-tempered neck from the nut to the twelfth fret.
double FretX(int fret, double scale) { return kNutX + scale * (1 - std::pow(2.0, -fret / 12.0)); }

}  // namespace

// ---- The neck picture ----

GuitarNeck::GuitarNeck(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

// The middle of a string's band, converted from twips to pixels. Index 5 covers 550 to 1099,
// centre 824.5, so pixel 55; index 0 starts at 3300 and is cut at 3750, centre 3525, so pixel 235.
int GuitarNeck::RowY(int index) {
  const int top = (tuner::kStrings - index) * tuner::kBandTwips;
  const int bottom = std::min(top + tuner::kBandTwips - 1, tuner::kLastBandTwips);
  return int(std::lround((top + bottom) / 2.0 / tuner::kTwipsPerPixel));
}

// Paints back to front: board, dots, frets, nut, strings. The widget is marked opaque, so the
// first fill has to cover all of it. At 600 pixels wide the board is 566 wide and the scale 1092,
// which puts the twelfth fret at 30 + 546 = 576, 20 pixels inside the board's end.
void GuitarNeck::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(38, 30, 26));
  const int boardTop = RowY(tuner::kStrings - 1) - 20;
  const int boardBottom = RowY(0) + 20;
  const QRectF board(kNutX, boardTop, width() - kNutX - 4, boardBottom - boardTop);
  QLinearGradient wood(board.topLeft(), board.bottomLeft());
  wood.setColorAt(0, QColor(92, 58, 36));
  wood.setColorAt(0.5, QColor(120, 78, 46));
  wood.setColorAt(1, QColor(86, 54, 34));
  p.fillRect(board, wood);
  // The twelfth fret falls near the right edge.
  const double scale = (board.width() - 20) * 2;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 226, 210));
  const double middle = (boardTop + boardBottom) / 2.0;
  for (int fret : {3, 5, 7, 9, 12}) {
    // A dot sits midway between its fret and the one before, where the finger goes: for fret 3
    // between about 149 and 204.
    const double x = (FretX(fret - 1, scale) + FretX(fret, scale)) / 2;
    if (fret == 12) {
      // The twelfth fret's two dots lie between string rows, at heights 110 and 183.5, on either
      // side of the middle at 145.
      p.drawEllipse(QPointF(x, (RowY(4) + RowY(3)) / 2.0), 6, 6);
      p.drawEllipse(QPointF(x, (RowY(2) + RowY(1)) / 2.0), 6, 6);
    } else {
      p.drawEllipse(QPointF(x, middle), 6, 6);
    }
  }
  p.setPen(QPen(QColor(196, 196, 204), 3));
  for (int fret = 1; fret <= kFrets; ++fret) {
    const double x = FretX(fret, scale);
    p.drawLine(QPointF(x, boardTop), QPointF(x, boardBottom));
  }
  p.fillRect(QRectF(kNutX - 6, boardTop, 6, board.height()), QColor(236, 230, 200));
  QFont letters = font();
  letters.setBold(true);
  p.setFont(letters);
  for (int index = 0; index < tuner::kStrings; ++index) {
    const int y = RowY(index);
    // The low strings are the thicker ones.
    p.setPen(QPen(QColor(210, 200, 170), 1.0 + index * 0.5));
    p.drawLine(QPointF(kNutX - 6, y), QPointF(width(), y));
    p.setPen(QColor(240, 220, 160));
    p.drawText(QRect(0, y - 10, kNutX - 8, 20), Qt::AlignCenter, QString::fromLatin1(kStringNames[index]));
  }
}

void GuitarNeck::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Sends the press in twips, the unit of the string bands: pixel row 55 becomes 825, inside the
  // band of string 6.
  emit Pressed(int(std::floor(event->position().y())) * tuner::kTwipsPerPixel);
}

// ---- The window ----

TunerW::TunerW(App& app, QWidget& owner) : QWidget(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), app_(app) {
  setObjectName(QStringLiteral("TunerW"));
  setWindowTitle(QStringLiteral("Guitar Tuner"));
  Image1 = new GuitarNeck(this);
  Image1->setGeometry(10, 10, kNeckWidth, kNeckHeight);
  for (int k = 0; k < tuner::kStrings; ++k) {
    // A child of the neck picture, so RowY's pixel rows serve as its coordinates without an
    // offset.
    auto* shape = new QWidget(Image1);
    shape->setObjectName(QStringLiteral("ShapeNote(%1)").arg(k));
    shape->setGeometry(kShapeLeft, GuitarNeck::RowY(k) - kShapeSize / 2, kShapeSize, kShapeSize);
    shape->setStyleSheet(
        QStringLiteral("background: rgb(255, 214, 0); border: 2px solid rgb(255, 90, 0); border-radius: 8px;"));
    shape->setAttribute(Qt::WA_StyledBackground);
    // A press on a marker counts as a press on the neck beneath it, so a sounding string can be
    // struck again there.
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    shape->hide();
    ShapeNote[size_t(k)] = shape;
  }
  ComboSound = new QComboBox(this);
  ComboSound->setObjectName(QStringLiteral("ComboSound"));
  ComboSound->setGeometry(10, 282, 250, 24);
  AllStop = new QPushButton(QStringLiteral("Stop"), this);
  AllStop->setObjectName(QStringLiteral("AllStop"));
  AllStop->setGeometry(270, 282, 90, 24);
  Caption(this, "Sustain", QRect(10, 316, 190, 18));
  TunerSust = Slider(this, "TunerSust", 1, 100, QRect(10, 336, 140, 22));
  LabelSust = ValueLabel(this, "LabelSust", QRect(154, 336, 56, 22));
  Caption(this, "Dynamic", QRect(215, 316, 190, 18));
  TunerDyn = Slider(this, "TunerDyn", 1, 127, QRect(215, 336, 140, 22));
  labelDyn = ValueLabel(this, "labelDyn", QRect(359, 336, 56, 22));
  Caption(this, "Transpose", QRect(420, 316, 190, 18));
  SliderTr = Slider(this, "SliderTr", -12, 12, QRect(420, 336, 140, 22));
  LabelTransp = ValueLabel(this, "LabelTransp", QRect(564, 336, 46, 22));
  CmdOk = new QPushButton(QStringLiteral("OK"), this);
  CmdOk->setObjectName(QStringLiteral("CmdOk"));
  CmdOk->setGeometry(420, 376, 90, 26);
  CmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
  CmdAnnulla->setObjectName(QStringLiteral("CmdAnnulla"));
  CmdAnnulla->setGeometry(520, 376, 90, 26);
  setFixedSize(620, 412);
  TimerHold = new QTimer(this);
  TimerHold->setObjectName(QStringLiteral("TimerHold"));
  TimerHold->setSingleShot(true);
  // Qt's default coarse timer may be off by about 5 percent, which would be audible in a long
  // hold.
  TimerHold->setTimerType(Qt::PreciseTimer);

  connect(TimerHold, &QTimer::timeout, this, &TunerW::TimerHold_Timer);
  connect(Image1, &GuitarNeck::Pressed, this, &TunerW::Image1_MouseDown);
  connect(AllStop, &QPushButton::clicked, this, &TunerW::AllStop_Click);
  connect(CmdOk, &QPushButton::clicked, this, &TunerW::CmdOk_Click);
  connect(CmdAnnulla, &QPushButton::clicked, this, &TunerW::CmdAnnulla_Click);
  // These signals also fire when code sets a value, so Form_Load raises loading_ to keep the
  // handlers from moving the focus or silencing the channels.
  connect(ComboSound, &QComboBox::currentIndexChanged, this, &TunerW::ComboSound_Click);
  connect(SliderTr, &QSlider::valueChanged, this, &TunerW::SliderTr_Change);
  connect(TunerDyn, &QSlider::valueChanged, this, &TunerW::TunerDyn_Change);
  connect(TunerSust, &QSlider::valueChanged, this, &TunerW::TunerSust_Change);
  const std::pair<OptionSlider*, int> resets[] = {
      {TunerSust, kSustainReset}, {TunerDyn, kDynamicReset}, {SliderTr, kTransposeReset}};
  for (const auto& [slider, value] : resets) {
    connect(slider, &OptionSlider::ResetRequested, this, [this, slider, value] {
      // Applied even when the slider stands there already, as a reset is.
      const QSignalBlocker quiet(slider);
      // With the signal blocked, the handler runs exactly once per reset, by the call below;
      // otherwise a reset that moves the slider would run it twice.
      slider->setValue(value);
      if (slider == SliderTr)
        SliderTr_Change(value);
      else if (slider == TunerDyn)
        TunerDyn_Change(value);
      else
        TunerSust_Change(value);
    });
  }
}

// Covers a window destroyed without being closed first; removing a filter that is not installed
// does nothing.
TunerW::~TunerW() { qApp->removeEventFilter(this); }

TunerW& TunerW::Open(App& app, QWidget& owner) { return SettingsWindow::Open<TunerW>(app, owner); }

// Can run again on the same window: the list is rebuilt and the controls go back to the stored
// values, so changes that were not confirmed with OK are lost.
void TunerW::Form_Load() {
  loading_ = true;
  if (!loaded_) qApp->installEventFilter(this);  // the window sees its keys before its controls
  loaded_ = true;
  const Settings& s = app_.settings();
  ComboSound->clear();
  const SoundNameTables& names = app_.soundNames();
  for (int p = 0; p < 128; ++p)
    ComboSound->addItem(QString::fromStdString(ShownName(names.instrumentNames[size_t(p)])));
  // A stored value outside the slider's range is shown at the nearest bound, and OK then stores
  // that bound: a velocity of 200 becomes 127.
  SliderTr->setValue(std::clamp(int(s.TTRANS), SliderTr->minimum(), SliderTr->maximum()));
  TunerDyn->setValue(std::clamp(int(s.TDYN), TunerDyn->minimum(), TunerDyn->maximum()));
  TunerSust->setValue(std::clamp(int(s.TSUST), TunerSust->minimum(), TunerSust->maximum()));
  // A stored value a slider already shows gives no change: the labels are written here too.
  SliderTr_Change(SliderTr->value());
  TunerDyn_Change(TunerDyn->value());
  TunerSust_Change(TunerSust->value());
  // Needs the filled list, and has to come before loading_ falls, or ComboSound_Click would move
  // the focus.
  ComboSound->setCurrentIndex(std::clamp(int(s.TPATCH), 0, 127));
  loading_ = false;
}

void TunerW::Form_Unload() {
  if (!loaded_) return;
  loaded_ = false;
  qApp->removeEventFilter(this);
}

// ---- Strings ----

void TunerW::StartString(int index) {
  // The list's row goes out as the instrument number; the two agree because Form_Load adds the 128
  // names in table order.
  tuner::StartString(app_.newMidi(), index, ComboSound->currentIndex(), SliderTr->value(), TunerDyn->value());
}

// Uses the slider's present transposition, not the one the string was started with;
// SliderTr_Change therefore silences the channels when the value moves.
void TunerW::StopString(int index) { tuner::StopString(app_.newMidi(), index, SliderTr->value()); }

// Leaves the hold as it is; AllStop_Click clears that as well.
void TunerW::StopAllStrings() {
  for (int k = 0; k < tuner::kStrings; ++k) {
    StopString(k);
    ShapeNote[size_t(k)]->hide();
  }
}

void TunerW::PlayString(int string) {
  // Strings count from 1 here and from 0 in the arrays; a number outside 1 to 6 changes nothing.
  if (string < 1 || string > tuner::kStrings) return;
  const int index = string - 1;
  for (int k = 0; k < tuner::kStrings; ++k) {
    // All stops come before the start. Striking the sounding string again thus ends its old note
    // first, and a stop can't cut off the new one.
    StopString(k);
    ShapeNote[size_t(k)]->setVisible(k == index);
  }
  StartString(index);
  // This press takes the hold over: the end of an earlier one is forgotten.
  const double holdMs = tuner::HoldMs(TunerSust->value());
  holdIndex_ = index;
  holdEndMs_ = app_.clock().NowMs() + holdMs;
  // Rounded up because the timer takes whole milliseconds: 2500.4 becomes 2501, so it is not set
  // to end before the hold does.
  TimerHold->start(int(std::ceil(holdMs)));
}

// The timer and the program's clock may disagree. When the clock still shows time left, the timer
// is set again for the rest, at least 1 ms, and the string plays on.
void TunerW::TimerHold_Timer() {
  // -1 means that no hold is running.
  if (holdIndex_ < 0) return;
  const double left = holdEndMs_ - app_.clock().NowMs();
  if (left > 0) {
    TimerHold->start(int(std::ceil(left)));
    return;
  }
  StopString(holdIndex_);
  ShapeNote[size_t(holdIndex_)]->hide();
  holdIndex_ = -1;
}

// ---- Triggers ----

bool TunerW::Form_KeyDown(int keyCode) {
  // Codes 49 to 54 map to strings 1 to 6: 51 - 49 + 1 = 3.
  if (keyCode >= kKeyString1 && keyCode <= kKeyString6) {
    PlayString(keyCode - kKeyString1 + 1);
    return true;
  }
  if (keyCode == kKeyStop) {
    AllStop_Click();
    return true;
  }
  if (keyCode == kKeyEscape) {
    // Silences the strings before closing; as with Cancel, nothing is stored.
    AllStop_Click();
    close();
    return true;
  }
  return false;
}

void TunerW::Image1_MouseDown(int yTwips) {
  const int string = tuner::StringAtTwips(yTwips);
  // A press outside the string bands gives no positive number and is ignored, so the sounding
  // string goes on.
  if (string > 0) PlayString(string);
}

// Sees the events of the whole application, so it lets everything pass except key presses meant
// for widgets of this window while it is visible. Returning true consumes the key: a digit then
// plays a string and never reaches the instrument list, where it would search for an entry.
bool TunerW::eventFilter(QObject* watched, QEvent* event) {
  // The widget test makes the cast below valid. It also skips the key event that Qt first sends to
  // the native window object, which would otherwise play the string twice.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible()) return false;
  if (static_cast<QWidget*>(watched)->window() != this) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  return Form_KeyDown(app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key)));
}

// ---- Buttons, list and sliders ----

void TunerW::CmdOk_Click() {
  // The four values have to be in the settings before SaveOptions is called.
  Settings& s = app_.settings();
  s.TSUST = TunerSust->value();
  s.TDYN = TunerDyn->value();
  s.TTRANS = SliderTr->value();
  s.TPATCH = ComboSound->currentIndex();
  app_.options().SaveOptions();
  app_.midi().AllNotesOff();
  close();
}

void TunerW::CmdAnnulla_Click() {
  app_.midi().AllNotesOff();
  close();
}

void TunerW::AllStop_Click() {
  StopAllStrings();
  // With the hold forgotten, a timeout that still arrives finds -1 and does nothing.
  holdIndex_ = -1;
  TimerHold->stop();
}

void TunerW::ComboSound_Click() {
  // A choice by the user moves the focus off the list; the row set by Form_Load does not.
  if (!loading_) CmdAnnulla->setFocus();
}

void TunerW::SliderTr_Change(int value) {
  LabelTransp->setText(QString::number(value));
  // A sounding string was started with the old transposition, and StopString would now be given
  // the new one, so the sound is cut here.
  if (!loading_) app_.midi().SoundOffAllChannels();
}

void TunerW::TunerDyn_Change(int value) { labelDyn->setText(QString::number(value)); }

void TunerW::TunerSust_Change(int value) {
  // The slider counts tenths of a second: 25 shows as 2.5 s, with the decimal sign of the user's
  // locale.
  LabelSust->setText(QLocale().toString(value / 10.0) + QStringLiteral(" s"));
}

void TunerW::closeEvent(QCloseEvent* event) {
  // Takes the key filter off the application whichever way the window is closed.
  Form_Unload();
  QWidget::closeEvent(event);
}
