// The start-up window and the start-up sequence. User-interface thread; the event loop does
// not run until the sequence ends, so every change on screen is repainted at once.
#include "mainwindow/FormLoading.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include "app/App.h"
#include "app/ConstLang.h"
#include "mainwindow/PaintNow.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "audio/EffettiGrafici.h"
#include "import/SiaeLog.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "playlist/SongCell.h"
#include "synth/SoundFontseVSTi.h"

Q_LOGGING_CATEGORY(lcStartup, "lyravox.startup", QtWarningMsg)

namespace {

constexpr char kVersion[] = "7.0.00";
// The language used when lang.def names none of the five.
constexpr char kFallbackLanguage[] = "EN";
const QColor kBorderColour(85, 160, 183);

QLabel* Label(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  return label;
}

QFont CaptionFont() {
  QFont font(QStringLiteral("Calibri"));
  font.setPointSizeF(11.25);
  font.setBold(true);
  return font;
}

bool IsLanguageCode(const std::string& code) {
  for (const char* known : {"IT", "EN", "DE", "FR", "ES"})
    if (code == known) return true;
  return false;
}

std::string ReplaceAll(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

}  // namespace

FormLoading::FormLoading(App& app) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), app_(app) {
  setObjectName(QStringLiteral("FormLoading"));
  setWindowTitle(QStringLiteral("Loading Lyravox"));
  setFixedSize(438, 214);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(12, 12, 12));
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);

  ImageLogo = Label(this, "ImageLogo", QRect(9, 2, 336, 84), QString());
  Label1 = Label(this, "Label1", QRect(0, 112, 438, 20), QStringLiteral("Loading..."));
  Label1->setAlignment(Qt::AlignCenter);
  info = Label(this, "info", QRect(0, 134, 438, 24), QStringLiteral("Start"));
  info->setAlignment(Qt::AlignCenter);
  info->setFont(CaptionFont());
  info->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224);"));
  LabelRelease = Label(this, "LabelRelease", QRect(9, 190, 423, 20), QStringLiteral("Release -"));
  LabelRelease->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelRelease->setFont(CaptionFont());
  LabelRelease->setAttribute(Qt::WA_TranslucentBackground);

  Loading = new QProgressBar(this);
  Loading->setObjectName(QStringLiteral("Loading"));
  Loading->setGeometry(9, 164, 423, 24);
  Loading->setRange(0, 100);
  Loading->setValue(0);
  Loading->setTextVisible(false);

  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

FormLoading::~FormLoading() = default;

void FormLoading::Form_Load() {
  ImageLogo->setPixmap(QPixmap(QString::fromStdString(JoinPath(app_.folders().Res(), "Log.rsc"))));
  if (app_.receiveMessage().HandOffToRunningInstance(app_.CommandText())) {
    // Nothing else of the start-up runs in a later start: no window, no file.
    handedOff_ = true;
    return;
  }
  // Only the one running instance clears what interrupted saves of an earlier run left behind.
  app_.folders().RemoveSaveLeftovers();
  LabelRelease->setText(QStringLiteral("Release ") + QLatin1String(kVersion));
  SetProgress(4);
  show();
  PaintNow(*this);
  SetProgress(8);
  SetStepCaption("Reading Options");
  // The language comes before the settings so that the settings' own messages speak it.
  ReadLanguage();
  ColourProgressBar();
  app_.options().LoadOptions();
  // The synthesizer's SoundFonts load on a thread of their own while the windows are built.
  if (app_.settings().SoundFonts) app_.synthEngine().PrepareSynthEngine(app_.settings().CSF2);
  app_.options().InitDrumKitTable();
  BuildSiaeLogName();
  app_.playlist().CurrentSong.kind = 0;
  SetProgress(15);
  SetStepCaption("Reading images and media data");
  app_.utility().LoadSkinIcons();
  app_.utility().LoadBankFile(app_.utility().BankFilePath());

  // The first touch of the main window: it is created hidden and its load handler runs to
  // its end here, while this window shows the progress.
  Mainw& main = app_.mainw();
  // The main window's load ended the program (a newer release taken): nothing is shown.
  if (app_.RunEnded()) return;
  main.setWindowFlag(Qt::FramelessWindowHint, true);
  const int mode = app_.settings().WindowMode;
  SizeMainWindow(mode);
  app_.playlist().CurrentSong.kind = 0;
  SetProgress(90);
  SetStepCaption("Creating windows");
  ShowMainWindow();
  SetStepCaption("Resizing Background" + std::to_string(mode));
  // Decoded once the window is up: it shows only with a song.
  app_.utility().LoadBackgroundPicture();
  ResizeSTDPIC::ResizePicture(app_.skin().BackgroundPicture, main.width(), main.height());
  // The command-line song's start cleared the window's picture; the background comes back.
  if (!app_.CommandText().empty()) app_.utility().ShowBackgroundPicture();
  SetStepCaption("Unload -Loading Form" + std::to_string(mode));
}

void FormLoading::SetProgress(int value) {
  Loading->setValue(value);
  PaintNow(*Loading);
}

void FormLoading::SetStepCaption(const std::string& caption) {
  info->setText(QString::fromStdString(caption));
  PaintNow(*info);
}

std::string FormLoading::SiaeLogFileName(const std::string& siaeFolder, const std::string& dateText,
                                         const std::string& timeText) {
  return JoinPath(siaeFolder, ReplaceAll(dateText, '/', '_') + "__" + ReplaceAll(timeText, ':', '_') + ".txt");
}

void FormLoading::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The window's border line.
  QPainter painter(this);
  painter.setPen(QPen(kBorderColour, 2));
  painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// lang.def holds the language code in its first two characters.
void FormLoading::ReadLanguage() {
  std::string text;
  app_.utility().LoadTextFile(app_.InProgramFolder("lang.def"), text);
  std::string code = text.substr(0, 2);
  // Without a known code every user-interface text would stay empty for the whole run.
  if (!IsLanguageCode(code)) code = kFallbackLanguage;
  app_.startupFlags().LanguageCode = code;
  app_.lang().SetLanguage(code);
}

void FormLoading::ColourProgressBar() {
  Loading->setStyleSheet(QStringLiteral("QProgressBar { background: black; border: none; }"
                                        "QProgressBar::chunk { background: rgb(85, 160, 183); }"));
}

void FormLoading::BuildSiaeLogName() {
  const QDateTime now = QDateTime::currentDateTime();
  const std::string date = QLocale::system().toString(now.date(), QLocale::ShortFormat).toStdString();
  const std::string time = now.time().toString(QStringLiteral("HH:mm:ss")).toStdString();
  app_.siaeLog().fileName = SiaeLogFileName(app_.folders().Siae(), date, time);
}

void FormLoading::SizeMainWindow(int windowMode) {
  Mainw& main = app_.mainw();
  BrowseW& menus = app_.browseW();
  const QRect area = main.screen() ? main.screen()->availableGeometry() : QRect(0, 0, 1024, 600);
  if (windowMode != 1 && windowMode != 2) {
    // Borderless and maximized, as designed: the window-size label offers the window back.
    // Where nothing maximizes windows (a display without a window manager) the geometry still
    // covers the work area.
    main.LabelMaximize->setPixmap(QPixmap::fromImage(app_.skin().WindowedIcon));
    main.setGeometry(area);
    main.setWindowState(Qt::WindowMaximized);
    return;
  }
  menus.NO_RESIZE_RTN = -1;
  main.setWindowFlag(Qt::FramelessWindowHint, false);
  main.setWindowState(Qt::WindowNoState);
  main.LabelMaximize->setPixmap(QPixmap::fromImage(app_.skin().MaximizeIcon));
  if (windowMode == 1) {
    main.resize(1024, 600);
  } else {
    main.move(0, 0);
    main.resize(area.size());
  }
  menus.NO_RESIZE_RTN = 0;
  menus.PopDim600->setChecked(windowMode == 1);
  menus.PopDimMax->setChecked(false);
  menus.PopDimWin->setChecked(windowMode == 2);
}

// Showing the window activates it; where the platform activates later or not at all (another
// window has the focus), the first activation still runs here, so the command-line song loads.
void FormLoading::ShowMainWindow() {
  Mainw& main = app_.mainw();
  main.show();
  main.activateWindow();
  qCInfo(lcStartup) << "main window shown";
  // The audio outputs open once the window is up: at once when a song from the command line
  // is to play from its first note, else when the window has had its first paint.
  if (!app_.CommandText().empty()) EffettiGrafici(app_).StartOutputs();
  else QTimer::singleShot(0, &main, [&app = app_] { EffettiGrafici(app).StartOutputs(); });
  if (!main.isActiveWindow()) main.Form_Activate();
}
