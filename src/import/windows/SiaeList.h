// The played-songs list window: the log of this run as it grows, its reset, the save type and
// the folder of saved lists. A modeless tool window opened from the menu window.
// User-interface thread, its refresh timer included.
#pragma once

#include <QWidget>
#include <string>

class App;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class SiaeList : public QWidget {
  Q_OBJECT

 public:
  explicit SiaeList(App& app);
  ~SiaeList() override;

  // Loads the window when needed and shows it modeless, in front.
  static void Open(App& app);

  void Form_Load();
  void Form_Activate();
  // Inner sizes in pixels; 320 x 240 or less leaves every control where it is.
  void Form_Resize();
  // The box takes the log's text, all of it selected, only when the log has changed.
  void ShowSiaeLog();

  // Handlers
  void RefreshTimer_Timer();
  void CheckTop_Click();
  void CmdReset_Click();
  void ComboSaveTipo_Click();
  void CmdShell_Click();
  void CmdClose_Click();

  // Controls
  QCheckBox* CheckTop;
  QPlainTextEdit* Text1;
  QFrame* Frame1;
  QPushButton* CmdReset;
  QPushButton* CmdClose;
  QPushButton* CmdShell;
  QComboBox* ComboSaveTipo;
  QFrame* Line1;
  QFrame* Line2;
  QLabel* Label1;
  QLabel* LabelFile;
  QTimer* RefreshTimer;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  App& app_;
  bool loading_ = false;
  // The log text the box was last given, as the log holds it (the box keeps its own line ends).
  std::string shownLog_;
};
