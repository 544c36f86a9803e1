// The DJ panel's effect pad turned into sound on the two decks (players 0 and 1): fourteen
// equaliser bands per deck (eight filter bands that follow the pad's vertical offset, six
// resonance bands that follow the right half of its horizontal offset) and the pad flanger
// that follows its left half. The pad operations act on the active deck, the resets on both.
// Keeps no state: the bands and the flanger live in the players. User-interface thread.
#pragma once

#include <cstdint>

class App;
struct AudioSongState;

namespace audio {
class DX_effect;
class EqBandTarget;
}  // namespace audio

class DJmod {
 public:
  explicit DJmod(App& app);
  DJmod(audio::EqBandTarget& bands, audio::DX_effect& effects, const AudioSongState& song)
      : bands_(bands), effects_(effects), song_(song) {}

  // Every filter and resonance band of both decks flat, 24 semitones wide.
  void ResetDeckEq();
  // The filter gains of the active deck from Y; its resonance gains from X when X >= 0.
  // Y and X are the pad offsets from its centre, -1500..1500.
  void ApplyPadFilters(int32_t Y, int32_t X);
  // Adds (true) or removes (false) the pad flanger on deck 0 and deck 1, neutral.
  void ResetPadFlanger(bool enable);
  // When v >= 0, the active deck's flanger from v (the panel passes -X).
  void ApplyPadFlanger(int32_t v);

  // Gives the main window's load handlers their deck analyses: a deck's finished load starts
  // its tempo detection, and the waveform reset stops and drops a deck's extraction
  // (src/audio/windows/DJmodHooks.cpp).
  static void AssignDeckHooks(App& app);

 private:
  int16_t ActiveDeck() const;

  audio::EqBandTarget& bands_;
  audio::DX_effect& effects_;
  const AudioSongState& song_;
};
