// The song editor: a track view of the loaded song with its locator marks, the locator page,
// and the frames of the mixer, the score and waveform ruler and the karaoke page, following
// the playing position on a timer of its own. It lies across the bottom of the main window in
// the edit view. User-interface thread; it reads the position and the locators the sequencer
// tick shares, and every write of a locator field the tick reads holds the tick off.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editors/songeditor/LocatorEdits.h"

class App;
class ClickLabel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class TrackView;

class Edit : public QWidget {
 public:
  Edit(App& app, QWidget* parent);
  ~Edit() override;

  // The editor on the main window: made at its first showing, placed across the window above
  // its bottom bar; hidden again by any other view.
  static void ShowInMainWindow(App& app, bool show);
  // Its place on the main window, at the window's present size.
  void PlaceOnMainWindow();

  // ---- Shell ----
  void UserControl_Initialize();
  void InitEDIT();
  void UserControl_Resize();
  void UserControl_Hide();
  // The follow step, every 100 ms while the editor shows.
  void TimerNotify_Tick();
  void CmdMScore_Click();
  void CmdMidiMixer_Click();
  void CmdKarEditor_Click();
  void CmdChordEditor_Click();
  void FFk_Click();
  void RWk_Click();
  // The track view's pointer, in its pixels; `button` is Qt's left (1) or right (2) button.
  void PictureEdit_MouseDown(int button, int x, int y);
  void PictureEdit_MouseMove(int buttons, int x, int y);
  // Alt with a digit records a locator (1..9, 0 for 10), Alt with + or - moves the selected
  // one. False for any other key.
  bool AltKey(int16_t keyCode);

  // ---- Locators ----
  void RefreshLocators();
  void DrawLocatorMark(int slot);
  void AddLocatorAt(int32_t position);
  void ShowSelectedLocator();
  void Rec_AT(uint8_t slot);
  void RecLOCATOR();
  void RenameLocator();
  void ShiftTrackViewRight();
  void ShiftTrackViewLeft();
  void CheckLockloc_Click();
  void CmdDelete_Click();
  void FlexLocatori_KeyDown(int keyCode);
  void FlexLocatori_EnterCell();
  void CmdJump_Click();
  void CmdLoop_Click();
  void labelStart_Click(int index);
  void labelEnd_Click(int index);
  void LocDec_MouseDown();
  void LocInc_MouseDown();
  void VbkRec_Click();
  void vbkGO_MouseDown();
  void CommandSAVE_Click();
  void SaveLOCATORS();
  // The selected locator: the grid's current column + 1.
  int SelectedLocator() const;

  // ---- What the ruler, the mixer and the karaoke page fill in ----
  // The follow step's page of karaoke labels, [fromMs, toMs).
  std::function<void(int32_t fromMs, int32_t toMs)> PlaceKaraokeLabels;
  // The karaoke page opened in syllable (false) or chord (true) mode.
  std::function<void(bool chords)> OpenKaraokePage;
  // The ruler's draw step and the mixer's refresh step, one per tick.
  std::function<void()> DrawRuler;
  std::function<void()> RefreshMixer;
  // The score ruler's notes and octave for a MIDI song, and an audio song's waveform.
  std::function<void()> BuildScoreNotes;
  std::function<void()> FitScoreOctave;
  std::function<void()> PrepareWaveform;

  // ---- State ----
  int32_t EditSongLength = 0;
  int32_t HoverPosition = 0;
  std::string HoverText;
  int CurrentLocatorSlot = 0;
  double KarZoom = 200;
  bool KarScrollMode = false;
  int32_t KarPageStart = 0;
  int32_t LastFollowPosition = 0;
  int32_t ScorePage = 0;
  int32_t ScorePageDrawn = -1;
  double ScoreOriginX = 0;
  double ScoreMsPerPixel = 0;
  int32_t ScoreNoteShift = 0;
  int32_t ScoreBeatsPerBar = 4;
  bool WavePending = false;
  double WavePixelsPerMs = 0;
  bool EditInitialising = false;
  // The editor is made once and kept for the run: these last as long as the program does.
  // Which page shows in the mixer's frame: 0 the ruler over the mixer, 1 the mixer alone.
  uint8_t EditLowerPage = 0;
  // While set, the track view neither adds nor drags locators.
  bool LocatorsLocked = false;

  // ---- Controls ----
  TrackView* PictureEdit;
  QLabel* ShapeTrack;
  QLabel* ShapeTrack2;
  QFrame* LineScroll;
  QFrame* ShapeSign;
  QPushButton* CheckLockloc;
  QFrame* LineUp;
  QLabel* Label1;
  QLabel* Label6;
  // Locator page
  QGroupBox* FrameLoc;
  QTableWidget* FlexLocatori;
  QLabel* LabelLoc;
  QLabel* LabelStartLoc;
  QLabel* LabelEndLoc;
  QLabel* LabelInfo;
  QLabel* LabelMisura;
  std::array<ClickLabel*, 11> labelStart{};
  std::array<ClickLabel*, 11> labelEnd{};
  QPushButton* CommandSAVE;
  QPushButton* CmdDelete;
  QPushButton* CmdLocImage;
  QPushButton* CmdJump;
  QPushButton* CmdLoop;
  QPushButton* LocDec;
  QPushButton* LocInc;
  QPushButton* vbkRec;
  QPushButton* vbkGO;
  // Mixer and ruler
  QGroupBox* FrameMixer;
  QWidget* PictureMetrica;
  QComboBox* ComboTrack;
  // Karaoke page
  QGroupBox* FrameKarEd;
  QGroupBox* FrameKar;
  QFrame* LinePoint;
  QCheckBox* CheckScroll;
  QPushButton* RWk;
  QPushButton* FFk;
  QPushButton* CmdRestore;
  QPushButton* CmdMagic;
  QPushButton* CmdtoUpper;
  QPushButton* CmdInsert;
  QPushButton* CmdSyncroA;
  QPushButton* CmdSyncroT;
  QPushButton* move_ind;
  QPushButton* move_av;
  // Page buttons
  QPushButton* CmdMScore;
  QPushButton* CmdMidiMixer;
  QPushButton* CmdKarEditor;
  QPushButton* CmdChordEditor;
  QTimer* TimerNotify;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void BuildControls();
  void BuildLocatorPage();
  void BuildKaraokeFrames();
  void ShowLowerPage(uint8_t page);
  void SeekTrackView(int x);
  void ShowSongBars(bool secondTrack);
  void MarkStartAndEnd();
  void MoveSelectedLocator(int32_t by);
  void SetJumpMark(bool once);
  void FocusMainPicture();
  // The caption text of a control, in the chosen language.
  std::string Text(int n) const;

  App& app_;
  LocatorEdits edits_;
  // The start and end digit marked last, so the tick restyles only on a change.
  int markedStart_ = -1;
  int markedEnd_ = -1;
};

// Assigns the song hook that builds the editor anew for a song loaded while it shows.
void WireSongEditor(App& app);
