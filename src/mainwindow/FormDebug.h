// The debug console: every 10 ms it shows the last message handed to the synthesizer, the
// sequencer's event count, the audio component's last error and the errors caught elsewhere;
// it resets the sound module and edits the switches of the second video path. Loaded and
// shown modeless by Shift+Ctrl+D; "Close" is its only way out. User-interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class App;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The second video path's debug switch and the two window styles it would give the video
// windows, kept for the whole run. Video plays through one path here, so nothing reads them:
// they are kept as values only.
struct VideoDebugSwitches {
  bool debug = false;
  int32_t mainStyle = 0;
  int32_t monitorStyle = 0;
};

class FormDebug : public QWidget {
  Q_OBJECT

 public:
  explicit FormDebug(App& app);
  ~FormDebug() override;

  void Form_Load();
  // The number a text starts with, rounded half to even; 0 when it starts with none.
  static int32_t LeadingNumber(const QString& text);

  // Controls
  std::array<QLabel*, 6> Label1{};
  QLabel* LabelAddress;
  QLabel* LabelMidiData;
  QLabel* labelSYProcAddress;
  QLabel* LabelLE;
  QLabel* LabelMadd;
  QLabel* LabelTotalMsg;
  QPlainTextEdit* TextMidiExcept;
  QPushButton* Command3;
  QPushButton* Command4;
  QPushButton* Command2;
  QCheckBox* CheckDX;
  QCheckBox* CheckDXDebug;
  QLineEdit* TextDX1;
  QLineEdit* TextDX2;
  QPushButton* Command1;
  QTimer* RSTimer1;

  const QString& ErrorLog() const { return log_; }

 public slots:
  void RSTimer1_Timer();
  void Command3_Click();
  void Command4_Click();
  void Command2_Click();
  void CheckDXDebug_Click();
  void Command1_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  App& app_;
  QString log_;
  bool closing_ = false;
};
