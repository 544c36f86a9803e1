// The main window shell: its controls, events and picture. User-interface thread.
#include "mainwindow/Mainw.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/FormLoading.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/Twips.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "mainwindow/SongPresenter.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "synth/SoundFontseVSTi.h"

namespace {

template <typename Widget>
Widget* Named(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* Label(QWidget* parent, const char* name, QRect geometry, const char* style) {
  auto* label = Named<QLabel>(parent, name);
  label->setGeometry(geometry);
  label->setStyleSheet(QString::fromLatin1(style));
  return label;
}

QFrame* Frame(QWidget* parent, const char* name, QRect geometry, const char* style) {
  auto* frame = Named<QFrame>(parent, name);
  frame->setGeometry(geometry);
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(QLatin1String(name), QLatin1String(style)));
  return frame;
}

QSlider* Slider(QWidget* parent, const char* name, QRect geometry, int minimum, int maximum) {
  auto* slider = Named<QSlider>(parent, name);
  slider->setOrientation(Qt::Horizontal);
  slider->setRange(minimum, maximum);
  slider->setGeometry(geometry);
  return slider;
}

QPushButton* Toggle(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* button = Named<QPushButton>(parent, name);
  button->setText(QString::fromLatin1(text));
  button->setCheckable(true);
  button->setGeometry(geometry);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QTimer* NamedTimer(QObject* parent, const char* name, int intervalMs) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(intervalMs);
  return timer;
}

constexpr char kMenuLabel[] = "color: rgb(0, 23, 40);";
constexpr char kLightText[] = "color: rgb(224, 224, 224);";
constexpr int kStatusHideMs = 3000;
constexpr int kLedMs = 100;  // until the start-up sets the rate of "Fps"

}  // namespace

Mainw::Mainw(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("Mainw"));
  setWindowTitle(QStringLiteral("Lyravox Vido 7.0"));
  // By design the window is maximized; the start-up sizes it by the window mode.
  setWindowState(Qt::WindowMaximized);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  BuildPanes();
  BuildStatusBar();
  BuildBottomBar();
  BuildLayoutControls();
  BuildPanelControls();
  CreateSongControls();
  // Lyric lines are measured in this window's font and width.
  app_.utility().SetMeasureWindow(this);
  // The lyrics are drawn on the window itself: clearing them is repainting it.
  app_.karEngine().RepaintLyricArea = [this] { update(); };
  ConnectFrameHandlers();
}

// A window that is gone can no longer take hand-offs.
Mainw::~Mainw() {
  app_.karEngine().RepaintLyricArea = nullptr;
  presenter_.reset();
  app_.receiveMessage().UnhookMainWindow();
}

void Mainw::BuildStatusBar() {
  FrameStatus = Frame(this, "FrameStatus", QRect(0, 0, 1086, 53),
                      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dfe6ee, stop:1 #9fb0c2);");
  Label5 = Label(FrameStatus, "Label5", QRect(4, 3, 50, 20), kMenuLabel);
  Label11 = Label(FrameStatus, "Label11", QRect(56, 3, 110, 20), kMenuLabel);
  Label7 = Label(FrameStatus, "Label7", QRect(177, 3, 80, 20), kMenuLabel);
  LabelWatch = Label(FrameStatus, "LabelWatch", QRect(0, 3, 56, 20), kMenuLabel);
  LabelMaximize = Label(FrameStatus, "LabelMaximize", QRect(0, 3, 20, 20), "");
  LabelClose = Named<ClickLabel>(FrameStatus, "LabelClose");
  LabelClose->setText(QStringLiteral("x"));
  LabelClose->setGeometry(0, 0, 20, 24);
  LabelClose->setAlignment(Qt::AlignCenter);
  LabelClose->setStyleSheet(QString::fromLatin1(kMenuLabel));
  LabelClose->setCursor(Qt::PointingHandCursor);
  connect(LabelClose, &ClickLabel::clicked, this, &Mainw::ExitPrg_Click);
  LabelCurrent = Label(FrameStatus, "LabelCurrent", QRect(4, 28, 600, 20), kMenuLabel);
  LabelSave = Label(FrameStatus, "LabelSave", QRect(610, 28, 400, 20), "color: rgb(128, 48, 0); font-weight: bold;");
  LabelSave->hide();
}

void Mainw::BuildBottomBar() {
  FrameBottom = Frame(this, "FrameBottom", QRect(0, 0, 1446, 55),
                      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a2f36, stop:1 #121418);");
  // Everything but the quick buttons fits a window 1024 pixels wide.
  LabelSong1 = Label(FrameBottom, "LabelSong1", QRect(6, 6, 14, 20), kLightText);
  LabelTitle = Label(FrameBottom, "LabelTitle", QRect(22, 6, 270, 20), kLightText);
  LabelSong2 = Label(FrameBottom, "LabelSong2", QRect(6, 30, 14, 20), kLightText);
  labelTitleNext = Label(FrameBottom, "labelTitleNext", QRect(22, 30, 270, 20), kLightText);
  LabelSongListName = Label(FrameBottom, "LabelSongListName", QRect(298, 6, 150, 20), kLightText);
  ComboCover = Named<QComboBox>(FrameBottom, "ComboCover");
  ComboCover->setGeometry(298, 28, 150, 22);
  ComboCover->setFocusPolicy(Qt::NoFocus);
  connect(ComboCover, &QComboBox::activated, this, &Mainw::ComboCover_Click);
  CheckComp = Toggle(FrameBottom, "CheckComp", "Comp", QRect(454, 6, 52, 22));
  vbkMic = Toggle(FrameBottom, "vbkMic", "Mic", QRect(454, 29, 52, 22));
  connect(vbkMic, &QPushButton::clicked, this, &Mainw::vbkMic_Click);
  ProgressControl1 = Named<QProgressBar>(FrameBottom, "ProgressControl1");
  ProgressControl2 = Named<QProgressBar>(FrameBottom, "ProgressControl2");
  for (QProgressBar* meter : {ProgressControl1, ProgressControl2}) {
    meter->setRange(0, 100);
    meter->setValue(0);
    meter->setTextVisible(false);
  }
  ProgressControl1->setGeometry(512, 10, 100, 12);
  ProgressControl2->setGeometry(512, 32, 100, 12);
  SoundFrev = Slider(FrameBottom, "SoundFrev", QRect(618, 6, 100, 20), 0, 127);
  SoundFCho = Slider(FrameBottom, "SoundFCho", QRect(618, 29, 100, 20), 0, 127);
  SliderCHGain = Slider(FrameBottom, "SliderCHGain", QRect(724, 6, 100, 20), 0, 200);
  LabelInterpreter = Label(FrameBottom, "LabelInterpreter", QRect(830, 6, 130, 20), kLightText);
  LabelAuthor = Label(FrameBottom, "LabelAuthor", QRect(830, 30, 130, 20), kLightText);
  LabelBars = Label(FrameBottom, "LabelBars", QRect(964, 6, 56, 20), kLightText);
  TotMillsc = Label(FrameBottom, "TotMillsc", QRect(964, 30, 56, 20), kLightText);
}

void Mainw::BuildPanes() {
  ImageLogo = Named<QLabel>(this, "ImageLogo");
  ImageLogo->setAlignment(Qt::AlignCenter);
  PictureLogVid = Named<QLabel>(this, "PictureLogVid");
  PictureLogVid->setGeometry(0, 0, 136, 120);
  PictureLogVid->hide();
  Picture1 = Named<QWidget>(this, "Picture1");
  Picture1->setGeometry(-2000, 0, 35, 27);
  Picture1->setFocusPolicy(Qt::StrongFocus);
  Logo2 = Named<QLabel>(this, "Logo2");
  Logo2->setAlignment(Qt::AlignCenter);
  Logo2->hide();
  ImageCDG = Named<QLabel>(this, "ImageCDG");
  ImageCDG->setAlignment(Qt::AlignCenter);
  ImageCDG->setScaledContents(true);
  // Mouse input falls through the full-window picture to the window.
  ImageCDG->setEnabled(false);
  ImageCDG->hide();

  FrameList = Frame(this, "FrameList", QRect(0, 0, 929, 183), "background: black;");
  MSfilesGrid = new SongGridView(FrameList);
  MSfilesGrid->setGeometry(-1, -1, 931, 185);
  FrameList->hide();

  FrameMixer = Frame(this, "FrameMixer", QRect(0, 0, 251, 797), "background: #1a1d22;");
  BuildChannelLabels();
  for (int band = 0; band < 3; ++band) {
    // Upright faders at 1155, 1530 and 1905 twips, top 6075, 510 x 1200.
    SliderEq[band] = Slider(FrameMixer, "SliderEq",
                            QRect(PixelsX(*FrameMixer, 1155 + 375 * band), PixelsY(*FrameMixer, 6075),
                                  PixelsX(*FrameMixer, 510), PixelsY(*FrameMixer, 1200)),
                            -20, 20);
    SliderEq[band]->setOrientation(Qt::Vertical);
    SliderEq[band]->setFocusPolicy(Qt::NoFocus);
    SliderEq[band]->setProperty("index", band);
    connect(SliderEq[band], &QSlider::valueChanged, this,
            [this, band](int value) { SliderEq_Scroll(band, static_cast<int16_t>(value)); });
  }
  FrameMixer->hide();

  FrameUnused = Frame(this, "FrameUnused", QRect(0, 0, 573, 104), "");
  LabelInterpreter2 = Label(FrameUnused, "LabelInterpreter2", QRect(0, 0, 200, 20), kLightText);
  LabelAuthor2 = Label(FrameUnused, "LabelAuthor2", QRect(0, 20, 200, 20), kLightText);
  Slider2ndTrk = Slider(FrameUnused, "Slider2ndTrk", QRect(200, 0, 120, 20), 0, 100);
  Comboefxa = Named<QComboBox>(FrameUnused, "Comboefxa");
  ComboefxB = Named<QComboBox>(FrameUnused, "ComboefxB");
  Comboefxc = Named<QComboBox>(FrameUnused, "Comboefxc");
  Comboefxd = Named<QComboBox>(FrameUnused, "Comboefxd");
  FrameUnused->hide();
}

// The song controls the start-up does not place in a bar: the performer panel's toggles and
// the window's timers.
void Mainw::CreateSongControls() {
  CmdSaveVirtually = Named<QPushButton>(this, "CmdSaveVirtually");
  CmdSaveVirtually->setText(QStringLiteral("Save"));
  CmdSaveVirtually->setEnabled(false);
  ChkMetromomo = Named<QPushButton>(this, "ChkMetromomo");
  ChkMetromomo->setText(QStringLiteral("Metronome"));
  ChkMetromomo->setCheckable(true);
  // The tick reads the button's state from the play state, never from the button.
  connect(ChkMetromomo, &QPushButton::toggled, this, [this](bool pressed) {
    app_.playState().MetronomeButtonDown.Set(pressed);
    app_.playState().MetronomeOn.Set(pressed);
  });
  CheckLockList = Named<QCheckBox>(this, "CheckLockList");
  CheckLockList->setStyleSheet(QString::fromLatin1(kLightText));

  FramePerformer = Named<QWidget>(this, "FramePerformer");
  auto* column = new QVBoxLayout(FramePerformer);
  column->setContentsMargins(6, 4, 6, 4);
  BuildPerformerPanel(*column);
  FramePerformer->stackUnder(PictureLogVid);

  TimerLed = NamedTimer(this, "TimerLed", kLedMs);
  connect(TimerLed, &QTimer::timeout, this, &Mainw::TimerLed_Tick);
  TimerNotify = NamedTimer(this, "TimerNotify", kStatusHideMs);
  connect(TimerNotify, &QTimer::timeout, this, &Mainw::TimerNotify_Tick);
  MixingTimer = NamedTimer(this, "MixingTimer", 100);
  FadeOutTimer = NamedTimer(this, "FadeOutTimer", 50);
}

// The synthesizer, when it is the sound engine; the start-up goes on whatever happens there.
void Mainw::StartSoundEngine() {
  Announce(75, "Init Lyravox Synth Engine");
  if (app_.settings().SoundFonts) app_.synthEngine().StartSynthEngine(app_.settings().CSF2);
  Announce(-1, "Init Lyravox Synth Engine/Done");
}

void Mainw::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

int Mainw::ButtonValue(const QAbstractButton& button) { return button.isChecked() ? 1 : 0; }

// The remaining time of a MIDI song follows the song clock; the cross-fade starts from it.
void Mainw::TimerLed_Tick() {
  if (app_.playlist().CurrentSong.kind == 1) {
    const MidiEventList& list = app_.midi().eventList();
    RemainingTime = static_cast<int32_t>(app_.songClock().Clock.load() - list.Time[list.Count]);
  }
  app_.utility().StartAutoMixWhenDue();
}

void Mainw::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Mainw::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// Closed other than by the exit command (the window manager, the session ending): nothing is
// saved, but the sequencer stops and every note is switched off, so that none hangs on an
// outside synthesizer after the program has gone.
void Mainw::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    StopSoundBeforeUnload();
    Form_Unload();
  }
  event->accept();
}

void Mainw::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_);
}

void Mainw::MIDITIMER_Tick() { app_.midi().SequencerTick(); }
