// The drum-style panel "Zodad Edudido" at the main window's bottom right: the performer's
// front end to the style player it owns. Twelve style buttons with their preset menus,
// start/stop, intro, standard, variation, two fills and ending, percussion, tempo with
// press-and-hold and a lock, dynamics, any MIDI file loaded as a style, and the two
// synchronisations with the MIDI song (the style starts the song; the song's tempo and the
// performer's second press start the style). While it is shown the digit keys and the
// backslash reach it through METRO_COMMAND.
//
// User-interface thread: its controls and timers, and the style clock in timer mode 0
// (TimerStyle). In modes 1 to 4 the clock runs on a timer thread; the panel then only reads
// the player's atomics and leaves its requests in them.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "instruments/StyleDef.h"

class App;
class ClickLabel;
class Mainw;
class OptionSlider;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class StylePlayer;

class ctrZodadEdudido : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStyleButtons = 12;
  static constexpr int kMenuItems = 24;
  static constexpr int kKeyLabels = 12;
  static constexpr int kMinTempo = 40, kMaxTempo = 300;

  ctrZodadEdudido(App& app, Mainw& mainw, QWidget* parent);
  ~ctrZodadEdudido() override;

  // ---- Public methods (ctrZodadEdudido.cpp) ----
  void START_();
  void STOP_();
  // Loads a style file; a 0 takes the current preset's beats per bar or tempo. Starts the
  // display timer.
  void Load_Style(const std::string& fileName, uint8_t myStyBars = 0, int32_t myStyTempo = 0);
  // Runs a command as its button would (0 style sync, 1 intro, 2 standard, 3 variation, 4 and
  // 5 fills, 6 ending, 7 percussion, 9 MIDI sync, 11 start/stop, 99 MIDI sync off) and lights
  // the key label of the command.
  void METRO_COMMAND(uint8_t cList);

  // ---- Show and hide ----
  void UserControl_Show();
  void UserControl_Hide();
  void LabelClose_Click();

  // ---- Buttons (ctrZodadEdudidoButtons.cpp) ----
  void Style_Click(int group);
  void popSty_Click(int item);
  void CommandStartStop_Click();
  void CommandIntro_Click();
  void CommandVar1_Click();
  void CommandVar2_Click();
  void CommandFill1_Click();
  void CommandFill2_Click();
  void CommandEnd_Click();
  void ButtonPerc_Click();
  void ButtonTlock_Click();
  void ButtonMidiSync_Click();
  void ButtonStyleSync_Click();
  void ButtonLoadOstrel_Click();
  // Press and hold of "Tempo +" (up) and "Tempo -": the display timer moves the tempo.
  void ButtonTempo_MouseDown(bool up, Qt::MouseButton button);
  void ButtonTempo_MouseMove(bool up, Qt::MouseButtons buttons, QPoint at);
  void ButtonTempo_MouseUp(bool up, Qt::MouseButton button);
  void slddyn_Change(int value);
  void slddyn_Reset();

  // ---- Timers ----
  void TimerInfo_Timer();
  void TimerLedOff_Timer();
  void OneShotTimerPlayMidi_Timer();
  void TimerStyle_Timer();

  StylePlayer& player() { return *player_; }
  const StyleDef& presets() const { return presets_; }

  // ---- Controls ----
  std::array<QPushButton*, kStyleButtons> Style{};
  QMenu* popStyles;
  std::array<QAction*, kMenuItems> popSty{};
  QPushButton *CommandStartStop, *CommandIntro, *CommandVar1, *CommandVar2, *CommandFill1, *CommandFill2, *CommandEnd;
  QPushButton *ButtonPerc, *ButtonMidiSync, *ButtonStyleSync, *ButtonTlock;  // check buttons
  QPushButton *ButtonTempop, *ButtonTempom, *ButtonLoadOstrel;
  OptionSlider* slddyn;
  QLabel *LabelDyn, *LabelDynscr;
  QFrame* Frame1;
  QLabel *LabelInfoSt, *LabelTempo, *LabelTimingInfo, *LabelStyleName;
  QFrame* Shape1;  // the beat lamp
  std::array<QLabel*, kKeyLabels> LabelLabel{};
  QLabel* LabelCaption;
  ClickLabel* LabelClose;
  QTimer* TimerInfo;             // 40 ms, from the first load: display and tempo repeat
  QTimer* TimerLedOff;           // 100 ms: ends the beat lamp and the key light
  QTimer* OneShotTimerPlayMidi;  // 20 ms while shown: starts the MIDI song on request
  QTimer* TimerStyle;            // the style clock in timer mode 0

  // ---- Panel state ----
  uint8_t CurrentGroup = 1, CurrentEntry = 0;
  uint8_t MenuGroup = 0;
  bool TempoUpFlag = false, TempoDownFlag = false;
  // From the first press of "Style Syncro" while a song plays until the second.
  bool StyleSyncArmed = false;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  class ClockTimers;
  friend class ClockTimers;

  void BuildControls();
  void BuildButtons();
  void BuildDisplay();
  void FocusBack();
  std::string StylePath(const StylePreset& preset) const;
  void TakeCurrentPreset();
  void LightKey(int index);
  void PlaySection(uint8_t section, bool fill);
  void ShowDisplay();
  void RepeatTempo();
  bool CurrentSongIsMidi() const;
  double SongTempo() const;
  void SetMidiSync(bool on);

  App& app_;
  Mainw& mainw_;
  StyleDef presets_;
  // The mode-0 clock is TimerStyle; the other modes run on the program's timer threads.
  std::unique_ptr<ClockTimers> clockTimers_;
  std::unique_ptr<StylePlayer> player_;
  std::function<void()> styleTick_;  // what TimerStyle runs while the clock is on it
  bool insideStyleTick_ = false;
  const void* styleOwner_ = nullptr;  // the clock handle TimerStyle runs for
  // The name a preset chosen while playing shows once it plays, at its pattern start.
  std::string pendingName_;
  bool namePending_ = false;
};
