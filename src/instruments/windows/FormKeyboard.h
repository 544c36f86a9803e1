// The keyboard view: a piano, kept above the other windows, on which the notes that the
// sequencer holds on are lit for the channels chosen with the 16 buttons; it is fed every 20 ms
// and keeps its keys while the song is paused. Clicks on it give the keyboard focus back to
// the main window. User-interface thread.
#pragma once

#include <QWidget>
#include <array>

class App;
class PianoKeys;
class QLabel;
class QPushButton;
class QTimer;

class FormKeyboard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTimerMs = 20;

  FormKeyboard(App& app, QWidget& owner);

  // The one window over `owner`, made on first use, loaded and shown (not modal).
  static FormKeyboard& Open(App& app, QWidget& owner);
  // Shown when hidden, closed when shown.
  static void Toggle(App& app, QWidget& owner);

  std::array<QPushButton*, 16> BtrCheck{};  // channels 1..16, "keypno"
  std::array<QLabel*, 1> Label4{};
  QWidget* PicturePiano;  // never shown: where the piano begins
  PianoKeys* Piano = nullptr;
  QTimer* TimerPiano;

  void Form_Load();
  // The first showing after an opening: the buttons take the stored channel flags.
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  void BtrCheck_Click(int channelIndex);
  void TimerPiano_Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void FocusMainWindow();

  App& app_;
  bool activated_ = false;
};
