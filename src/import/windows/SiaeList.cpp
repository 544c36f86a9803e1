// The played-songs list window. User-interface thread, its refresh timer included.
#include "import/windows/SiaeList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/WidgetNames.h"
#include "import/SiaeLog.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/Twips.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"

namespace {

using dbwidgets::Text;
using dbwidgets::Named;

constexpr int kTextWarning = 115;
constexpr int kTextAlwaysOnTop = 296;
constexpr int kTextResetTip = 475;
constexpr int kTextDeleteAll = 476;
constexpr int kTextSaveAtExit = 601;
constexpr int kTextSaveEachSong = 602;
constexpr int kRefreshMs = 4000;
// Below these inner sizes the window is left as it is, in pixels.
constexpr int kMinInnerWidth = 320;
constexpr int kMinInnerHeight = 240;
constexpr int kLabelGap = 32;

// A design place in twips, in pixels of the window's screen.
void Place(QWidget& widget, int left, int top, int width, int height) {
  widget.setGeometry(PixelsX(widget, left), PixelsY(widget, top), PixelsX(widget, width), PixelsY(widget, height));
}

QFrame* Separator(QWidget* parent, const char* name, int top) {
  auto* line = Named(new QFrame(parent), name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Place(*line, 0, top, 3600, 30);
  return line;
}

}  // namespace

SiaeList::SiaeList(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("SiaeList"));
  // A tool window keeps out of the taskbar; no minimise or maximise button.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Siae List"));

  CheckTop = Named(new QCheckBox(this), "CheckTop");
  Place(*CheckTop, 15, 45, 8475, 210);
  Text1 = Named(new QPlainTextEdit(this), "Text1");
  Text1->setReadOnly(true);
  Text1->setFrameShape(QFrame::NoFrame);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Place(*Text1, 0, 300, 8520, 5115);

  Frame1 = Named(new QFrame(this), "Frame1");
  Frame1->setFrameShape(QFrame::NoFrame);
  Place(*Frame1, 8565, 105, 3600, 2805);
  CmdReset = Named(new QPushButton(QStringLiteral("Reset"), Frame1), "CmdReset");
  Place(*CmdReset, 90, 210, 810, 735);
  CmdClose = Named(new QPushButton(QStringLiteral("Close"), Frame1), "CmdClose");
  CmdClose->setToolTip(QStringLiteral("Close"));
  Place(*CmdClose, 2730, 210, 825, 735);
  Line1 = Separator(Frame1, "Line1", 1065);
  CmdShell = Named(new QPushButton(Frame1), "CmdShell");
  CmdShell->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  CmdShell->setToolTip(QStringLiteral("Locate file on disk"));
  Place(*CmdShell, 2550, 1335, 510, 480);
  Line2 = Separator(Frame1, "Line2", 2130);
  ComboSaveTipo = Named(new QComboBox(Frame1), "ComboSaveTipo");
  Place(*ComboSaveTipo, 120, 2265, 3435, 330);

  Label1 = Named(new QLabel(QStringLiteral("File :"), this), "Label1");
  Label1->move(PixelsX(*Label1, 45), PixelsY(*Label1, 5460));
  LabelFile = Named(new QLabel(this), "LabelFile");
  Place(*LabelFile, 585, 5475, 10710, 210);

  // The timer is only set up here. showEvent starts it and hideEvent stops it, so the log is not
  // polled while the window is hidden.
  RefreshTimer = Named(new QTimer(this), "RefreshTimer");
  RefreshTimer->setInterval(kRefreshMs);

  // Sized after the controls exist, because resizeEvent leads to Form_Resize, which uses Text1,
  // Frame1 and both labels.
  resize(PixelsX(*this, 12210), PixelsY(*this, 5790));

  connect(RefreshTimer, &QTimer::timeout, this, &SiaeList::RefreshTimer_Timer);
  connect(CheckTop, &QCheckBox::toggled, this, &SiaeList::CheckTop_Click);
  connect(CmdReset, &QPushButton::clicked, this, &SiaeList::CmdReset_Click);
  connect(ComboSaveTipo, &QComboBox::currentIndexChanged, this, &SiaeList::ComboSaveTipo_Click);
  connect(CmdShell, &QPushButton::clicked, this, &SiaeList::CmdShell_Click);
  connect(CmdClose, &QPushButton::clicked, this, &SiaeList::CmdClose_Click);
}

SiaeList::~SiaeList() = default;

void SiaeList::Open(App& app) {
  SiaeList& window = app.siaeList();
  // show() does nothing to a window that is already visible, so raise() and activateWindow() bring
  // an open one to the front. For a hidden one, show() also runs showEvent, which fills the box
  // and starts the timer.
  window.show();
  window.raise();
  window.activateWindow();
}

void SiaeList::Form_Load() {
  // Filling the combo box emits currentIndexChanged: the first item added to an empty box becomes
  // current by itself. With a stored save type of 1, an unguarded ComboSaveTipo_Click would write
  // 0 over it before the setting is read below, and the choice would be lost.
  loading_ = true;
  CheckTop->setText(Text(app_.LangText(kTextAlwaysOnTop)));
  CmdReset->setToolTip(Text(app_.LangText(kTextResetTip)));
  LabelFile->setText(Text(app_.siaeLog().fileName));
  ComboSaveTipo->clear();
  // The row number is the stored value: 0 saves at exit, 1 after each song. Changing the order of
  // the items changes the meaning of settings already stored.
  ComboSaveTipo->addItem(Text(app_.LangText(kTextSaveAtExit)));
  ComboSaveTipo->addItem(Text(app_.LangText(kTextSaveEachSong)));
  ComboSaveTipo->setCurrentIndex(app_.settings().Siaesavetipo);
  loading_ = false;
}

void SiaeList::Form_Activate() { ShowSiaeLog(); }

void SiaeList::Form_Resize() {
  const int innerWidth = width();
  const int innerHeight = height();
  if (innerWidth <= kMinInnerWidth || innerHeight <= kMinInnerHeight) return;
  // Only the text box stretches; the frame keeps its width and is moved against the box's right
  // edge. With an inner height of 386 and the box at y 20, the box becomes 334 high and ends at
  // 354, and the labels go to 334 + 32 = 366, leaving 12 pixels between them.
  Text1->resize(innerWidth - Frame1->width(), innerHeight - Text1->y() - kLabelGap);
  Frame1->move(Text1->width(), Frame1->y());
  Label1->move(Label1->x(), Text1->height() + kLabelGap);
  LabelFile->move(LabelFile->x(), Text1->height() + kLabelGap);
}

void SiaeList::ShowSiaeLog() {
  const std::string& log = app_.siaeLog().text;
  // Setting the text again would drop the user's own selection and scroll position at every timer
  // tick, so an unchanged log leaves the box alone. Both the copy and the box start empty, so an
  // empty log needs no work on the first call.
  if (log == shownLog_) return;
  shownLog_ = log;
  Text1->setPlainText(Text(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The cursor is made after the new text is in, so that its selection spans the new document. It
  // ends at the last character, which brings the newest lines into view.
  QTextCursor all(Text1->document());
  all.select(QTextCursor::Document);
  Text1->setTextCursor(all);
}

void SiaeList::RefreshTimer_Timer() {
  // A timeout that arrives while the window is hidden is skipped; showEvent brings the box up to
  // date through Form_Activate.
  if (isVisible()) ShowSiaeLog();
}

// Re-flagging a window hides it and may move it: it is put back where it was.
void SiaeList::CheckTop_Click() {
  const QRect place = geometry();
  // Both values are read before the flag changes, since isVisible() is false afterwards. For a
  // visible window the change runs hideEvent and then showEvent, so the refresh timer stops and
  // starts afresh.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, CheckTop->isChecked());
  setGeometry(place);
  if (shown) show();
}

void SiaeList::CmdReset_Click() {
  // Any answer but Yes leaves the log alone. The text box is not touched here: it follows at the
  // next activation or timer tick, when ShowSiaeLog finds that the log differs from its copy.
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextDeleteAll), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    app_.utility().ResetSiaeLog();
}

void SiaeList::ComboSaveTipo_Click() {
  const int index = ComboSaveTipo->currentIndex();
  // The index is -1 when the combo box has no current row, as after clear(); cast to uint8_t it
  // would be stored as 255.
  if (loading_ || index < 0) return;
  app_.settings().Siaesavetipo = uint8_t(index);
}

void SiaeList::CmdShell_Click() {
  // A folder the desktop cannot show is passed over; the main window steps aside all the same.
  app_.fileManager().OpenFile(app_.folders().Siae());
  // The loaded check comes first, so mainw() is asked for only when there is a main window to
  // minimise.
  if (app_.MainwLoaded()) app_.mainw().setWindowState(Qt::WindowMinimized);
}

// close() delivers a closeEvent, so the button takes the same way out as the title bar's close
// button.
void SiaeList::CmdClose_Click() { close(); }

bool SiaeList::event(QEvent* event) {
  // Activation has no handler of its own in QWidget, so it is caught here. The event still goes on
  // to the base class, which also passes show, hide, resize and close events to the handlers
  // below.
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

// Showing the window counts as its activation: the list is there at once, whether or not the
// desktop gives it the focus.
void SiaeList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The box is filled at once, because the timer's first timeout comes only after a full interval
  // of 4 seconds.
  Form_Activate();
  RefreshTimer->start();
}

void SiaeList::hideEvent(QHideEvent* event) {
  RefreshTimer->stop();
  QWidget::hideEvent(event);
}

void SiaeList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The widget already has its new size when the event arrives, so Form_Resize can read width()
  // and height() instead of the event.
  Form_Resize();
}

// Every way of closing unloads the window.
void SiaeList::closeEvent(QCloseEvent* event) {
  event->accept();
  app_.ReleaseSiaeList();
}
