// The import of an older version's database and the re-analysis of one song file, for the
// database window. User-interface thread; the old file is read and the new database written
// on a worker thread of their own.
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include <thread>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "dbwindow/DataBaseW.h"
#include "import/FileRecheck.h"
#include "import/ImportAnalysis.h"
#include "import/OldDatabase.h"
#include "import/OldImport.h"
#include "mainwindow/PaintNow.h"
#include "platform/Dialogs.h"
#include "songdb/SongDatabase.h"

namespace {

constexpr int kTextBackupRecommended = 158;
constexpr int kTextSaveCurrentNow = 159;
constexpr char kInfo[] = "Info";
constexpr char kWarning[] = "Warning!";
constexpr char kError[] = "Error!";
constexpr char kFilter[] =
    "Lyravox 5.5 Database (*.lx5pro);;"
    "Lyravox 4.5/4.6/4.7 Database (*.lx45 *.lx46 *.lx47);;"
    "Lyravox 5.0.0 Database (*.lx5pdb);;"
    "Lyravox Vido 5 Database (*.lx5db)";
// Painting each row's progress would take longer than reading the rows.
constexpr int64_t kPaintEvery = 200;

struct OldImportJob {
  std::string path;
  std::string working;
  std::string target;
  OldImport::Kind kind = OldImport::Kind::None;
  int skipPCG = OldImport::kSkipChannels;
  std::string storeFolder;
  // Written by the worker, read once it has ended.
  std::string error;
  bool noLocators = false;
};

// Reads every row of the old file and writes the new database beside the working one. Worker
// thread: the working file and its views are not touched.
void RunOldImport(OldImportJob& job, const OldImport::Progress& progress) {
  std::unique_ptr<OldDatabase::Source> source = OldDatabase::OpenFile(job.path, job.error);
  if (!source) return;
  CdgTwinIndex twins;
  const auto analyse = [&](const std::string& path, const std::string& karaoke) {
    return RecheckFile(path, karaoke, job.storeFolder, twins);
  };
  OldImport::Rows rows;
  switch (job.kind) {
    case OldImport::Kind::V4: job.error = OldImport::ReadV4(*source, job.skipPCG, analyse, progress, rows); break;
    case OldImport::Kind::V5: job.error = OldImport::ReadV5(*source, progress, rows); break;
    case OldImport::Kind::V55: job.error = OldImport::ReadV55(*source, progress, rows, job.noLocators); break;
    case OldImport::Kind::None: return;
  }
  if (job.error.empty()) OldImport::WriteNewDatabase(job.working, job.target, rows, job.error);
}

}  // namespace

void DataBaseW::CmdImportFrom47_Click() {
  const auto yes = [this](const char* title, const std::string& text) {
    return app_.dialogs().Message(title, text, platform::MsgIcon::None, platform::MsgButtons::YesNo) ==
           platform::MsgAnswer::Yes;
  };
  if (!yes(kInfo,
           "Import a database from a previous version of Lyravox?\r\n4.5 , 4.6, 4.7, 5.0 , 5.5 are supported\r\n"
           "and Vido 5.0\r\nThe current Database will be overwritten"))
    return;
  if (yes(kInfo, app_.LangText(kTextBackupRecommended) + "\r\n" + app_.LangText(kTextSaveCurrentNow))) salvaDB();
  // Nothing is emptied here: the working file is replaced only once every old row has landed.
  const bool skip = yes(kWarning,
                        "Skip the import of Program Change and Volume(Recommended)\r\n"
                        "Choose NO to import ProgramChanges and Volumes of the tracks in the Database");
  ImportaDaLx47(skip ? OldImport::kSkipChannels : OldImport::kImportChannels);
}

void DataBaseW::ImportaDaLx47(int skipPCG) {
  LockControls(true);
  const auto chosen = app_.dialogs().OpenFile("Import database from previous version",
                                              JoinPath(app_.folders().Database(), "lx5.lx5pro"), kFilter);
  const OldImport::Kind kind = chosen ? OldImport::KindOfPath(*chosen) : OldImport::Kind::None;
  if (kind != OldImport::Kind::None) {
    mousePause();
    OldImportJob job;
    job.path = *chosen;
    job.working = JoinPath(app_.folders().Database(), SongDatabase::kWorkingFileName);
    job.target = job.working + ".import";
    job.kind = kind;
    job.skipPCG = skipPCG;
    job.storeFolder = app_.folders().Store();
    QPointer<QLabel> label = LabelInfoWait;
    const auto progress = [label](int64_t n, int64_t total, const std::string& path) {
      if (n != 1 && n % kPaintEvery != 0 && n != total) return;
      const QString text = QStringLiteral("%1 / %2 : %3").arg(n).arg(total).arg(QString::fromStdString(path));
      QMetaObject::invokeMethod(label, [label, text] { if (label) label->setText(text); }, Qt::QueuedConnection);
    };
    QEventLoop loop;
    std::thread worker([&] {
      RunOldImport(job, progress);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    FinishOldImport(job.path, job.target, job.error, job.noLocators);
  }
  ShowWorkingDatabase();
  LockControls(false);
  mouseReady();
}

// The working file changes only here, and only as a whole.
void DataBaseW::FinishOldImport(const std::string& path, const std::string& target, std::string error,
                                bool noLocators) {
  if (error.empty()) {
    const std::string working = JoinPath(app_.folders().Database(), SongDatabase::kWorkingFileName);
    ReplaceWholeFile(target, working, error);
  }
  QFile::remove(QString::fromStdString(target));
  if (!error.empty()) {
    app_.dialogs().Error(kError, path + "\r\n" + error + "\r\nThe database was not changed.");
    return;
  }
  if (noLocators)
    app_.dialogs().Error(kError, "Failed / No locators found - Error #" + std::to_string(OldImport::kNoCurrentRecord));
}

void DataBaseW::checkfromLx47(const std::string& NomeFile, const std::string& karaoke) {
  CdgTwinIndex twins;
  const RecheckResult found = RecheckFile(NomeFile, karaoke, app_.folders().Store(), twins);
  ImportAnalysis& analysis = app_.import().analysis;
  analysis.status.clear();
  analysis.karaoke = found.karaoke;
  analysis.type = found.type;
}
