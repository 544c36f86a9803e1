// The song editor built for the loaded song, its follow tick, the track view's pointer and the
// editor's keys. User-interface thread: the tick's position and locators are read once per use
// and a value one sequencer tick old is good enough.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ShortcutKeyTable.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/TrackView.h"
#include "karaoke/KarEngine.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/Twips.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2, kVideo = 3 };
constexpr int kMsPerPixel = 250;
// Marks lie above this line of the track view; a left click below it seeks.
constexpr int kMarkBandBottom = 70;
constexpr int kMarkReach = 4;

// Halves to the even neighbour.
int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// A bar as long as its song: a caption longer than the bar ends in "…".
void BarCaption(QLabel& bar, const QString& caption) {
  bar.setText(bar.fontMetrics().elidedText(caption, Qt::ElideRight, std::max(0, bar.width() - 2)));
}

const char* const kDigitOff = "background: rgb(70, 70, 70); color: rgb(230, 230, 230);";
const char* const kDigitOn = "background: palette(base); color: palette(text);";

}  // namespace

// ---- B. The editor for the loaded song ----

void Edit::InitEDIT() {
  EditInitialising = true;
  CurrentLocatorSlot = 0;
  PictureEdit->ForeColour = Qt::white;
  PictureEdit->ClearDrawing();
  if (EditLowerPage == 0) CmdMScore_Click();
  else CmdMidiMixer_Click();
  const AudioSongState& a = app_.audioState();
  const bool secondTrack = a.SecondAudioTrack != 0 || bool(app_.midi().playState().CompanionMidi);
  ShapeTrack2->setVisible(secondTrack);
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  const bool song = kind == kMidiSong || kind == kAudioSong || kind == kVideo;
  FrameLoc->setEnabled(song);
  if (song) {
    const MidiEventList& events = app_.midi().eventList();
    EditSongLength = kind == kMidiSong ? events.Time[std::clamp(events.Count, 0, kEventSlots - 1)] : a.LengthMs[0];
    ShowSongBars(kind != kVideo);
    PictureEdit->update();
    RefreshLocators();
    if (w) w->ImageLogo->hide();
    CmdRestore->setEnabled(kind != kMidiSong);
    const bool karaoke = kind == kMidiSong || (kind == kAudioSong && !a.HasCdg);
    CmdKarEditor->setEnabled(karaoke);
    CmdChordEditor->setEnabled(karaoke);
  } else {
    CmdKarEditor->setEnabled(false);
    CmdChordEditor->setEnabled(false);
    CmdRestore->setEnabled(false);
    FlexLocatori->setCurrentCell(FlexLocatori->currentRow(), 0);
    ShapeSign->hide();
  }
  if (kind == kMidiSong) {
    // The ruler's pages are the song's beats, before the song first plays too.
    app_.midi().BuildBeatGrid();
    FitScoreOctave();
    PictureMetrica->ClearDrawing();
    ComboTrack->setCurrentIndex(std::clamp<int>(app_.settings().ShTrackEditor, 1, 16) - 1);
    BuildScoreNotes();
    ComboTrack->show();
  } else {
    if (kind == kAudioSong) PrepareWaveform();
    ComboTrack->hide();
  }
  ShapeTrack->show();
  ShowSelectedLocator();
  const bool cdg = (kind == kAudioSong && a.HasCdg) || (kind == kMidiSong && app_.cdg().SongHasCdg);
  if (w && cdg) w->ImageCDG->resize(w->ImageCDG->width(), std::max(0, w->height() - height()));
  ScorePageDrawn = -1;
  ScoreOriginX = 0;
  ScoreMsPerPixel = 0;
  CheckLockloc->setChecked(LocatorsLocked);
  if (w && w->antvideo) w->antvideo->lower();
  const int column = FlexLocatori->viewport()->width() / 10;
  for (int c = 0; c <= 8; ++c) FlexLocatori->setColumnWidth(c, column);
  FlexLocatori->setColumnWidth(9, FlexLocatori->viewport()->width() - 9 * column);
  EditInitialising = false;
}

// The song bar and, for MIDI and audio songs, the second track's bar.
void Edit::ShowSongBars(bool secondTrack) {
  const AudioSongState& a = app_.audioState();
  ShapeTrack->resize(std::max(1, EditSongLength / kMsPerPixel), ShapeTrack->height());
  if (app_.MainwLoaded()) BarCaption(*ShapeTrack, app_.mainw().LabelTitle->text());
  if (!secondTrack) return;
  ShapeTrack2->resize(std::max(1, a.LengthMs[1] / kMsPerPixel), ShapeTrack2->height());
  BarCaption(*ShapeTrack2, QStringLiteral("../") + QString::fromStdString(Utility::FileNameFromPath(a.SecondTrackPath, true)));
  ShapeTrack2->setToolTip(QString::fromStdString(a.SecondTrackPath));
}

// ---- D. Follow tick ----

void Edit::TimerNotify_Tick() {
  if (!isVisible()) return;
  Label1->setText(QString::fromStdString(HoverText));
  Label6->setText(QString::fromStdString(app_.midi().PositionToBarBeat(HoverPosition)));
  const std::optional<int32_t> playing = edits_.PlayingPosition();
  const int32_t position = playing.value_or(0);
  if (playing) LineScroll->move(position / kMsPerPixel, 0);
  MarkStartAndEnd();
  if (!PictureMetrica->isHidden()) DrawScoreRuler();
  else RefreshMixerStrips();
  if (FrameKarEd->isHidden()) {
    app_.midi().playState().EditorPlay.Clear();
    if (app_.MainwLoaded()) app_.mainw().Panels.EditorOpen = false;
    return;
  }
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  if (!playing || (kind != kMidiSong && kind != kAudioSong)) return;
  // A page asked to be placed again (KarPageStart -1: new times, labels built again) is placed
  // even when the position stands still, as it does while the song is paused.
  if (position == LastFollowPosition && KarPageStart != -1) return;
  LastFollowPosition = position;
  if (KarScrollMode) {
    CallHook(PlaceKaraokeLabels, position, Round(KarZoom * 14000 / 200 + position));
    KarPageStart = position;
    return;
  }
  const double g = KarZoom / 200;
  const int32_t length = std::max(1, Round(13500 * g));
  const int32_t start = position / length * length;
  if (start != KarPageStart) CallHook(PlaceKaraokeLabels, start, start + length);
  KarPageStart = start;
  LinePoint->move(Round((position % length) / g / kTwipsPerPixel), LinePoint->y());
}

void Edit::MarkStartAndEnd() {
  const SongLocators& loc = app_.songLocators();
  const int start = loc.StartSlot <= 10 ? loc.StartSlot : 0;
  const int end = loc.EndSlot <= 10 ? loc.EndSlot : 0;
  if (start == markedStart_ && end == markedEnd_) return;
  for (int i = 0; i <= 10; ++i) {
    labelStart[i]->setStyleSheet(QString::fromLatin1(i == start && start != 0 ? kDigitOn : kDigitOff));
    labelEnd[i]->setStyleSheet(QString::fromLatin1(i == end && end != 0 ? kDigitOn : kDigitOff));
  }
  markedStart_ = start;
  markedEnd_ = end;
}

// ---- E. Track view ----

void Edit::SeekTrackView(int x) {
  if (x >= EditSongLength / double(kMsPerPixel)) return;
  int32_t to = Round(x * double(kMsPerPixel));
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: app_.midi().SeekTo(to, true); break;
    case kAudioSong: app_.audioEngine().SeekAudio(to, false); break;
    case kVideo: app_.audioEngine().SeekVideo(to); break;
    default: break;
  }
}

void Edit::PictureEdit_MouseDown(int button, int x, int y) {
  if (FrameLoc->isHidden()) {
    SeekTrackView(x);
    return;
  }
  if (button == Qt::LeftButton && y >= kMarkBandBottom) {
    SeekTrackView(x);
  } else if (button == Qt::LeftButton) {
    const SongLocators& loc = app_.songLocators();
    for (int n = 1; n <= 10; ++n) {
      // An empty locator has no mark to pick.
      const double mark = loc.Slots[n].Position / double(kMsPerPixel);
      if (loc.Slots[n].Position < 1 || !(x - kMarkReach < mark && mark < x + kMarkReach)) continue;
      FlexLocatori->setCurrentCell(1, n - 1);
      FlexLocatori_EnterCell();
      FlexLocatori->setFocus();
    }
    RefreshLocators();
  } else if (button == Qt::RightButton && x < EditSongLength / double(kMsPerPixel)) {
    SeekTrackView(x);
    if (LocatorsLocked) return;
    AddLocatorAt(Round(x * double(kMsPerPixel)));
    DrawLocatorMark(CurrentLocatorSlot);
    // The tick follows the new locator and the main window's buttons show it.
    RefreshLocators();
  }
}

void Edit::PictureEdit_MouseMove(int buttons, int x, int) {
  if (FrameLoc->isHidden() || LocatorsLocked || x <= 0) return;
  HoverPosition = Round(x * double(kMsPerPixel));
  HoverText = KarEngine::FormatTime(HoverPosition, -1);
  const int selected = SelectedLocator();
  if (!(buttons & Qt::LeftButton) || app_.songLocators().Slots[selected].Position < 1) return;
  edits_.Place(selected, HoverPosition);
  RefreshLocators();
  ShowSelectedLocator();
}

// ---- Keys of the edit view ----

bool Edit::AltKey(int16_t keyCode) {
  using namespace shortcutkeys;
  if (keyCode >= kDigit0 && keyCode <= kDigit9) {
    const int digit = keyCode - kDigit0;
    Rec_AT(uint8_t(digit == 0 ? 10 : digit));
    return true;
  }
  if (keyCode == kPlus || keyCode == kPadPlus) {
    LocInc_MouseDown();
    return true;
  }
  if (keyCode == kMinus || keyCode == kPadMinus) {
    LocDec_MouseDown();
    return true;
  }
  return false;
}
