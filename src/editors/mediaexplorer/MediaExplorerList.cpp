// The media explorer's listing and finding: the folder's files (or its whole tree's) gathered
// by a walk on a thread of its own and added here as they come, sorted and counted at the end;
// Find Next and type-ahead over the names. User-interface thread.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

#include "app/App.h"
#include "app/FolderWalk.h"
#include "app/Utility.h"
#include "editors/mediaexplorer/MediaExplorerCtl.h"
#include "editors/mediaexplorer/MediaRows.h"
#include "mainwindow/FolderTree.h"

namespace {

constexpr int kTextPleaseWait = 260;
constexpr int kTextReady = 489;

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

void MediaExplorerCtl::ScanFolder(bool subfolders) {
  LabelAnalize->setText(QString::fromStdString(app_.LangText(kTextPleaseWait)));
  // One listing at a time: the one asked for last wins.
  StopWalk();
  rows_->Reset();
  Flex_Media->repaint();
  Flex_Media->setUpdatesEnabled(false);
  Utility& utility = app_.utility();
  utility.scanFlags().stopScan = false;
  const std::string folder = dir1Path_;
  if (folder.empty()) {
    ListingEnded();
    return;
  }
  // Even one folder is read on the walk's thread: a folder of thousands of files takes longer
  // to read than the window may stand still.
  if (subfolders) {
    walk_ = utility.ScanSubfolders(folder, filePattern, -1);
  } else {
    walk_ = std::make_unique<FolderWalk>(folder, utility.scanFlags().stopScan, filePattern, false);
    walk_->Start();
  }
  // Both are called from this thread's event loop, so they are in place before either comes.
  walk_->onFiles = [this](const std::string& walked, std::vector<std::string> files) { AddRows(walked, files); };
  walk_->onFinished = [this] {
    // This runs inside the walk's own call: it goes once that has returned.
    FolderWalk* ended = walk_.release();
    ended->Wait();
    ended->deleteLater();
    ListingEnded();
  };
}

void MediaExplorerCtl::StopWalk() {
  if (!walk_) return;
  app_.utility().scanFlags().stopScan = true;
  walk_->onFiles = nullptr;
  walk_->onFinished = nullptr;
  walk_->Wait();
  walk_.reset();
}

// As ADD_ROW does for each, in one insertion: a handover may bring thousands.
void MediaExplorerCtl::AddRows(const std::string& folder, const std::vector<std::string>& files) {
  ANALIZED_PERC(foldertree::Shown(folder));
  std::vector<std::pair<std::string, std::string>> rows;
  rows.reserve(files.size());
  for (const std::string& path : files) rows.emplace_back(NameOf(path), path);
  rows_->InsertBeforeLast(rows);
  Flex_Media->viewport()->update();
}

// The rows found so far, also after a stop: trimmed, sorted, counted.
void MediaExplorerCtl::ListingEnded() {
  if (rows_->Count() > 1) rows_->RemoveLast();
  Flex_Media->setUpdatesEnabled(true);
  rows_->Sort();
  const int files = rows_->Count() == 1 && rows_->At(0).path.empty() ? 0 : rows_->Count();
  LabelAnalize->setText(QString::fromStdString(app_.LangText(kTextReady)));
  LabelTotal->setText(QStringLiteral("Total : %1").arg(files));
  SelectRow(0);
  Flex_Media_EnterCell();
  Flex_Media->viewport()->update();
  FOCAL();
}

void MediaExplorerCtl::ADD_ROW(const std::string& col1, const std::string& col2) {
  rows_->InsertBeforeLast({{col1, col2}});
  Flex_Media->viewport()->update();
}

void MediaExplorerCtl::ANALIZED_PERC(const QString& text) {
  CmdStopScan->setFocus();
  LabelAnalize->setText(text);
  LabelAnalize->repaint();
  Flex_Media->viewport()->update();
}

// ---- Finding ----

void MediaExplorerCtl::CmdFindNext_Click() { FindAndShow(titoloRic->text(), true); }

void MediaExplorerCtl::FindAndShow(const QString& text, bool wholeText) {
  std::vector<QString> names;
  names.reserve(size_t(rows_->Count()));
  for (int row = 0; row < rows_->Count(); ++row) names.push_back(rows_->At(row).shownName);
  if (const std::optional<int> found = FindMediaRow(names, text, std::max(CurrentRow(), 0), wholeText)) {
    SelectRow(*found);
    // The found row becomes the first one shown.
    Flex_Media->scrollTo(rows_->index(*found, 0), QAbstractItemView::PositionAtTop);
  }
  Flex_Media_EnterCell();
  FOCAL();
}

void MediaExplorerCtl::SelectRow(int row) {
  if (row < 0 || row >= rows_->Count()) return;
  Flex_Media->setCurrentIndex(rows_->index(row, 0));
  Flex_Media->selectRow(row);
}

int MediaExplorerCtl::CurrentRow() const { return Flex_Media->currentIndex().row(); }
