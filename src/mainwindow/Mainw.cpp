// The main window shell: its controls, events and picture. User-interface thread.
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinSlider.h"
#include "app/ShortcutKeyTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTimer>

#include "app/App.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/FormLoading.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/StatusLabel.h"
#include "mainwindow/Twips.h"
#include "online/windows/ctrCatalogue.h"
#include "monitor/KarMonitor.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "mainwindow/SongPresenter.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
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
  ConnectMixerHandlers();
  CreateSongControls();
  // Lyric lines are measured in this window's font and width.
  app_.utility().SetMeasureWindow(this);
  BuildLyricArea();
  BuildTransportControls();
  ConnectFrameHandlers();
  InstallKeyHandlers();
  // Song files dropped on the window play (Form_OLEDragDrop).
  setAcceptDrops(true);
}

// A window that is gone can no longer take hand-offs.
Mainw::~Mainw() {
  // The grid loses its focus as the window's children go: no handler of a half-gone window.
  MSfilesGrid->disconnect(this);
  UnwireKarMonitor(app_);
  UnwireCatalogue(app_);
  app_.midi().hooks().MixNow = nullptr;
  app_.midi().hooks().ClearChordGrid = nullptr;
  app_.midi().hooks().ShowChannelDevices = nullptr;
  app_.karEngine().RepaintLyricArea = nullptr;
  app_.karEngine().Window = {};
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
  // The size pictures are drawn light: a dark field keeps them readable on the light bar.
  LabelMaximize = Label(FrameStatus, "LabelMaximize", QRect(0, 3, 20, 20), "background: rgb(40, 44, 52); border-radius: 3px;");
  LabelMaximize->setAlignment(Qt::AlignCenter);
  LabelClose = Named<ClickLabel>(FrameStatus, "LabelClose");
  LabelClose->setText(QStringLiteral("x"));
  LabelClose->setGeometry(0, 0, 20, 24);
  LabelClose->setAlignment(Qt::AlignCenter);
  LabelClose->setStyleSheet(QString::fromLatin1(kMenuLabel));
  LabelClose->setCursor(Qt::PointingHandCursor);
  connect(LabelClose, &ClickLabel::clicked, this, &Mainw::ExitPrg_Click);
  LabelCurrent = Label(FrameStatus, "LabelCurrent", QRect(4, 28, 600, 20), kMenuLabel);
  // On the window, over the status bar's lower edge; the layout keeps it centred.
  LabelSave = new StatusLabel(this);
  LabelSave->setObjectName(QStringLiteral("LabelSave"));
  LabelSave->setGeometry(1, 50, 610, 17);
  LabelSave->setStyleSheet(QStringLiteral("color: rgb(128, 48, 0); font-weight: bold;"));
  LabelSave->setAlignment(Qt::AlignCenter);
  LabelSave->hide();
}

void Mainw::BuildBottomBar() {
  FrameBottom = Frame(this, "FrameBottom", QRect(0, 0, 1446, 55),
                      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a2f36, stop:1 #121418);");
  // One row for the playing song and one for the booked song, each with its title, type,
  // transposition and tempo; everything but the quick buttons fits a window 1024 pixels wide.
  constexpr int kRow1 = 6;
  constexpr int kRow2 = 30;
  CheckLockList = Toggle(FrameBottom, "CheckLockList", "L", QRect(2, 2, 16, 16));
  CheckLockList->setToolTip(QStringLiteral("Keep the song list open"));
  LabelSong1 = Label(FrameBottom, "LabelSong1", QRect(22, kRow1, 14, 20), kLightText);
  LabelTitle = Label(FrameBottom, "LabelTitle", QRect(38, kRow1, 170, 20), kLightText);
  LabelSong2 = Label(FrameBottom, "LabelSong2", QRect(22, kRow2, 14, 20), kLightText);
  labelTitleNext = Label(FrameBottom, "labelTitleNext", QRect(38, kRow2, 170, 20), kLightText);
  // Nothing is booked until a song is loaded from a list.
  labelTitleNext->setText(QStringLiteral("STOP"));
  for (int i = 0; i < 2; ++i) {
    LabelType[size_t(i)] = Label(FrameBottom, "LabelType", QRect(212, 8 + 24 * i, 34, 16), kLightText);
    LabelType[size_t(i)]->setAlignment(Qt::AlignCenter);
    LabelType[size_t(i)]->setProperty("index", i);
  }
  const auto songLabel = [&](const char* name, int left, int top, int width, const char* tip, const char* style) {
    QLabel* label = Label(FrameBottom, name, QRect(left, top, width, 20), style);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setToolTip(QString::fromLatin1(tip));
    return label;
  };
  constexpr char kOwnTempo[] = "color: rgb(150, 158, 168);";
  labelTonalita = songLabel("labelTonalita", 250, kRow1, 30, "Transposition", kLightText);
  labelTonalita->setText(QStringLiteral("0"));
  LbLtempo2 = songLabel("LbLtempo2", 284, kRow1, 42, "Tempo", kLightText);
  LblTempo = songLabel("LblTempo", 330, kRow1, 36, "The song's own tempo", kOwnTempo);
  Labeltonalita2 = songLabel("Labeltonalita2", 250, kRow2, 30, "Next song: transposition", kLightText);
  Labeltonalita2->setText(QStringLiteral("0"));
  LblTempo2_2 = songLabel("LblTempo2_2", 284, kRow2, 42, "Next song: tempo", kLightText);
  LblTempo_2 = songLabel("LblTempo_2", 330, kRow2, 36, "Next song: its own tempo", kOwnTempo);
  // The length is the playing song's: it stands on that song's row, never beside the booked
  // title, and the save button beside it keeps that song's settings.
  TotMillsc = Label(FrameBottom, "TotMillsc", QRect(372, kRow1, 44, 20), kLightText);
  CmdSaveVirtually = Named<QPushButton>(FrameBottom, "CmdSaveVirtually");
  CmdSaveVirtually->setGeometry(420, 5, 60, 22);
  CmdSaveVirtually->setText(QStringLiteral("Save"));
  CmdSaveVirtually->setFocusPolicy(Qt::NoFocus);
  CmdSaveVirtually->setEnabled(false);
  LabelSongListName = Label(FrameBottom, "LabelSongListName", QRect(372, kRow2, 124, 20), kLightText);
  vbkMic = Toggle(FrameBottom, "vbkMic", "Mic", QRect(500, 6, 64, 22));
  connect(vbkMic, &QPushButton::clicked, this, &Mainw::vbkMic_Click);
  vbkMic2 = Toggle(FrameBottom, "vbkMic2", "Mic next", QRect(500, 29, 64, 22));
  connect(vbkMic2, &QPushButton::clicked, this, &Mainw::vbkMic2_Click);
}

void Mainw::BuildPanes() {
  ImageLogo = Named<QLabel>(this, "ImageLogo");
  ImageLogo->setAlignment(Qt::AlignCenter);
  PictureLogVid = new LyricStripPicture(app_.karEngine().StripCanvas(), this);
  PictureLogVid->setObjectName(QStringLiteral("PictureLogVid"));
  PictureLogVid->setGeometry(0, 0, 136, 120);
  PictureLogVid->hide();
  Picture1 = Named<QWidget>(this, "Picture1");
  Picture1->setGeometry(-2000, 0, 35, 27);
  Picture1->setFocusPolicy(Qt::StrongFocus);
  Logo2 = Named<QLabel>(this, "Logo2");
  Logo2->setAlignment(Qt::AlignCenter);
  // Below the new-notification icon; the layout keeps it flush right.
  Logo2->setGeometry(0, 97, 189, 75);
  Logo2->hide();
  ImageCDG = Named<QLabel>(this, "ImageCDG");
  ImageCDG->setAlignment(Qt::AlignCenter);
  ImageCDG->setScaledContents(true);
  // Mouse input falls through the full-window picture to the window; a disabled label would
  // draw the graphics in grey.
  ImageCDG->setAttribute(Qt::WA_TransparentForMouseEvents);
  ImageCDG->hide();

  FrameList = Frame(this, "FrameList", QRect(0, 0, 929, 183), "background: black;");
  MSfilesGrid = new SongGridView(FrameList);
  MSfilesGrid->setGeometry(-1, -1, 931, 185);
  connect(MSfilesGrid, &SongGridView::MouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
    const int16_t code = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 0;
    MSfilesGrid_MouseDown(code, shortcutkeys::ModifierState(int(modifiers)), at.x(), at.y());
  });
  connect(MSfilesGrid, &SongGridView::GotFocus, this, &Mainw::MSfilesGrid_GotFocus);
  connect(MSfilesGrid, &SongGridView::LostFocus, this, &Mainw::MSfilesGrid_LostFocus);
  connect(MSfilesGrid, &SongGridView::CellChanged, this, [this] {
    MSfilesGrid_LeaveCell();
    MSfilesGrid_SelChange();
  });
  FrameList->hide();

  FrameMixer = Frame(this, "FrameMixer", QRect(0, 0, 251, 797), "background: #1a1d22;");
  BuildChannelLabels();
  for (int band = 0; band < 3; ++band) {
    // Upright faders at 1155, 1530 and 1905 twips, top 6075, 510 x 1200.
    SliderEq[band] = Named<SkinSlider>(FrameMixer, "SliderEq");
    SliderEq[band]->setGeometry(PixelsX(*FrameMixer, 1155 + 375 * band), PixelsY(*FrameMixer, 6075),
                                PixelsX(*FrameMixer, 510), PixelsY(*FrameMixer, 1200));
    SliderEq[band]->setRange(-15, 15);
    SliderEq[band]->setOrientation(Qt::Vertical);
    SliderEq[band]->setFocusPolicy(Qt::NoFocus);
    SliderEq[band]->setProperty("index", band);
    connect(SliderEq[band], &QSlider::valueChanged, this,
            [this, band](int value) { SliderEq_Scroll(band, static_cast<int16_t>(value)); });
  }
  FrameMixer->hide();

  FrameUnused = Frame(this, "FrameUnused", QRect(0, 0, 573, 104), "");
  LabelInterpreter = Label(FrameUnused, "LabelInterpreter", QRect(0, 0, 200, 20), kLightText);
  LabelAuthor = Label(FrameUnused, "LabelAuthor", QRect(0, 20, 200, 20), kLightText);
  LabelInterpreter2 = Label(FrameUnused, "LabelInterpreter2", QRect(0, 40, 200, 20), kLightText);
  LabelAuthor2 = Label(FrameUnused, "LabelAuthor2", QRect(0, 60, 200, 20), kLightText);
  Slider2ndTrk = Slider(FrameUnused, "Slider2ndTrk", QRect(200, 0, 120, 20), 1, 100);
  Comboefxa = Named<QComboBox>(FrameUnused, "Comboefxa");
  ComboefxB = Named<QComboBox>(FrameUnused, "ComboefxB");
  Comboefxc = Named<QComboBox>(FrameUnused, "Comboefxc");
  Comboefxd = Named<QComboBox>(FrameUnused, "Comboefxd");
  FrameUnused->hide();
}

// The holders the song's engine writes, the text stand and the window's timers.
void Mainw::CreateSongControls() {
  ChkMetromomo = Named<QPushButton>(FrameUnused, "ChkMetromomo");
  ChkMetromomo->setGeometry(500, 60, 60, 22);
  ChkMetromomo->setText(QStringLiteral("Metronome"));
  ChkMetromomo->setCheckable(true);
  // The tick reads the button's state from the play state, never from the button.
  connect(ChkMetromomo, &QPushButton::toggled, this, [this](bool pressed) {
    app_.playState().MetronomeButtonDown.Set(pressed);
    app_.playState().MetronomeOn.Set(pressed);
  });
  BuildLocatorButtons();
  LeggioRTF = Named<QTextBrowser>(this, "LeggioRTF");
  LeggioRTF->setGeometry(0, 53, 280, 274);
  LeggioRTF->hide();
  CommandTablet = Named<QPushButton>(this, "CommandTablet");
  CommandTablet->setGeometry(4, 60, 60, 22);
  CommandTablet->setText(QStringLiteral("Tablet"));
  CommandTablet->setFocusPolicy(Qt::NoFocus);
  CommandTablet->hide();

  TimerLed = NamedTimer(this, "TimerLed", kLedMs);
  connect(TimerLed, &QTimer::timeout, this, &Mainw::TimerLed_Tick);
  TimerNotify = NamedTimer(this, "TimerNotify", kStatusHideMs);
  connect(TimerNotify, &QTimer::timeout, this, &Mainw::TimerNotify_Tick);
  MixingTimer = NamedTimer(this, "MixingTimer", 100);
  FadeOutTimer = NamedTimer(this, "FadeOutTimer", 50);
  TypeAheadTimer = NamedTimer(this, "TypeAheadTimer", kTypeAheadMs);
  TypeAheadTimer->setSingleShot(true);
  connect(TypeAheadTimer, &QTimer::timeout, this, &Mainw::TypeAheadTick);
  TimerKey = NamedTimer(this, "TimerKey", 20);
  connect(TimerKey, &QTimer::timeout, this, &Mainw::TimerKey_Tick);
  TimerKey->start();
  ConnectMixing();
}

// The synthesizer, or else the plug-in instrument, when it is the sound engine; the start-up
// goes on whatever happens there.
void Mainw::StartSoundEngine() {
  Announce(75, "Init Lyravox Synth Engine");
  const Settings& s = app_.settings();
  if (s.SoundFonts) app_.synthEngine().StartSynthEngine(s.CSF2);
  else if (s.Vstiout) app_.synthEngine().StartVstiEngine(s.VstiDLL);
  Announce(-1, "Init Lyravox Synth Engine/Done");
}

void Mainw::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

int Mainw::ButtonValue(const QAbstractButton& button) { return button.isChecked() ? 1 : 0; }

void Mainw::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Mainw::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// Closed other than by the exit command (the window manager, the session ending, a request
// from outside): the exit's steps without its question, so that nothing set in this run is lost,
// and every note switched off, so that none hangs on an outside synthesizer after the program.
void Mainw::closeEvent(QCloseEvent* event) {
  if (!unloaded_) CloseDown(true);
  event->accept();
}

void Mainw::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_);
}

void Mainw::MIDITIMER_Tick() { app_.midi().SequencerTick(); }
