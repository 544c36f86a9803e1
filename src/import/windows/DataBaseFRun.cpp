// The import run of the import window over chosen files: the database window busy and locked,
// the engine's progress shown, and at its end the boxes, the options written back and the
// window closed (or, after a stop, left usable). User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "import/windows/DataBaseF.h"
#include "import/ImportEngine.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/PaintNow.h"
#include "platform/Clock.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextSongImportedIn = 169;
constexpr int kTextImportOf = 170;
constexpr int kTextExistingNotImported = 341;

// The progress label is painted at once, but not for every batch: batches of small files land
// by the dozen each second.
constexpr double kProgressPaintMs = 100;

}  // namespace

int16_t DataBaseF::TargetList() const { return static_cast<int16_t>(cmbImportList->currentIndex() + listGroupOffset + 1); }

void DataBaseF::EnableFrame(bool enabled) {
  for (QWidget* control : FrameImport->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control != CMDSTOP) control->setEnabled(enabled);
}

void DataBaseF::CmdImport_Click() {
  importedCount = 0;
  if (engine_) return;
  if (app_.import().ImportRunMode != -1) {
    if (DataBaseW::LeadingNumber(LabelTotalSongs->text()) > 0) InsertingFile();
    return;
  }
  // Each chosen folder's own files (its subfolders are entries of their own), folder by
  // folder, as one run with one summary.
  DataBaseW& window = app_.dataBaseW();
  std::vector<std::string> paths;
  for (const std::string& folder : window.SelectedFolders())
    for (std::string& path : app_.utility().AddFolderFiles(folder, window.File1Pattern(), 0)) paths.push_back(std::move(path));
  folderRun_ = true;
  StartRun(std::move(paths));
}

void DataBaseF::CMDSTOP_Click() {
  stopRequested = -1;
  if (engine_) engine_->RequestStop();
}

void DataBaseF::InsertingFile() {
  if (engine_ || importFiles.empty()) return;
  std::vector<std::string> paths;
  if (importFiles.size() == 1) {
    paths.push_back(importFiles[0]);
  } else {
    for (size_t i = 1; i < importFiles.size(); ++i) paths.push_back(JoinPath(importFiles[0], importFiles[i]));
  }
  folderRun_ = false;
  StartRun(std::move(paths));
}

void DataBaseF::StartRun(std::vector<std::string> paths) {
  EnableFrame(false);
  // Opened from the media explorer, no database window stands beside this one, and none is
  // made: its load would reset the import's options.
  if (app_.DataBaseWLoaded()) {
    DataBaseW& window = app_.dataBaseW();
    window.DataGrid->setUpdatesEnabled(false);
    window.mousePause();
    window.LockControls(true);
    window.LabelDatabase->setEnabled(false);
  }
  importedCount = 0;
  app_.import().ImportInvalidList.clear();
  app_.import().ImportExistingList.clear();
  stopRequested = 0;

  if (paths.size() > 1 || folderRun_) {
    ProgressBarImport->setRange(0, static_cast<int>(paths.size()));
    ProgressBarImport->setValue(0);
  }
  ImportEngine::Options options;
  options.row = {TargetList(), CheckNomeTitolo->isChecked(), labelCH->text().toStdString()};
  options.skipDuplicates = CheckDuplicato->isChecked();
  ImportAnalysisInputs inputs = DataBaseW::ImportInputs(app_);
  inputs.quickImport = CheckCheck->isChecked();
  inputs.cdgTwins = std::make_shared<CdgTwinIndex>();
  platform::DataControl& data = app_.dataBaseWData1();
  if (data.DatabaseName().empty()) data.SetDatabaseName(DataBaseW::percDATABASE(app_));
  platform::SqlDatabase* db = data.Database();
  if (!db) {
    app_.dialogs().Error(app_.LangText(kTextError), app_.dataBaseWData1().LastError());
    EndBusyState();
    EnableFrame(true);
    return;
  }
  engine_ = std::make_unique<ImportEngine>(*db, std::move(paths), options, std::move(inputs));
  engine_->onProgress = [this](int64_t handled, const std::string& path) { ShowProgress(handled, path); };
  engine_->onFinished = [this] { RunFinished(); };
  if (CopyIn->isChecked()) {
    const std::string folder = LabelCopyPath->text().toStdString();
    engine_->storePathOf = [this, folder](const std::string& path, const std::string& name) {
      return COPY_IMPORT(path, JoinPath(folder, name));
    };
  }
  lastProgressMs_ = -1e9;
  // A database that cannot be written ends the run here, through RunFinished.
  if (engine_ && engine_->Start() && engine_) engine_->RunOnEventLoop();
}

void DataBaseF::ShowProgress(int64_t handled, const std::string& path) {
  if (importFiles.size() > 1 || folderRun_) ProgressBarImport->setValue(static_cast<int>(handled));
  const double now = app_.clock().NowMs();
  if (now - lastProgressMs_ < kProgressPaintMs) return;
  lastProgressMs_ = now;
  const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
  // The database window shows it while it is on screen; else this window does.
  if (!app_.DataBaseWLoaded() || !app_.dataBaseW().isVisible()) {
    ProgressBarImport->setFormat(shown);
    ProgressBarImport->setTextVisible(true);
    PaintNow(*ProgressBarImport);
    return;
  }
  DataBaseW& window = app_.dataBaseW();
  window.LabelInfoWait->setText(shown);
  PaintNow(*window.LabelInfoWait);
}

void DataBaseF::RunFinished() {
  const ImportEngine::Result result = engine_->result();
  // This is the engine's own call: it goes once that has returned.
  engine_.release()->deleteLater();
  importedCount = static_cast<int32_t>(result.imported);
  app_.import().ImportInvalidList = result.ImportInvalidList;
  app_.import().ImportExistingList = result.ImportExistingList;
  const std::string list = "song list" + std::to_string(TargetList());
  bool closing = false;
  if (!result.error.empty()) {
    // The batches written before the failure stay: the user learns how many, and why the
    // rest was not imported.
    const std::string kept = app_.LangText(kTextImportOf) + std::to_string(importedCount) + " songs in " + list;
    app_.dialogs().Error(app_.LangText(kTextError),
                         kept + ": they are kept.\r\nThe import stopped before its end: " + result.error);
  } else if (!folderRun_ && importFiles.size() == 1) {
    // A refused file gets its report box alone.
    if (importedCount > 0) app_.dialogs().Message("", app_.LangText(kTextSongImportedIn) + list, platform::MsgIcon::None,
                                                  platform::MsgButtons::Ok);
    WriteBackOptions();
    closing = true;
  } else if (!result.stopped) {
    app_.dialogs().Message("", app_.LangText(kTextImportOf) + std::to_string(importedCount) + " songs in " + list,
                           platform::MsgIcon::None, platform::MsgButtons::Ok);
    WriteBackOptions();
    closing = true;
  }
  if (closing) Form_Unload();
  ShowReportBoxes();
  if (app_.DataBaseWLoaded()) {
    DataBaseW& window = app_.dataBaseW();
    window.RefreshList();
    window.ShowDatabaseStats();
  }
  stopRequested = 0;
  EndBusyState();
  if (!closing) EnableFrame(true);
}

void DataBaseF::ShowReportBoxes() {
  const ImportState& state = app_.import();
  if (!state.ImportInvalidList.empty()) app_.dialogs().Info(app_.LangText(kTextError), state.ImportInvalidList);
  if (!state.ImportExistingList.empty())
    app_.dialogs().Info(app_.LangText(kTextExistingNotImported), state.ImportExistingList);
}

void DataBaseF::EndBusyState() {
  if (!app_.DataBaseWLoaded()) return;
  DataBaseW& window = app_.dataBaseW();
  window.LockControls(false);
  window.LabelDatabase->setEnabled(true);
  window.DataGrid->setUpdatesEnabled(true);
  window.mouseReady();
}

void DataBaseF::WriteBackOptions() {
  ImportOptions& options = app_.import().options;
  options.targetList = static_cast<uint8_t>(TargetList());
  options.copyIn = CopyIn->isChecked();
  options.andDelete = AndDel->isChecked();
  options.nameAsTitle = CheckNomeTitolo->isChecked();
  options.quickImport = CheckCheck->isChecked();
  options.skipDuplicates = CheckDuplicato->isChecked();
  options.copyFolder = LabelCopyPath->text().toStdString();
}

void DataBaseF::StopRun() {
  if (!engine_) return;
  engine_->onFinished = nullptr;
  engine_->onProgress = nullptr;
  engine_->RequestStop();
  // While it waits for the answer to a question the engine goes once that has returned; else
  // now, its threads joined.
  if (engine_->AnsweringQuestion()) engine_.release()->deleteLater();
  else engine_.reset();
  stopRequested = 0;
  EndBusyState();
}
