// The main window, hub of the program. This shell holds what the start-up and the hand-off
// reach; its layout, panels and timers come with their subsystems. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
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
class QTextBrowser;
class QTimer;
class QVBoxLayout;

// The cover preset kept from song to song: with the lock on, every new MIDI song gets it.
struct CoverLock {
  int16_t Lock = 0;    // -1: locked
  int32_t Preset = 0;  // 0..10, the current preset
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
  QSlider* Slider2ndTrk;  // the second audio track's level
  QPushButton* CmdSaveVirtually;
  QPushButton* ChkMetromomo;  // the metronome clicks on while it is pressed
  QCheckBox* CheckLockList;   // keeps the song list shown while a song plays
  QFrame* FrameList;          // the song list
  QTimer* TimerLed;      // display tick, at the rate of "Fps"
  QTimer* TimerNotify;   // hides LabelSave 3000 ms after its last text
  QTimer* MixingTimer;   // cross-fade step, 100 ms
  QTimer* FadeOutTimer;  // fade-out step, 50 ms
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

  // Locators, channel panel and covers (MainwPanel.cpp)
  std::array<QPushButton*, 10> CmdLoc1{};  // the current song's locator slots 1..10
  std::array<QPushButton*, 10> CmdLoc2{};  // the booked song's locator slots 1..10
  QLabel* LabelLocators2;                   // the booked song's start and end slot, as "S2E5"
  std::array<QLabel*, 16> PCNG{};           // channel 1..16 at [channel - 1]: program name
  std::array<QLabel*, 16> ChVol{};          // and volume; their colour shows the mute state
  QPushButton* vbkMic;                      // pressed while the melody channel (4) is muted
  QPushButton* vbkMic2;                     // pressed while the next song starts without melody
  QLabel* labelTonalita;                    // transposition
  QLabel* LbLtempo2;                        // tempo, BPM
  QComboBox* ComboCover;                    // cover presets 0..10
  QTextBrowser* LeggioRTF;                  // the text stand
  CoverLock coverLock;
  int16_t CoverGuard = 0;  // -1 while the cover list's click must do nothing

  // Muted channels' labels are dark red, playing ones light grey.
  void ShowChannelMuted(int channel, bool muted);

 public slots:
  // Left: jump to the slot (index 0..9 is slot 1..10); right: jump at the next bar line.
  void CmdLoc1_MouseDown(int index, Qt::MouseButton button);
  // Left toggles the booked song's start slot, right its end slot.
  void CmdLoc2_MouseDown(int index, Qt::MouseButton button);
  void vbkMic_Click();
  void vbkMic2_Click();
  void ComboCover_Click(int index);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadCommandLineSong();
  void StartSoundEngine();
  void CreateSongControls();
  void BuildPerformerPanel(QVBoxLayout& column);

  App& app_;
  QImage picture_;
  int16_t activatedOnce_ = 0;  // -1 after the first activation
};
