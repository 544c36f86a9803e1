// Locators: the two rows of locator buttons, jumps and the following of the song into its
// locators. The buttons and the media run on the user-interface thread. GoToLocator and
// FollowLocators of a MIDI song also run inside the sequencer tick, on whatever thread it runs:
// there they allocate nothing and leave every window and audio player to the tick notices.
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/TickInputs.h"
#include "sequencer/TickNotices.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {

enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2, kVideo = 3 };

const QColor kStartColour(0, 200, 200);
const QColor kEndColour(10, 200, 10);
const QColor kOtherColour(192, 192, 192);

void Paint(QPushButton* button, const QColor& colour) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, colour);
  button->setPalette(palette);
}

// The number a text begins with (after blanks), 0 when it begins with none.
double LeadingNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : 0.0;
}

// A jump mark names its target slot with one digit.
uint8_t MarkTarget(char mark) { return mark >= '0' && mark <= '9' ? static_cast<uint8_t>(mark - '0') : 0; }

}  // namespace

void Utility::RefreshLocatorButtons() {
  if (!app_.MainwLoaded()) return;
  const SongLocators& loc = app_.songLocators();
  for (size_t i = 0; i < 10; ++i) {
    QPushButton* button = app_.mainw().CmdLoc1[i];
    const size_t slot = i + 1;
    const LocatorSlot& s = loc.Slots[slot];
    if (s.Position < 1) {
      button->setEnabled(false);
      Paint(button, kOtherColour);
    } else {
      Paint(button, slot == loc.StartSlot ? kStartColour : slot == loc.EndSlot ? kEndColour : kOtherColour);
      button->setEnabled(true);
      button->setToolTip(QString::fromStdString(s.Label));
    }
    button->setVisible(true);
  }
}

void Utility::ShowLocatorButtons() {
  if (app_.midi().InsideTick()) {
    app_.midi().tickNotices().PostLocatorButtons();
    return;
  }
  if (!app_.MainwLoaded()) return;
  for (QPushButton* button : app_.mainw().CmdLoc1) button->setVisible(true);
}

void Utility::RefreshNextSongLocatorButtons() {
  if (!app_.MainwLoaded()) return;
  const SongLocators& loc = app_.songLocators();
  Mainw& w = app_.mainw();
  QString marks;
  for (size_t i = 0; i < 10; ++i) {
    QPushButton* button = w.CmdLoc2[i];
    const size_t slot = i + 1;
    const LocatorSlot& s = loc.NextSlots[slot];
    if (s.Position < 1) {
      button->setEnabled(false);
      Paint(button, kOtherColour);
      continue;
    }
    if (slot == loc.NextStartSlot) {
      Paint(button, kStartColour);
      marks += QStringLiteral("S%1").arg(slot);
    } else if (slot == loc.NextEndSlot) {
      Paint(button, kEndColour);
      marks += QStringLiteral("E%1").arg(slot);
    } else {
      Paint(button, kOtherColour);
    }
    button->setEnabled(true);
    button->setToolTip(QString::fromStdString(s.Label));
  }
  w.LabelLocators2->setText(marks);
}

void Utility::GoToLocator(uint8_t slot, bool keepButtons) {
  const TickInputs& in = app_.midi().tickInputs();
  SongLocators& loc = in.locators;
  const int32_t position = slot < kLocatorSlots ? loc.Slots[slot].Position : 0;
  if (position != 0) {
    switch (in.playlist.CurrentSong.kind) {
      case kMidiSong: {
        loc.CurrentSlot = slot;
        int32_t to = position;
        app_.midi().SeekTo(to, true);
        break;
      }
      case kAudioSong:
        loc.CurrentSlot = slot;
        app_.audioEngine().SeekAudio(position, false);
        break;
      case kVideo:
        loc.CurrentSlot = slot;
        app_.audioEngine().SeekVideo(position);
        break;
      default:
        break;
    }
  }
  if (!keepButtons) ShowLocatorButtons();
}

void Utility::QueueLocatorJump(uint8_t slot) {
  if (app_.playlist().CurrentSong.kind != kMidiSong) {
    GoToLocator(slot, false);
    return;
  }
  // The slot first: the tick reads it once it sees the flag.
  PlayState& play = app_.playState();
  play.PendingJumpSlot = slot;
  play.PendingJump.Set();
}

// Inside the tick it reads and writes only the tick's inputs: an audio song's position is
// read for audio songs alone.
int16_t Utility::FollowLocators(uint8_t kind) {
  const TickInputs& in = app_.midi().tickInputs();
  SongLocators& loc = in.locators;
  const uint8_t previous = loc.CurrentSlot;
  loc.PreviousCurrentSlot = previous;
  const double clock = app_.songClock().Clock;
  const int32_t period = in.timer.PeriodMs();
  const int32_t audioPosition = kind == kMidiSong ? 0 : app_.audioState().AudioPosition;
  uint8_t current = previous;
  for (uint8_t slot = 1; slot <= 10; ++slot) {
    const int32_t p = loc.Slots[slot].Position;
    if (p <= 0) continue;
    if (kind == kMidiSong ? p - period <= clock : p < audioPosition) current = slot;
  }
  loc.CurrentSlot = current;
  if (current == previous) return 0;

  if (loc.Key[current] != loc.Key[previous]) {
    const auto target = static_cast<int32_t>(
        in.song.BaseTransposition + std::nearbyint(LeadingNumber(loc.Key[current])));
    if (kind == kMidiSong) FollowKeyMidi(target);
    else FollowKeyAudio(target);
  }

  LocatorSlot& slot = loc.Slots[current];
  if (slot.JumpOnce != 'x' && !loc.JumpOnceDone[current]) {
    loc.JumpOnceDone[current] = -1;
    const uint8_t target = MarkTarget(slot.JumpOnce);
    GoToLocator(target, true);
    // The target's own jump-once mark does not act in this load either.
    if (target < kLocatorSlots) loc.JumpOnceDone[target] = -1;
    return -1;
  }
  if (slot.JumpAlways == 'x') return 0;
  if (loc.SkipNextJump) {
    loc.SkipNextJump = 0;
    return 0;
  }
  GoToLocator(MarkTarget(slot.JumpAlways), true);
  return -1;
}

// A MIDI song's key changes at once, outside the -12..+12 of the transposition buttons; no
// note may sound at the old pitch after it. The display tick shows the change.
void Utility::FollowKeyMidi(int32_t transposition) {
  MidiEngine& midi = app_.midi();
  const TickInputs& in = midi.tickInputs();
  SongSettings& song = in.song;
  midi.ReleaseAllNotes();
  in.locators.KeyLabelRefresh = transposition - song.MidiTransposition;
  song.MidiTransposition = transposition;
  if (!in.audioSong.SecondAudioTrack) return;
  if (midi.InsideTick()) in.notices.PostSecondTrackPitch();
  else app_.audioEngine().ApplySecondTrackPitch(transposition);
}

// An audio song's key moves by the transposition commands, one semitone at a time, within
// their limits.
void Utility::FollowKeyAudio(int32_t transposition) {
  MidiEngine& midi = app_.midi();
  const int32_t steps = transposition - app_.songSettings().AudioTransposition;
  for (int32_t n = 0; n < steps; ++n) midi.TransposeUp();
  for (int32_t n = 0; n < -steps; ++n) midi.TransposeDown();
  if (app_.audioState().SecondAudioTrack) app_.audioEngine().ApplySecondTrackPitch(transposition);
}

void Utility::ShowLocatorMedia(uint8_t kind) {
  SongLocators& loc = app_.songLocators();
  loc.PreviousMediaSlot = loc.MediaSlot;
  const double clock = app_.songClock().Clock;
  const int32_t audioPosition = app_.audioState().AudioPosition;
  uint8_t media = loc.MediaSlot;
  for (uint8_t slot = 1; slot <= 10; ++slot) {
    const int32_t p = loc.Slots[slot].Position;
    if (p > 0 && (kind == kMidiSong ? p < clock : p < audioPosition)) media = slot;
  }
  loc.MediaSlot = media;
  if (media == loc.PreviousMediaSlot) return;
  if (loc.KeyLabelRefresh != 0) {
    if (app_.MainwLoaded())
      app_.mainw().labelTonalita->setText(QString::number(static_cast<int32_t>(app_.songSettings().MidiTransposition)));
    loc.KeyLabelRefresh = 0;
  }
  const std::string& path = loc.MediaPath[media];
  if (path.empty()) return;
  app_.songSettings().MediaPath = path;
  std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::toupper(c); });
  if (ending == "GIF" || ending == "BMP" || ending == "JPG") ShowBackgroundPicture();
  else if (ending == "TXT" || ending == "RTF") ShowOnTextStand(path);
}
