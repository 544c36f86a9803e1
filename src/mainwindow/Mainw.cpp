// The main window shell: creation, load and activation. User-interface thread.
#include "mainwindow/Mainw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/App.h"
#include "app/FormLoading.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/StartupFlags.h"
#include "mainwindow/SkinPictures.h"
#include "app/Utility.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "synth/SoundFontseVSTi.h"

namespace {

// Colours in the settings are stored as 0x00BBGGRR.
QColor ColourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

template <typename Control>
Control* Named(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QLabel* NamedLabel(QWidget* parent, const char* name) { return Named<QLabel>(parent, name); }

QTimer* NamedTimer(QObject* parent, const char* name, int intervalMs) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(intervalMs);
  return timer;
}

constexpr int kStatusHideMs = 3000;
constexpr int kDisplayRatesMs[] = {50, 100, 200, 400};  // by "Fps" 0..3

}  // namespace

Mainw::Mainw(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("Mainw"));
  setWindowTitle(QStringLiteral("Lyravox Vido 7.0"));
  // By design the window is maximized; the start-up sizes it by the window mode.
  setWindowState(Qt::WindowMaximized);
  setAutoFillBackground(true);

  ImageLogo = NamedLabel(this, "ImageLogo");
  ImageLogo->setAlignment(Qt::AlignCenter);
  LabelMaximize = NamedLabel(this, "LabelMaximize");
  labelTitleNext = NamedLabel(this, "labelTitleNext");
  LabelInterpreter2 = NamedLabel(this, "LabelInterpreter2");
  LabelAuthor2 = NamedLabel(this, "LabelAuthor2");
  for (QLabel* label : {labelTitleNext, LabelInterpreter2, LabelAuthor2})
    label->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224);"));
  CreateSongControls();

  auto* top = new QHBoxLayout;
  top->addWidget(LabelTitle);
  top->addWidget(LabelInterpreter);
  top->addWidget(LabelAuthor);
  top->addStretch();
  top->addWidget(LabelBars);
  top->addWidget(TotMillsc);
  top->addWidget(LabelMaximize);
  auto* centre = new QHBoxLayout;
  centre->addWidget(FrameList);
  centre->addWidget(ImageLogo, 1);
  centre->addWidget(Logo2, 1);
  centre->addWidget(ImageCDG, 1);
  auto* transport = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{ChkMetromomo, CheckLockList, CmdSaveVirtually, Slider2ndTrk})
    transport->addWidget(w);
  transport->addStretch();
  auto* booked = new QHBoxLayout;
  booked->addWidget(labelTitleNext);
  booked->addWidget(LabelInterpreter2);
  booked->addWidget(LabelAuthor2);
  booked->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(LabelCurrent);
  column->addLayout(centre, 1);
  column->addWidget(LabelSave);
  column->addLayout(transport);
  column->addLayout(booked);
  BuildPerformerPanel(*column);
}

void Mainw::CreateSongControls() {
  LabelTitle = NamedLabel(this, "LabelTitle");
  LabelAuthor = NamedLabel(this, "LabelAuthor");
  LabelInterpreter = NamedLabel(this, "LabelInterpreter");
  LabelCurrent = NamedLabel(this, "LabelCurrent");
  TotMillsc = NamedLabel(this, "TotMillsc");
  LabelBars = NamedLabel(this, "LabelBars");
  LabelSave = NamedLabel(this, "LabelSave");
  for (QLabel* label : {LabelTitle, LabelAuthor, LabelInterpreter, LabelCurrent, TotMillsc, LabelBars, LabelSave})
    label->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224);"));
  LabelTitle->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); font-size: 20pt; font-weight: bold;"));
  LabelSave->setStyleSheet(QStringLiteral("color: rgb(255, 224, 96); font-weight: bold;"));
  LabelSave->hide();
  Logo2 = NamedLabel(this, "Logo2");
  Logo2->setAlignment(Qt::AlignCenter);
  Logo2->hide();
  ImageCDG = NamedLabel(this, "ImageCDG");
  ImageCDG->hide();
  Slider2ndTrk = Named<QSlider>(this, "Slider2ndTrk");
  Slider2ndTrk->setOrientation(Qt::Horizontal);
  Slider2ndTrk->hide();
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
  FrameList = Named<QFrame>(this, "FrameList");
  FrameList->setFrameShape(QFrame::StyledPanel);
  FrameList->setMinimumWidth(240);

  TimerLed = NamedTimer(this, "TimerLed", kDisplayRatesMs[1]);
  connect(TimerLed, &QTimer::timeout, this, &Mainw::TimerLed_Tick);
  TimerNotify = NamedTimer(this, "TimerNotify", kStatusHideMs);
  connect(TimerNotify, &QTimer::timeout, this, &Mainw::TimerNotify_Tick);
  MixingTimer = NamedTimer(this, "MixingTimer", 100);
  FadeOutTimer = NamedTimer(this, "FadeOutTimer", 50);
}

// A window that is gone can no longer take hand-offs.
Mainw::~Mainw() { app_.receiveMessage().UnhookMainWindow(); }

void Mainw::Form_Load() {
  app_.receiveMessage().HookMainWindow(*this);
  app_.startupFlags().MainWindowLoaded = -1;

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColourOf(app_.settings().BGcl));
  setPalette(palette);
  ImageLogo->setPixmap(QPixmap::fromImage(app_.skin().LogoPicture));
  if (!app_.skin().LogoPicture.isNull())
    Logo2->setPixmap(QPixmap::fromImage(app_.skin().LogoPicture.scaledToHeight(96, Qt::SmoothTransformation)));
  const int32_t fps = app_.settings().Fps;
  if (fps >= 0 && fps < static_cast<int32_t>(std::size(kDisplayRatesMs))) TimerLed->setInterval(kDisplayRatesMs[fps]);
  app_.midi().FillCoverCombo();

  // MIDI output: the ports are counted and listed, then every one is opened.
  app_.newMidi().CountMidiOutputs();
  app_.midi().ListMidiOutputs();
  StartSoundEngine();
  app_.midi().OpenMidiOutputs();
  if (app_.settings().MTTaskMidiEngine == 4) app_.timer().CheckThreadTimer();
}

// The synthesizer, when it is the sound engine; the start-up goes on whatever happens there.
void Mainw::StartSoundEngine() {
  FormLoading* loading = app_.FormLoadingLoaded() ? &app_.formLoading() : nullptr;
  if (loading) {
    loading->SetProgress(75);
    loading->SetStepCaption("Init Lyravox Synth Engine");
  }
  if (app_.settings().SoundFonts) app_.synthEngine().StartSynthEngine(app_.settings().CSF2);
  if (loading) loading->SetStepCaption("Init Lyravox Synth Engine/Done");
}

void Mainw::Form_Activate() {
  if (!activatedOnce_) LoadCommandLineSong();
  activatedOnce_ = -1;
}

void Mainw::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Mainw::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void Mainw::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void Mainw::ShowStatus(const std::string& text) {
  TimerNotify->stop();
  LabelSave->setText(QString::fromStdString(text));
  LabelSave->show();
  TimerNotify->start();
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

void Mainw::TimerNotify_Tick() {
  TimerNotify->stop();
  LabelSave->hide();
}

// Unlike a hand-off, the command-line song leaves the booking as it is.
void Mainw::LoadCommandLineSong() {
  const std::string& line = app_.CommandText();
  if (line.empty() || line == "p") return;
  const std::string path = SongLoaders::WithoutQuotes(line);
  app_.songLoaders().Load(SongLoaders::KindOf(path), path);
}

void Mainw::MIDITIMER_Tick() { app_.midi().SequencerTick(); }
