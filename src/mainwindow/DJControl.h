// The DJ panel docked at the main window's foot: the two audio decks as "Current Song" (the
// active deck) and "Next Song" (the idle deck holding the booked song), their tempos, effects
// and scrolling waveforms, tempo sync, the cross-fade buttons and the effect pad. Its layout
// is designed in twips at the fixed 15 to a pixel. User-interface thread: its timers, its
// controls and the audio component's events that write the deck states all run there.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class App;
class DjWaveView;
class Mainw;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class DJControl : public QWidget {
  Q_OBJECT

 public:
  DJControl(App& app, Mainw& mainw, QWidget* parent);

  // The audio component's DJ action: 0 tempo sync, 1 and 2 hide deck 0's and deck 1's
  // waveform area; any other code does nothing.
  void Action(uint8_t code);

  // ---- Handlers ----
  void UserControl_Show();
  void UserControl_Hide();
  void Discard_Click();
  void CheckNoWaveform_Click();
  void CmdSyncTempo_Click();
  void CmdReverse_Click();
  void CmdAutoWha_Click(int index);
  void CmdAutoPha_Click(int index);
  void cmdMix_Click();
  void cmdManMix_Click();
  void Hold_Click();
  // The pad, in twips of its 3000 x 3000 surface.
  void picpad1_MouseDown(Qt::MouseButton button, double x, double y);
  void picpad1_MouseMove(Qt::MouseButtons buttons, double x, double y);
  void picpad1_MouseUp();
  void Ritornapad_Timer();
  void timerdj_Tick();

  // ---- Controls ----
  QLabel *Label2, *Label3, *Label4, *Label5, *LabelBPM1, *LabelBPM2, *LabelTitle1, *LabelTitle2;
  QLabel *Label1, *Label13, *Label9, *labelmixt, *Label8, *Label6, *Label7;
  std::array<QLabel*, 2> Labelwha{}, LabelPha{}, LabelRev{}, LabelWaveState{};
  QPushButton *CmdReverse, *CmdSyncTempo, *cmdMix, *cmdManMix, *Hold, *Discard;
  std::array<QPushButton*, 2> CmdAutoWha{}, CmdAutoPha{};
  std::array<QWidget*, 2> PictureScrolling{};
  std::array<DjWaveView*, 2> WaveViews{};  // created once per run by the first panel start
  QFrame* ShapeChScrPos;
  QCheckBox* CheckNoWaveform;
  QLabel* picpad1;
  QLabel* Pointer;
  QFrame* Line1;
  QTimer* timerdj;
  QTimer* Ritornapad;
  // Where the pointer's top-left corner stands on the pad, twips.
  int32_t PointerTop = 1350, PointerLeft = 1350;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildPad();
  void DrawPadPictures();
  void StartPanel();
  void SetUpWaveScrollers();
  void StopPanel();
  void FocusBack();
  void ApplyPad(double x, double y);
  void PlacePointer();
  void ViewOn(int deck, bool on);
  // The deck's waveform made again, or "Waveform not available" for long songs and "no wscrll".
  void RefreshWaveform(int deck, bool stopFirst);
  void ShowBpms(int a, int o);
  void ShowTitles(int o);
  void ShowLamps(int a, int o);

  App& app_;
  Mainw& mainw_;
};
