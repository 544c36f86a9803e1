// The main window, hub of the program. This shell holds its start and end, the frames it
// places itself, and the controls the start-up and the appliers set; the panels' own work
// comes with their subsystems. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/ExportJob.h"
#include "mainwindow/DisplayTick.h"
#include "mainwindow/PanelFlags.h"

class App;
class ClickLabel;
class EasyInstrument;
class Edit;
class ChannelDetailInterface;
class ctrZodadEdudido;
class LyravoxDigitalPiano;
class QAbstractButton;
class QComboBox;
class QFrame;
class QLineEdit;
class QLabel;
class QPushButton;
class QSlider;
class QTextBrowser;
class SearchCtl;
class QTimer;
class QTableWidget;
class LineControl;
class LyricArea;
class BallShape;
class LyricStripPicture;
class MediaExplorerCtl;
class ProgressControl;
class SongGridView;
class SongPresenter;
class QDragEnterEvent;
class QDropEvent;

class ctrCatalogue;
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
  // The sequencer tick of timer mode 0, on this thread. It touches no widget.
  void MIDITIMER_Tick();
  // The orderly exit: asks first (unless told not to), saves the settings, closes the engines
  // and every window, and ends the program.
  void ExitPrg_Click();
  // The end of the program, at the end of the exit's steps. Saves nothing.
  void Form_Unload();

  // Layout: the window places its frames itself (MainwLayout.cpp). Each runs at once; a
  // window-size change under way sets BrowseW.NO_RESIZE_RTN to hold Form_Resize back.
  void Form_Resize();
  // Status bar, right-hand images, quick buttons, song list with search box and grid, the
  // lyric strip over video and the focus target.
  void Dim_FINESTRE();
  // Bottom bar, drummer, DJ panel, mixer, separator lines, CD+G picture, then the chord grid.
  void DIM_FIxedKarw();
  // The chord grid's top: above the song list when it is shown, else above the bottom bar
  // and the melody bar.
  void Move_barraAccordi();
  // The chord grid's height, font, columns and colours from the chord-bar settings.
  void LayoutChordGrid();
  // The melody bar's position line spans the bar's height.
  void MelodyBarPICALL_Resize();
  void SetMenuLabelCaptions();
  // Set to 1 by every resize; the karaoke engine lays the side panes out from it.
  int32_t SidePaneSplit = 1;
  // Layout passes run so far: a window-size change lays the window out once, not at every
  // step of its change.
  int32_t LayoutPasses = 0;
  // The window's outer width in twips, from which the title-bar elements and the quick
  // buttons are placed.
  double OuterWidthTwips() const;

  // Mixer panel
  // Sets an EQ band (0..2) on both song decks and keeps the value as the song's.
  void SliderEq_Scroll(int band, int16_t value);
  // Store the level in its setting and send it to the synthesizer or the default MIDI port.
  void SendReverbLevel(uint8_t level);
  void SendChorusLevel(uint8_t level);
  // The other sliders' value handlers (MainwMixer.cpp). A position set in code runs them as a
  // user's move does; the talk-over key runs the two volume handlers without moving them.
  // The audio volume reaches both decks, unless a MIDI song's companion video holds them.
  void SliderAudioVol_Change(int16_t value);
  // The MIDI master level: every channel's volume is sent again, scaled by it.
  void SliderMidiVol_Change(int16_t value);
  // Gain and vocal remover act on the active deck only.
  void SliderCHGain_Change(int16_t value);
  void SliderVocalRemover_Change(int16_t value);
  // A slider's reset gesture: gain, reverb and chorus back to 100, a band to 0, each through
  // its value handler. The volumes and the vocal remover have no default.
  void Slider_Reset(QSlider* slider);
  // Sets the slider and runs its value handler once, whether the position moved or not.
  void SetSliderValue(QSlider& slider, int value);
  void CheckComp_Click();
  // Keeps the song list open: the shown list comes back first.
  void CheckLockList_Click();
  void Command8_Click();
  // The holder's effect lists, 0..3 for Comboefxa, ComboefxB, Comboefxc, Comboefxd.
  void Comboefx_Click(int which);
  // The focus target. Arrow keys bring the shown list back; P held lowers audio and MIDI to
  // the talk-over level.
  void Picture1_GotFocus();
  void Picture1_KeyDown(int16_t keyCode, int16_t shift);
  void Picture1_KeyUp(int16_t keyCode, int16_t shift);
  // The slider positions the talk-over key saved, while it is held.
  struct TalkOverLevels {
    bool held = false;  // a key-down was seen, so that a lone key-up restores nothing
    uint8_t audio = 0;
    uint8_t midi = 0;
  };
  TalkOverLevels TalkOver;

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
  QLabel* Labelminimize;
  QLabel* ImageStdNotify;  // opens the notification banner
  QLabel* LabelDatabase;   // menu labels after "Tools": "Database", "Extra", "Demo Songs", "Help"
  QLabel* LabelExtra;
  QLabel* LabelSongs;
  QLabel* LabelHelp;
  QLabel* LbList;        // the selected song while the grid has the focus, over LabelCurrent
  QLabel* LabelCurrent;  // title - interpreter
  QLabel* LabelSave;     // status texts; TimerNotify hides it
  QLabel* BarPic;        // the status bar's background picture
  LineControl* Line8;    // bottom edge of the status bar
  // Song times; shown by the transport while a song plays.
  QLabel* LabelTimeLine;
  QLabel* labelTime;
  QLabel* LabelCountDown;
  QSlider* SliderTime;
  // Bottom bar: current and booked song, transposition and tempo, list and tool buttons.
  QFrame* FrameBottom;
  QPushButton* CheckLockList;  // pressed while the song list stays open
  QLabel* LabelTitle;        // the playing title
  QLabel* labelTitleNext;    // the booked title; "STOP" when nothing is booked
  QLabel* LabelSong1;
  QLabel* LabelSong2;
  QLabel* LabelSongListName;
  QLabel* TotMillsc;  // the song's length, m:ss
  QPushButton* vbkMic;   // pressed while the melody channel (4) is muted
  QPushButton* vbkMic2;  // pressed while the next song starts without melody
  QLabel* labelTonalita;  // transposition
  QLabel* LbLtempo2;      // tempo, BPM
  QLabel* LblTempo;       // the song's own tempo
  // The booked song's transposition, own tempo and tempo as it will start.
  QLabel* Labeltonalita2;
  QLabel* LblTempo_2;
  QLabel* LblTempo2_2;
  QPushButton* CmdSaveVirtually;
  std::array<QPushButton*, 6> quickIco{};  // hidden while they do not fit the window
  QPushButton* CheckMixer;  // pressed while the mixer panel is shown
  QPushButton* Command8;    // folder menu
  LineControl* Line1;  // top edge of the bottom bar
  // Song list
  QFrame* FrameList;
  SongGridView* MSfilesGrid;
  QLineEdit* TextRS;  // type-ahead box of the song grid, hidden but while the user types
  ::SearchCtl* SearchCtl;  // the search box over the song list
  // Mixer and 16-channel panel (hidden at start)
  QFrame* FrameMixer;
  std::array<QLabel*, 16> PCNG{};   // channel 1..16 at [channel - 1]: program name
  std::array<QLabel*, 16> ChVol{};  // and volume; their colour shows the mute state
  std::array<QLabel*, 16> LabelEtCh{};  // channel numbers 1..16 at [channel - 1]
  std::array<QFrame*, 16> ShActiv{};    // activity lamps, channel 1..16 at [channel - 1]
  QLabel* Label3;       // column heads of the channel rows
  QLabel* LabelUseKey;  // shown while the channel keys switch channels
  std::array<QSlider*, 3> SliderEq{};
  QLabel* Image6;  // band picture beside the equaliser
  QSlider* SliderAudioVol;
  QSlider* SliderMidiVol;
  QSlider* SliderVocalRemover;
  QLabel* Label12;  // "Rev      Cho", over the reverb and chorus levels
  QLabel* Label9;   // "Midi cover"
  QLabel* Label2;   // "Signature", over LabelTsig
  QLabel* LabelTsig;
  QLabel* Label4;   // "Current", over the bar and beat
  QLabel* LabelBars;  // bar : beat
  QPushButton* CheckComp;  // velocity compressor, pressed while on
  std::array<QLabel*, 2> Label10{};  // [1] "Comp"; [0] is not on this panel
  ProgressControl* ProgressControl1;  // audio level
  ProgressControl* ProgressControl2;  // MIDI level
  std::array<QLabel*, 4> Label8{};  // "Peaks", -, "Gain", "V.Att."; [1] is not on this panel
  QSlider* SliderCHGain;  // shown only while "canGain" is on
  QSlider* SoundFrev;
  QSlider* SoundFCho;
  QComboBox* ComboCover;  // cover presets 0..10
  QLabel* Audiometer;
  QPushButton* CmdFrameMixerMove;  // raises and lowers the panel
  int16_t MixerRaised = 0;         // -1 while the panel is raised
  int16_t ChannelKeysMode = 0;     // -1 while the digit and letter keys switch channels
  LineControl* Line2;  // right edge of the mixer
  // The nine sliders of the panel and the four effect sliders of the holders, which change
  // their picture with the focus.
  std::vector<QSlider*> SkinnedSliders() const;
  // Never on screen; other parts of the program write and read these controls.
  QFrame* FrameUnused;
  QLabel* LabelInterpreter;
  QLabel* LabelAuthor;
  QLabel* LabelInterpreter2;  // the booked song's interpreter
  QLabel* LabelAuthor2;       // the booked song's author
  QSlider* Slider2ndTrk;  // the second audio track's level
  QComboBox* Comboefxa;  // echo presets, current song's player
  QComboBox* ComboefxB;  // reverb presets, current song's player
  QComboBox* Comboefxc;  // echo presets, second audio track
  QComboBox* Comboefxd;  // reverb presets, second audio track
  std::array<QSlider*, 2> SliderEFXMaster{};  // echo and reverb level, current song's player
  std::array<QSlider*, 2> SliderEFXSecond{};  // echo and reverb level, second audio track
  std::array<QPushButton*, 8> CheckDrum{};    // drum part k pressed while switched off
  // Pressed while the device, volume, equaliser and cover locks are on.
  QPushButton* CheckLock;
  QPushButton* CheckLockVol;
  QPushButton* CheckLockEq;
  QPushButton* CheckLockCover;
  // Each sets its lock from the button and writes the lock file (MainwLocks.cpp); the device
  // lock's button, let out, deletes its file instead.
  void CheckLock_Click();
  void CheckLockVol_Click();
  void CheckLockEq_Click();
  void CheckLockCover_Click();
  std::array<QLabel*, 16> DevOut{};  // output device of channel 1..16 at [channel - 1]
  QTableWidget* ChordFlex;  // the chord grid, one row of "Chordbarcells" cells
  QLabel* LabelKey1;
  QLabel* LabelKey2;
  // Panes
  QLabel* ImageLogo;  // the idle logo
  LyricStripPicture* PictureLogVid;
  QWidget* Picture1;  // keyboard-focus target, kept off screen
  QLabel* Logo2;      // the small logo while a song plays
  QLabel* ImageCDG;   // CD+G graphics, stretched over the whole window
  QLabel* ImageNotify;  // new-notification icon, flush right under the status bar
  QFrame* FrameNotifications;  // notification banner, flush right under the status bar
  QLabel* LabeNotifyclose;     // "x" on the banner's title band
  QLabel* LabelMessage;
  QLabel* LabelDetails;        // the link, as its tooltip
  QLabel* ImageIndicator;      // side-pane split handle
  QWidget* MelodyBarPICALL = nullptr;  // the melody bar, scrolled sideways
  LineControl* LineMelody;     // its position line
  // Panes of other parts of the program, placed here and shown by their owners.
  ::ctrCatalogue* ctrCatalogue;
  ::ctrZodadEdudido* ctrZodadEdudido1;  // drummer and metronome
  QWidget* DJControl1;
  // The media explorer, made at its first showing (MainwMediaExplorer.cpp); null until then.
  MediaExplorerCtl* MediaExplorer = nullptr;
  // The explorer in the song list's place, over the window's width above the bottom bar.
  void ShowMediaExplorer();
  void HideMediaExplorer();
  void PlaceMediaExplorer();  // over the window's width above the bottom bar
  ::ChannelDetailInterface* ChannelDetailInterface;  // the channel strip
  ::EasyInstrument* EasyInstrument;  // the instrument picker, shown by the editors' program labels
  ::Edit* SongEditor = nullptr;  // the song editor, made at the edit view's first showing
  ::LyravoxDigitalPiano* LyravoxDigitalPiano1 = nullptr;  // the digital piano, made by its command
  QWidget* antvideo;
  QWidget* picCDG;
  QTextBrowser* LeggioRTF;  // the text stand
  LyricArea* LyricAreaView;  // the lyrics, under every other control
  BallShape* circleText;     // the bouncing ball

  // Timers and the song's state
  QTimer* TimerLed;      // display tick, at the rate of "Fps"
  QTimer* TimerNotify;   // hides LabelSave 3000 ms after its last text
  QTimer* MixingTimer;   // cross-fade step, 100 ms
  QTimer* FadeOutTimer;  // fade-out step, 50 ms
  int32_t RemainingTime = 0;  // ms: position minus length, negative while a song plays

  // Shows a status text, which TimerNotify hides after its period.
  void ShowStatus(const std::string& text);
  // The same in the first karaoke background colour, as the saves confirm what they stored.
  void ShowStatusInKaraokeColour(const std::string& text);
  // A toggle button's value: 1 while pressed, else 0.
  static int ButtonValue(const QAbstractButton& button);

  // Display tick (MainwDisplayTick.cpp): what playback produced made visible, at the rate of
  // "Fps". Reads the sequencer's published state only; never holds the sequencer tick up.
  void TimerLed_Tick();
  void TimerNotify_Tick();
  // The channel LEDs, program names and volumes, the MIDI-input lamp and the pending locator.
  void DRAW_MIDI_LED_INFO();
  // The channel's program label from its program and bank.
  void ShowChannelProgramName(int channel);
  // The count-down text of the current song; refreshes RemainingTime and flashes the label.
  std::string CountdownText();
  int16_t CountdownPhase = 0;  // -1 while the flashing count-down is yellow
  int16_t ShowProgramNumbers = 0;  // -1: "(PC,MSB,LSB)" before each program name
  KeyboardAutoLock AutoLock;
  QFrame* ShapeIN = nullptr;  // lit for one tick after MIDI input arrived

  // Locators, channel panel and covers (MainwPanel.cpp). The locator buttons and the metronome
  // button are holders, never on screen.
  std::array<QPushButton*, 10> CmdLoc1{};  // the current song's locator slots 1..10
  std::array<QPushButton*, 10> CmdLoc2{};  // the booked song's locator slots 1..10
  QLabel* LabelLocators2;                   // the booked song's start and end slot, as "S2E5"
  QPushButton* ChkMetromomo;                // the metronome clicks on while it is pressed
  int16_t CoverGuard = 0;  // -1 while the cover list's click must do nothing

  // Muted channels' labels are dark red, playing ones light grey.
  void ShowChannelMuted(int channel, bool muted);
  // Where the panel reaches the channel strip (ChannelDetailInterface), set when the strip is
  // built. Show fills the strip from the selected channel; FirstPage turns it back to its first
  // page. While FirstPage is empty the strip has nothing to show and is not opened.
  struct ChannelStripSeams {
    std::function<void()> ChannelStripShow;
    std::function<void()> ChannelStripFirstPage;
    std::function<void()> ChannelStripDrumEdit;    // its drum editing page
    std::function<void()> ChannelStripUserSounds;  // its user sounds' editor page
  };
  ChannelStripSeams StripSeams;

  // Window frame (MainwFrame.cpp): the status bar's menu labels and window commands, the
  // background and logo, the booked-song label, the quick buttons, the status message and the
  // notification banner, and the commands the menus run on this window.
  // Connects the handlers of the frame's controls; run once, by the constructor.
  void ConnectFrameHandlers();
  // The menu labels pop their menus just below themselves.
  void Label5_Click();
  void Label11_Click();
  void Label7_Click();
  void LabelDatabase_Click();
  void LabelExtra_Click();
  void LabelSongs_Click();
  void LabelHelp_Click();
  void Labelminimize_Click();
  void LabelMaximize_Click();
  // The window background and the logo.
  void Form_MouseDown(Qt::MouseButton button);
  void Form_Click();
  // While the catalogue view is on, places the catalogue on the window's foot and shows it;
  // false while the view is off. A bare show would leave it where it last lay, over the menu
  // labels.
  bool ShowCatalogueAgain();
  // The key poll's step while the catalogue is shown.
  void PollCatalogueKeys();
  void Form_DblClick();
  void Form_GotFocus();
  // Full screen when it is not, else back to the normal view.
  void ToggleFullScreen();
  int16_t FullScreenFlag = 0;  // -1 while the full-screen view is chosen
  // When the App's clock lets TimerNotify hide the status message.
  double StatusHideAtMs = 0;
  // Any button but the left one cancels the booking.
  void labelTitleNext_MouseDown(Qt::MouseButton button);
  void quickIco_Press(int index);
  // Lyric size one step down and up (0..2), then the focus goes to Picture1.
  void cmdFont1_Click();
  void cmdFont2_Click();
  // The support box, with the support web page on Yes.
  void CmdHelp_Click();
  // Stops everything and opens the options window, after asking while a song plays.
  void CmdOpzioni_Click();
  // The labels of the playing song's interpreter and author, and of the booked song's, open
  // the quick edit window on that song; a song outside the database opens nothing.
  void LabelInterpreter_Click();
  void LabelAuthor_Click();
  void LabelInterpreter2_Click();
  void LabelAuthor2_Click();
  // What the settings give the window, at its load and when the options are applied: the
  // skin pictures with the background colour "BGcl", and the lyric font (name, bold and
  // italic; the lyric drawing reads its size from the settings).
  void ApplySkinPictures();
  void ApplyLyricFont();
  // The notification the banner shows: id, message, details link and extra text.
  struct NotificationState {
    std::string id, message, link, extra;
  };
  NotificationState Notification;
  // The banner shows the notification; an unread one also lights the icons.
  void ShowNotification(const NotificationState& notification, bool unread);
  // The current notification as new: the icon lit, the unread tooltip and picture.
  void ShowNewNotification();
  // The current notification as read: the icon hidden, the default tooltip and picture back.
  void ResetNotificationArea();
  void ImageNotify_Click();
  void LabeNotifyclose_Click();
  // Acknowledges the notification: opens its link (the banner goes when it has none),
  // resets the notification area and writes notify.nfy.
  void LabelMessage_Click();
  // The text of notify.nfy for the notification, without its line end.
  static std::string NotifyFileLine(const NotificationState& notification);
  // The banner's message and the Details label with the link as tooltip, all as plain text.
  void ShowNotificationTexts();
  // The icon hidden, the read tooltip and picture.
  void ShowReadPictures();
  // Opens an http or https address with the desktop's handler; any other text counts as no
  // link and opens nothing. False when it was no such address. A failed open shows the error
  // box, with ": " before the code when asked.
  bool OpenWebLink(const std::string& link, bool colonBeforeCode);
  // The support web page the Support box offers.
  static const char* const kSupportAddress;
  // The download pages of the three sister products the Extra menu names, in its order.
  static const std::array<const char*, 3> kProductAddresses;

  // Song lists in the grid (MainwSongList.cpp): shows list 0..44; underlines the played songs.
  void OpenSongList(uint8_t list);
  void MarkPlayedSongs();
  // Asks for a folder and shows it as list 41, 42 or 44; 41 and 42 remember it in the settings.
  void OpenBrws(uint8_t list);
  // The folder list 41, 42 or 44 shows.
  std::string FolderOf(uint8_t list) const;

  // Loading a song by its type (MainwSongLoad.cpp). The grid cell at the selection's end, or
  // the booked song, becomes the current song when its loader takes the file, and the song
  // after it is booked; a file from the dialog or a drop plays outside the lists and cancels
  // the booking.
  void loadFromList();
  void LoadNextInList();
  void CmdLOADFILE_Click();
  // The first of the dropped files.
  void Form_OLEDragDrop(const QStringList& files);
  // The open dialog's filter: description, "|", patterns, "|" for each entry.
  std::string LoadFileFilter() const;
  // Nothing booked: "STOP" and no booked interpreter or author.
  void ShowNothingBooked();
  // Type badges of the playing [0] and the booked [1] song, beside their titles.
  std::array<QLabel*, 2> LabelType{};
  // Shown with the music stand unless "TabletPosMode" is 2.
  QPushButton* CommandTablet = nullptr;

  // Transport (MainwTransport.cpp): the commands act on the playing song by its kind, and the
  // booked song's buttons change only what it takes when it starts.
  QPushButton* vbkPlay = nullptr;
  QPushButton* vbkPause = nullptr;
  QPushButton* vbkSTOP = nullptr;
  QPushButton* vbkFF = nullptr;
  QPushButton* vbkRw = nullptr;
  QPushButton* vbkMix = nullptr;
  QPushButton* TempoDown = nullptr;
  QPushButton* TempoUp = nullptr;
  QPushButton* TempoDown2 = nullptr;
  QPushButton* TempoUp2 = nullptr;
  QPushButton* ButtonToneM = nullptr;
  QPushButton* ButtonToneP = nullptr;
  QPushButton* ButtonToneM2 = nullptr;
  QPushButton* ButtonToneP2 = nullptr;
  // Play or pause by the song's kind; a video strip behind the song toggles with it.
  void pause_resume();
  void vbkPLAY_Click();
  void vbkPause_Click();
  void vbkSTOP_Click();
  void vbkFF_Click();
  void vbkRw_Click();
  void vbkMix_Click();
  void TempoDown_Click();
  void TempoUp_Click();
  void TempoDown2_Click();
  void TempoUp2_Click();
  void ResetTempo();
  void ResetTone();
  void ButtonToneM_Click();
  void ButtonToneP_Click();
  void ButtonToneM2_Click();
  void ButtonToneP2_Click();
  // A position the user chose on SliderTime (0..100); the display tick's moves never come here.
  void SliderTime_Seek(int value);
  // The keyboard focus back to Picture1, when it can take it.
  void GiveFocusBack();
  // Saves the playing song's tempo, muted channels, transposition and volume to its row.
  void CmdSaveVirtually_Click();

  // Audio component events and small handlers (MainwTransportEvents.cpp).
  void Zaz3ov_LoadFinished(int16_t player);
  void Zaz3ov_LoadFinished2(int16_t player);
  void Zaz3ov_LevelMeter(int16_t player, int16_t left, int16_t right);
  void Zaz3ov_BpmDetected(int16_t player, float bpm);
  void Zaz3ov_WaveformStarted(int16_t player);
  void Zaz3ov_WaveformProgress(int16_t player, int16_t percent);
  void Zaz3ov_ExportStarted();
  void Zaz3ov_ExportProgress(int16_t percent);
  void Zaz3ov_ExportFinished(int16_t player);
  void Zaz3ov_DjPanelAction(int16_t deck);
  void Zaz3ov_StartPosition(int32_t positionMs);
  void ButtonSongOnline_Click();
  void antvideo_MouseDown(Qt::MouseButton button);
  void CmdWebSearch_Click();
  DjDeckState DjDecks;
  ExportHooks TransportHooks;
  QPushButton* ButtonSongOnline = nullptr;  // pressed: the online catalogue, else the performance view
  QPushButton* CmdWebSearch = nullptr;

  // End of the song and the key poll (MainwEndOfSong.cpp). Whoever notices the end of a song
  // only sets the song-ended flag; the key poll acts on it, every 20 ms, and polls Tab for the
  // search box and Left and Right to page a side song list.
  void TimerKey_Tick();
  // The audio component's end of playback: decks 0 and 1 and the pre-listen player 2.
  void Zaz3ov_PlaybackEnded(int16_t player);
  // The booked song now, or a stop when nothing is booked.
  void vbkNext_Click();
  QTimer* TimerKey = nullptr;  // 20 ms, running for the window's whole life
  QPushButton* vbkNext = nullptr;
  PanelFlags Panels;
  // Set by the lyric sync tool: ends the timing of the song that has just stopped.
  std::function<void()> FinishSync;
  // The search box's title search (Tab); the quick edit window's tests stand in for it.
  std::function<void()> RunTitleSearch;
  // Set by the drummer panel (ctrZodadEdudido1): performs one of its commands as its buttons
  // would (0 style sync, 1 intro, 2 and 3 variations, 4 and 5 fills, 6 ending, 7 percussion,
  // 9 MIDI sync, 11 start/stop, 99 clears the song sync). Unset: the keys send nothing.
  std::function<void(uint8_t command)> METRO_COMMAND;
  // Where the display tick hands the song on to engines outside the window's shell; each sets
  // its entry when it is built, and an empty entry leaves that step out.
  struct DisplayTickSeams {
    std::function<void(double positionMs)> AdvanceChord;      // the audio song's chord bar
    std::function<void(uint8_t monitorMode)> RenderMonitor;   // the karaoke monitor's lyrics
    std::function<void()> ScrollMelodyBar;                    // while the melody bar is shown
  };
  DisplayTickSeams TickSeams;
  int16_t TabLatch = 0;    // -1: the next Tab runs the search; armed again once Tab is up
  int16_t LeftLatch = 0;   // -1 while Left is held after it paged
  int16_t RightLatch = 0;  // -1 while Right is held after it paged
  uint8_t StopGuardCount = 0;  // key-poll ticks since the stop guard was set

  // Keys and the wheel (MainwKeys.cpp). The window sees every key press of its controls
  // before the control with the focus does, and hands the shortcut dispatcher those whose
  // modifiers it takes. The wheel over the song grid, while the grid has the focus, scrolls it
  // by the list's layout.
  void Form_KeyDown(int16_t keyCode, int16_t shift);
  void MouseWheel(int32_t keys, int32_t rotation, int32_t x, int32_t y);
  // A character key in the song grid, after the dispatcher saw it: Enter loads the selected
  // song unless a cross-fade runs; Enter and Space end the typed search text.
  void MSfilesGrid_KeyPress(int16_t keyAscii);

  // The song grid's handlers (MainwGridHandlers.cpp). Any press captions the song-cell menu
  // for the current cell; the right button (2) then pops it up at (x, y) of the grid's cells.
  void MSfilesGrid_MouseDown(int16_t button, int16_t shift, int32_t x, int32_t y);
  // The focus shows LbList and brings the wheel to the window; its loss undoes both.
  void MSfilesGrid_GotFocus();
  void MSfilesGrid_LostFocus();
  // A key going down in the grid: in the column layout a second Up on the first row, or Down
  // on the last, with no change of cell between, goes on into the column before or after.
  // True when it moved the cell itself.
  bool MSfilesGrid_KeyDown(int16_t keyCode, int16_t shift);
  void MSfilesGrid_LeaveCell();
  // The highlight takes the colour of the song's type; LbList and the monitor's list follow.
  void MSfilesGrid_SelChange();
  // The selection colour becomes the current cell's text colour.
  void MatchSelectionToCurrentCell();
  // The found cell current and top left, the highlight in its colour, the focus on the grid.
  void ShowFoundCell(int row, int column);
  // The characters a type-ahead key searches with: '0' to 'z'.
  static constexpr int16_t kFirstSearchCharacter = 48;
  static constexpr int16_t kLastSearchCharacter = 122;
  // Set by a key-down in the grid, cleared by every change of cell.
  bool EdgeKeyFlag = false;

  // Searching the shown list (MainwGridHandlers.cpp). The type-ahead text collected while
  // keys follow each other within kTypeAheadMs; its end is the tick of TypeAheadTimer, which
  // re-arms itself until the App clock has passed the last key's time plus kTypeAheadMs.
  static constexpr int kTypeAheadMs = 1000;
  void TypeAheadTick();
  QTimer* TypeAheadTimer = nullptr;
  double TypeAheadKeyMs = 0;  // the App clock at the last key collected
  // The next title containing `text` after the current cell, or the search box's no-result.
  void ricercaInlista(const std::string& text);
  // Shows the search box for the shown list; the focus goes to Picture1 in any case.
  void cmdRicerca_Click();
  // The song-list menu, at the window's left edge on the bottom bar.
  void openList_Click();
  QPushButton* cmdRicerca = nullptr;
  QPushButton* openList = nullptr;

  // Cross-fade and fade-out (MainwMixing.cpp). Refusals are silent.
  // Starts a cross-fade from the playing song into the booked one; with `manual` each step comes
  // from Manual_MIX instead of MixingTimer.
  void Mix_now(bool manual);
  // One cross-fade step, starting a manual cross-fade first when none runs.
  void Manual_MIX();
  // One cross-fade step: the tick of MixingTimer.
  void MixingTimerTick();
  // Starts the fade-out of the playing song into the booked one, or into a stop.
  void Fade_now();
  // One fade-out step: the tick of FadeOutTimer.
  void FadeOutTimerTick();
  // The end of the settle pause after a cross-fade's end step: "Mixed!" once the App clock has
  // passed it. The tick of MixSettleTimer, a single shot.
  void MixSettleTick();
  QTimer* MixSettleTimer = nullptr;

  // What the engine shows of the song goes through the presenter, made by the load.
  SongPresenter& presenter() { return *presenter_; }

 public slots:
  // Loads the song of the grid's cell by its type.
  void MSfilesGrid_DblClick();
  // Booking the next song (MainwBooking.cpp). ChooseNextSong books the song after the grid's
  // selection (or a random one) and reads its header; its callers test "Auto next" and the
  // list's stop flag and show the result with ShowBooking. BookNextFromList does all of that
  // itself, for the song a cross-fade has brought in. PrenotaSong books the grid's current cell,
  // or the media explorer's file when M_D_FILE is true; refused while a cross-fade runs.
  void ChooseNextSong();
  void BookNextFromList();
  void PrenotaSong(int16_t& M_D_FILE);
  // The caller's part of an automatic booking: an empty title books nothing ("STOP" shown),
  // the next kind follows the booked type, and the label shows the title.
  void ShowBooking();
  // After a song started from the grid: the automatic booking when "Auto next" is on and the
  // shown list does not stop, shown.
  void BookFollowingSong();
  // Left: jump to the slot (index 0..9 is slot 1..10); right: jump at the next bar line.
  void CmdLoc1_MouseDown(int index, Qt::MouseButton button);
  // Left toggles the booked song's start slot, right its end slot.
  void CmdLoc2_MouseDown(int index, Qt::MouseButton button);
  // Mutes channel 1..16 or lets it sound again; channel 4 also sets vbkMic. The channel becomes
  // the selected one, and an open channel strip turns to it.
  void ChVol_Click(int channel);
  // The sound label: mutes only while the channel strip is hidden, and turns the strip to the
  // channel. A double-click opens the strip on its first page.
  void PCNG_Click(int channel);
  void PCNG_DblClick(int channel);
  // Any button: while the channel strip is hidden, the channel's sound menu pops at the label's
  // right edge and the call returns once it is closed; the label looks pressed meanwhile.
  void PCNG_MouseDown(int channel, Qt::MouseButton button);
  // The volume label looks pressed while the button is held over it; the volume stays.
  void ChVol_MouseDown(int channel);
  void ChVol_MouseMove(int channel, QPoint at);  // `at` in the label's pixels
  void ChVol_MouseUp(int channel);
  void vbkMic_Click();
  void vbkMic2_Click();
  void ComboCover_Click(int index);
  // Raises the mixer panel by 310 pixels, so that its sliders fit a low window, or lowers it.
  void CheckMixer_Click();
  void CmdFrameMixerMove_Click();

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The end event of `player` is the end of the current audio song's play since its start.
  bool CurrentAudioSongEnded(int16_t player) const;
  // Steps of the booking
  bool BookChosenCell();
  void BookCell(int32_t row, int32_t column);
  void ScrollToBookedCell();
  std::mt19937 bookingRandom_;

  void BuildStatusBar();
  void BuildBottomBar();
  void BuildPanes();
  void BuildChannelLabels();
  // The channel rows' mouse events (MainwPanel.cpp); false for any other control or event.
  bool ChannelLabelEvent(QObject* watched, QEvent* event);
  void ToggleChannelMute(int channel);
  // A click is a left press and release on the same label, not the second press of a
  // double-click.
  QObject* channelPressed_ = nullptr;
  void BuildLayoutControls();
  void BuildPanelControls();
  // The mixer's sliders, buttons, effect lists and the focus target (MainwMixer.cpp).
  void ConnectMixerHandlers();
  bool MixerEvent(QObject* watched, QEvent* event);
  bool TalkOverAllowed(int16_t shift) const;
  // The lyric area and the ball, and the karaoke engine's view of this window (LyricArea.cpp).
  void BuildLyricArea();
  // Shows on screen, before it returns, what the renderers changed in the lyric picture.
  void FlushLyricArea();
  // The transport buttons and the slider's user gestures (MainwTransport.cpp).
  void BuildTransportControls();
  void ConnectAudioEvents();
  void StepTempo(int direction);
  void StepBookedTempo(int direction);
  void StepBookedTone(int step);
  void FastForwardOrRewind(bool forward);

  // Display tick steps.
  void MidiDisplayTick();
  void CatchUpLyrics(int32_t snapshot);
  void RenderMainLyrics();
  void ShowMidiLevel();
  void AutoLockKeyboard();
  // False when a locator jump ended the tick.
  bool AudioDisplayTick();
  void VideoDisplayTick();
  void ShowMediaTimes(double positionMs);
  void ShowCdgAt(double positionMs);
  void ShowMonitorAndLyrics();
  void EndAtEndLocator(double positionMs);
  void ShowAudioLevel();
  // Where the other engines take over (MainwTickSeams.cpp).
  void AdvanceAudioLyricsTo(double positionMs);
  void AdvanceCdgTo(double positionMs);

  // Steps of the cross-fade and the fade-out.
  void ConnectMixing();
  bool NothingBooked() const;
  bool ExitGroove();
  bool StartCrossfade(uint8_t mixCase);
  void ApplyMixLevels(uint8_t mixCase, float in, float out);
  void EndCrossfade();
  void EndStep(uint8_t mixCase, bool booked);
  void CompleteCrossfade();
  void FinishFadeOut();

  // Steps of the load
  void Announce(int progress, const char* caption = nullptr);
  void StartSafeMode();
  void ApplySettingsToWindow();
  void CheckMainDatabase();
  void ResetSongDisplay();
  void ResetChannelDisplay();
  void FillTables();
  void MarkMonitorFontSize();
  void StartEngines();
  void WriteFirstStartDate();
  void LoadCommandLineSong();
  void StartSoundEngine();
  // The exit's steps after its question, ending in Form_Unload; `silenceNotes` also switches
  // off every note still sounding.
  void CloseDown(bool silenceNotes);
  void PlaceTitleBar();
  void PlaceCurrentSongLine();
  void PlaceSongList();
  void ColourChordGrid();
  void CreateSongControls();
  void BuildLocatorButtons();
  void InstallKeyHandlers();

  App& app_;
  QImage picture_;
  int16_t activatedOnce_ = 0;  // -1 after the first activation
  bool unloaded_ = false;
  std::unique_ptr<SongPresenter> presenter_;
};
