// Audio and video songs on the audio component, as far as the sequencer's seeks, locators and
// transposition reach them: seeking the active deck and the second track, and the pitch of the
// players. User-interface thread.
#pragma once

#include <array>
#include <cstdint>

class App;

class AudioEngine {
 public:
  explicit AudioEngine(App& app);

  // Moves player 17, the second audio track, to the position.
  void SeekSecondTrack(int32_t ms);
  // Moves the active deck of the current audio song to the position, as the deck counts it
  // (the position divided by the tempo factor); the second track and a MIDI companion follow.
  // `skipLyricResync`: the timed lyrics are not brought to the new position (audio songs have
  // no timed lyrics yet, so there is nothing to bring).
  void SeekAudio(int32_t ms, bool skipLyricResync);
  // Moves a video song to the position. Its sound plays on the active deck.
  void SeekVideo(int32_t ms);
  // The audio transposition plus "AUDIOTUNE" / 100 semitones on the active deck, and on
  // player 17 when the song has a second track.
  void ApplyAudioPitch();
  // Player 17, the second track, gets the transposition plus "AUDIOTUNE" / 100 semitones.
  void ApplySecondTrackPitch(int32_t transposition);

  // The pitch asked of a player, in semitones. The audio component has no pitch stage yet; the
  // value waits here for it.
  void SetPlayerPitch(int16_t player, float semitones);
  float PlayerPitch(int16_t player) const;

 private:
  App& app_;
  std::array<float, 19> pitch_{};
};
