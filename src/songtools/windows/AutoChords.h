// The Auto Chords window: the chords of the current MIDI song found by the chord extraction,
// shown in a grid that follows the playing song, their names corrected in place, repeated
// chords thinned out, and the result saved into the song file as chord events. Not modal; one
// at a time, gone when it closes. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class App;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;

class AutoChords : public QWidget {
  Q_OBJECT

 public:
  AutoChords(App& app, QWidget* owner);
  ~AutoChords() override;

  // The open window brought forward, or a new one over `owner`.
  static AutoChords& Open(App& app, QWidget* owner);

  // ---- Operations ----
  void FillChordGrid(int32_t& count);
  void BeginCellEdit();

  // ---- Handlers ----
  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int key);
  void CheckSave_Click(int index);
  void Cmd_calculate_Click();
  void CmdMagic_Click();
  void TimerScroll_Tick();
  void MSHFlexChords_Click();
  // True when the key was the editor's to take.
  bool TextFlex_KeyDown(int key);
  void TextFlex_KeyPress(int key);
  void TextFlex_Validate();
  void vbkPlay_Click();
  void vbkPause_Click();
  void vbkSTOP_Click();
  void RWk_Click();
  void vbkFF_Click();
  void CommandSAVEfile_Click();
  void CmdAnnulla_Click();

  // The comma-separated numbers of the ticked track boxes, box i giving i + 1.
  std::string MuteTrackList;

  // ---- Controls ----
  QGroupBox* MidiFrame;
  QLabel* Label4;
  std::array<QLabel*, 16> LabelChind{};        // 0..15
  std::array<QCheckBox*, 17> CheckSave{};      // 1..16
  std::array<QLabel*, 17> PCNG{};              // 1..16
  QComboBox* ComboMeasure;
  QToolButton* Cmd_calculate;
  QToolButton *vbkPlay, *vbkPause, *vbkSTOP, *RWk, *vbkFF;
  QTableWidget* MSHFlexChords;  // row 0 is the header row
  QLineEdit* TextFlex;
  QLabel* LabelFile;
  QToolButton *CommandSAVEfile, *CmdMagic, *CmdAnnulla;
  QTimer* TimerScroll;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildTrackRows();
  void SetCell(int row, int column, const QString& text);
  QString Cell(int row, int column) const;
  // The editor's text into the current row's cell and its chord.
  void StoreEdit();
  bool TimerRuns() const;
  bool MidiSong() const;

  App& app_;
  bool activated_ = false;
  const QEvent* seenKey_ = nullptr;  // the key the filter gave the window, not to act on twice
  // The song the chords were found for: a save goes into it only.
  std::string computedFor_;
};
