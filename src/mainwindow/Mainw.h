// The main window, hub of the program. This shell holds its start and end, the frames it
// places itself, and the controls the start-up and the appliers set; the panels' own work
// comes with their subsystems. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

class App;
class ClickLabel;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class SongGridView;

class Mainw : public QWidget {
  Q_OBJECT

 public:
  explicit Mainw(App& app);
  ~Mainw() override;

  // Start and end of a run
  // Runs once, nested in the start-up, while the window is still hidden.
  void Form_Load();
  // Runs at every activation; the first one loads a song named on the command line.
  void Form_Activate();
  // The orderly exit: asks first (unless told not to), saves the settings, closes the engines
  // and every window, and ends the program.
  void ExitPrg_Click();
  // The end of the program, also after the orderly exit. Saves nothing.
  void Form_Unload();

  // Layout: the window places its frames itself.
  void Form_Resize();
  void Dim_FINESTRE();
  void DIM_FIxedKarw();
  void SetMenuLabelCaptions();

  // Mixer panel
  // Sets an EQ band (0..2) on both song decks and keeps the value as the song's.
  void SliderEq_Scroll(int band, int16_t value);
  // Store the level in its setting and send it to the synthesizer or the default MIDI port.
  void SendReverbLevel(uint8_t level);
  void SendChorusLevel(uint8_t level);

  // The window's own picture, drawn at its top left under every control.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

  // Controls
  // Status bar: menu labels, clock and window commands.
  QFrame* FrameStatus;
  QLabel* Label5;   // "File"
  QLabel* Label11;  // "View mode"
  QLabel* Label7;   // "Tools"
  QLabel* LabelWatch;
  QLabel* LabelMaximize;  // window-size picture
  ClickLabel* LabelClose;
  // Bottom bar: current and booked song, level meters and the quick controls.
  QFrame* FrameBottom;
  QLabel* LabelTitle;        // the playing title
  QLabel* labelTitleNext;    // the booked title; "STOP" when nothing is booked
  QLabel* LabelSong1;
  QLabel* LabelSong2;
  QLabel* LabelSongListName;
  QPushButton* CheckComp;  // velocity compressor, pressed while on
  QPushButton* vbkMic;     // melody channel muted while pressed
  QComboBox* ComboCover;
  QProgressBar* ProgressControl1;
  QProgressBar* ProgressControl2;
  QSlider* SoundFrev;
  QSlider* SoundFCho;
  QSlider* SliderCHGain;
  // Song list
  QFrame* FrameList;
  SongGridView* MSfilesGrid;
  // Mixer and 16-channel panel (hidden at start)
  QFrame* FrameMixer;
  std::array<QLabel*, 17> ChVol{};  // channels 1..16
  std::array<QSlider*, 3> SliderEq{};
  // Never on screen; other parts of the program write and read these controls.
  QFrame* FrameUnused;
  QLabel* LabelInterpreter2;  // the booked song's interpreter
  QLabel* LabelAuthor2;       // the booked song's author
  QSlider* Slider2ndTrk;
  QComboBox* Comboefxa;  // echo presets, current song's player
  QComboBox* ComboefxB;  // reverb presets, current song's player
  QComboBox* Comboefxc;  // echo presets, second audio track
  QComboBox* Comboefxd;  // reverb presets, second audio track
  // Panes
  QLabel* ImageLogo;  // the idle logo
  QLabel* PictureLogVid;
  QWidget* Picture1;  // keyboard-focus target, kept off screen

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildStatusBar();
  void BuildBottomBar();
  void BuildPanes();

  // Steps of the load
  void Announce(int progress, const char* caption = nullptr);
  void StartSafeMode();
  void ApplySettingsToWindow();
  void CheckMainDatabase();
  void ApplySkinPictures();
  void ResetSongDisplay();
  void ResetChannelDisplay();
  void FillTables();
  void MarkMonitorFontSize();
  void StartEngines();
  void WriteFirstStartDate();
  void LoadCommandLineSong();
  void CloseAudioDecks();
  void StopSoundBeforeUnload();
  void PlaceTitleBar();

  App& app_;
  QImage picture_;
  int16_t activatedOnce_ = 0;  // -1 after the first activation
  bool unloaded_ = false;
};
