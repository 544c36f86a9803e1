// The import window: song files chosen in its dialog (or handed over by the database window)
// become rows of table Songs in a chosen song list, with the channels to mute, through one
// import run. A tool window beside the database window, shown without blocking it.
// User-interface thread.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ImportAnalysis.h"

class App;
class ImportEngine;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class DataBaseF : public QWidget {
  Q_OBJECT

 public:
  explicit DataBaseF(App& app);
  ~DataBaseF() override;

  // The window (DataBaseF.cpp)
  // Controls from ImportOptions, the list group, the dialog's filter.
  void Form_Load();
  // Stops a run still going, hides the frame and hands the database window back.
  void Form_Unload();
  // The opener's part: the frame at the window's top left and the window shown, not modal.
  void ShowImportFrame();
  // Lists 1..9, 11..20, 21..30 or 31..40 by group 0..3; the target list's entry selected.
  void FillImportListCombo(uint8_t group);
  void ApplyListGroup();
  void muteCh_Click();
  void CopyIn_Click();
  void AndDel_Click();
  void ADD_Click();
  void CommandClose_Click();
  // Fills importFiles from `totfiles` (a folder and names, or one path, apart by NUL), or from
  // the open dialog when it is empty; the number of files, 0 for none.
  int32_t openCommonDialog(const std::string& totfiles);
  // Makes importFiles the one path, which the next InsertingFile imports.
  void CopysString(const std::string& STxt);
  // The open dialog's filter, as description "|" patterns "|" for each entry.
  static std::string ImportFileFilter(App& app);

  // The run (DataBaseFRun.cpp)
  void CmdImport_Click();
  void CMDSTOP_Click();
  // Imports the files of importFiles through one run of the engine; returns when the run
  // has started (it ends on the event loop).
  void InsertingFile();
  bool Running() const { return engine_ != nullptr; }
  // Ends a run at once: no row after it, no box; waits for the run's workers.
  void StopRun();
  // The options back from the controls.
  void WriteBackOptions();

  // One file (DataBaseFCopy.cpp)
  // Copies (or with AndDel moves) the file and its CD+G twin to `TOPERC`; the path the row
  // stores: the copy's, or the source's when no copy stands at `TOPERC`.
  std::string COPY_IMPORT(const std::string& FROM, const std::string& TOPERC);

  // Several files: the folder, then the names; one file: its whole path.
  std::vector<std::string> importFiles;
  uint8_t listGroupOffset = 0;
  int16_t loading = 0;
  int16_t stopRequested = 0;
  int32_t importedCount = 0;

  // Controls
  QFrame* FrameImport;
  QPushButton* ADD;
  QLabel* LabelSelected;
  QPushButton* CMDSTOP;
  QPushButton* Button1;
  QPushButton* CommandClose;
  QPushButton* CmdImport;
  QLabel* Label3;
  QCheckBox* LsSh;    // hidden
  QCheckBox* LsCtrl;  // hidden
  QComboBox* cmbImportList;
  QCheckBox* CopyIn;  // hidden
  QCheckBox* AndDel;  // hidden
  QLabel* LabelCopyPath;
  QLabel* Label2;
  QLabel* labelCH;
  std::array<QCheckBox*, 16> muteCh{};
  QLabel* Label1;
  QLabel* LabelTotalSongs;
  QCheckBox* CheckNomeTitolo;
  QCheckBox* CheckCheck;
  QCheckBox* CheckDuplicato;  // hidden
  QProgressBar* ProgressBarImport;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void LocalizeControls();
  // The frame's controls but the stop button.
  void EnableFrame(bool enabled);
  int16_t TargetList() const;
  // The run's end: the count, the boxes, the write-back, the window closed or left usable.
  void RunFinished();
  void ShowProgress(int64_t handled, const std::string& path);
  void ShowReportBoxes();
  void EndBusyState();

  App& app_;
  // Starts the engine over `paths`: the files chosen, or the files of the chosen folders.
  void StartRun(std::vector<std::string> paths);
  std::unique_ptr<ImportEngine> engine_;
  bool folderRun_ = false;  // the run goes over the database window's chosen folders
  double lastProgressMs_ = -1e9;
  std::string dialogFilter_;
  bool unloaded_ = false;
};
