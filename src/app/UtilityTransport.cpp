// Pausing the current song, whether anything plays, and the automatic cross-fade start.
// User-interface thread.
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "audio/Mixing.h"
#include "mainwindow/Mainw.h"
#include "audio/AudioComponent.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"

namespace {

using audio::AudioPlayerState;

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr uint8_t kVideo = 3;

bool MidiOrAudio(uint8_t kind) { return kind == kMidiSong || kind == kAudioSong; }

}  // namespace

// The timer stops before the notes are released: a tick between the two on the timer's own
// thread would start notes that nothing switches off.
void Utility::PauseCurrentSong() {
  PlayState& play = app_.playState();
  audio::AudioComponent& audio = app_.audioComponent();
  const audio::AudioPlayerNumber deck = app_.audioState().ActiveDeck;
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong:
      // A sequencer that is not running is left alone and Paused stays as it was, so a second
      // pause of the same song changes nothing.
      if (!app_.timer().state().Running) return;
      app_.timer().StopSequencerTimer();
      app_.midi().AllNotesOff();
      play.Paused.Set();
      return;
    case kAudioSong:
      // State reports a deck that is fading out after a stop as Stopped, so such a deck is neither
      // paused nor marked as paused.
      if (audio.State(deck) != AudioPlayerState::Playing) return;
      audio.Pause(deck);
      play.Paused.Set();
      return;
    case kVideo:
      if (audio.State(deck) != AudioPlayerState::Playing) return;
      CallHook(app_.midi().hooks().PauseVideo, int{deck});
      play.Paused.Set();
      return;
    default:
      return;
  }
}

bool Utility::IsAnythingPlaying() {
  audio::AudioComponent& audio = app_.audioComponent();
  // Only the song decks 0 and 1 are asked: a sounding sample pad or pre-listen player does not
  // count, nor does a paused deck.
  return audio.State(0) == AudioPlayerState::Playing || audio.State(1) == AudioPlayerState::Playing ||
         bool(app_.timer().state().Running);
}

void Utility::StartAutoMixWhenDue() {
  const PlaylistState& lists = app_.playlist();
  const uint8_t current = lists.CurrentSong.kind;
  const uint8_t next = lists.NextSong.kind;
  bool allowed = false;
  switch (app_.settings().AutoMix) {
    // With 1 both songs must be audio; with 2 a MIDI song followed by an audio song passes too. A
    // video on either side is refused.
    case 1: allowed = current == kAudioSong && next == kAudioSong; break;
    case 2: allowed = MidiOrAudio(current) && MidiOrAudio(next); break;
    default: break;
  }
  if (!allowed || !app_.MainwLoaded()) return;
  const Mainw& w = app_.mainw();
  // The remaining time is compared as a negative number: with a fade time of 5, -6 is too early
  // and -4 starts the mix.
  if (w.isVisible() && w.RemainingTime > -Mixing::FadeTime(app_.settings())) CallHook(app_.midi().hooks().MixNow, false);
}
