// The DJ panel's effects of one player: an auto-wah (a resonant band-pass swept by a
// low-frequency oscillator) and a phaser (all-pass stages swept the same way), with the
// panel's switch over both. Switched and set on the user-interface thread, run by the thread
// that renders the player after its other effects: the values go over in a mailbox, the
// switches in atomics, and the wet part ramps in and out so that switching never clicks.
#pragma once

#include <atomic>

#include "audio/Mailbox.h"

namespace audio {

// The six values of an auto-wah or a phaser, as the panel sends them.
struct SweepRecord {
  float dryMix = 0;        // 0..1: how much of the input is kept
  float wetMix = 0;        // 0..1: how much of the effect is added
  float feedback = 0;      // -0.95..0.95: how much of the effect goes back into its input
  float rateHz = 0;        // the oscillator's rate
  float rangeOctaves = 0;  // how far above the base the sweep reaches
  float baseHz = 0;        // where the sweep starts
};

class DeckEffects {
 public:
  DeckEffects();
  ~DeckEffects();
  DeckEffects(const DeckEffects&) = delete;
  DeckEffects& operator=(const DeckEffects&) = delete;

  // User-interface thread. The panel's switch: while it is off neither effect runs, whatever
  // its own switch says.
  void SetPanelSwitch(bool on) { panel_.store(on, std::memory_order_release); }
  bool PanelSwitch() const { return panel_.load(std::memory_order_acquire); }
  // On with these values (an effect already on takes them in place), and off.
  void AutoWahOn(const SweepRecord& record);
  void AutoWahOff() { autoWahOn_.store(false, std::memory_order_release); }
  bool AutoWahIsOn() const { return autoWahOn_.load(std::memory_order_acquire); }
  void PhaserOn(const SweepRecord& record);
  void PhaserOff() { phaserOn_.store(false, std::memory_order_release); }
  bool PhaserIsOn() const { return phaserOn_.load(std::memory_order_acquire); }

  // Renderer: interleaved stereo frames in place.
  void Process(float* buf, int frames);

 private:
  struct Impl;
  Impl* impl_;
  std::atomic<bool> panel_{false};
  std::atomic<bool> autoWahOn_{false};
  std::atomic<bool> phaserOn_{false};
  Mailbox<SweepRecord> autoWahBox_;
  Mailbox<SweepRecord> phaserBox_;
};

}  // namespace audio
