// The main window, hub of the program. This shell holds what the start-up and the hand-off
// reach; its layout, panels and timers come with their subsystems. User-interface thread.
#pragma once

#include <QWidget>
#include <cstdint>

class App;
class QLabel;

class Mainw : public QWidget {
  Q_OBJECT

 public:
  explicit Mainw(App& app);
  ~Mainw() override;

  // Runs once, nested in the start-up, while the window is still hidden.
  void Form_Load();
  // Runs at every activation; the first one loads a song named on the command line.
  void Form_Activate();

  // Controls
  QLabel* ImageLogo;          // the idle logo
  QLabel* LabelMaximize;      // window-size picture
  QLabel* labelTitleNext;     // the booked title; "STOP" when nothing is booked
  QLabel* LabelInterpreter2;  // the booked song's interpreter
  QLabel* LabelAuthor2;       // the booked song's author

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void LoadCommandLineSong();
  void StartSoundEngine();

  App& app_;
  int16_t activatedOnce_ = 0;  // -1 after the first activation
};
