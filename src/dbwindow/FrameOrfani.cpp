// The orphan check's frame in the import window: its controls, the check with its tests on
// the scan's thread, and the three commands over the orphans found. User-interface thread.
#include "dbwindow/FrameOrfani.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <unordered_map>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/OrphanScan.h"
#include "dbwindow/WidgetNames.h"
#include "import/windows/DataBaseF.h"
#include "mainwindow/Twips.h"
#include "mainwindow/WrapCaption.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

using dbwidgets::Text;

// Finds songs whose file is missing and hands them to the database window. A check reads the shown
// IDs and their paths, gives the paths to a scan on its own thread and polls it from a timer; the
// tick that finds it done turns the reported indexes back into list entries and an ID text. The
// show, delete and new-path commands pass that text on as the database window's selection. A set
// scan_ means a check is running and keeps a second check and the command buttons out. The
// mousePause of a check's start is answered by one mouseReady, from the finish, the unload or the
// destructor, whichever ends the check.
constexpr char kAppTitle[] = "Lyravox";
constexpr int kTextCheck = 49;
constexpr int kTextDeleteFromDatabase = 50;
constexpr int kTextCheckTip = 57;
constexpr int kTextDeleteOrphansTip = 58;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextOrphansNotFound = 149;
constexpr int kTextNewPath = 180;
constexpr int kTextShowInDatabase = 181;
constexpr int kTextOrphanLimit = 266;
constexpr int kTextMaximize = 492;
constexpr int kTextMinimize = 493;

// Design places in twips: left, top, width, height.
struct Place {
  int left, top, width, height;
};
constexpr Place kFrame{0, 0, 5970, 5115};
constexpr Place kCheck{90, 210, 2655, 540};
// Its right edge as designed; it reaches further left, where its longer captions need it.
constexpr Place kExpand{3480, 180, 1755, 540};
constexpr Place kClose{5265, 180, 645, 540};
constexpr Place kProgress{30, 780, 5925, 210};
constexpr Place kCaption{90, 1095, 1500, 255};
constexpr Place kCount{1635, 1095, 3000, 255};
constexpr Place kList{45, 1380, 5880, 2760};
constexpr Place kErase{90, 4200, 1875, 735};
constexpr Place kShow{2040, 4200, 1875, 735};
constexpr Place kNewPath{3990, 4200, 1875, 735};
// The refit's margins in twips.
constexpr int kFrameMarginWidth = 90;
constexpr int kFrameMarginHeight = 240;
constexpr int kListMarginHeight = 2310;
constexpr int kListMarginWidth = 90;
constexpr int kButtonGap = 30;

// The twips are converted with the widget itself as the reference, so it must already exist under
// its parent. Returning the pointer in its own type lets creation, naming and placing stand in one
// assignment.
template <typename T>
T* Placed(T* widget, const char* name, const Place& at) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(PixelsX(*widget, at.left), PixelsY(*widget, at.top), PixelsX(*widget, at.width),
                      PixelsY(*widget, at.height));
  return widget;
}

}  // namespace

FrameOrfani::FrameOrfani(App& app, DataBaseF& window) : QGroupBox(&window), app_(app), window_(window) {
  setObjectName(QStringLiteral("FrameOrfani"));
  setTitle(QStringLiteral("Controllo orfani"));
  // The import window's dark ground would hide the labels.
  setStyleSheet(QStringLiteral("QGroupBox#FrameOrfani { background: #7C92A5; color: white; font-weight: bold; }"
                               "QGroupBox#FrameOrfani QLabel { color: white; font-weight: bold; }"));
  resize(PixelsX(*this, kFrame.width), PixelsY(*this, kFrame.height));
  BuildControls();
  Localize();
  // Lets the frame see the window's resize events; eventFilter ignores them until CmdexpRid_Click
  // has been used once.
  window.installEventFilter(this);
  hide();
}

FrameOrfani::~FrameOrfani() {
  // A check cut short by the window's end still hands the database window back.
  if (scan_ && app_.DataBaseWLoaded()) app_.dataBaseW().mouseReady();
}

void FrameOrfani::BuildControls() {
  CMDChekOrph = Placed(new QPushButton(this), "CMDChekOrph", kCheck);
  CmdexpRid = Placed(new QPushButton(this), "CmdexpRid", kExpand);
  Command1 = Placed(new QPushButton(this), "Command1", kClose);
  Command1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  ProgressBarOrphans = Placed(new QProgressBar(this), "ProgressBarOrphans", kProgress);
  ProgressBarOrphans->setTextVisible(false);
  ProgressBarOrphans->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(34, 34, 34); border: none; }"
                                                   "QProgressBar::chunk { background: rgb(157, 211, 230); }"));
  ProgressBarOrphans->setValue(0);
  Label4 = Placed(new QLabel(QStringLiteral("Song orfane:"), this), "Label4", kCaption);
  Label5 = Placed(new QLabel(QStringLiteral("0 / 0"), this), "Label5", kCount);
  ListOrph = Placed(new QListWidget(this), "ListOrph", kList);
  // High enough for two lines: their captions break between words.
  ComErase = Placed(new WrapButton(this), "ComErase", kErase);
  cmdShow = Placed(new WrapButton(this), "cmdShow", kShow);
  CmdNewPerc = Placed(new WrapButton(this), "CmdNewPerc", kNewPath);
  CmdNewPerc->hide();
  CheckTimer = new QTimer(this);
  CheckTimer->setInterval(kPollMs);
  connect(CheckTimer, &QTimer::timeout, this, &FrameOrfani::CheckTimer_Timer);
  connect(CMDChekOrph, &QPushButton::clicked, this, &FrameOrfani::CMDChekOrph_Click);
  connect(CmdexpRid, &QPushButton::clicked, this, &FrameOrfani::CmdexpRid_Click);
  connect(Command1, &QPushButton::clicked, this, &FrameOrfani::Command1_Click);
  connect(ComErase, &QPushButton::clicked, this, &FrameOrfani::ComErase_Click);
  connect(cmdShow, &QPushButton::clicked, this, &FrameOrfani::cmdShow_Click);
  connect(CmdNewPerc, &QPushButton::clicked, this, &FrameOrfani::CmdNewPerc_Click);
}

void FrameOrfani::Localize() {
  CMDChekOrph->setText(Text(app_.LangText(kTextCheck)));
  CMDChekOrph->setToolTip(Text(app_.LangText(kTextCheckTip)));
  CmdexpRid->setText(Text(app_.LangText(enlarged ? kTextMinimize : kTextMaximize)));
  CmdexpRid->setToolTip(QStringLiteral("Enlarge / Reduce"));
  ComErase->setText(Text(app_.LangText(kTextDeleteFromDatabase)));
  ComErase->setToolTip(Text(app_.LangText(kTextDeleteOrphansTip)));
  cmdShow->setText(Text(app_.LangText(kTextShowInDatabase)));
  cmdShow->setToolTip(Text(app_.LangText(kTextShowInDatabase)));
  CmdNewPerc->setText(Text(app_.LangText(kTextNewPath)));
  CmdNewPerc->setToolTip(Text(app_.LangText(kTextNewPath)));
}

// ---- The check ----

void FrameOrfani::CMDChekOrph_Click() {
  // A second click must stop before mousePause: FinishCheck gives back a single mouseReady for the
  // whole check.
  if (scan_) return;
  app_.dataBaseW().mousePause();
  FindOrphans();
}

// The paths are read here, in one query, and tested on the scan's thread: a drive that does
// not answer holds up that thread alone.
void FrameOrfani::FindOrphans() {
  if (scan_) return;
  ListOrph->clear();
  orphanIds.clear();
  DataBaseW& db = app_.dataBaseW();
  // Fixes the order for the whole check: entry i of ids_ and entry i of paths_ belong to the same
  // song, and the scan reports orphans as such indexes.
  ids_ = db.ShownIds();
  // The tick shows Examined() + 1, so 200 rows run from 1 to 201 on a range ending at 201. The
  // extra step also keeps an empty grid at 0 to 1, since a range of 0 to 0 makes Qt draw a busy
  // bar.
  ProgressBarOrphans->setRange(0, int(ids_.size()) + 1);
  ProgressBarOrphans->setValue(0);
  ListOrph->hide();
  // The query promises no order, so its rows are gathered by ID and put back into grid order
  // below.
  std::unordered_map<int64_t, std::string> files;
  if (platform::SqlDatabase* sql = app_.dataBaseWData1().Database())
    if (auto rows = sql->Query("SELECT ID, File FROM Songs WHERE ID IN (SELECT value FROM json_each(?))",
                               {platform::JsonIdArray(ids_)}))
      for (const auto& row : rows->Rows()) files[platform::DbInt(row[0])] = platform::DbText(row[1]);
  paths_.clear();
  paths_.reserve(ids_.size());
  // An ID without a row gets an empty path from operator[], and so do all of them when the query
  // fails. Skipping such an ID would shift every later index against ids_.
  for (int64_t id : ids_) paths_.push_back(files[id]);
  // The scan takes a copy of the paths; FinishCheck still reads paths_ here to turn indexes into
  // list entries.
  scan_ = std::make_unique<OrphanScan>(paths_, kMaxOrphans);
  scan_->Start();
  CheckTimer->start();
}

void FrameOrfani::WaitForTests() {
  if (scan_) scan_->Wait();
}

void FrameOrfani::CheckTimer_Timer() {
  // A tick that finds no scan has nothing to report and only stops the timer.
  if (!scan_) {
    CheckTimer->stop();
    return;
  }
  ProgressBarOrphans->setValue(int(scan_->Examined()) + 1);
  if (scan_->Done()) FinishCheck();
}

void FrameOrfani::FinishCheck() {
  CheckTimer->stop();
  // Taking the scan out of the member ends the check before the dialogs below open, so a tick
  // handled while one is open cannot finish the same check twice. The local keeps the orphan list
  // alive until the method returns.
  const std::unique_ptr<OrphanScan> scan = std::move(scan_);
  QStringList listed;
  std::string builder;
  builder.reserve(scan->Orphans().size() * 8);
  for (size_t index : scan->Orphans()) {
    listed.push_back(Text(paths_[index]));
    // With IDs 12, 15, 18 and orphans at indexes 0 and 2 this builds "12,18,", the form
    // DbSelection::SetSelectedIds splits at its commas.
    builder += std::to_string(ids_[index]) + ",";
  }
  ListOrph->addItems(listed);
  ListOrph->show();
  orphanIds = std::move(builder);
  platform::Dialogs& dialogs = app_.dialogs();
  // Told before the count: the count that follows is then the limit itself, while at least one
  // more orphan exists.
  if (scan->LimitReached())
    dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOrphanLimit), platform::MsgIcon::Information,
                    platform::MsgButtons::Ok);
  const std::string count = std::to_string(ListOrph->count());
  dialogs.Message(app_.LangText(kTextInfo), count + " " + app_.LangText(kTextOrphansNotFound), platform::MsgIcon::None,
                  platform::MsgButtons::Ok);
  // The second number is the rows the check started with, even when the limit ended the scan
  // before the last of them.
  Label5->setText(Text(count + " / " + std::to_string(ids_.size())));
  // The database window may have been closed while the check ran, so it is asked for again here
  // and not kept from the start.
  if (app_.DataBaseWLoaded()) app_.dataBaseW().mouseReady();
}

// A running check counts as nothing found because FindOrphans has already emptied the list and the
// ID text. Both are tested since the messages count the list while the commands act on the text.
bool FrameOrfani::NothingFound() const { return scan_ || ListOrph->count() == 0 || orphanIds.empty(); }

// ---- The commands ----

void FrameOrfani::cmdShow_Click() {
  if (NothingFound()) return;
  DataBaseW& db = app_.dataBaseW();
  db.mousePause();
  // This replaces the user's own selection: the old IDs are cleared before the orphans are added.
  db.assoMultiselection(orphanIds);
  db.NEWPERC_fromDB(std::string(), true);
  db.mouseReady();
}

void FrameOrfani::ComErase_Click() { DeleteOrphans(); }

// The count box tells of rows deleted: after No, or a refusal already told, there are none.
void FrameOrfani::DeleteOrphans() {
  if (NothingFound()) return;
  DataBaseW& db = app_.dataBaseW();
  db.mousePause();
  db.assoMultiselection(orphanIds);
  // The delete works on the selection set just above, so the two calls must stay in this order.
  if (db.DELETE_fromDB())
    app_.dialogs().Message(kAppTitle, std::to_string(ListOrph->count()) + "Files rimossi dal database!",
                           platform::MsgIcon::None, platform::MsgButtons::Ok);
  // The import window closes after a refused delete as well; the orphan list is not kept for
  // another try.
  UnloadWindow();
  db.mouseReady();
}

void FrameOrfani::CmdNewPerc_Click() {
  if (NothingFound()) return;
  DataBaseW& db = app_.dataBaseW();
  db.mousePause();
  SetOrphansFolder(app_.utility().BrowseForFolder());
  db.mouseReady();
}

void FrameOrfani::SetOrphansFolder(const std::string& folder) {
  // With an empty folder the selection stays as it was and the window stays open.
  if (folder.empty()) return;
  DataBaseW& db = app_.dataBaseW();
  db.assoMultiselection(orphanIds);
  db.NEWPERC_fromDB(folder, false);
  UnloadWindow();
}

void FrameOrfani::CmdexpRid_Click() {
  enlarged = !enlarged;
  // Set before the window changes state, because the resize events that follow pass through
  // eventFilter, which refits only when this is true.
  fitToWindow_ = true;
  if (enlarged) window_.showMaximized();
  else window_.showNormal();
  CmdexpRid->setText(Text(app_.LangText(enlarged ? kTextMinimize : kTextMaximize)));
  // Fits the frame at once, without relying on a resize event to arrive.
  Refit();
}

// The order matters: the list is sized from the frame, and the buttons are placed from the list.
// For a frame H twips high the list starts at 1380 and is H - 2310 high, so the buttons start at H
// - 900 and, being 735 high, end at H - 165. The buttons keep their left edges and sizes.
void FrameOrfani::Refit() {
  resize(window_.width() - PixelsX(*this, kFrameMarginWidth), window_.height() - PixelsY(*this, kFrameMarginHeight));
  ListOrph->resize(width() - PixelsX(*this, kListMarginWidth), height() - PixelsY(*this, kListMarginHeight));
  const int top = ListOrph->y() + ListOrph->height() + PixelsY(*this, kButtonGap);
  for (QPushButton* button : {ComErase, cmdShow, CmdNewPerc}) button->move(button->x(), top);
}

bool FrameOrfani::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Resize && fitToWindow_) Refit();
  // Returning false lets the window handle its own resize as usual.
  return false;
}

void FrameOrfani::Command1_Click() { UnloadWindow(); }

// The window goes once the event loop runs; a check still going is dropped with it.
void FrameOrfani::UnloadWindow() {
  // Once scan_ is reset the destructor no longer sees a running check, so the mouseReady that
  // answers the check's start has to be given here.
  if (scan_) {
    CheckTimer->stop();
    scan_.reset();
    if (app_.DataBaseWLoaded()) app_.dataBaseW().mouseReady();
  }
  window_.Form_Unload();
}
