// The end of the playing song and the key poll. The sequencer ticks, the display tick and the
// audio end event only mark that the song has ended; the 20 ms key poll acts on the mark (the
// booked song, or a stop), so a song end is acted on once, on this thread, whatever noticed
// it. The same tick polls Tab for the search box and Left and Right to page a side song list.
// User-interface thread.
#include <QAbstractItemModel>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

#include "audio/CrossfadeState.h"
#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/Mainw.h"
#include "online/CataloguePanel.h"
#include "mainwindow/SongGridView.h"
#include "platform/Keyboard.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr uint8_t kStopGuardTicks = 100;  // about two seconds of 20 ms ticks
constexpr uint8_t kAudioSong = 2;

bool Down(uint16_t state) { return (state & platform::kKeyDownBit) != 0; }
bool Touched(uint16_t state) { return state != 0; }
bool Released(uint16_t state) { return state == 0; }

// Row `row` of the grid's current column becomes its current cell; a row the grid does not
// hold is left alone.
void SetGridRow(SongGridView& grid, int row) {
  // The row moves, the view stays where the paging put it.
  grid.SetCurrentCellInPlace(row, std::max(grid.currentIndex().column(), 0));
}

void SetGridTopRow(SongGridView& grid, int row) {
  QAbstractItemModel* model = grid.model();
  if (!model || row < 0 || row >= model->rowCount()) return;
  const int column = std::max(grid.currentIndex().column(), 0);
  grid.scrollTo(model->index(row, column), QAbstractItemView::PositionAtTop);
}

int GridTopRow(const SongGridView& grid) { return std::max(grid.rowAt(0), 0); }

}  // namespace

// The catalogue's keys: an arrow brings the collapsed list back, Tab restores it, Backspace
// restores it and goes to its title box.
void Mainw::PollCatalogueKeys() {
  CataloguePanel* panel = app_.cataloguePanel();
  if (!panel) return;
  platform::Keyboard& keys = app_.keyboard();
  const bool arrow = Down(keys.KeyState(Qt::Key_Left)) || Down(keys.KeyState(Qt::Key_Right)) ||
                     Down(keys.KeyState(Qt::Key_Down)) || Down(keys.KeyState(Qt::Key_Up));
  if (arrow && panel->IS_HIDDEN()) {
    panel->Control_restore();
    TabLatch = 0;
  }
  if (Down(keys.KeyState(Qt::Key_Tab))) panel->Control_restore();
  if (Down(keys.KeyState(Qt::Key_Backspace))) {
    panel->Control_restore();
    panel->Control_search();
    TabLatch = 0;
  }
}

void Mainw::TimerKey_Tick() {
  platform::Keyboard& keys = app_.keyboard();
  const Settings& s = app_.settings();
  PlayState& play = app_.playState();
  // What is typed into a dialog or a side window is no shortcut.
  const bool dialogOpen = app_.playlist().OptionsDialogOpen != 0 || app_.playlist().SideWindowOpen != 0;
  const bool lyricSync = app_.syncro().SyncActive;
  // The view flags say what is shown, as the dispatcher reads them.
  const bool catalogue = WithViewFlags(Panels, app_.viewFlags()).CatalogueShown;

  const bool gated = Touched(keys.KeyState(Qt::Key_Alt)) || Panels.MediaExplorerShown || lyricSync ||
                     Panels.SoundEditorOpen || dialogOpen || catalogue;
  if (!gated) {
    const uint16_t tab = keys.KeyState(Qt::Key_Tab);
    if (Touched(tab) && TabLatch != 0) {
      if (RunTitleSearch) RunTitleSearch();
      TabLatch = 0;
      if (FrameList->isVisible()) MSfilesGrid->setFocus();
    }
    if (Released(tab)) TabLatch = -1;

    // A side list is one long column: Left and Right page it by "RowsSlist" rows.
    if (FrameList->isVisible() && s.PosSlist != 1) {
      const uint16_t left = keys.KeyState(Qt::Key_Left);
      if (Down(left) && LeftLatch == 0) {
        LeftLatch = -1;
        const int v = std::max(GridTopRow(*MSfilesGrid) - int(s.RowsSlist), 0);
        SetGridRow(*MSfilesGrid, v);
        SetGridTopRow(*MSfilesGrid, v);
      } else if (Released(left)) {
        LeftLatch = 0;
      }
      const uint16_t right = keys.KeyState(Qt::Key_Right);
      if (Down(right) && RightLatch == 0) {
        RightLatch = -1;
        const int v = GridTopRow(*MSfilesGrid) + int(s.RowsSlist);
        SetGridTopRow(*MSfilesGrid, v);
        SetGridRow(*MSfilesGrid, v - 1);
      } else if (Released(right)) {
        RightLatch = 0;
      }
    }
  } else if (Panels.MediaExplorerShown && !lyricSync && !Panels.SoundEditorOpen && !dialogOpen) {
    if (Released(keys.KeyState(Qt::Key_Tab))) TabLatch = -1;
  } else if (catalogue && !lyricSync && !Panels.SoundEditorOpen && !dialogOpen) {
    PollCatalogueKeys();
  }

  // A song end during a cross-fade waits for the first tick after it.
  if (play.SongEnded && !app_.crossfade().MixingActive) {
    play.SongEnded.Clear();
    if (lyricSync) {
      app_.midi().StopAll();
      if (FinishSync) FinishSync();
      return;
    }
    if (booking::HasBooking(app_.playlist()) && !s.StopAllaFine)
      LoadNextInList();
    else
      app_.midi().StopAll();
  }

  // The stop guard lasts a fixed count of ticks from when it was first set.
  if (play.StopGuard) {
    if (++StopGuardCount > kStopGuardTicks) {
      StopGuardCount = 0;
      play.StopGuard.Clear();
    }
  }
}

void Mainw::Zaz3ov_PlaybackEnded(int16_t player) {
  // The pre-listen player 2 plays no song of the show: its end ends nothing. Other players
  // (pads, synthesizer streams, metronome, second track) are not songs either.
  if (player != 0 && player != 1) return;
  PlayState& play = app_.playState();
  // Stopping the players, and a cross-fade's outgoing song, end plays that are no song end.
  // The current song's own play may end inside the guard or the fade all the same (a song
  // may be shorter than either): its end is kept, and the key poll takes it after the fade.
  if ((app_.crossfade().MixingActive || play.StopGuard) && !CurrentAudioSongEnded(player)) return;
  if (!DJControl1->isHidden() && DjDecks.Reverse[size_t(player)]) return;
  if (app_.audioState().AudioGrooveLoop) {
    if (booking::HasBooking(app_.playlist()))
      LoadNextInList();
    else
      app_.midi().StopAll();
    return;
  }
  play.SongEnded.Set();
}

bool Mainw::CurrentAudioSongEnded(int16_t player) const {
  const AudioSongState& a = app_.audioState();
  return app_.playlist().CurrentSong.kind == kAudioSong && player == a.ActiveDeck &&
         app_.audioComponent().EndCount(a.ActiveDeck) != a.EndsBeforeStart;
}

void Mainw::vbkNext_Click() {
  if (booking::HasBooking(app_.playlist()))
    LoadNextInList();
  else
    app_.midi().StopAll();
}
