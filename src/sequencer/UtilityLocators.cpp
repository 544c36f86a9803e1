// Locators: jumps and the following of the song into its locators. The media run on the
// user-interface thread. GoToLocator and FollowLocators of a MIDI song also run inside the
// sequencer tick, on whatever thread it runs: there they allocate nothing and leave every
// window and audio player to the tick notices. The buttons are drawn by the main window
// (src/mainwindow/UtilityLocatorButtons.cpp).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/TickInputs.h"
#include "sequencer/TickNotices.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {

enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2, kVideo = 3 };

// A jump mark names its target slot with one digit.
uint8_t MarkTarget(char mark) { return mark >= '0' && mark <= '9' ? static_cast<uint8_t>(mark - '0') : 0; }

}  // namespace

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
  if (!keepButtons) app_.midi().tickNotices().PostLocatorButtons();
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
  if (in.audioSong.SecondAudioTrack) in.notices.PostSecondTrackPitch();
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
    app_.midi().display().TranspositionShown(app_.songSettings().MidiTransposition);
    loc.KeyLabelRefresh = 0;
  }
  const std::string& path = loc.MediaPath[media];
  if (path.empty()) return;
  app_.songSettings().MediaPath = path;
  std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::toupper(c); });
  if (ending == "GIF" || ending == "BMP" || ending == "JPG") app_.midi().display().LocatorPictureShown();
  else if (ending == "TXT" || ending == "RTF") app_.midi().display().LocatorDocumentShown(path);
}
