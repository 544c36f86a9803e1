// The song editor's locator page: the grid, the marks on the track view, recording, moving,
// renaming, clearing, the start and end digits and the jump marks. User-interface thread. The
// sequencer tick reads the positions, the jump marks and the end locator on its own thread in
// timer modes 1 to 4, so every write of those holds the tick off for its length.
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioSongState.h"
#include "audio/AudioComponent.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/LocImageW.h"
#include "editors/songeditor/TrackView.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "sequencer/modMultimediaTimer.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2, kVideo = 3 };
// Scale of the track view: a locator at 60000 ms is drawn at x 240.
constexpr int kMsPerPixel = 250;
constexpr int kStepMs = 30;
constexpr int kLabelLength = 16;
// Lies outside the menu's digits 0 to 9 and its 99 for removal, so it cannot be mistaken for a
// choice.
constexpr uint8_t kNothingChosen = 100;
constexpr uint8_t kRemoveMarks = 99;
constexpr int kTextNewName = 202;
constexpr int kTextRename = 203;

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// The grid cell's text, set only when it differs.
void SetCell(QTableWidget& grid, int row, int column, const QString& text) {
  QTableWidgetItem* item = grid.item(row, column);
  // A cell has no item until one is set; the table takes ownership of the new one.
  if (!item) grid.setItem(row, column, item = new QTableWidgetItem);
  if (item->text() != text) item->setText(text);
}

}  // namespace

// Slots count from 1 and columns from 0. With no current cell the column is -1, which the clamp
// turns into slot 1.
int Edit::SelectedLocator() const { return std::clamp(FlexLocatori->currentColumn(), 0, 9) + 1; }

// ---- 1. Refresh ----

void Edit::RefreshLocators() {
  PictureEdit->ForeColour = Qt::white;
  PictureEdit->ClearDrawing();
  const SongLocators& loc = app_.songLocators();
  // 64 bits wide, so ten large 32-bit positions cannot overflow it.
  int64_t sum = 0;
  for (int n = 1; n <= 10; ++n) {
    const LocatorSlot& slot = loc.Slots[n];
    // A position of 0 means an unused slot: its cell stays blank and it gets no mark.
    SetCell(*FlexLocatori, 0, n - 1, slot.Position > 0 ? QString::number(slot.Position) : QString());
    SetCell(*FlexLocatori, 1, n - 1, QString::fromStdString(slot.Label));
    if (slot.Position > 0) DrawLocatorMark(n);
    sum += slot.Position;
  }
  app_.midi().playState().HasLocators.Set(sum != 0);
  LabelMisura->setText(QString::fromStdString(app_.midi().PositionToBarBeat(loc.Slots[SelectedLocator()].Position)));
  PictureEdit->update();
  app_.utility().RefreshLocatorButtons();
}

// ---- 2. One mark ----

void Edit::DrawLocatorMark(int slot) {
  // RecLOCATOR passes on whatever AddLocatorAt left in CurrentLocatorSlot, which can be 11 or
  // more; such a slot is dropped here.
  if (slot < 1 || slot > 10) return;
  const SongLocators& loc = app_.songLocators();
  const LocatorSlot& s = loc.Slots[slot];
  QImage& drawing = PictureEdit->Drawing();
  QPainter painter(&drawing);
  // A position of 10000 gives x 40, and the texts below start two pixels to its left at 38.
  const int x = Round(s.Position / double(kMsPerPixel));
  painter.setPen(QColor(200, 200, 0));
  painter.drawLine(x, 35, x, 60);
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  // Each text covers what lies under it, so a later one wins at the same place.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(24, 24, 24));
  const int textX = Round(s.Position / double(kMsPerPixel) - 2);
  // drawText places text by its baseline; adding the ascent lets the rows below be given by their
  // top edge.
  const int ascent = painter.fontMetrics().ascent();
  const auto text = [&](int y, const QString& what, QColor colour) {
    painter.setPen(colour);
    painter.drawText(textX, y + ascent, what);
  };
  text(22, QString::number(slot), QColor(200, 200, 0));
  if (loc.StartSlot == slot) text(12, QStringLiteral("Start"), QColor(0, 200, 200));
  // An 'x' stands for no mark. Both jump texts share the row at 2, as Start and End share the one
  // at 12, so L covers J and End covers Start when a slot has both.
  if (s.JumpOnce != 'x') text(2, QStringLiteral("J:") + QChar(s.JumpOnce), QColor(200, 0, 0));
  if (s.JumpAlways != 'x') text(2, QStringLiteral("L:") + QChar(s.JumpAlways), QColor(200, 0, 0));
  if (loc.EndSlot == slot) text(12, QStringLiteral("End"), QColor(10, 200, 10));
  PictureEdit->update();
}

// ---- 3. Add at a position ----

void Edit::AddLocatorAt(int32_t position) {
  CurrentLocatorSlot = edits_.AddAt(position);
  if (CurrentLocatorSlot >= 11 || position <= 0) return;
  const LocatorSlot& slot = app_.songLocators().Slots[CurrentLocatorSlot];
  SetCell(*FlexLocatori, 0, CurrentLocatorSlot - 1, QString::number(position));
  SetCell(*FlexLocatori, 1, CurrentLocatorSlot - 1, QString::fromStdString(slot.Label));
}

// ---- 4. The selected one ----

void Edit::ShowSelectedLocator() {
  const int32_t position = app_.songLocators().Slots[SelectedLocator()].Position;
  if (position < 1) {
    ShapeSign->hide();
    return;
  }
  ShapeSign->move(Round(position / double(kMsPerPixel) - 3), ShapeSign->y());
  ShapeSign->show();
  LabelMisura->setText(QString::fromStdString(app_.midi().PositionToBarBeat(position)));
}

void Edit::FlexLocatori_EnterCell() { ShowSelectedLocator(); }

// ---- 5. Recording ----

void Edit::Rec_AT(uint8_t slot) {
  // Without a playing position nothing is recorded, but the page is still refreshed.
  if (const std::optional<int32_t> position = edits_.PlayingPosition()) edits_.RecordAt(slot, *position);
  RefreshLocators();
  ShowSelectedLocator();
}

void Edit::RecLOCATOR() {
  if (!app_.viewFlags().editView) return;
  if (const std::optional<int32_t> position = edits_.PlayingPosition()) {
    // Has to come before the drawing, as it sets the slot that the next line draws.
    AddLocatorAt(*position);
    DrawLocatorMark(CurrentLocatorSlot);
  }
  RefreshLocators();
}

void Edit::VbkRec_Click() { Rec_AT(uint8_t(SelectedLocator())); }

void Edit::vbkGO_MouseDown() { app_.utility().GoToLocator(uint8_t(SelectedLocator()), false); }

// ---- 6. Rename ----

void Edit::RenameLocator() {
  const int selected = SelectedLocator();
  LocatorSlot& slot = app_.songLocators().Slots[selected];
  if (slot.Position < 1) return;
  const std::optional<std::string> answer =
      app_.dialogs().InputText(app_.LangText(kTextRename), app_.LangText(kTextNewName), slot.Label);
  if (!answer || answer->empty()) return;
  // Cut while still a QString, so the sixteen count UTF-16 units and not the bytes of the stored
  // UTF-8 text.
  const QString label = QString::fromStdString(*answer).left(kLabelLength);
  slot.Label = label.toStdString();
  SetCell(*FlexLocatori, 1, selected - 1, label);
}

// ---- 7. Moving and clearing ----

void Edit::MoveSelectedLocator(int32_t by) {
  const int selected = SelectedLocator();
  edits_.Move(selected, by, EditSongLength);
  LabelMisura->setText(QString::fromStdString(app_.midi().PositionToBarBeat(app_.songLocators().Slots[selected].Position)));
  RefreshLocators();
  ShowSelectedLocator();
}

// One step is far less than a pixel, so the mark may stay put while the number changes: 10000 and
// 10120 are both drawn at x 40, 10150 at 41.
void Edit::LocDec_MouseDown() { MoveSelectedLocator(-kStepMs); }

void Edit::LocInc_MouseDown() { MoveSelectedLocator(kStepMs); }

void Edit::CmdDelete_Click() {
  edits_.Clear(SelectedLocator());
  RefreshLocators();
  ShowSelectedLocator();
  FocusMainPicture();
}

void Edit::FlexLocatori_KeyDown(int keyCode) {
  // Only this key code clears the slot; other keys just refresh the page.
  if (keyCode == 46) edits_.Clear(SelectedLocator());
  RefreshLocators();
  ShowSelectedLocator();
}

void Edit::CheckLockloc_Click() { LocatorsLocked = CheckLockloc->isChecked(); }

// Moves the view by 20 pixels a call and stops once its left edge is at 0 or beyond.
void Edit::ShiftTrackViewRight() {
  if (PictureEdit->x() < 0) PictureEdit->move(PictureEdit->x() + 300 / 15, PictureEdit->y());
}

void Edit::ShiftTrackViewLeft() {
  // From 0, five steps of 20 reach -100, and a sixth is refused.
  if (PictureEdit->x() > -1500 / 15) PictureEdit->move(PictureEdit->x() - 300 / 15, PictureEdit->y());
}

// ---- Start and end ----

void Edit::labelStart_Click(int index) {
  edits_.SetStart(index);
  RefreshLocators();
}

void Edit::labelEnd_Click(int index) {
  const PlayState& play = app_.midi().playState();
  // Only a song that plays is paused: a stopped MIDI song would be started by the toggle.
  const bool midiStopped = app_.playlist().CurrentSong.kind == kMidiSong && !app_.timer().state().Running;
  if (!play.Paused && !midiStopped && app_.MainwLoaded()) app_.mainw().pause_resume();
  edits_.SetEnd(index);
  RefreshLocators();
}

// ---- 8. Jump marks ----

void Edit::SetJumpMark(bool once) {
  // The selection's far end when several cells are selected, as the mark goes to that column.
  int column = FlexLocatori->currentColumn();
  const QList<QTableWidgetSelectionRange> ranges = FlexLocatori->selectedRanges();
  if (!ranges.isEmpty()) {
    const QTableWidgetSelectionRange& range = ranges.last();
    // For columns 2 to 5 with the current cell in 2 the mark goes to 5, and with it in 5 to 2. A
    // single cell has both ends in one column and keeps it.
    column = range.leftColumn() == column ? range.rightColumn() : range.leftColumn();
  }
  const int target = std::clamp(column, 0, 9) + 1;
  if (!app_.MainwLoaded()) return;
  BrowseW& menus = app_.browseW();
  // Set before the menu opens, so that closing it without a choice leaves 100, which fails the
  // test below, and not the choice of an earlier call.
  menus.PopupChoice.jump = kNothingChosen;
  menus.PopupMenu(menus.Menu(QStringLiteral("PopLocStruttura")), &app_.mainw());
  const uint8_t choice = menus.PopupChoice.jump;
  if (choice <= 9 || choice == kRemoveMarks) {
    const char digit = choice == kRemoveMarks ? 'x' : char('0' + choice);
    // A slot has one kind of mark at a time: choosing 3 for a one-time jump gives '3' and 'x'.
    // Removal gives 'x' twice, so either button clears both kinds.
    edits_.SetMarks(target, once ? digit : 'x', once ? 'x' : digit);
  }
  RefreshLocators();
}

void Edit::CmdJump_Click() { SetJumpMark(true); }

void Edit::CmdLoop_Click() { SetJumpMark(false); }

// ---- 9. The pictures window ----

void Edit::CmdLocImage_Click() {
  if (app_.playlist().CurrentSong.cell.id != 0) {
    // Playback halts first: the window is modal, the song would play on unseen.
    PlayState& play = app_.midi().playState();
    const uint8_t kind = app_.playlist().CurrentSong.kind;
    if (kind == kMidiSong && app_.timer().state().Running) {
      // The timer stops before the notes are silenced, so no later tick can start a note after
      // AllNotesOff.
      app_.timer().StopSequencerTimer();
      play.Paused.Set();
      app_.midi().AllNotesOff();
    } else if (kind == kAudioSong) {
      audio::AudioComponent& audio = app_.audioComponent();
      const audio::AudioPlayerNumber deck = app_.audioState().ActiveDeck;
      // Only a deck that is playing is paused and flagged, so a stopped song is not marked as
      // paused.
      if (audio.State(deck) == audio::AudioPlayerState::Playing) {
        audio.Pause(deck);
        play.Paused.Set();
      }
    }
    // The main window is the parent when it is loaded, otherwise this page. Nothing here resumes
    // the song once the window closes.
    LocImageW window(app_, app_.MainwLoaded() ? static_cast<QWidget*>(&app_.mainw()) : this);
    window.exec();
  }
  FocusMainPicture();
}

void Edit::CommandSAVE_Click() {
  SaveLOCATORS();
  FocusMainPicture();
}
