// The re-analysis of the selected songs' files, whose karaoke flags are stored again. User-
// interface thread; the files are read on the import's analysing threads while the window keeps
// answering.
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTableView>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "import/FileRecheck.h"
#include "import/ImportAnalysis.h"
#include "import/ImportEngine.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"

namespace {

struct RecheckTarget {
  int64_t id = 0;
  std::string path;
  std::string karaoke;  // found by the worker
};

}  // namespace

// The shown rows in grid order: all of them when all are selected, else those selected, else
// the current row alone.
std::vector<int64_t> DataBaseW::RecheckIds() {
  std::vector<int64_t> ids;
  if (Selection.Empty() && !Selection.AllSelected) {
    const int row = DataGrid->currentIndex().row();
    if (row >= 0 && GridModel->IdAt(row) != 0) ids.push_back(GridModel->IdAt(row));
    return ids;
  }
  for (int row = 0; row < GridModel->rowCount(); ++row) {
    const int64_t id = GridModel->IdAt(row);
    if (id != 0 && (Selection.AllSelected || Selection.Contains(id))) ids.push_back(id);
  }
  return ids;
}

void DataBaseW::CHECK_FILE() {
  if (app_.dialogs().Message("Warning!", "Analyze the files looking for additional information?",
                             platform::MsgIcon::None, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  if (!db) return;
  mousePause();
  std::vector<RecheckTarget> targets;
  for (int64_t id : RecheckIds()) {
    const auto file = db->Scalar("SELECT File FROM Songs WHERE ID = ?", {id});
    if (file) targets.push_back({id, platform::DbText(*file), {}});
  }
  const std::string store = app_.folders().Store();
  QPointer<QLabel> label = LabelInfoWait;
  QEventLoop loop;
  // The files are read by the import's analysing threads, each taking the next one in turn.
  const size_t total = targets.size();
  const int count = static_cast<int>(std::min<size_t>(size_t(DefaultAnalysisWorkers()), std::max<size_t>(1, total)));
  std::atomic<size_t> next{0};
  std::atomic<int> running{count};
  std::vector<std::thread> workers;
  for (int w = 0; w < count; ++w)
    workers.emplace_back([&] {
      RunThisThreadWhenIdle();
      CdgTwinIndex twins;
      for (size_t n = next++; n < total; n = next++) {
        const QString text = QStringLiteral("Computating %1/%2 :%3")
                                 .arg(n + 1)
                                 .arg(total)
                                 .arg(QString::fromStdString(targets[n].path));
        QMetaObject::invokeMethod(label, [label, text] { if (label) label->setText(text); }, Qt::QueuedConnection);
        targets[n].karaoke = RecheckFile(targets[n].path, "", store, twins).karaoke;
      }
      if (--running == 0) QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  for (std::thread& worker : workers) worker.join();
  {
    platform::SqlDatabase::Transaction transaction(*db);
    bool stored = transaction.Started();
    for (const RecheckTarget& t : targets)
      stored = stored && db->Execute("UPDATE Songs SET Karaoke = ? WHERE ID = ?", {t.karaoke, t.id});
    if (!stored || !transaction.Commit())
      app_.dialogs().Error("Error!", "The karaoke flags were not stored: " + db->LastError());
  }
  Selection.Clear();
  Selection.CtrlDown = false;
  Selection.AllSelected = false;
  GridModel->RowsSelectedChanged();
  ShowSelectionCount();
  RefreshList();
  mouseReady();
}
