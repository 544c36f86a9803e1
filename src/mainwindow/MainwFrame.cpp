// The main window's own frame: the status bar's menu labels and window commands, the mouse on
// the background and the logo, the booked-song label, the quick buttons, the status message
// and its timer, the notification banner with notify.nfy, and the commands the menus run on
// this window (lyric size, support box, options), and the openers of the quick edit window.
// User-interface thread.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>

#include "app/LastError.h"
#include "app/App.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "playlist/Booking.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/SettingColour.h"
#include "app/Utility.h"
#include "dbwindow/QEdit.h"
#include "karaoke/KarEngine.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/SongListManager.h"
#include "monitor/KarMonitor.h"
#include "options/OpzioniW.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "synth/windows/BankW.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextCannotOpenPage = 120;
constexpr int kTextOpenOptions = 127;
constexpr int kTextSupport = 99;
constexpr int kTextVisitWebsite = 29;
constexpr int kTextPleaseWait = 260;
constexpr int kTextNotificationsCenter = 607;
constexpr int kTextUnreadMessage = 608;
constexpr int kTextDetails = 609;

constexpr int kStatusShowMs = 3000;
// The status timer may be woken a little before its time; the label still goes at this tick.
constexpr double kStatusEarlyMs = 100;
constexpr char kMenuLabelColour[] = "color: rgb(0, 23, 40);";  // &H281700
constexpr int kLyricSizeSteps = 2;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Routes the mouse and focus events of the frame's controls to the window's handlers. A click
// is a left press and release on the same control.
class FrameEvents : public QObject {
 public:
  explicit FrameEvents(Mainw& window)
      : QObject(&window), w_(window), window_(&window), bookedTitle_(window.labelTitleNext),
        musicStand_(window.LeggioRTF), focusTarget_(window.Picture1) {}

  void OnClick(QWidget* control, std::function<void()> handler) {
    control->installEventFilter(this);
    clicks_[control] = std::move(handler);
  }
  void Watch(QWidget* control) { control->installEventFilter(this); }

  // Only the mouse and focus events reach the window's handlers; the window reads no member of
  // its own for any other event, which also arrive while it is being destroyed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::FocusIn:
        break;
      default:
        return false;
    }
    if (const auto click = clicks_.find(watched); click != clicks_.end()) return Clicked(click->second, event);
    if (watched == window_) return WindowEvent(event);
    if (watched == bookedTitle_ && event->type() == QEvent::MouseButtonPress) {
      w_.labelTitleNext_MouseDown(static_cast<QMouseEvent*>(event)->button());
      return true;
    }
    if (watched == musicStand_ && event->type() == QEvent::FocusIn) {
      // The music stand never keeps the focus: the shortcut keys go to Picture1.
      focusTarget_->setFocus();
      return false;
    }
    return false;
  }

 private:
  static bool Clicked(const std::function<void()>& handler, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) handler();
    return true;
  }

  // Presses that reach the window itself over no control, or through the logo and the CD+G
  // picture, which let the mouse through.
  bool OverBackground(const QMouseEvent& mouse) const {
    QWidget* hit = w_.childAt(mouse.position().toPoint());
    return hit == nullptr || hit == w_.ImageLogo || hit == w_.ImageCDG;
  }

  bool WindowEvent(QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!OverBackground(*mouse)) return false;
        w_.Form_MouseDown(mouse->button());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!OverBackground(*mouse) || mouse->button() != Qt::LeftButton) return false;
        w_.Form_Click();
        return true;
      }
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!OverBackground(*mouse) || mouse->button() != Qt::LeftButton) return false;
        w_.Form_DblClick();
        return true;
      }
      case QEvent::FocusIn:
        w_.Form_GotFocus();
        return false;
      default:
        return false;
    }
  }

  Mainw& w_;
  const QObject* window_;
  const QObject* bookedTitle_;
  const QObject* musicStand_;
  QWidget* focusTarget_;
  std::map<QObject*, std::function<void()>> clicks_;
};

QPixmap PixmapOf(const QImage& image) { return image.isNull() ? QPixmap() : QPixmap::fromImage(image); }

constexpr size_t kIdleQuickButton = 5;

}  // namespace

const char* const Mainw::kSupportAddress = "https://lyravox.example/support";
const std::array<const char*, 3> Mainw::kProductAddresses = {"https://lyravox.example/video-edition",
                                                              "https://lyravox.example/pro",
                                                              "https://lyravox.example/pro-synth"};

void Mainw::ConnectFrameHandlers() {
  auto* events = new FrameEvents(*this);
  events->OnClick(Label5, [this] { Label5_Click(); });
  events->OnClick(Label11, [this] { Label11_Click(); });
  events->OnClick(Label7, [this] { Label7_Click(); });
  events->OnClick(LabelDatabase, [this] { LabelDatabase_Click(); });
  events->OnClick(LabelExtra, [this] { LabelExtra_Click(); });
  events->OnClick(LabelSongs, [this] { LabelSongs_Click(); });
  events->OnClick(LabelHelp, [this] { LabelHelp_Click(); });
  events->OnClick(Labelminimize, [this] { Labelminimize_Click(); });
  events->OnClick(LabelMaximize, [this] { LabelMaximize_Click(); });
  events->OnClick(ImageStdNotify, [this] { ImageNotify_Click(); });
  events->OnClick(ImageNotify, [this] { ImageNotify_Click(); });
  events->OnClick(LabeNotifyclose, [this] { LabeNotifyclose_Click(); });
  events->OnClick(LabelMessage, [this] { LabelMessage_Click(); });
  events->OnClick(LabelDetails, [this] { LabelMessage_Click(); });
  events->Watch(labelTitleNext);
  events->Watch(LeggioRTF);
  installEventFilter(events);
  for (QLabel* label : {Label5, Label11, Label7, LabelDatabase, LabelExtra, LabelSongs, LabelHelp, Labelminimize,
                        LabelMaximize, ImageStdNotify})
    label->setCursor(Qt::PointingHandCursor);
  // The last quick button has no tool: it looks disabled rather than taking presses that do nothing.
  for (size_t i = 0; i < quickIco.size(); ++i) {
    quickIco[i]->setEnabled(i != kIdleQuickButton);
    connect(quickIco[i], &QPushButton::pressed, this, [this, i] { quickIco_Press(int(i)); });
  }
  // A precise timer never wakes early, so the status goes at its tick.
  TimerNotify->setTimerType(Qt::PreciseTimer);
  // The banner's labels keep their design captions until a notification fills them.
  ShowReadPictures();
}

// ---- Status bar ----

namespace {

// The menu opens just below the label, at its left edge.
void PopBelow(App& app, Mainw& window, QLabel* label, const char* menu) {
  const QPoint place(label->x(), label->height());
  BrowseW& menus = app.browseW();
  menus.PopupMenu(menus.Menu(QString::fromLatin1(menu)), &window, &place);
}

}  // namespace

void Mainw::Label5_Click() {
  app_.browseW().PopFile_Click();
  PopBelow(app_, *this, Label5, "PopFile");
}

void Mainw::Label11_Click() {
  BrowseW& menus = app_.browseW();
  // The monitor's marks say what it shows; a monitor never opened shows nothing.
  const bool monitor = app_.KarMonitorLoaded() && app_.karMonitor().isVisible();
  menus.Item(QStringLiteral("PopKarMon"))->setChecked(monitor);
  menus.Item(QStringLiteral("PopChdBarMon"))->setChecked(monitor && !app_.karMonitor().ChordFlex->isHidden());
  menus.Item(QStringLiteral("PopMDBar"))->setChecked(MelodyBarPICALL && !MelodyBarPICALL->isHidden());
  menus.Item(QStringLiteral("PopChdBar"))->setChecked(!ChordFlex->isHidden());
  menus.Item(QStringLiteral("popZodadedudido"))->setChecked(!ctrZodadEdudido1->isHidden());
  menus.Item(QStringLiteral("popWdjCtrl"))->setChecked(!DJControl1->isHidden());
  PopBelow(app_, *this, Label11, "PopVisualizzazione");
  Label11->setStyleSheet(QString::fromLatin1(kMenuLabelColour));
}

void Mainw::Label7_Click() {
  BrowseW& menus = app_.browseW();
  const Settings& s = app_.settings();
  menus.Item(QStringLiteral("popVsti"))->setEnabled(s.Vstiout);
  menus.Item(QStringLiteral("popSynthLSE"))->setEnabled(s.SoundFonts);
  menus.Item(QStringLiteral("PopSyncrotext"))->setEnabled(true);
  PopBelow(app_, *this, Label7, "PopStrumenti");
}

void Mainw::LabelDatabase_Click() { PopBelow(app_, *this, LabelDatabase, "OpenDB"); }
void Mainw::LabelExtra_Click() { PopBelow(app_, *this, LabelExtra, "popExtra"); }
void Mainw::LabelSongs_Click() { PopBelow(app_, *this, LabelSongs, "popDemoSongs"); }
void Mainw::LabelHelp_Click() { app_.browseW().RunCommand(QStringLiteral("PopGuida"), -1); }

void Mainw::Labelminimize_Click() { setWindowState(Qt::WindowMinimized); }

// To full screen from both windowed modes, back to 1024 x 600 from full screen.
void Mainw::LabelMaximize_Click() {
  app_.browseW().RunCommand(app_.settings().WindowMode != 0 ? QStringLiteral("PopDimMax") : QStringLiteral("PopDim600"),
                            -1);
}

// ---- Background, logo and focus ----

void Mainw::Form_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  BrowseW& menus = app_.browseW();
  menus.PopupMenu(menus.Menu(QStringLiteral("popMen")), this);
}

void Mainw::Form_Click() {
  if (!FrameList->isHidden() && ButtonValue(*CheckLockList) != 1)
    FrameList->hide();
  Move_barraAccordi();
  app_.utility().ShowBackgroundPicture();
  app_.karEngine().RelayoutLyricArea();
  // From here on a failure is passed over: the click only restores the view.
  try {
    if (ShowCatalogueAgain()) return;
    if (Picture1->isVisible()) Picture1->setFocus();
  } catch (...) {
    LastError::RecordCaught("Mainw.Form_Click");
  }
}

bool Mainw::ShowCatalogueAgain() {
  BrowseW& menus = app_.browseW();
  if (!menus.Item(QStringLiteral("popCatalogue"))->isChecked()) return false;
  menus.Catalog_RESIZE();
  return true;
}

void Mainw::Form_DblClick() { ToggleFullScreen(); }

void Mainw::Form_GotFocus() { app_.karEngine().RelayoutLyricArea(); }

void Mainw::ToggleFullScreen() {
  BrowseW& menus = app_.browseW();
  if (FullScreenFlag) {
    menus.RunCommand(QStringLiteral("PopNormal"), -1);
    FullScreenFlag = 0;
  } else {
    menus.RunCommand(QStringLiteral("PopFullScreen"), -1);
    FullScreenFlag = -1;
  }
}

// ---- Booked song and quick buttons ----

void Mainw::labelTitleNext_MouseDown(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return;
  booking::ClearBooking(app_.playlist());
  labelTitleNext->setText(QStringLiteral("STOP"));
  LabelInterpreter2->clear();
  LabelAuthor2->clear();
}

void Mainw::quickIco_Press(int index) {
  BrowseW& menus = app_.browseW();
  switch (index) {
    case 0: menus.RunCommand(QStringLiteral("popZodadedudido"), -1); break;
    case 1: menus.RunCommand(QStringLiteral("popWdjCtrl"), -1); break;
    case 2: menus.RunCommand(QStringLiteral("PopMDBar"), -1); break;
    case 3: menus.RunCommand(QStringLiteral("PopPianoKey"), -1); break;
    case 4: menus.RunCommand(QStringLiteral("PopLXCDP"), -1); break;
    default: break;
  }
}

// ---- Status message ----

void Mainw::ShowStatus(const std::string& text) {
  TimerNotify->stop();
  LabelSave->setText(Text(text));
  LabelSave->show();
  StatusHideAtMs = app_.clock().NowMs() + kStatusShowMs;
  TimerNotify->start(kStatusShowMs);
}

void Mainw::ShowStatusInKaraokeColour(const std::string& text) {
  ShowStatus(text);
  const QColor colour = ColourOf(app_.settings().ColoreKaraoke[0]);
  LabelSave->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
}

// Each message gets its full period from its own start: a tick before the last message's
// period has passed leaves it shown.
void Mainw::TimerNotify_Tick() {
  if (app_.clock().NowMs() + kStatusEarlyMs < StatusHideAtMs) return;
  LabelSave->hide();
  TimerNotify->stop();
  TextRS->clear();
  TextRS->hide();
}

// ---- Lyric size ----

void Mainw::cmdFont1_Click() {
  int& step = app_.options().derived().lyricSizeStep;
  if (step > 0) {
    --step;
    app_.karEngine().ApplyLyricSizePreset();
  }
  Picture1->setFocus();
}

void Mainw::cmdFont2_Click() {
  int& step = app_.options().derived().lyricSizeStep;
  if (step < kLyricSizeSteps) {
    ++step;
    app_.karEngine().ApplyLyricSizePreset();
  }
  Picture1->setFocus();
}

// ---- Support and options ----

bool Mainw::OpenWebLink(const std::string& link, bool colonBeforeCode) {
  const QUrl url(Text(link), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
    return false;
  if (!app_.fileManager().OpenWebPage(url.toString(QUrl::FullyEncoded).toStdString())) {
    // The desktop gives no error number; 0 stands for "not opened".
    app_.dialogs().Error(app_.LangText(kTextError), app_.LangText(kTextCannotOpenPage) + "\r\n" +
                                                        app_.LangText(kTextError) + (colonBeforeCode ? ": " : "") +
                                                        "0.");
  }
  return true;
}

void Mainw::CmdHelp_Click() {
  const std::string text = "Lyravox Vido 7.0.00\r\n\r\n" + app_.LangText(kTextVisitWebsite);
  if (app_.dialogs().Message(app_.LangText(kTextSupport), text, platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  OpenWebLink(kSupportAddress, true);
}

void Mainw::CmdOpzioni_Click() {
  if (app_.utility().IsAnythingPlaying() &&
      app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextOpenOptions), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::No) {
    app_.karEngine().RelayoutLyricArea();
    return;
  }
  // Each step goes on after a failure of the one before.
  const auto step = [](const std::function<void()>& run) {
    try {
      run();
    } catch (...) {
      LastError::RecordCaught("Mainw.CmdOpzioni_Click");
    }
  };
  step([&] { app_.midi().StopAll(); });
  step([&] {
    for (KindedSong* song : {&app_.playlist().CurrentSong, &app_.playlist().NextSong}) {
      song->cell.id = 0;
      song->cell.title.clear();
      song->cell.path.clear();
    }
    app_.midi().eventList().Count = 0;
  });
  step([&] {
    FrameMixer->hide();
    ctrZodadEdudido1->hide();
  });
  step([&] { app_.utility().ShowWaitingWindow(app_.LangText(kTextInfo), app_.LangText(kTextPleaseWait), 0); });
  step([&] {
    OpzioniW& options = app_.opzioniW();
    options.show();
    options.raise();
    options.activateWindow();
  });
}

void Utility::UnloadSideWindows() {
  // Each step goes on after a failure of the one before.
  try {
    app_.cdg().CloseCdg();
  } catch (...) {
    LastError::RecordCaught("Utility.UnloadSideWindows");
  }
  try {
    if (app_.SongListManagerLoaded()) {
      app_.songListManager().close();
      app_.UnloadSongListManager();
    }
  } catch (...) {
    LastError::RecordCaught("Utility.UnloadSideWindows");
  }
  try {
    app_.UnloadQEdit();
  } catch (...) {
    LastError::RecordCaught("Utility.UnloadSideWindows");
  }
  try {
    app_.UnloadSiaeList();
  } catch (...) {
    LastError::RecordCaught("Utility.UnloadSideWindows");
  }
  try {
    if (app_.MainwLoaded()) BankW::Unload(app_.mainw());
  } catch (...) {
    LastError::RecordCaught("Utility.UnloadSideWindows");
  }
}

// ---- Quick edit of the playing and the booked song ----

void Mainw::LabelInterpreter_Click() { QEdit::Open(app_, app_.playlist().CurrentSong.cell.id); }
void Mainw::LabelAuthor_Click() { QEdit::Open(app_, app_.playlist().CurrentSong.cell.id); }
void Mainw::LabelInterpreter2_Click() { QEdit::Open(app_, app_.playlist().NextSong.cell.id); }
void Mainw::LabelAuthor2_Click() { QEdit::Open(app_, app_.playlist().NextSong.cell.id); }

// ---- Notification banner ----

void Mainw::ShowNotification(const NotificationState& notification, bool unread) {
  Notification = notification;
  if (unread) ShowNewNotification();
  else ResetNotificationArea();
}

namespace {

// A tooltip that looks like markup is drawn as rich text: the link is shown as it is.
QString PlainToolTip(const std::string& text) {
  const QString tip = Text(text);
  if (!Qt::mightBeRichText(tip)) return tip;
  return QStringLiteral("<p style='white-space:pre'>") + tip.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace

void Mainw::ShowNotificationTexts() {
  LabelDetails->setText(Text(app_.LangText(kTextDetails)));
  LabelDetails->setToolTip(PlainToolTip(Notification.link));
  LabelMessage->setText(Text(Notification.message));
}

void Mainw::ShowNewNotification() {
  ImageNotify->show();
  ImageNotify->setToolTip(Text(app_.LangText(kTextUnreadMessage)));
  ImageNotify->setPixmap(PixmapOf(app_.skin().NotifyNewIcon));
  ShowNotificationTexts();
  ImageStdNotify->setPixmap(PixmapOf(app_.skin().NotifyNewPicture));
}

void Mainw::ShowReadPictures() {
  ImageNotify->hide();
  ImageNotify->setToolTip(Text(app_.LangText(kTextNotificationsCenter)));
  ImageStdNotify->setPixmap(PixmapOf(app_.skin().NotifyIdlePicture));
}

void Mainw::ResetNotificationArea() {
  ShowReadPictures();
  ShowNotificationTexts();
}

void Mainw::ImageNotify_Click() { FrameNotifications->show(); }
void Mainw::LabeNotifyclose_Click() { FrameNotifications->hide(); }

std::string Mainw::NotifyFileLine(const NotificationState& n) {
  return n.id + "|" + n.message + "|" + n.link + "|" + n.extra;
}

// A link of under four characters, or one that is no web address, counts as no link: the
// banner goes. A web link is opened and the banner stays.
void Mainw::LabelMessage_Click() {
  const std::string& link = Notification.link;
  if (link.size() < 4 || !OpenWebLink(link, false)) FrameNotifications->hide();
  ResetNotificationArea();
  app_.utility().SaveTextFile(app_.InProgramFolder("notify.nfy"), NotifyFileLine(Notification));
}
