// The database window's file tools: the song files of the chosen rows copied or moved into a
// folder, their CD+G twins with them, and the current row's file shown in the file manager.
// A move never replaces a file; the rows follow their files in one transaction, and when that
// is refused the moved files go back. User-interface thread.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/App.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "mainwindow/PaintNow.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"

namespace {

using dbwidgets::Text;
using dbwidgets::Named;

namespace fs = std::filesystem;

constexpr int kFileColumn = 6;
constexpr int kTypeColumn = 7;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextCopyFinished = 240;
constexpr int kTextCopyTo = 241;
constexpr int kTextRefreshWithNewPath = 381;
constexpr int kTextFileMovedIn = 402;
constexpr int kTextMoveQuestion = 403;
constexpr int kTextLocateFile = 600;


// The stored path's file name, whichever separator it was written with.
std::string NameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// A copy on another file system, checked by size before the source goes; the copy is taken
// back when the source cannot go, so the file is never in both places.
bool CopyThenRemove(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec) return false;
  const auto sourceSize = fs::file_size(from, ec);
  const bool same = !ec && fs::file_size(to, ec) == sourceSize && !ec;
  if (same && ::unlink(from.c_str()) == 0) return true;
  ::unlink(to.c_str());
  return false;
}

}  // namespace

// ---- Buttons ----

void DataBaseW::BuildFileToolButtons() {
  CmdUseName = Named(new QPushButton(QStringLiteral("Title"), FrameStatusDB), "CmdUseName");
  CmdCopy = Named(new QPushButton(QStringLiteral("Copy"), FrameStatusDB), "CmdCopy");
  CmdShell = Named(new QPushButton(QStringLiteral("Locate"), FrameStatusDB), "CmdShell");
  CmdCopy->hide();
  CmdShell->hide();
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : {CmdUseName, CmdCopy, CmdShell}) row->addWidget(b);
  if (auto* grid = qobject_cast<QGridLayout*>(FrameStatusDB->layout())) grid->addLayout(row, 6, 0, Qt::AlignTop);
  connect(CmdUseName, &QPushButton::clicked, this, &DataBaseW::CmdUseName_Click);
  connect(CmdCopy, &QPushButton::clicked, this, &DataBaseW::CmdCopy_Click);
  connect(CmdShell, &QPushButton::clicked, this, &DataBaseW::CmdShell_Click);
}

void DataBaseW::LocalizeFileTools() {
  CmdUseName->setToolTip(Text(app_.LangText(71)));
  CmdCopy->setToolTip(Text(app_.LangText(kTextCopyTo)));
  CmdShell->setToolTip(Text(app_.LangText(kTextLocateFile)));
}

void DataBaseW::CmdCopy_Click() { COPYFILE(); }

void DataBaseW::CmdShell_Click() { Open_inexplorer(); }

// ---- Rows and files ----

std::vector<int> DataBaseW::ChosenRows() const {
  std::vector<int> rows;
  if (Selection.AllSelected) {
    for (int row = 0; row < GridModel->rowCount(); ++row) rows.push_back(row);
    return rows;
  }
  if (Selection.Empty()) {
    const QModelIndex current = DataGrid->currentIndex();
    if (current.isValid() && GridModel->IdAt(current.row()) != 0) rows.push_back(current.row());
    return rows;
  }
  for (int row = 0; row < GridModel->rowCount(); ++row)
    if (Selection.Contains(GridModel->IdAt(row))) rows.push_back(row);
  return rows;
}

bool DataBaseW::MoveSongFile(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  const int error = errno;
  if (error == EXDEV) return CopyThenRemove(from, to);
  // A file system without the flag: a hard link refuses a taken name just as well.
  if (error == EINVAL || error == ENOSYS) {
    if (::link(from.c_str(), to.c_str()) != 0) return errno == EXDEV && CopyThenRemove(from, to);
    if (::unlink(from.c_str()) == 0) return true;
    ::unlink(to.c_str());
  }
  return false;
}

std::string DataBaseW::CdgTwinOf(const std::string& audioPath) {
  if (audioPath.size() < 4) return {};
  return SongLoaders::BesideAnyCase(audioPath, "cdg");
}

// ---- Copy and move ----

void DataBaseW::COPYFILE() {
  DataGrid->setUpdatesEnabled(false);
  const bool update = app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextRefreshWithNewPath),
                                             platform::MsgIcon::Question,
                                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
  CopyFilesToFolder(app_.utility().BrowseForFolder(), update);
  DataGrid->setUpdatesEnabled(true);
}

void DataBaseW::FileMove() {
  DataGrid->setUpdatesEnabled(false);
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextMoveQuestion), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    MoveFilesToFolder(app_.utility().BrowseForFolder(), true);
  DataGrid->setUpdatesEnabled(true);
}

void DataBaseW::ShowProgress(const QString& prefix, const QString& text, bool paint) {
  LabelInfoWait->setText(prefix + text);
  if (paint) PaintNow(*LabelInfoWait);
}

void DataBaseW::CopyFilesToFolder(const std::string& folder, bool updatePaths) {
  if (folder.empty()) return;
  const std::vector<int> rows = ChosenRows();
  mousePause();
  std::vector<CellChange> changes;
  // A name copied in this run is not copied over by another song's file of the same name: that
  // song keeps its own path.
  std::set<std::string> written;
  for (int row : rows) {
    const std::string file = GridModel->Text(row, kFileColumn).toStdString();
    const std::string target = InFolder(folder, NameOf(file));
    bool copied = false;
    if (!file.empty() && !written.count(target)) {
      std::error_code ec;
      // A file copied onto itself would be emptied: it is left as it is.
      copied = SameFile(file, target) ||
               (fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec) && !ec);
    }
    ShowProgress(copied ? QStringLiteral("COPY :") : QStringLiteral("FAIL :"), Text(file), true);
    if (!copied) continue;
    written.insert(target);
    if (GridModel->Text(row, kTypeColumn) == QStringLiteral("CDG")) {
      const std::string twin = CdgTwinOf(file);
      const std::string twinTarget = target.substr(0, target.size() - 4) + ".cdg";
      std::error_code ec;
      if (!twin.empty() && !SameFile(twin, twinTarget))
        fs::copy_file(twin, twinTarget, fs::copy_options::overwrite_existing, ec);
    }
    if (updatePaths && target != file) changes.push_back({GridModel->IdAt(row), kFileColumn, target});
  }
  if (!changes.empty()) StoreCells(changes);
  if (Selection.AllSelected) {
    Selection.AllSelected = false;
    Selection.CtrlDown = false;
    ShowSelectionCount();
  }
  Selection.Clear();
  RefreshList();
  app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextCopyFinished) + folder,
                         platform::MsgIcon::Information, platform::MsgButtons::Ok);
  mouseReady();
  DataGrid->setUpdatesEnabled(true);
}

void DataBaseW::MoveFilesToFolder(const std::string& folder, bool updatePaths) {
  if (folder.empty()) return;
  const std::vector<int> rows = ChosenRows();
  mousePause();
  struct Moved {
    std::string from, to;
  };
  std::vector<Moved> moved;
  std::vector<CellChange> changes;
  for (int row : rows) {
    const std::string file = GridModel->Text(row, kFileColumn).toStdString();
    const std::string target = InFolder(folder, NameOf(file));
    const bool ok = !file.empty() && !SameFile(file, target) && MoveSongFile(file, target);
    ShowProgress(ok ? QStringLiteral("MOVE :") : QStringLiteral("FAIL :"), Text(file), true);
    if (!ok) continue;
    moved.push_back({file, target});
    // The twin goes only with its audio, and never over a file already there.
    if (GridModel->Text(row, kTypeColumn) == QStringLiteral("CDG")) {
      const std::string twin = CdgTwinOf(file);
      const std::string twinTarget = target.substr(0, target.size() - 4) + ".cdg";
      if (!twin.empty() && MoveSongFile(twin, twinTarget)) moved.push_back({twin, twinTarget});
    }
    if (updatePaths) changes.push_back({GridModel->IdAt(row), kFileColumn, target});
  }
  bool stored = changes.empty() || StoreCells(changes);
  // Rows that do not follow their files would lose them: the files go back.
  if (!stored) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) MoveSongFile(it->to, it->from);
    changes.clear();
  }
  if (Selection.AllSelected) {
    Selection.AllSelected = false;
    Selection.CtrlDown = false;
    ShowSelectionCount();
  }
  Selection.Clear();
  // The refresh writes its own line: the last row's outcome stays in view under the end box.
  const QString outcome = LabelInfoWait->text();
  RefreshList();
  LabelInfoWait->setText(outcome);
  app_.dialogs().Message(app_.LangText(kTextInfo),
                         std::to_string(changes.size()) + " " + app_.LangText(kTextFileMovedIn) + folder,
                         platform::MsgIcon::Information, platform::MsgButtons::Ok);
  mouseReady();
  DataGrid->setUpdatesEnabled(true);
}

// ---- The file manager ----

// The path goes to the file manager as one item, never through a shell.
void DataBaseW::Open_inexplorer() {
  const QModelIndex current = DataGrid->currentIndex();
  if (!current.isValid()) return;
  app_.fileManager().ShowFile(GridModel->Text(current.row(), kFileColumn).toStdString());
  setWindowState(windowState() | Qt::WindowMinimized);
}
