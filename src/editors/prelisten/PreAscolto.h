// The pre-listening panel: while one song plays to the audience, the performer listens to the
// booked next song on player 2 (the secondary output when the settings name one), sets a cue
// point in it and closes the panel; the booked song's next start begins at that point.
// User-interface thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class App;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class PreAscolto : public QWidget {
  Q_OBJECT

 public:
  static constexpr int16_t kPlayer = 2;
  static constexpr int32_t kCueStepMs = 50;

  PreAscolto(App& app, QWidget* parent);
  ~PreAscolto() override;

  // The panel's interface, in its order
  void REW();
  void FW();
  void FREW();
  void FFW();
  void PLAY();
  void STOPPLAY();
  void Discard();
  void SETLOC();
  void FINISHED();
  void PAUSEPLAY();

  // The sliders' handlers and the display timer
  void Gain_Change(int value);
  void Gain_Reset();
  void SliderAv_Change(int value);
  void TimerNotify_Timer();

  // The file pre-listening opens for the booked song: a CD+G song's MP3 of the same name.
  static std::string ListeningFile(const std::string& path, const std::string& type);

  QSlider* SliderAv = nullptr;
  QLabel* LabelTime = nullptr;
  QPushButton* vbkFlat1 = nullptr;
  QPushButton* RWk = nullptr;
  QPushButton* vbkPause = nullptr;
  QPushButton* FFk = nullptr;
  QLabel* labelPos = nullptr;
  QPushButton* CmdTestPlay = nullptr;
  QPushButton* SetP = nullptr;
  QSlider* Gain = nullptr;
  QLabel* LabelGain = nullptr;
  QPushButton* CmdClose = nullptr;
  QPushButton* CmdSET = nullptr;
  QTimer* TimerNotify = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  bool BookedIsAudioType() const;
  // The player's state: 0 stopped or closed, 1 playing, 2 paused.
  int PlayerState() const;
  void ShowCue();
  void GiveFocusBack();

  App& app_;
  bool timerMoving_ = false;  // the display timer moves the position slider
};
