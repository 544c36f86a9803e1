// The guitar tuner: plays the six open strings on channel 4 with the chosen instrument,
// velocity, transposition and hold, from the neck picture, the keys 1 to 6 or the string
// buttons' keys; Stop silences them. Only OK stores the four values. The hold runs on a
// single-shot timer read against the program's clock, so the window never waits in a loop.
// User-interface thread.
#pragma once

#include <QWidget>
#include <array>

class App;
class OptionSlider;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

// The neck picture, drawn by us: six string rows on the 550-twip bands, string 6 at the top.
class GuitarNeck : public QWidget {
  Q_OBJECT

 public:
  explicit GuitarNeck(QWidget* parent);
  // The centre of a string's row, in pixels: string index 0 (high E) to 5.
  static int RowY(int index);

 signals:
  void Pressed(int yTwips);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class TunerW : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSustainReset = 30;
  static constexpr int kDynamicReset = 110;
  static constexpr int kTransposeReset = 0;

  TunerW(App& app, QWidget& owner);
  ~TunerW() override;

  // The one window over `owner`, made on first use, loaded and shown modal.
  static TunerW& Open(App& app, QWidget& owner);

  QComboBox* ComboSound;
  OptionSlider* TunerSust;
  OptionSlider* TunerDyn;
  OptionSlider* SliderTr;
  QLabel* LabelSust;
  QLabel* labelDyn;
  QLabel* LabelTransp;
  std::array<QWidget*, 6> ShapeNote{};  // on string index 0 (bottom) to 5 (top)
  GuitarNeck* Image1;
  QPushButton* AllStop;
  QPushButton* CmdOk;
  QPushButton* CmdAnnulla;
  QTimer* TimerHold;  // single-shot: the end of the string that sounds

  void Form_Load();
  void Form_Unload();
  // String number 1 to 6: every string stopped, this one started and held.
  void PlayString(int string);
  void StartString(int index);
  void StopString(int index);
  // The hold's end, once the program's clock has reached it.
  void TimerHold_Timer();
  // Key codes: 49..54 strings 1 to 6, 27 Escape, 220 Stop. True when the key was the tuner's.
  bool Form_KeyDown(int keyCode);
  void Image1_MouseDown(int yTwips);
  void CmdOk_Click();
  void CmdAnnulla_Click();
  void AllStop_Click();
  void ComboSound_Click();
  void SliderTr_Change(int value);
  void TunerDyn_Change(int value);
  void TunerSust_Change(int value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void StopAllStrings();

  App& app_;
  bool loading_ = false;
  bool loaded_ = false;
  int holdIndex_ = -1;
  double holdEndMs_ = 0;
};
