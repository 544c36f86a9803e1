// The main window, hub of the program. This shell holds what the start-up and the hand-off
// reach; its layout, panels and timers come with their subsystems. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>

class App;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTextEdit;
class QTimer;

// The cover preset that every newly loaded song gets while the lock is on.
struct CoverLockState {
  bool locked = false;
  int32_t preset = 0;  // 0..10
};

class Mainw : public QWidget {
  Q_OBJECT

 public:
  explicit Mainw(App& app);
  ~Mainw() override;

  // Runs once, nested in the start-up, while the window is still hidden.
  void Form_Load();
  // Runs at every activation; the first one loads a song named on the command line.
  void Form_Activate();
  // The sequencer tick of timer mode 0, on this thread. It touches no widget.
  void MIDITIMER_Tick();

  // Controls
  QLabel* ImageLogo;          // the idle logo
  QLabel* LabelMaximize;      // window-size picture
  QLabel* labelTitleNext;     // the booked title; "STOP" when nothing is booked
  QLabel* LabelInterpreter2;  // the booked song's interpreter
  QLabel* LabelAuthor2;       // the booked song's author

  // The song's state: the loader and the transport write these
  QLabel* LabelTitle;
  QLabel* LabelAuthor;
  QLabel* LabelInterpreter;
  QLabel* LabelCurrent;   // title - interpreter
  QLabel* TotMillsc;      // the song's length, m:ss
  QLabel* LabelBars;      // bar : beat
  QLabel* LabelSave;      // status texts; TimerNotify hides it
  QLabel* Logo2;          // the small logo while a song plays
  QLabel* ImageCDG;       // CD+G graphics
  QTextEdit* LeggioRTF;   // the text stand
  QSlider* Slider2ndTrk;  // the second audio track's level
  QComboBox* ComboCover;  // cover presets 0..10
  QPushButton* CmdSaveVirtually;
  QPushButton* ChkMetromomo;  // the metronome clicks on while it is pressed
  QCheckBox* CheckLockList;   // keeps the song list shown while a song plays
  QFrame* FrameList;          // the song list
  QTimer* TimerLed;      // display tick, at the rate of "Fps"
  QTimer* TimerNotify;   // hides LabelSave 3000 ms after its last text
  QTimer* MixingTimer;   // cross-fade step, 100 ms
  QTimer* FadeOutTimer;  // fade-out step, 50 ms
  CoverLockState CoverLock;
  bool CoverGuard = false;    // the cover list's selection is being set by the program
  int32_t RemainingTime = 0;  // ms: position minus length, negative while a song plays
  // The window's background picture; empty for none.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

  // Shows a status text, which TimerNotify hides after its period.
  void ShowStatus(const std::string& text);
  // A toggle button's value: 1 while pressed, else 0.
  static int ButtonValue(const QAbstractButton& button);

  void TimerLed_Tick();
  void TimerNotify_Tick();

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void LoadCommandLineSong();
  void CreateSongControls();

  App& app_;
  QImage picture_;
  int16_t activatedOnce_ = 0;  // -1 after the first activation
};
