// The keyboard view window. User-interface thread.
#include "instruments/windows/FormKeyboard.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/KeyboardView.h"
#include "instruments/windows/PianoKeys.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 22;
constexpr int kLabelWidth = 80;
// The button row ends at 4 + 22 = 26, which leaves a gap of 4 above the piano.
constexpr int kPianoTop = 30;
constexpr QSize kFirstSize(1000, 150);

}  // namespace

FormKeyboard::FormKeyboard(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Window | Qt::WindowStaysOnTopHint), app_(app) {
  setObjectName(QStringLiteral("FormKeyboard"));
  setWindowTitle(QStringLiteral("Lyravox Piano"));
  // Gives a minimum of 580 by 70, so all sixteen channel buttons fit: the last one ends at 564.
  setMinimumSize(kLabelWidth + 16 * kButtonWidth + 20, kPianoTop + 40);
  // A channel shown is lit in the keys' colour, so the row reads at a glance.
  setStyleSheet(
      QStringLiteral("QPushButton { background: rgb(70, 70, 70); color: rgb(230, 230, 230);"
                     " border: 1px solid rgb(120, 120, 120); border-radius: 3px; }"
                     " QPushButton:checked { background: rgb(255, 150, 30); color: black; }"));
  Label4[0] = new QLabel(QStringLiteral("Midi Tracks"), this);
  Label4[0]->setObjectName(QStringLiteral("Label4(0)"));
  Label4[0]->setGeometry(6, 4, kLabelWidth, kButtonHeight);
  for (int j = 0; j < 16; ++j) {
    auto* button = new QPushButton(QString::number(j + 1), this);
    button->setObjectName(QStringLiteral("BtrCheck(%1)").arg(j));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(kLabelWidth + 6 + j * kButtonWidth, 4, kButtonWidth - 2, kButtonHeight);
    // Connected to clicked, which setChecked does not emit, so loading the marks in Form_Activate
    // writes nothing back to the settings.
    connect(button, &QPushButton::clicked, this, [this, j] { BtrCheck_Click(j); });
    BtrCheck[size_t(j)] = button;
  }
  // Never shown: it only marks where the piano goes, and Form_Resize takes the top edge from it.
  PicturePiano = new QWidget(this);
  PicturePiano->setObjectName(QStringLiteral("PicturePiano"));
  PicturePiano->setGeometry(0, kPianoTop, kFirstSize.width(), kFirstSize.height() - kPianoTop);
  PicturePiano->hide();
  TimerPiano = new QTimer(this);
  TimerPiano->setObjectName(QStringLiteral("TimerPiano"));
  TimerPiano->setInterval(kTimerMs);
  connect(TimerPiano, &QTimer::timeout, this, &FormKeyboard::TimerPiano_Timer);
  // Piano does not exist yet at this point; Form_Resize checks for that.
  resize(kFirstSize);
}

// Keeps one window per owner by looking for it among the owner's direct children. Closing only
// hides the window, so it is found and loaded again the next time.
FormKeyboard& FormKeyboard::Open(App& app, QWidget& owner) {
  auto* window = owner.findChild<FormKeyboard*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) window = new FormKeyboard(app, owner);
  if (window->isVisible()) {
    window->raise();
    return *window;
  }
  // Must run before show, so that the piano exists and the timer is running when the window
  // appears.
  window->Form_Load();
  window->show();
  return *window;
}

void FormKeyboard::Toggle(App& app, QWidget& owner) {
  auto* window = owner.findChild<FormKeyboard*>(QString(), Qt::FindDirectChildrenOnly);
  if (window && window->isVisible())
    window->close();
  else
    Open(app, owner);
}

void FormKeyboard::Form_Load() {
  // In place of the component's keyboard: our piano where the hidden picture marks it.
  if (!Piano) {
    Piano = new PianoKeys(this);
    connect(Piano, &PianoKeys::Pressed, this, &FormKeyboard::FocusMainWindow);
  }
  Piano->setGeometry(PicturePiano->geometry());
  // Replaces the key states left from the last time the window was open.
  Piano->SetKeyStates({});
  Piano->show();
  Form_Resize();
  TimerPiano->start();
}

// Copies the stored channel choice to the buttons, then gives the focus back to the main window.
void FormKeyboard::Form_Activate() {
  const Settings& s = app_.settings();
  for (int j = 0; j < 16; ++j) BtrCheck[size_t(j)]->setChecked(s.KeyPno[size_t(j)]);
  activated_ = true;
  FocusMainWindow();
}

void FormKeyboard::Form_Resize() {
  const int top = PicturePiano->y();
  // The height is held at 0 when the window is lower than the piano's top edge.
  if (Piano) Piano->setGeometry(0, top, width(), std::max(0, height() - top));
}

// Undoes what loading and showing set up: the timer, the menu's check mark and the activated_
// flag, so the next opening reads the settings again.
void FormKeyboard::Form_Unload() {
  TimerPiano->stop();
  if (QAction* item = app_.browseW().Item(QStringLiteral("PopPianoKey"))) item->setChecked(false);
  activated_ = false;
}

void FormKeyboard::BtrCheck_Click(int channelIndex) {
  // Writes the settings array that TimerPiano_Timer reads, so a change shows at the next tick.
  app_.settings().KeyPno[size_t(channelIndex)] = BtrCheck[size_t(channelIndex)]->isChecked();
  FocusMainWindow();
}

void FormKeyboard::TimerPiano_Timer() {
  // While paused the timer goes on ticking, but the keys stay as they last were.
  if (!Piano || app_.playState().Paused) return;
  Piano->SetKeyStates(keyboardview::ComputeKeyStates(app_.midi().noteOnTable(), app_.settings().KeyPno));
}

void FormKeyboard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QAction* item = app_.browseW().Item(QStringLiteral("PopPianoKey"))) item->setChecked(true);
  // A window can get several show events while open; activated_ limits the loading to the first
  // one after each Form_Load.
  if (!activated_) Form_Activate();
}

void FormKeyboard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void FormKeyboard::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QWidget::closeEvent(event);
}

void FormKeyboard::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  FocusMainWindow();
}

// Called after clicks on the buttons, the piano or the window itself, so that keystrokes go on
// reaching the main window's picture.
void FormKeyboard::FocusMainWindow() {
  // The main window is asked for only once it is loaded, and it is left alone while hidden.
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  if (!w.isVisible()) return;
  w.activateWindow();
  w.Picture1->setFocus();
}
