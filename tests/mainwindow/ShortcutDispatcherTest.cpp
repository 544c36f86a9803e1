// The shortcut dispatcher's decisions over (key, modifiers, state), read off a host that
// records the actions asked of it: the lock gate, the function keys, the two-stage Esc, the
// panels that own the keyboard, the keys that depend on the list, the channel keys and the
// song's kind, a failing step passed over; and the key table and the modifier filter that
// stand in front of it.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/DisplayTick.h"
#include "mainwindow/ShortcutDispatcher.h"
#include "app/ShortcutKeyTable.h"

namespace {

using A = ShortcutAction;
using namespace shortcutkeys;

// An action left without arguments compares as {action, 0, 0}, so an expected {A::PauseResume}
// also demands that both numbers were zero.
struct Call {
  A action;
  int32_t a = 0;
  int32_t b = 0;
  bool operator==(const Call& other) const = default;
};

// gtest finds this operator for its failure messages and would otherwise print the raw bytes. The
// action shows as its number in the enum.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  return out << "{action " << int(call.action) << ", " << call.a << ", " << call.b << "}";
}

using Calls = std::vector<Call>;

// State goes in through view and requests come out through calls. Running an action leaves the
// view as it is unless onRun changes it, so a test decides what the dispatcher sees after each
// step.
class RecordingHost final : public ShortcutHost {
 public:
  ShortcutView view;
  Calls calls;
  std::set<A> failing;  // these throw, as a control that cannot take the focus does
  // Runs after the call is recorded and before a failing action throws, so a test can change the
  // view in the middle of one key press.
  std::function<void(A)> onRun;

  ShortcutView View() override { return view; }
  void Run(A action, int32_t a, int32_t b) override {
    // Recorded before the throw below, so a failing action still appears in the list and the tests
    // can see that it was tried.
    calls.push_back({action, a, b});
    if (onRun) onRun(action);
    if (failing.count(action)) throw std::runtime_error("control refused");
  }
};

// One key in one state and the actions it must ask for.
struct KeyCase {
  const char* name;
  int16_t key, shift;
  // Runs after listShown has been set, so a row may override it. Check calls it without testing
  // it, so a row with nothing to change still needs an empty lambda: an empty std::function would
  // throw.
  std::function<void(ShortcutView&)> set;
  Calls expected;
};

// gtest builds a new fixture for each test, so the lock and the armed Esc start fresh there.
// Within one test they carry over from press to press, which the lock and Esc tests depend on.
class Dispatcher : public ::testing::Test {
 protected:
  RecordingHost host;
  KeyboardAutoLock keyboard;
  // Declared last because it is built from the two members above. It works on those objects and
  // not on copies: a test writes keyboard.Locked or host.view and the next press goes by it.
  ShortcutDispatcher dispatcher{host, keyboard};

  // The actions one key asked for.
  Calls Press(int16_t key, int16_t shift = 0) {
    // Only the recorded calls are dropped. The lock and the armed Esc survive, so a sequence of
    // presses can be tested one result at a time.
    host.calls.clear();
    dispatcher.Dispatch(key, shift);
    return host.calls;
  }
  void ListShown(bool shown) { host.view.listShown = shown; }
  // Each case from a fresh view, the list shown or not.
  void Check(const std::vector<KeyCase>& cases, bool listShown) {
    for (const KeyCase& c : cases) {
      // Only the view is reset between rows, not the keyboard. A row that locked the keyboard,
      // such as Ctrl+S with the list hidden, would change the result of the rows after it.
      host.view = {};
      host.view.listShown = listShown;
      c.set(host.view);
      EXPECT_EQ(Press(c.key, c.shift), c.expected) << c.name;
    }
  }
};

constexpr int16_t kOKey = Letter('O');
// The function key codes are consecutive, so four past F1 is F5, which opens list 5.
constexpr int16_t kF5 = kF1 + 4;

// The gate has three outcomes: a refused key gives only the locked message, an arrow gives only
// the unlocked message, and a function key, or another key while the list is shown, unlocks and
// then does its own work.
TEST_F(Dispatcher, LockedKeyboardPassesOnlyArrowsFunctionKeysOrAnyKeyWhileTheListIsShown) {
  // The lock flag is -1 when on and 0 when off, so the checks compare it with 0 and not with 1.
  keyboard.Locked = -1;
  keyboard.IdleTicks = 30;
  EXPECT_EQ(Press(kOKey), (Calls{{A::ShowKeyboardLocked}}));
  EXPECT_NE(keyboard.Locked, 0);
  EXPECT_EQ(keyboard.IdleTicks, 30) << "a refused key is not an accepted one";

  // The arrow is used up by the unlocking: one message and no second action. As an accepted key it
  // also sets the idle count back from 30 to 0.
  EXPECT_EQ(Press(kLeft), (Calls{{A::ShowKeyboardUnlocked}}));
  EXPECT_EQ(keyboard.Locked, 0);
  EXPECT_EQ(keyboard.IdleTicks, 0);

  // The arrow above took the lock off, so it is set again for the function key.
  keyboard.Locked = -1;
  EXPECT_EQ(Press(kF5), (Calls{{A::ShowKeyboardUnlocked}, {A::OpenSongList, 5}}));

  keyboard.Locked = -1;
  // Insert is neither an arrow nor a function key. It gets through the lock only because the list
  // is shown, and then adds to the queue in the same press.
  ListShown(true);
  EXPECT_EQ(Press(kInsert), (Calls{{A::ShowKeyboardUnlocked}, {A::AddToQueue}}));
}

TEST_F(Dispatcher, CtrlSLocksOnlyWithTheListHiddenAndTheNextKeyShowsTheLockedMessage) {
  ListShown(true);
  EXPECT_EQ(Press(Letter('S'), kCtrl), Calls{});
  EXPECT_EQ(keyboard.Locked, 0);
  ListShown(false);
  EXPECT_EQ(Press(Letter('S'), kCtrl), (Calls{{A::ShowKeyboardLocked}}));
  EXPECT_NE(keyboard.Locked, 0);
  // The lock set by the press before is still on, so this key gets the message in place of its own
  // action.
  EXPECT_EQ(Press(kOKey), (Calls{{A::ShowKeyboardLocked}})) << "O does not play";
}

// F1 to F10 open the list of their own number and do nothing with a modifier. F11 and F12 open 41
// and 42 when plain, and with a modifier both open 43, whichever modifier it is.
TEST_F(Dispatcher, FunctionKeysOpenListsByModifier) {
  struct Row {
    int16_t key, shift;
    Calls expected;
  };
  const Row rows[] = {
      {kF1, 0, {{A::OpenSongList, 1}}},
      {kF10, 0, {{A::OpenSongList, 10}}},
      {kF1, kShift, {}},
      {kF10, kCtrl, {}},
      {kF11, 0, {{A::OpenSongList, 41}}},
      {kF12, 0, {{A::OpenSongList, 42}}},
      {kF11, kShift, {{A::OpenSongList, 43}}},
      {kF12, kCtrl, {{A::OpenSongList, 43}}},
      {kF11, kShift | kCtrl, {{A::OpenSongList, 43}}},
      {kF12, kAlt, {{A::OpenSongList, 43}}},
  };
  for (const Row& row : rows) {
    // Run with the list hidden and shown, since these keys must give the same answer in both
    // states.
    for (bool shown : {false, true}) {
      ListShown(shown);
      EXPECT_EQ(Press(row.key, row.shift), row.expected) << "key " << row.key << " shift " << row.shift;
    }
  }
}

TEST_F(Dispatcher, CtrlQSavesWhetherTheListIsShownOrNotAndQAloneFadesOnlyWithItHidden) {
  for (bool shown : {false, true}) {
    ListShown(shown);
    EXPECT_EQ(Press(Letter('Q'), kCtrl), (Calls{{A::SaveSongSettings}}));
  }
  // The last round of the loop left the list shown, so this plain Q has to do nothing.
  EXPECT_EQ(Press(Letter('Q')), Calls{});
  ListShown(false);
  EXPECT_EQ(Press(Letter('Q')), (Calls{{A::FadeOut}}));
}

// With dbEsc on, the first Esc only arms and the second stops. The stop and any other key disarm,
// so the next Esc counts as a first one again.
TEST_F(Dispatcher, TwoStageEscStopsOnlyOnTwoEscPressesWithNothingBetween) {
  const Calls stop{{A::StopAll}, {A::NormalView}};
  host.view.dbEsc = true;
  EXPECT_EQ(Press(kEsc), Calls{});
  EXPECT_EQ(Press(kEsc), stop);
  EXPECT_EQ(Press(kEsc), Calls{}) << "the stop disarms";

  // The Esc above armed the stop again. F takes that away, which is why the Esc after it asks for
  // nothing and does not stop.
  Press(Letter('F'));
  EXPECT_EQ(Press(kEsc), Calls{});
  EXPECT_EQ(Press(Letter('F')), (Calls{{A::FastForward}}));
  EXPECT_EQ(Press(kEsc), Calls{});
  // The Esc just pressed came after F, so it armed without stopping. Armed is -1, like the lock
  // flag.
  EXPECT_EQ(keyboard.EscArmed, -1);

  host.view.dbEsc = false;
  // Cleared so that the stop below cannot come from the Esc armed earlier. With dbEsc off, a
  // single press is enough, each time.
  keyboard.EscArmed = 0;
  EXPECT_EQ(Press(kEsc), stop);
  EXPECT_EQ(Press(kEsc), stop);
}

// The rows that stop do so on the first press, because the fresh view leaves the two-stage Esc
// off.
TEST_F(Dispatcher, EscByWhatIsShown) {
  // The rows fix the order of precedence. With list and search box both shown, one Esc closes only
  // the box and the list stays. A list locked open is not hidden, so the key falls through to
  // stopping playback.
  const std::vector<KeyCase> cases = {
      {"search box, even while a song plays", kEsc, 0, [](ShortcutView& v) { v.listShown = v.searchBoxShown = true; },
       {{A::HideSearchBox}}},
      {"pre-listening panel", kEsc, 0, [](ShortcutView& v) { v.panels.PreListeningShown = true; }, {}},
      {"list shown", kEsc, 0, [](ShortcutView& v) { v.listShown = true; },
       {{A::HideList}, {A::FocusLyricPicture}, {A::PlaceChordBar}, {A::CheckSidePaneFit}}},
      {"list locked open: it stays, playback stops", kEsc, 0,
       [](ShortcutView& v) { v.listShown = v.listLockedOpen = true; }, {{A::StopAll}, {A::CheckSidePaneFit}}},
      {"media explorer: stop without the normal view", kEsc, 0, [](ShortcutView& v) { v.panels.MediaExplorerShown = true; },
       {{A::StopAll}}},
      {"sound editor: the strip goes", kEsc, 0, [](ShortcutView& v) { v.panels.SoundEditorOpen = true; },
       {{A::HideChannelStrip}, {A::LayoutSidePanes}}},
  };
  // Starts with the list hidden, and the rows that need it shown set it themselves.
  Check(cases, false);
}

TEST_F(Dispatcher, PanelsThatOwnTheKeyboardTakeEveryKeyButCtrlAltAndAltF4) {
  host.view.panels.CatalogueShown = true;
  // The catalogue gets the key handed on with its code and modifiers, while the owners tested
  // below simply swallow it.
  EXPECT_EQ(Press(kF5), (Calls{{A::CatalogueKey, kF5, 0}})) << "F5 opens no list";
  EXPECT_EQ(Press(Letter('S'), kCtrl | kAlt), (Calls{{A::Catalogue}}));
  EXPECT_EQ(Press(kF4, kAlt), (Calls{{A::ExitProgram}}));

  // One flag for each owner. syncActive lies outside the panels struct, so clearing the panels
  // does not clear it.
  const std::function<void(ShortcutView&)> owners[] = {
      [](ShortcutView& v) { v.panels.MediaExplorerShown = true; },
      [](ShortcutView& v) { v.syncActive = true; },
      [](ShortcutView& v) { v.panels.SoundEditorOpen = true; },
  };
  for (const auto& own : owners) {
    // Both resets are needed before the next owner is set, or an earlier one would still hold the
    // keyboard and the row would prove nothing. The first round also clears the catalogue this
    // way.
    host.view.panels = {};
    host.view.syncActive = false;
    own(host.view);
    EXPECT_EQ(Press(kF5), Calls{});
    EXPECT_EQ(Press(Letter('P'), kCtrl | kAlt), (Calls{{A::PerformanceView}}));
  }
  host.view.panels = {};
  host.view.syncActive = false;
  // Without an owner, and with the list shown, the Ctrl+Alt commands still work. G shows that a
  // Ctrl+Alt letter without a command asks for nothing.
  host.view.listShown = true;
  EXPECT_EQ(Press(Letter('P'), kCtrl | kAlt), (Calls{{A::PerformanceView}}));
  EXPECT_EQ(Press(Letter('G'), kCtrl | kAlt), Calls{});
}

// A list that is not locked is hidden before the cell is booked; a locked one stays and only the
// booking runs. With the list hidden, spaceFn chooses: 0 pauses or resumes, 1 does so too unless
// the song is paused, when it plays, and 2 opens the list numbered songListNumber.
TEST_F(Dispatcher, SpaceBooksWithTheListShownAndPlaysByOptionWithItHidden) {
  const std::vector<KeyCase> cases = {
      {"list shown", kSpace, 0, [](ShortcutView& v) { v.listShown = true; },
       {{A::HideList}, {A::BookCurrentCell}, {A::CheckSidePaneFit}}},
      {"list locked by its button", kSpace, 0, [](ShortcutView& v) { v.listShown = v.listLockButton = true; },
       {{A::BookCurrentCell}, {A::CheckSidePaneFit}}},
      {"search box active", kSpace, 0, [](ShortcutView& v) { v.listShown = v.searchBoxShown = v.searchActive = true; }, {}},
      {"cross-fade running", kSpace, 0, [](ShortcutView& v) { v.listShown = v.crossFadeRunning = true; }, {}},
      {"hidden, option 0", kSpace, 0, [](ShortcutView&) {}, {{A::PauseResume}}},
      {"hidden, option 1, paused", kSpace, 0, [](ShortcutView& v) { v.spaceFn = 1, v.paused = true; }, {{A::Play}}},
      {"hidden, option 1, playing", kSpace, 0, [](ShortcutView& v) { v.spaceFn = 1; }, {{A::PauseResume}}},
      {"hidden, option 2", kSpace, 0, [](ShortcutView& v) { v.spaceFn = 2, v.songListNumber = 7; }, {{A::OpenSongList, 7}}},
      {"hidden, editor open", kSpace, 0, [](ShortcutView& v) { v.panels.EditorOpen = true; }, {}},
      {"hidden, pre-listening", kSpace, 0, [](ShortcutView& v) { v.panels.PreListeningShown = true; }, {}},
  };
  Check(cases, false);
}

// Keys whose action depends on the modifiers, the channel keys and the song, list hidden.
TEST_F(Dispatcher, PerformanceKeysByModifierChannelKeysAndSong) {
  const auto none = [](ShortcutView&) {};
  const auto channelKeys = [](ShortcutView& v) { v.channelKeys = true; };
  // Kind 2 is an audio song and kind 1 a MIDI song. The kind decides M: on kind 1 it toggles
  // channel 4, on kind 2 the vocal remover.
  const auto audio = [](ShortcutView& v) { v.songKind = 2; };
  const auto cc31 = [](ShortcutView& v) { v.lyricsCc31 = true; };
  const auto textStand = [](ShortcutView& v) { v.textStandVisible = true; };
  // With channel keys on, Q, W, E, R, T and Y are channels 11 to 16, but only when plain: Ctrl+W
  // and Shift+E keep their own action. A visible text stand takes Shift+Page Down away from the
  // song volume. DigitKey carries the character code and the modifiers, so '3' with Shift arrives
  // as {'3', kShift}.
  const std::vector<KeyCase> cases = {
      {"R rewinds", Letter('R'), 0, none, {{A::Rewind}}},
      {"R channel 14", Letter('R'), 0, channelKeys, {{A::ToggleChannel, 14}}},
      {"Q channel 11", Letter('Q'), 0, channelKeys, {{A::ToggleChannel, 11}}},
      {"W size preset", Letter('W'), 0, none, {{A::NextLyricSize}}},
      {"W channel 12", Letter('W'), 0, channelKeys, {{A::ToggleChannel, 12}}},
      {"Ctrl+W monitor mode", Letter('W'), kCtrl, channelKeys, {{A::CycleKaraokeMode, -1}}},
      {"E channel 13", Letter('E'), 0, channelKeys, {{A::ToggleChannel, 13}}},
      {"Shift+E melody bar", Letter('E'), kShift, channelKeys, {{A::ToggleMelodyBar}}},
      {"T resets tempo", Letter('T'), 0, none, {{A::ResetTempo}}},
      {"T channel 15", Letter('T'), 0, channelKeys, {{A::ToggleChannel, 15}}},
      {"Y mixes", Letter('Y'), 0, none, {{A::MixNow, 0}}},
      {"Shift+Y manual mix", Letter('Y'), kShift, none, {{A::ManualMix}}},
      {"Y in a manual mix", Letter('Y'), 0, [](ShortcutView& v) { v.manualMixRunning = true; }, {{A::ManualMix}}},
      {"Y channel 16", Letter('Y'), 0, channelKeys, {{A::ToggleChannel, 16}}},
      {"M on a MIDI song", Letter('M'), 0, [](ShortcutView& v) { v.songKind = 1; }, {{A::ToggleChannel, 4}}},
      {"M on an audio song", Letter('M'), 0, audio, {{A::ToggleVocalRemover}}},
      {"Shift+M second track", Letter('M'), kShift, audio, {{A::ToggleSecondTrack}}},
      {"Ctrl+M booked melody", Letter('M'), kCtrl, audio, {{A::BookedWithoutMelody}}},
      {"digit with Shift", Letter('3'), kShift, none, {{A::DigitKey, '3', kShift}}},
      {"digit, strip shown", Letter('3'), 0, [](ShortcutView& v) { v.stripShown = true; }, {}},
      {"+", kPlus, 0, none, {{A::TransposeUp}}},
      {"keypad -", kPadMinus, 0, none, {{A::TransposeDown}}},
      {"Ctrl and keypad +", kPadPlus, kCtrl, none, {{A::StepBookedTranspose, 1}}},
      {"Shift and -, CC31 lyrics", kMinus, kShift, cc31, {{A::StepLyricLine, -1}}},
      {"Shift and +, other lyrics", kPlus, kShift, none, {}},
      {"Page Up", kPageUp, 0, none, {{A::TempoUp}}},
      {"Ctrl+Page Down", kPageDown, kCtrl, none, {{A::BookedTempoDown}}},
      {"Shift+Page Up", kPageUp, kShift, none, {{A::StepSongVolume, 2}}},
      {"Shift+Page Down", kPageDown, kShift, none, {{A::StepSongVolume, -2}}},
      {"Page Down on the text stand", kPageDown, kShift, textStand, {{A::ScrollTextStandDown, 1}}},
      {"K a line up", Letter('K'), 0, none, {{A::ScrollTextStandUp, 0}}},
      {"L in the edit view", Letter('L'), 0, [](ShortcutView& v) { v.panels.EditView = true; }, {}},
      {"I mixer with channel keys", Letter('I'), 0, none, {{A::ToggleMixerFrame, 1}}},
      {"X mixer", Letter('X'), kShift, none, {{A::ToggleMixerFrame, 0}}},
      {"comma", kComma, 0, none, {{A::ToggleDrumKit}}},
      {"full stop", kFullStop, kAlt, none, {{A::TogglePercussion}}},
      {"Z", Letter('Z'), 0, none, {{A::ToggleFullScreen}}},
      {"OEM 102", kOem102, 0, none, {{A::ToggleStatusBar}}},
      {"Delete leaves a loop", kDelete, 0, none, {{A::RequestLoopExit}}},
      {"End cancels the booking", kEnd, 0, none, {{A::CancelBooking}}},
      {"Enter plays the booked song", kEnter, 0, none, {{A::Next}}},
      {"backslash: drummer start", kOem5, 0, [](ShortcutView& v) { v.panels.DrummerShown = true; },
       {{A::DrummerCommand, 11}}},
      {"backslash: folder menu", kOem5, 0, none, {{A::FolderMenu}}},
      {"backslash: sample pads", kOem5, 0, [](ShortcutView& v) { v.panels.SamplePadsShown = true; }, {}},
      {"Shift+Ctrl+D console", Letter('D'), kShift | kCtrl, none, {{A::DebugConsole}}},
      {"G has no action", Letter('G'), 0, none, {}},
  };
  // The list must be hidden here, as the next test expects Z, Page Up and Enter to do nothing once
  // it is shown.
  Check(cases, false);
}

// With the list shown the same letters search, work on the queue or do nothing.
TEST_F(Dispatcher, ListKeysWithTheListShown) {
  const auto none = [](ShortcutView&) {};
  const auto search = [](ShortcutView& v) { v.searchBoxShown = true; };
  // The Ctrl letters set a search mode only while the search box is shown: Ctrl+T gives mode 4
  // with it and nothing without it. Delete works only in list 10, the queue. Pause keeps its
  // action with the list shown.
  const std::vector<KeyCase> cases = {
      {"Ctrl+A clears the filter", Letter('A'), kCtrl, search, {{A::SetSearchMode, 0}}},
      {"Ctrl+T by title", Letter('T'), kCtrl, search, {{A::SetSearchMode, 4}}},
      {"Ctrl+D", Letter('D'), kCtrl, search, {{A::SetSearchMode, 5}}},
      {"Ctrl+T without the search box", Letter('T'), kCtrl, none, {}},
      {"Delete in the queue", kDelete, 0, [](ShortcutView& v) { v.songListNumber = 10; }, {{A::DeleteFromQueue}}},
      {"Delete in another list", kDelete, 0, none, {}},
      {"O does not play", kOKey, 0, none, {}},
      {"Enter is the grid's", kEnter, 0, none, {}},
      {"Page Up is the grid's", kPageUp, 0, none, {}},
      {"Z", Letter('Z'), 0, none, {}},
      {"Pause", kPause, 0, none, {{A::PauseResume}}},
  };
  Check(cases, true);
}

TEST_F(Dispatcher, BackspaceOpensTheShownListAndThenItsSearchBox) {
  host.view.songListNumber = 4;
  // The list opens with the call.
  host.onRun = [this](A action) {
    if (action == A::OpenSongList) host.view.listShown = true;
  };
  EXPECT_EQ(Press(kBackspace), (Calls{{A::OpenSongList, 4}, {A::OpenSearchBox}}));
  // With the box already there, the second step gives it the focus and does not open it again.
  // List 4 is still opened first, and Shift makes no difference.
  host.view.searchBoxShown = true;
  EXPECT_EQ(Press(kBackspace, kShift), (Calls{{A::OpenSongList, 4}, {A::FocusSearchBox}}));
  // The channel strip blocks both steps, even with the list and the search box shown.
  host.view.stripShown = true;
  EXPECT_EQ(Press(kBackspace), Calls{});
}

// Two steps in a row throw, and all four are still asked for in the usual order of an Esc that
// hides the list. So each step is guarded by itself, and no exception leaves Dispatch, where it
// would fail the test.
TEST_F(Dispatcher, AFailingStepIsPassedOverAndTheNextOneRuns) {
  host.view.listShown = true;
  host.failing = {A::HideList, A::FocusLyricPicture};
  EXPECT_EQ(Press(kEsc), (Calls{{A::HideList}, {A::FocusLyricPicture}, {A::PlaceChordBar}, {A::CheckSidePaneFit}}));
}

TEST(ShortcutModifierFilter, ShiftAltCombinationsAndAModifierWithItsOwnBitNeverPass) {
  struct Row {
    int16_t key, shift;
    bool passes;
  };
  // Shift with Alt is refused for any key, Ctrl or not. A modifier key is refused when its own bit
  // is already set: Shift with kShift fails, but with 0 or kAlt it passes. Shift pressed on top of
  // Ctrl+Alt fails as well, although its own bit is not set, while B with Ctrl+Alt passes.
  const Row rows[] = {
      {kShiftKey, 0, true},        {Letter('Z'), kShift, true},      {kShiftKey, kShift, false},
      {kCtrlKey, kCtrl, false},    {kShiftKey, kShift | kCtrl, false}, {kCtrlKey, kShift | kCtrl, false},
      {Letter('Q'), kShift | kCtrl, true}, {kAltKey, kAlt, false},   {kShiftKey, kAlt, true},
      {Letter('B'), kCtrl | kAlt, true}, {kShiftKey, kCtrl | kAlt, false}, {kAltKey, kCtrl | kAlt, false},
      {Letter('Z'), kShift | kAlt, false}, {kF11, kShift | kAlt, false}, {Letter('Z'), kShift | kCtrl | kAlt, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(PassesModifierFilter(row.key, row.shift), row.passes) << "key " << row.key << " shift " << row.shift;
}

TEST(ShortcutKeyTable, SymbolsAndKeyPositionsGiveTheKeyCodes) {
  struct Row {
    const char* name;
    KeyPress press;
    int16_t code;
  };
  // Key positions are Linux input codes plus 8, the offset that X11 keycodes have: the comma key
  // is 51 + 8 = 59.
  constexpr uint32_t kCommaPosition = 51 + 8, kPlusPosition = 13 + 8, kExtraPosition = 86 + 8, kOnePosition = 2 + 8;
  // A press holds the symbol, the keypad flag and the position, and a row that leaves out the last
  // two tests the symbol alone. The position can overrule the symbol: '<' alone gives kComma, but
  // on the extra key it gives kOem102. The keypad flag separates 7 from keypad 7, which gives 103
  // and so never counts as a digit. A key the table does not know gives 0.
  const Row rows[] = {
      {"letter", {Qt::Key_M}, Letter('M')},
      {"digit", {Qt::Key_7}, Letter('7')},
      {"Shift and 1 on a US keyboard", {Qt::Key_Exclam}, Letter('1')},
      {"Shift and 1 by its position", {Qt::Key_Ampersand, false, kOnePosition}, Letter('1')},
      {"keypad digit is no digit key", {Qt::Key_7, true}, 103},
      {"F12", {Qt::Key_F12}, kF12},
      {"main +", {Qt::Key_Equal}, kPlus},
      {"main + shifted", {Qt::Key_Plus}, kPlus},
      {"keypad +", {Qt::Key_Plus, true}, kPadPlus},
      {"keypad -", {Qt::Key_Minus, true}, kPadMinus},
      {"+ where a layout prints another symbol", {Qt::Key_Dead_Acute, false, kPlusPosition}, kPlus},
      {"comma key printing a semicolon", {Qt::Key_Semicolon, false, kCommaPosition}, kComma},
      {"< on the extra key", {Qt::Key_Less, false, kExtraPosition}, kOem102},
      {"< without a position", {Qt::Key_Less}, kComma},
      {"quote", {Qt::Key_Apostrophe}, kOem7},
      {"backslash", {Qt::Key_Backslash}, kOem5},
      {"Escape", {Qt::Key_Escape}, kEsc},
      {"unknown key", {Qt::Key_CapsLock}, 0},
  };
  const KeyTable table;
  for (const Row& row : rows) EXPECT_EQ(table.CodeOf(row.press), row.code) << row.name;
}

// A lookup goes by the position's code first and falls back on the symbol when the position has
// none.
TEST(ShortcutKeyTable, ALayoutMovesAndForgetsKeys) {
  KeyTable table;
  constexpr uint32_t kSlashPosition = 53 + 8, kCommaPosition = 51 + 8;
  table.SetPosition(kSlashPosition, kOem102);
  table.SetSymbol(Qt::Key_Less, kOem102);
  // A code of 0 removes the entry. A semicolon printed on that key then finds neither position nor
  // symbol and gives 0, while a printed comma still gives kComma.
  table.SetPosition(kCommaPosition, 0);
  EXPECT_EQ(table.CodeOf({Qt::Key_Minus, false, kSlashPosition}), kOem102);
  EXPECT_EQ(table.CodeOf({Qt::Key_Less}), kOem102);
  EXPECT_EQ(table.CodeOf({Qt::Key_Semicolon, false, kCommaPosition}), 0);
  EXPECT_EQ(table.CodeOf({Qt::Key_Comma, false, kCommaPosition}), kComma) << "its symbol still counts";
}

// The keypad and Meta flags leave no trace in the state. 7 is the Shift, Ctrl and Alt bits
// together, so Meta adds nothing to it.
TEST(ShortcutKeyTable, ModifiersAreOneState) {
  EXPECT_EQ(ModifierState(Qt::NoModifier), 0);
  EXPECT_EQ(ModifierState(Qt::ShiftModifier | Qt::KeypadModifier), kShift);
  EXPECT_EQ(ModifierState(Qt::ControlModifier | Qt::AltModifier), kCtrl | kAlt);
  EXPECT_EQ(ModifierState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier), 7);
}

}  // namespace
