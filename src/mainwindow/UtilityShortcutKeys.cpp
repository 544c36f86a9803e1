// The keyboard shortcuts on the running program: the dispatcher's view of the main window and
// the options, and each of its actions as the window, the engines and the menus carry it out.
// User-interface thread.
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>

#include "editors/prelisten/PreListenHost.h"
#include "editors/songeditor/Edit.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/CrossfadeState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/ShortcutDispatcher.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"

namespace {

constexpr int kKeyboardLockedText = 579;
constexpr int kKeyboardUnlockedText = 580;

using A = ShortcutAction;

// Stands between the dispatcher and the program: View hands over the state to decide by, Run
// carries out what was decided. It keeps no state of its own, only two references, so a new one
// can be made for each key.
class WindowShortcuts final : public ShortcutHost {
 public:
  WindowShortcuts(App& app, Mainw& w) : app_(app), w_(w) {}

  // Copies the state as it is at the moment of the call. An action run afterwards does not alter a
  // view already taken; its effect shows only in a new one.
  ShortcutView View() override {
    ShortcutView v;
    // isHidden tells whether the widget itself was hidden, not whether it is on screen: while the
    // main window is minimised, a list left open still counts as shown.
    v.listShown = !w_.FrameList->isHidden();
    v.listLockButton = Mainw::ButtonValue(*w_.CheckLockList) == 1;
    // Either the button or the panels' own flag holds the list open. This line reads the field set
    // just above, so the two keep their order.
    v.listLockedOpen = v.listLockButton || w_.Panels.SongListLocked;
    v.stripShown = !w_.ChannelDetailInterface->isHidden();
    v.searchBoxShown = !w_.SearchCtl->isHidden();
    // A hidden search box counts as inactive, and its Active is not asked then.
    v.searchActive = v.searchBoxShown && w_.SearchCtl->Active();
    v.textStandVisible = !w_.LeggioRTF->isHidden();
    const PlayState& play = app_.playState();
    const CrossfadeState& mix = app_.crossfade();
    v.crossFadeRunning = static_cast<bool>(mix.MixingActive);
    v.manualMixRunning = mix.ManualMixActive;
    v.paused = static_cast<bool>(play.Paused);
    v.lyricsCc31 = app_.lyricModel().Cc31TimingMode;
    v.channelKeys = w_.ChannelKeysMode != 0;
    const Settings& s = app_.settings();
    v.dbEsc = s.DBEsc;
    v.spaceFn = s.SpaceFN;
    v.songKind = app_.playlist().CurrentSong.kind;
    v.songListNumber = app_.playlist().SongListNumber;
    v.panels = WithViewFlags(w_.Panels, app_.viewFlags());
    v.syncActive = app_.syncro().SyncActive;
    return v;
  }

  // The groups are asked in turn, and the first that returns true ends the search, so an action
  // listed in two groups would run only in the earlier one. A new action needs a case in one of
  // them, because RunSeam drops what it does not know without a message.
  void Run(ShortcutAction action, int32_t a, int32_t b) override {
    if (RunWindow(action, a) || RunPerformance(action, a, b) || RunEngine(action, a) || RunMenu(action)) return;
    RunSeam(action, a, b);
  }

 private:
  void Menu(const char* name) { app_.browseW().RunCommand(QString::fromLatin1(name), -1); }

  // What the main window's own controls and handlers do.
  bool RunWindow(ShortcutAction action, int32_t a) {
    switch (action) {
      case A::ExitProgram: w_.ExitPrg_Click(); break;
      case A::ShowKeyboardLocked: w_.ShowStatus(app_.LangText(kKeyboardLockedText)); break;
      case A::ShowKeyboardUnlocked: w_.ShowStatus(app_.LangText(kKeyboardUnlockedText)); break;
      case A::HideChannelStrip: w_.ChannelDetailInterface->hide(); break;
      case A::HideSearchBox:
        // Hiding a widget that has the focus makes Qt pass it on along the tab order; the grid is
        // given it explicitly, so the next keys go to the song list.
        w_.SearchCtl->hide();
        w_.MSfilesGrid->setFocus();
        break;
      case A::HideList: w_.FrameList->hide(); break;
      case A::FocusLyricPicture: w_.GiveFocusBack(); break;
      case A::PlaceChordBar: w_.Move_barraAccordi(); break;
      // The number is narrowed to a byte: 0 to 255 arrive as given, while 256 would arrive as 0.
      case A::OpenSongList: w_.OpenSongList(static_cast<uint8_t>(a)); break;
      case A::FocusSearchBox: w_.SearchCtl->setFocus(); break;
      case A::OpenSearchBox: w_.cmdRicerca_Click(); break;
      case A::SetSearchMode: w_.SearchCtl->SetSearch(uint8_t(a)); break;
      case A::BookCurrentCell: {
        int16_t fromMediaExplorer = 0;
        w_.PrenotaSong(fromMediaExplorer);
        break;
      }
      case A::FolderMenu:
        app_.browseW().PopupMenu(app_.browseW().Menu(QStringLiteral("menuFolder")), &w_);
        break;
      case A::PauseResume: w_.pause_resume(); break;
      case A::Play: w_.vbkPLAY_Click(); break;
      case A::FastForward: w_.vbkFF_Click(); break;
      case A::Rewind: w_.vbkRw_Click(); break;
      case A::Next: w_.vbkNext_Click(); break;
      // For both scroll actions `a` is the page flag: 0 moves the text stands by one line, another
      // value by a page.
      case A::ScrollTextStandUp: app_.utility().ScrollTextStandUp(a != 0); break;
      case A::ScrollTextStandDown: app_.utility().ScrollTextStandDown(a != 0); break;
      case A::TempoUp: w_.TempoUp_Click(); break;
      case A::TempoDown: w_.TempoDown_Click(); break;
      case A::BookedTempoUp: w_.TempoUp2_Click(); break;
      case A::BookedTempoDown: w_.TempoDown2_Click(); break;
      case A::ResetTempo: w_.ResetTempo(); break;
      case A::ResetTone: w_.ResetTone(); break;
      case A::SaveSongSettings: app_.utility().SaveSongSettings(); break;
      case A::BookedWithoutMelody: w_.vbkMic2_Click(); break;
      case A::FadeOut: w_.Fade_now(); break;
      case A::MixNow: w_.Mix_now(a != 0); break;
      case A::ManualMix: w_.Manual_MIX(); break;
      case A::ToggleFullScreen: w_.ToggleFullScreen(); break;
      case A::ToggleStatusBar: app_.utility().ToggleStatusBar(); break;
      case A::KaraokeMonitorMenu: app_.browseW().KaraMon_Click(); break;
      default: return false;
    }
    return true;
  }

  // The mix and performance keys.
  bool RunPerformance(ShortcutAction action, int32_t a, int32_t b) {
    Utility& u = app_.utility();
    switch (action) {
      // `a` is the key code and `b` the whole modifier state. With the digits set to locators and
      // no panel or channel-keys mode taking them, 48 (the key 0) with 2 (Ctrl) becomes slot 10
      // and presses the booked song's button 9.
      case A::DigitKey: u.DigitKeyAction(int16_t(a), int16_t(b)); break;
      case A::ToggleChannel: w_.ChVol_Click(a); break;
      // The channel strip is not built: while it is hidden its key is the channel's toggle.
      case A::ChannelStrip:
        // With the strip shown nothing happens, yet the action counts as handled and is not
        // offered to the later groups.
        if (w_.ChannelDetailInterface->isHidden()) w_.ChVol_Click(a);
        break;
      // A signed step, as for the booked key and the lyric line below. A volume of 98 with a step
      // of 5 stops at 100; for the lyric line only the sign counts, so 5 moves it by one line.
      case A::StepSongVolume: u.StepSongVolume(a); break;
      case A::ToggleVocalRemover: u.ToggleVocalRemover(); break;
      case A::StepBookedTranspose: u.StepBookedTranspose(a); break;
      case A::StepLyricLine: u.StepLyricLine(a); break;
      case A::CancelBooking: u.CancelBooking(); break;
      case A::RequestLoopExit: u.RequestLoopExit(); break;
      case A::ToggleDrumKit: u.ToggleDrumKitGroups(); break;
      case A::TogglePercussion: u.TogglePercussionGroups(); break;
      case A::ToggleSecondTrack: u.ToggleSecondTrack(); break;
      // A nonzero `a` brings in the channel-keys mode: on when the frame is about to appear, off
      // when it is about to go.
      case A::ToggleMixerFrame: u.ToggleMixerFrame(a != 0); break;
      case A::DrummerCommand:
        // METRO_COMMAND may be unset; the action then does nothing but still counts as handled.
        if (w_.METRO_COMMAND) w_.METRO_COMMAND(uint8_t(a));
        break;
      default: return false;
    }
    return true;
  }

  // Both engines are fetched before the switch, so this also happens for an action that turns out
  // to belong to a later group.
  bool RunEngine(ShortcutAction action, int32_t a) {
    MidiEngine& midi = app_.midi();
    KarEngine& kar = app_.karEngine();
    switch (action) {
      case A::StopAll: midi.StopAll(); break;
      case A::LayoutSidePanes: kar.LayoutSidePanes(); break;
      case A::CheckSidePaneFit: kar.CheckSidePaneFit(); break;
      case A::TransposeUp: midi.TransposeUp(); break;
      case A::TransposeDown: midi.TransposeDown(); break;
      case A::NextLyricSize: kar.NextLyricSizePreset(); break;
      case A::CycleKaraokeMode: kar.CycleKaraokeMode(int16_t(a)); break;
      case A::UnmuteAllChannels: midi.UnmuteAllChannels(); break;
      case A::CoverBassAndDrums: midi.CoverBassAndDrums(); break;
      case A::CoverDrumsOnly: midi.CoverDrumsOnly(); break;
      case A::CoverMelodyOnly: midi.CoverMelodyOnly(); break;
      // The list is read from the song settings when the key arrives, so it is the one in force at
      // that moment.
      case A::MuteStoredChannels: midi.MuteChannelList(app_.songSettings().StoredMuteList); break;
      default: return false;
    }
    return true;
  }

  // The menu window's commands.
  bool RunMenu(ShortcutAction action) {
    // These strings go to the menu window unchanged as command names. A mistyped one still
    // compiles, so rename them only together with the commands they call.
    switch (action) {
      case A::DrummerPanel: Menu("popZodadedudido"); break;
      case A::DatabaseWindow: Menu("ApriDB"); break;
      case A::DjPanel: Menu("popWdjCtrl"); break;
      case A::PerformanceView: Menu("PopPerformanceView"); break;
      case A::Catalogue: Menu("popCatalogue"); break;
      case A::NormalView: Menu("PopNormal"); break;
      case A::AddToQueue: Menu("PopIntoF10"); break;
      case A::DeleteFromQueue: Menu("PopDelFromF10"); break;
      default: return false;
    }
    return true;
  }

  // The end of the chain, which is why it returns nothing. The hooks are taken from the utility at
  // each call, so one set later is used from the next key on.
  void RunSeam(ShortcutAction action, int32_t a, int32_t b) {
    const ShortcutSeams& seams = app_.utility().shortcutSeams();
    switch (action) {
      case A::CatalogueKey: CallHook(seams.CatalogueKey, int16_t(a), int16_t(b)); break;
      case A::ToggleMelodyBar: CallHook(seams.ToggleMelodyBar); break;
      case A::DebugConsole: CallHook(seams.ShowDebugConsole); break;
      case A::PreListenKey: prelisten::Key(app_, int16_t(a)); break;
      default: break;
    }
  }

  // Neither object is owned, and both must outlive the host; the two functions below keep it on
  // the stack for a single call.
  App& app_;
  Mainw& w_;
};

}  // namespace

// The song editor is asked before the dispatcher, and a key it does not take goes on as an
// ordinary shortcut. The modifier is compared whole, so Alt together with Shift passes the editor
// by. Before the main window is loaded, keys are dropped.
void Utility::DispatchShortcutKey(int16_t keyCode, int16_t shift) {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  // In the edit view Alt records and moves the song editor's locators.
  if (shift == shortcutkeys::kAlt && w.SongEditor && w.SongEditor->isVisible() && w.SongEditor->AltKey(keyCode)) return;
  // Host and dispatcher end with this call, so what must last from one key to the next cannot live
  // in them; AutoLock comes from the window.
  WindowShortcuts host(app_, w);
  ShortcutDispatcher(host, w.AutoLock).Dispatch(keyCode, shift);
}

// Locks without a key press, through the same kind of host and the same AutoLock as the keys. A
// call before the main window is loaded has no effect and is not remembered.
void Utility::LockKeyboard() {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  WindowShortcuts host(app_, w);
  ShortcutDispatcher(host, w.AutoLock).LockKeyboard();
}
