// The staff view: the notes of one MIDI channel drawn page by page on a staff from the skin's
// pictures, with bar marks and chord names, and a blue line that follows the song; for an audio
// song a ten-second timeline of its chords and syllables. A page is drawn once into a kept
// picture; the 100 ms tick then only moves the line. One class over two files:
// MidiSheetCtl.cpp (controls, channel, show and hide, settings page) and MidiSheetCtlDraw.cpp
// (the drawing tick). User-interface thread; it reads the song clock, the beat grid and the
// event list that the sequencer tick may be advancing.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "monitor/StaffScore.h"

class App;
class QComboBox;
class QFrame;
class QGroupBox;
class QMenu;
class QPainter;
class QPushButton;
class QTimer;
class QToolButton;
class QAction;


// The data of one view.
struct StaffViewState {
  uint8_t channel = 1;  // 1..16
  uint8_t slot = 0;     // entry of Settings::ShTrack the view uses
  std::array<int32_t, kStaffNoteSlots> noteTimes{};
  std::array<int32_t, kStaffNoteSlots> notePitches{};
  int32_t octaveShift = 0;
  int32_t currentPage = 0;
  int32_t shownPage = 0;  // -1 forces a redraw at the next tick
  int32_t pageOrigin = 0;
  int32_t msPerPixel = 0;
  int32_t measures = 0;
  float pixelsPerMs = 0;
  int32_t chordSize = 0;
  int32_t lyricSize = 0;
  float zoom = 0;
  bool initialising = false;
};

// The persistent drawing surface: paints the kept picture; a press of any mouse button asks
// for the view's popup menu.
class StaffPicture : public QWidget {
 public:
  StaffPicture(QWidget* parent, QImage& image);

  std::function<void(QPoint)> Pressed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage& image_;
};

class MidiSheetCtl : public QWidget {
  Q_OBJECT

 public:
  MidiSheetCtl(App& app, QWidget* parent);
  ~MidiSheetCtl() override;

  // Public operations
  uint8_t GET_C_SHEET_TRACK() const;
  bool IS_LOCKED_SHEET_TRACK() const;
  void Init_sheet(uint8_t slot);
  void LoadTrackNotes();
  void ChooseOctaveShift();
  void REFRESH_SCORE();
  int32_t GetHeight() const;

  // Events
  void UserControl_Initialize();
  void UserControl_Resize();
  void UserControl_Show();
  void UserControl_Hide();
  // A song starts: a shown view takes its notes and draws its page afresh.
  void SongStarted();
  void TimerSheet_Tick();
  void DrawStaff();

  // The settings page
  void OpenSettings();
  void CmdOk_Click();
  void CMDAnnulla_Click();

  // Show and hide run the view's show and hide steps when the view's own visibility changes,
  // whether or not its window is on screen.
  void setVisible(bool visible) override;

  // "Tr:" and the channel, with the channel's key offset when it has one.
  static QString ChannelLabel(int channel, int32_t keyOffset);

  const StaffViewState& State() const { return state_; }
  // The page as last drawn.
  const QImage& Picture() const { return image_; }

  // Controls
  StaffPicture* PictureMetrica;
  QFrame* LinePointScore;
  QComboBox* ComboTrack;
  QToolButton* CheckLockTrack;
  QPushButton* ButtonSettings;
  QPushButton* ButtonExit;
  QGroupBox* FrameSettings;
  QComboBox* ComboPerc;
  QComboBox* ComboMeasures;
  QComboBox* ComboChrd;
  QComboBox* ComboLyr;
  QPushButton* cmdOK;
  QPushButton* CMDAnnulla;
  QTimer* TimerSheet;
  QMenu* PopMenu;
  QAction* PopSettings;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Host { Main, Monitor, Other };
  Host HostOf() const;
  // The host's settings set, or -1 for a host that has none.
  int SettingsSet() const;
  void LoadHostSettings();
  void RelayHost();
  void BuildControls();
  void BuildSettingsPage();
  void SelectSavedChannel();
  void OnTrackSelected();

  // Drawing steps (MidiSheetCtlDraw.cpp)
  void DrawMidiPage();
  void DrawAudioPage();
  void DrawEmptyStaff(int y);
  void DrawChannelLabel(QPainter& painter);
  void DrawMarksAndNotes(QPainter& painter, int first, int last, int y0);
  void DrawChords(QPainter& painter, int first, int last, int y0);
  int32_t BeatTime(int64_t index) const;
  int X(double ms) const;
  void MoveLine(int x);

  App& app_;
  StaffViewState state_;
  QImage image_;
  uint8_t drawnKind_ = 0;  // song kind of the page last drawn: a new kind draws afresh
};
