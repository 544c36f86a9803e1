// The shortcut dispatcher's order of tests and its key table. User-interface thread.
#include "mainwindow/ShortcutDispatcher.h"

#include <QLoggingCategory>
#include <exception>

#include "app/LastError.h"
#include "mainwindow/DisplayTick.h"
#include "app/ShortcutKeyTable.h"

// Turns one key press into calls on the host, which does the actual work. Dispatch takes a fresh
// snapshot of the window state into view_, and the later tests read it, so they see the state from
// before the press unless the host is asked again. The lock gate comes first, then the Ctrl+Alt
// commands, then panels that keep keys to themselves, and last the key table, whose groups are
// tried in turn until one claims the key. Lock, idle count and Esc mark persist between presses in
// keyboard_.
Q_LOGGING_CATEGORY(lcShortcuts, "lyravox.shortcuts", QtWarningMsg)  // info off unless asked for

using namespace shortcutkeys;
using A = ShortcutAction;

namespace {

constexpr int16_t kNone = 0;
// Modifier states are compared for equality, not tested bit by bit, so Ctrl+Alt+Shift does not
// count as Ctrl+Alt.
constexpr int16_t kCtrlAlt = kCtrl | kAlt;
constexpr uint8_t kMidiSong = 1;
constexpr int32_t kQueueList = 10;

// Relies on the arrow codes being contiguous, in the order left, up, right, down.
bool IsArrow(int16_t key) { return key >= kLeft && key <= kDown; }
bool IsFunctionKey(int16_t key) { return key >= kF1 && key <= kF12; }

}  // namespace

// Each step is guarded on its own, so in a sequence such as hide list, focus, place chord bar, a
// throw in one still lets the following ones run.
void ShortcutDispatcher::Run(ShortcutAction action, int32_t a, int32_t b) {
  // A control that cannot take the focus, a panel not there: that step is skipped.
  try {
    host_.Run(action, a, b);
  } catch (const std::exception& e) {
    LastError::RecordCaught("shortcut step");
    qCInfo(lcShortcuts) << "shortcut step" << int(action) << "failed:" << e.what();
  } catch (...) {
    LastError::RecordCaught("shortcut step");
    qCInfo(lcShortcuts) << "shortcut step" << int(action) << "failed";
  }
}

void ShortcutDispatcher::Dispatch(int16_t keyCode, int16_t shift) {
  // Tested ahead of the gate, so Alt+F4 works on a locked keyboard too. It also keeps this press
  // from reaching the F4 song list.
  if (keyCode == kF4 && shift == kAlt) {
    Run(A::ExitProgram);
    return;
  }
  view_ = host_.View();
  // A refused key leaves the idle count and the Esc mark as they were; it only brings up the
  // locked message.
  if (!PassesGate(keyCode)) {
    Run(A::ShowKeyboardLocked);
    return;
  }
  keyboard_.IdleTicks = 0;
  // Any key that got past the gate also unlocks, and is then carried out as usual: F3 on a locked
  // keyboard unlocks it and goes on to open list 3.
  if (keyboard_.Locked) {
    keyboard_.Locked = 0;
    Run(A::ShowKeyboardUnlocked);
  }
  // Another key between two Esc presses drops the mark, so the next Esc counts as a first one
  // again.
  if (keyCode != kEsc) keyboard_.EscArmed = 0;
  // Returns even for a letter without a command, so Ctrl+Alt combinations never fall through to
  // the plain bindings.
  if (shift == kCtrlAlt) {
    CtrlAltKey(keyCode);
    return;
  }
  const PanelFlags& p = view_.panels;
  if (keyCode == kEsc && (p.MediaExplorerShown || view_.listLockedOpen)) EscStop(false);
  // p still shows the sound editor as open after the strip is hidden, so the test below ends this
  // press and the same Esc does not also act through the key table.
  if (keyCode == kEsc && p.SoundEditorOpen) {
    Run(A::HideChannelStrip);
    Run(A::LayoutSidePanes);
  }
  // The catalogue gets the key with its modifiers, and the return below then keeps it from the key
  // table.
  if (p.CatalogueShown) Run(A::CatalogueKey, keyCode, shift);
  if (p.MediaExplorerShown || view_.syncActive || p.SoundEditorOpen || p.CatalogueShown) return;
  KeyTable(keyCode, shift);
}

// Arrows and function keys always pass, and so does any key while the list is shown.
bool ShortcutDispatcher::PassesGate(int16_t keyCode) {
  return IsArrow(keyCode) || !keyboard_.Locked || IsFunctionKey(keyCode) || view_.listShown;
}

void ShortcutDispatcher::LockKeyboard() {
  // Set after Dispatch has cleared any earlier lock, so the Ctrl+S press that locks does not undo
  // itself.
  keyboard_.Locked = -1;
  Run(A::ShowKeyboardLocked);
}

void ShortcutDispatcher::CtrlAltKey(int16_t keyCode) {
  switch (keyCode) {
    case Letter('B'): Run(A::DrummerPanel); break;
    case Letter('D'): Run(A::DatabaseWindow); break;
    case Letter('J'): Run(A::DjPanel); break;
    case Letter('P'): Run(A::PerformanceView); break;
    case Letter('S'): Run(A::Catalogue); break;
    default: break;
  }
}

// With "DBEsc" off every Esc arms and stops at once; with it on, the first arms and the
// second stops, unless another key came between.
void ShortcutDispatcher::EscStop(bool normalView) {
  // Setting the mark up front sends this very press into the stopping branch, which clears it
  // again.
  if (!view_.dbEsc) keyboard_.EscArmed = -1;
  if (keyboard_.EscArmed) {
    Run(A::StopAll);
    if (normalView) Run(A::NormalView);
    keyboard_.EscArmed = 0;
  } else {
    keyboard_.EscArmed = -1;
  }
}

// One layer is closed per press: the search box first, then the list, and only with both gone does
// Esc count towards stopping.
void ShortcutDispatcher::EscKey() {
  if (view_.searchBoxShown) {
    Run(A::HideSearchBox);
    return;
  }
  if (view_.panels.PreListeningShown) return;
  if (!view_.listShown) {
    EscStop(true);
    return;
  }
  // A list held open stays, and Esc then does no more than check the side panes.
  if (!view_.listLockedOpen) {
    Run(A::HideList);
    Run(A::FocusLyricPicture);
    Run(A::PlaceChordBar);
  }
  Run(A::CheckSidePaneFit);
}

void ShortcutDispatcher::KeyTable(int16_t keyCode, int16_t shift) {
  if (keyCode == kEsc) {
    EscKey();
    return;
  }
  if (view_.panels.PreListeningShown && shift == kNone && (keyCode == Letter('H') || keyCode == Letter('J'))) {
    Run(A::PreListenKey, keyCode);
    return;
  }
  // The order matters for keys bound in two groups: Space, A, I, T and D are offered to the list
  // group first, and reach the later ones only when it returns false.
  if (ListKeys(keyCode, shift) || TransportKeys(keyCode, shift) || MixKeys(keyCode, shift)) return;
  ViewKeys(keyCode, shift);
}

// Song lists, search and the play queue.
bool ShortcutDispatcher::ListKeys(int16_t keyCode, int16_t shift) {
  const bool searchCtrl = shift == kCtrl && view_.searchBoxShown;
  if (keyCode >= kF1 && keyCode <= kF10) {
    // F1 gives list 1 and F10 gives list 10, the play queue. With a modifier the key is still
    // claimed but does nothing.
    if (shift == kNone) Run(A::OpenSongList, keyCode - (kF1 - 1));
    return true;
  }
  if (keyCode == kF11 || keyCode == kF12) {
    // Any modifier on either key opens 43; without one, F11 opens 41 and F12 opens 42.
    Run(A::OpenSongList, shift != kNone ? 43 : keyCode == kF11 ? 41 : 42);
    return true;
  }
  switch (keyCode) {
    case kBackspace:
      // While the channel strip is visible the key is swallowed, so no list opens.
      if (view_.stripShown) return true;
      Run(A::OpenSongList, view_.songListNumber);
      // The list may have opened just now.
      if (host_.View().listShown) Run(host_.View().searchBoxShown ? A::FocusSearchBox : A::OpenSearchBox);
      return true;
    case Letter('A'):
      // Without Ctrl and a visible search box the letter is passed on, so plain A can still unmute
      // the channels.
      if (!searchCtrl) return false;
      Run(A::SetSearchMode, 0);
      return true;
    case Letter('I'):
    case Letter('C'):
    case Letter('T'):
    case Letter('D'):
      if (!searchCtrl) return false;
      Run(A::SetSearchMode, keyCode == Letter('I') ? 2 : keyCode == Letter('C') ? 3 : keyCode == Letter('T') ? 4 : 5);
      return true;
    case kSpace:
      if (!view_.listShown) return false;
      SpaceKey();
      return true;
    case kInsert:
      if (view_.listShown) Run(A::AddToQueue);
      return true;
    case kDelete:
      if (view_.panels.EditorOpen || view_.stripShown) return true;
      // With the list hidden Delete asks to leave a loop; with it shown, only the play queue, list
      // 10, loses an entry.
      if (!view_.listShown) Run(A::RequestLoopExit);
      else if (view_.songListNumber == kQueueList) Run(A::DeleteFromQueue);
      return true;
    case kOem5:
      if (view_.listShown) return true;
      if (view_.panels.DrummerShown) Run(A::DrummerCommand, 11);
      else if (!view_.panels.SamplePadsShown) Run(A::FolderMenu);
      return true;
    default: return false;
  }
}

// Space with the list shown books the grid's current cell.
void ShortcutDispatcher::SpaceKey() {
  if (view_.searchActive || view_.crossFadeRunning) return;
  // Tests the lock button alone, not the wider listLockedOpen flag that Esc obeys.
  if (!view_.listLockButton) Run(A::HideList);
  Run(A::BookCurrentCell);
  Run(A::CheckSidePaneFit);
}

// Transport, tempo and key.
bool ShortcutDispatcher::TransportKeys(int16_t keyCode, int16_t shift) {
  const bool hidden = !view_.listShown;
  // The list group has already taken Space when the list is shown, so here it arrives only with
  // the list hidden.
  const bool playKeys = hidden && !view_.panels.PreListeningShown;
  switch (keyCode) {
    case kSpace:
      if (view_.panels.EditorOpen || !playKeys) return true;
      if (view_.spaceFn == 0) Run(A::PauseResume);
      else if (view_.spaceFn == 1) Run(view_.paused ? A::Play : A::PauseResume);
      else if (view_.spaceFn == 2) Run(A::OpenSongList, view_.songListNumber);
      return true;
    case kPause: Run(A::PauseResume); return true;
    case Letter('O'): if (playKeys) Run(A::Play); return true;
    case Letter('F'): if (playKeys) Run(A::FastForward); return true;
    case Letter('R'): if (playKeys) ChannelOr(14, A::Rewind); return true;
    case kEnter: if (playKeys) Run(A::Next); return true;
    case kEnd: if (hidden) Run(A::CancelBooking); return true;
    case kPageUp:
    case kPageDown: PageKey(keyCode == kPageUp, shift); return true;
    case Letter('K'):
      // Ctrl+K works with the list shown as well; the one-line scroll needs it hidden and no edit
      // view.
      if (shift == kCtrl) Run(A::KaraokeMonitorMenu);
      else if (shift == kNone && hidden && !view_.panels.EditView) Run(A::ScrollTextStandUp, 0);
      return true;
    case Letter('L'): if (hidden && !view_.panels.EditView) Run(A::ScrollTextStandDown, 0); return true;
    case Letter('T'):
      if (shift == kNone && hidden) ChannelOr(15, A::ResetTempo);
      return true;
    case kOem7: if (shift == kNone && hidden) Run(A::ResetTone); return true;
    case kPlus:
    case kPadPlus: PlusMinusKey(true, shift); return true;
    case kMinus:
    case kPadMinus: PlusMinusKey(false, shift); return true;
    default: return false;
  }
}

void ShortcutDispatcher::PageKey(bool up, int16_t shift) {
  if (view_.panels.DigitalPianoShown) return;
  // A visible text stand takes the page keys whatever the modifier, even over the list, so tempo
  // and volume keys work only without it.
  if (view_.textStandVisible) {
    Run(up ? A::ScrollTextStandUp : A::ScrollTextStandDown, 1);
    return;
  }
  if (view_.listShown) return;
  if (shift == kNone) Run(up ? A::TempoUp : A::TempoDown);
  else if (shift == kCtrl) Run(up ? A::BookedTempoUp : A::BookedTempoDown);
  else if (shift == kShift) Run(A::StepSongVolume, up ? 2 : -2);
}

void ShortcutDispatcher::PlusMinusKey(bool plus, int16_t shift) {
  if (view_.listShown) return;
  const int32_t step = plus ? 1 : -1;
  if (shift == kNone) Run(plus ? A::TransposeUp : A::TransposeDown);
  else if (shift == kShift && view_.lyricsCc31) Run(A::StepLyricLine, step);
  else if (shift == kCtrl) Run(A::StepBookedTranspose, step);
}

// For letters with two meanings: with channel keys on, the letter switches its channel and the
// ordinary action does not run.
void ShortcutDispatcher::ChannelOr(int channel, ShortcutAction otherwise) {
  if (view_.channelKeys) Run(A::ToggleChannel, channel);
  else Run(otherwise);
}

// Mixing, channels and locators.
bool ShortcutDispatcher::MixKeys(int16_t keyCode, int16_t shift) {
  const bool hidden = !view_.listShown;
  if (keyCode >= kDigit0 && keyCode <= kDigit9) {
    // The host receives the modifiers along with the digit, since nothing here tells a plain digit
    // from a shifted one.
    if (hidden && !view_.stripShown) Run(A::DigitKey, keyCode, shift);
    return true;
  }
  switch (keyCode) {
    case Letter('Q'):
      // Saving and the channel switch work over the song list too; only the fade needs it hidden.
      if (shift == kCtrl) Run(A::SaveSongSettings);
      else if (shift == kNone && view_.channelKeys) Run(A::ToggleChannel, 11);
      else if (shift == kNone && hidden) Run(A::FadeOut);
      return true;
    case Letter('W'):
      if (!hidden) return true;
      if (shift == kNone) ChannelOr(12, A::NextLyricSize);
      else if (shift == kShift) Run(A::CycleKaraokeMode, 0);
      else if (shift == kCtrl) Run(A::CycleKaraokeMode, -1);
      return true;
    case Letter('E'):
      if (!hidden) return true;
      if (shift == kNone && view_.channelKeys) Run(A::ToggleChannel, 13);
      else Run(A::ToggleMelodyBar);
      return true;
    case Letter('Y'):
      if (!hidden) return true;
      if (view_.channelKeys) {
        Run(A::ToggleChannel, 16);
        return true;
      }
      // The two conditions exclude each other: plain Y mixes at once when no manual mix is
      // running, while Shift+Y, or Y with any modifier during a manual mix, goes to ManualMix.
      if (shift == kNone && !view_.manualMixRunning) Run(A::MixNow, 0);
      if (shift == kShift || view_.manualMixRunning) Run(A::ManualMix);
      return true;
    case Letter('I'):
      if (shift == kNone && !view_.searchBoxShown && hidden) Run(A::ToggleMixerFrame, 1);
      return true;
    case Letter('X'): if (hidden) Run(A::ToggleMixerFrame, 0); return true;
    case Letter('A'): if (shift == kNone && hidden) Run(A::UnmuteAllChannels); return true;
    case Letter('B'): if (hidden) Run(A::CoverBassAndDrums); return true;
    case Letter('D'):
      // Needs exactly Shift and Ctrl, so it does not clash with Ctrl+D in the search box, and it
      // works over the list.
      if (shift == (kShift | kCtrl)) Run(A::DebugConsole);
      else if (shift == kNone && hidden) Run(A::CoverDrumsOnly);
      return true;
    case Letter('U'): if (hidden) Run(A::CoverMelodyOnly); return true;
    case Letter('N'): if (hidden) Run(A::MuteStoredChannels); return true;
    case Letter('V'): if (hidden) Run(A::ChannelStrip, 16); return true;
    case Letter('M'):
      if (!hidden) return true;
      if (shift == kShift) Run(A::ToggleSecondTrack);
      else if (shift == kCtrl) Run(A::BookedWithoutMelody);
      else if (view_.songKind == kMidiSong) Run(A::ToggleChannel, 4);
      else Run(A::ToggleVocalRemover);
      return true;
    default: return false;
  }
}

// Views and the keyboard lock.
bool ShortcutDispatcher::ViewKeys(int16_t keyCode, int16_t shift) {
  const bool hidden = !view_.listShown;
  switch (keyCode) {
    case kComma: if (hidden) Run(A::ToggleDrumKit); return true;
    case kFullStop: if (hidden) Run(A::TogglePercussion); return true;
    case Letter('Z'): if (hidden) Run(A::ToggleFullScreen); return true;
    case kOem102: if (hidden) Run(A::ToggleStatusBar); return true;
    // No lock is set while the list is shown; the gate lets every key through then, so the next
    // press would lift it at once.
    case Letter('S'): if (shift == kCtrl && hidden) LockKeyboard(); return true;
    default: return false;
  }
}
