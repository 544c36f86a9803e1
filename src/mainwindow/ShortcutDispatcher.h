// The keyboard shortcut dispatcher: for one key code and modifier state it decides, in a fixed
// order, whether the key is allowed at all (keyboard lock, panels that own the keyboard, the
// online catalogue) and then runs the one action the key table binds to it. It reads the
// window's state through a view and acts through a host, so the decisions stand apart from
// the controls they drive. User-interface thread.
#pragma once

#include <cstdint>

#include "mainwindow/PanelFlags.h"

struct KeyboardAutoLock;

// Every action the dispatcher can take; the host runs each with up to two numbers.
enum class ShortcutAction {
  ExitProgram,
  ShowKeyboardLocked,     // the locked message
  ShowKeyboardUnlocked,
  DrummerPanel,           // the Ctrl+Alt menu commands
  DatabaseWindow,
  DjPanel,
  PerformanceView,
  Catalogue,
  CatalogueKey,           // the key and modifier state go to the online catalogue
  StopAll,
  NormalView,
  HideChannelStrip,
  LayoutSidePanes,
  CheckSidePaneFit,
  HideSearchBox,          // and the song grid takes the focus
  HideList,
  FocusLyricPicture,
  PlaceChordBar,
  OpenSongList,           // list number
  FocusSearchBox,
  OpenSearchBox,
  SetSearchMode,          // 0 clears the filter; 2..5 search by interpreter, ...
  BookCurrentCell,
  AddToQueue,
  DeleteFromQueue,
  RequestLoopExit,
  DrummerCommand,         // command number
  FolderMenu,
  PauseResume,
  Play,
  FastForward,
  Rewind,
  Next,
  CancelBooking,
  ScrollTextStandUp,      // 1 a page, 0 a line
  ScrollTextStandDown,
  TempoUp,
  TempoDown,
  BookedTempoUp,
  BookedTempoDown,
  StepSongVolume,         // step
  ResetTempo,
  ResetTone,
  TransposeUp,
  TransposeDown,
  StepLyricLine,          // step
  StepBookedTranspose,    // step
  DigitKey,               // key code, modifier state
  ToggleChannel,          // channel 1..16
  FadeOut,
  SaveSongSettings,
  NextLyricSize,
  CycleKaraokeMode,       // 0 the main window, -1 the karaoke monitor
  ToggleMelodyBar,
  MixNow,
  ManualMix,
  ToggleMixerFrame,       // 1 with the channel keys
  UnmuteAllChannels,
  CoverBassAndDrums,
  CoverDrumsOnly,
  CoverMelodyOnly,
  MuteStoredChannels,
  ChannelStrip,           // channel
  ToggleSecondTrack,
  BookedWithoutMelody,
  ToggleVocalRemover,
  ToggleDrumKit,
  TogglePercussion,
  ToggleFullScreen,
  ToggleStatusBar,
  KaraokeMonitorMenu,
  DebugConsole,
  PreListenKey,           // H or J while the pre-listening panel shows
};

// What the dispatcher reads of the window and the options, asked afresh where an action may
// have changed it.
struct ShortcutView {
  bool listShown = false;          // the song-list frame is visible
  bool listLockedOpen = false;     // the list stays open (lock button or the panels' flag)
  bool listLockButton = false;     // the lock button is down
  bool stripShown = false;         // the channel strip is visible
  bool searchBoxShown = false;
  bool searchActive = false;       // the search box holds the keyboard
  bool textStandVisible = false;
  bool crossFadeRunning = false;
  bool manualMixRunning = false;
  bool paused = false;
  bool lyricsCc31 = false;         // the lyrics run in controller-31 timing
  bool channelKeys = false;        // the digit and letter keys switch channels
  bool dbEsc = false;              // "DBEsc": two Esc presses stop
  uint8_t spaceFn = 0;             // "SpaceFN": what Space does while the list is hidden
  uint8_t songKind = 0;            // of the playing song: 1 MIDI, 2 audio, 3 video, 4 other
  uint8_t songListNumber = 0;      // the shown list
  bool syncActive = false;         // a lyric sync holds the song
  PanelFlags panels;
};

class ShortcutHost {
 public:
  virtual ~ShortcutHost() = default;
  virtual ShortcutView View() = 0;
  virtual void Run(ShortcutAction action, int32_t a, int32_t b) = 0;
};

class ShortcutDispatcher {
 public:
  // The keyboard's lock, idle count and Esc mark live in `keyboard`.
  ShortcutDispatcher(ShortcutHost& host, KeyboardAutoLock& keyboard) : host_(host), keyboard_(keyboard) {}
  // One key press. Never fails to its caller: a failing action is passed over and the next
  // step runs.
  void Dispatch(int16_t keyCode, int16_t shift);
  // Ctrl+S and the menu's lock command: locked, with the locked message.
  void LockKeyboard();

 private:
  void Run(ShortcutAction action, int32_t a = 0, int32_t b = 0);
  bool PassesGate(int16_t keyCode);
  void CtrlAltKey(int16_t keyCode);
  // The two-stage Esc stop; the normal-view variant also asks for the normal view.
  void EscStop(bool normalView);
  void EscKey();
  void KeyTable(int16_t keyCode, int16_t shift);
  // The key table's groups; each returns whether the key was one of its keys.
  bool ListKeys(int16_t keyCode, int16_t shift);
  bool TransportKeys(int16_t keyCode, int16_t shift);
  bool MixKeys(int16_t keyCode, int16_t shift);
  bool ViewKeys(int16_t keyCode, int16_t shift);
  void SpaceKey();
  void PageKey(bool up, int16_t shift);
  void PlusMinusKey(bool plus, int16_t shift);
  void ChannelOr(int channel, ShortcutAction otherwise);

  ShortcutHost& host_;
  KeyboardAutoLock& keyboard_;
  ShortcutView view_;
};
