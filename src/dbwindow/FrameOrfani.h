// The orphan check: the frame of the import window that finds the shown songs whose file is
// no longer on the disk, lists them, and shows them in the database window, deletes them or
// points them to another folder. The existence tests run on a scan thread of their own; the
// frame reads its progress on a timer. User-interface thread.
#pragma once

#include <QGroupBox>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class App;
class DataBaseF;
class OrphanScan;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class FrameOrfani : public QGroupBox {
  Q_OBJECT

 public:
  // At most this many orphans are listed by one check.
  static constexpr size_t kMaxOrphans = 5000;
  // How often the timer reads the scan's progress, in ms.
  static constexpr int kPollMs = 50;

  // Made hidden in `window`, at its top left corner.
  FrameOrfani(App& app, DataBaseF& window);
  ~FrameOrfani() override;

  // The database window busy while its shown rows are tested; the check ends on the timer.
  void CMDChekOrph_Click();
  // Starts the tests of the shown rows; nothing while a check runs.
  void FindOrphans();
  void cmdShow_Click();
  void ComErase_Click();
  void DeleteOrphans();
  void CmdNewPerc_Click();
  void SetOrphansFolder(const std::string& folder);
  void CmdexpRid_Click();
  void Command1_Click();
  // The timer's tick: the progress, and once the tests are done the list, the boxes and the
  // count.
  void CheckTimer_Timer();
  bool Checking() const { return scan_ != nullptr; }
  // Returns once the running check's tests have ended; its result comes with the next tick.
  void WaitForTests();

  std::string orphanIds;  // each orphan's ID followed by a comma
  bool enlarged = false;

  QPushButton* CMDChekOrph;
  QPushButton* CmdexpRid;
  QPushButton* Command1;
  QProgressBar* ProgressBarOrphans;
  QLabel* Label4;
  QLabel* Label5;
  QListWidget* ListOrph;
  QPushButton* ComErase;
  QPushButton* cmdShow;
  QPushButton* CmdNewPerc;  // hidden
  QTimer* CheckTimer;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Localize();
  // The frame fills the window; the list takes the height, the buttons stand below it.
  void Refit();
  void FinishCheck();
  bool NothingFound() const;
  void UnloadWindow();

  App& app_;
  DataBaseF& window_;
  std::unique_ptr<OrphanScan> scan_;
  // The checked rows' IDs and paths, in grid order.
  std::vector<int64_t> ids_;
  std::vector<std::string> paths_;
  bool fitToWindow_ = false;  // since the first toggle the frame follows the window's size
};
