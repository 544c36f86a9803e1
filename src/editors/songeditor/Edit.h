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
#include <vector>

#include "editors/songeditor/LocatorEdits.h"
#include "monitor/StaffScore.h"

class App;
class ClickLabel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class KarLabelArea;
struct KarLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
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
  // The locator pictures window, modal, for a song in the database; playback halts first.
  void CmdLocImage_Click();
  void SaveLOCATORS();
  // The selected locator: the grid's current column + 1.
  int SelectedLocator() const;

  // ---- Karaoke page (EditKaraoke.cpp, EditKaraokeLabels.cpp) ----
  // The page opened in syllable or chord mode, as its buttons open it.
  void IN_EDIT_KAR();
  void IN_EDIT_CHORD();
  void OpenKaraoke(bool chords);
  void LoadKaraokeLabels();
  void LoadChordLabels();
  void UnloadKaraokeLabels();
  void AddKaraokeLabel(const std::string& text, int32_t top, int32_t index);
  // The labels and marks of [fromMs, toMs) placed; what the follow tick calls.
  void PlaceKarLabels(int32_t fromMs, int32_t toMs);
  // 0 narrows the time per twip, 1 widens it.
  void ZoomKaraokePage(int index);
  void CheckScroll_Click();
  // The pointer on the label area, x in twips inside it; `button` is Qt's.
  void FrameKarEd_MouseDown(int button, double x);
  void FrameKarEd_MouseUp(int button, double x);
  void move_av_Click();
  void move_ind_Click();
  void CmdInsert_Click();
  // The two items of the label menu: a syllable asked for, and a line break.
  void popNewTxt_Click();
  void PopNewCRLF_Click();
  // Label editing: `x` of a press inside the label, of a move inside the area (twips).
  void KarTXT_Click(int32_t index);
  void KarTXT_MouseDown(int32_t index, int button, double x);
  void KarTXT_MouseMove(int32_t index, int buttons, double x);
  void KarTXT_MouseUp(int32_t index);
  void TextKarPart_GotFocus();
  void TextKarPart_Change();
  void TextKarPart_KeyDown(int keyCode);
  void TextKarPart_Validate();
  void TextKarPart_LostFocus();
  void NEW_INSERT(const std::string& text);
  void DEL_KAR();
  // Label i of the page (0 to KarLabelCount - 1).
  KarLabel& KarTXT(int32_t index);
  // The play line's x, twips.
  int32_t LinePointX() const;
  // ---- Karaoke page tools (EditKaraokeTools.cpp) ----
  void ShiftLabelTimes();
  void StretchLabelTimes();
  void CmdtoUpper_Click();
  void CmdMagic_Click();
  // Test play: the labels become the playing song's lyrics (or chords).
  void TEST_KAR();
  void CmdTestKar_Click();
  void ApplyLabelsToMidiLyrics();
  void ApplyLabelsToAudioLyrics();
  int32_t ApplyLabelsToMidiChords();
  void ApplyLabelsToAudioChords();
  void CommandSAVEfile_Click();
  bool SaveLabelsToMidi();
  bool SaveLabelsToAudio();
  void CmdRestore_Click();
  void CmdSyncroT_Click();
  void CmdSyncroA_Click();
  // The next test play leaves playing or paused as it is.
  bool KarKeepPause = false;
  int16_t KarLastShift = 0;
  QSlider* SliderShift = nullptr;
  QSlider* SliderExpand = nullptr;
  QLabel* Label24 = nullptr;
  QLabel* Label25 = nullptr;
  QLabel* lblShAmt = nullptr;
  QLabel* lblExpand = nullptr;
  QPushButton* CmdTestKar = nullptr;
  QLabel* Label23 = nullptr;
  QPushButton* CommandSAVEfile = nullptr;

  static constexpr int32_t kKarTimeSlots = 4097;
  int32_t KarLabelCount = 0;
  std::vector<int32_t> KarTimes = std::vector<int32_t>(kKarTimeSlots);
  int32_t KarScrollOffset = 0;
  int32_t KarSelected = -1;
  int32_t KarFramePressX = 0;
  int32_t KarGrabX = 0;
  int32_t KarGrabPosition = 0;
  QRgb KarLabelColour = 0;
  bool KarLineStartPending = false;
  // The build stopped at the page's last label: the later lyrics are not on the page, so the
  // page must not be played into the song nor saved.
  bool KarPageCut = false;
  KarLabelArea* KarArea = nullptr;
  QLineEdit* TextKarPart = nullptr;
  QLabel* LabelKarPos = nullptr;
  std::array<QPushButton*, 2> Zoom{};
  QLabel* LabelZoom = nullptr;

  // ---- What the ruler, the mixer and the karaoke page fill in ----
  // The follow step's page of karaoke labels, [fromMs, toMs).
  std::function<void(int32_t fromMs, int32_t toMs)> PlaceKaraokeLabels;
  // The karaoke page opened in syllable (false) or chord (true) mode.
  std::function<void(bool chords)> OpenKaraokePage;

  // ---- Score and waveform ruler ----
  // The chosen channel's notes ("shtrack" from the track chooser), then REFRESH_SCORE.
  void BuildScoreNotes();
  void FitScoreOctave();
  // While the ruler shows: the octave again and the page drawn afresh at the next tick.
  void REFRESH_SCORE();
  // The audio component has the active deck's waveform: the next tick draws it.
  void WaveAnalysisDone();
  // The draw step of the follow tick: a page when the page turns, the line every tick.
  void DrawScoreRuler();
  void ComboTrack_Click();
  void PictureMetrica_MouseDown(int button, int x, int y);
  // An audio song's waveform asked of the audio component for the active deck.
  void PrepareWaveform();
  staffscore::NoteSlots ScoreNoteTimes{};
  staffscore::NoteSlots ScoreNotes{};

  // ---- Track mixer ----
  void MidiTrackVol_Scroll(int channel, int value);
  // The slider's reset gesture (a double click): the setting "BaseMidiVol".
  void MidiTrackVol_Reset(int channel);
  void ChkMute_MouseDown(int channel);
  void PCNG_Click(int channel);
  // The refresh step: each control written only when the channel state differs.
  void RefreshMixerStrips();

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
  TrackView* PictureMetrica;
  QComboBox* ComboTrack;
  QFrame* LinePointScore;
  // Channel c at [c]; [0] unused.
  std::array<QSlider*, 17> MidiTrackVol{};
  std::array<QPushButton*, 17> ChkMute{};
  std::array<QFrame*, 17> ShActiv{};
  std::array<ClickLabel*, 17> PCNG{};
  std::array<QLabel*, 17> ChannelNumber{};  // the captions "1" to "16"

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
  void BuildMixer();
  void PlaceMixerStrips(int top);
  void DrawMidiPage();
  void DrawAudioPage();
  int ScoreX(double ms) const;
  void SeekTrackView(int x);
  void ShowSongBars(bool secondTrack);
  void MarkStartAndEnd();
  void MoveSelectedLocator(int32_t by);
  void SetJumpMark(bool once);
  void FocusMainPicture();
  void BuildKaraokePage();
  void BuildKaraokeTools();
  // The page's captions out of its labels, and back into them (colours kept).
  std::vector<std::string> KarCaptions() const;
  void SetKarCaptions(const std::vector<std::string>& captions);
  // Refused with the page-full notice when the page's build stopped at its last label.
  bool KarPageRefused();
  void ShowKaraokeBoxColours(bool focused);
  void WireKaraokeBox();
  // The song's position for the karaoke page, and whether it plays.
  int32_t KarSongPosition() const;
  bool KarSongPlaying() const;
  // Refused with the page-full notice when the page holds its last label.
  bool KarPageFull();
  void ShowPageFullNotice();
  // The caption text of a control, in the chosen language.
  std::string Text(int n) const;

  App& app_;
  LocatorEdits edits_;
  // The start and end digit marked last, so the tick restyles only on a change.
  int markedStart_ = -1;
  int markedEnd_ = -1;
  // The lights as last shown, so the tick restyles only a change: -1 unknown.
  std::array<int8_t, 17> lit_{};
};

// Assigns the song hook that builds the editor anew for a song loaded while it shows.
void WireSongEditor(App& app);
