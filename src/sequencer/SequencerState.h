// The sequencer's time, beat and flag state: `SongClock` and `PlayState`. One of each for the
// whole run, on the MidiEngine. The tick writes them on its own thread in timer modes 1 to 4
// while the user-interface thread reads them, so every field is atomic; the fields the
// displays must see together are also published as one `SongPosition`.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A flag shared between threads: 16 bits, -1 when set and 0 when clear; any nonzero value
// counts as set.
class SharedFlag {
 public:
  explicit operator bool() const { return value_.load() != 0; }
  void Set(bool on = true) { value_.store(on ? int16_t{-1} : int16_t{0}); }
  void Clear() { value_.store(0); }
  // Inverts the flag. Not atomic as a whole: of two threads inverting at once one may be lost.
  void Toggle() { Set(value_.load() == 0); }
  // The stored value as it stands, and storing one as it comes (from a file or a form).
  int16_t Raw() const { return value_.load(); }
  void StoreRaw(int16_t value) { value_.store(value); }

 private:
  std::atomic<int16_t> value_{0};
};

// The song position as the displays read it: the fields that must agree, and when the tick
// published them (on the App's clock), so that a display can move on by the time elapsed since.
struct SongPosition {
  double Clock = 0;
  int32_t EventIndex = 0;
  int32_t BeatInBar = 0;
  int32_t Bar = 0;
  uint8_t BeatsPerBar = 4;
  int32_t SongBpm = 120;
  double PublishedAtMs = 0;
};

struct SongClock {
  std::atomic<double> Clock{0};        // ms; an event is due when its time is below Clock
  std::atomic<double> ClockStep{0};    // ms added per tick: the period times the tempo factor
  std::atomic<int32_t> EventIndex{0};  // last event handled, 0 = none yet
  std::atomic<int32_t> StartPosition{0};
  std::atomic<double> MsPerTick{0};  // only while the event list is built
  std::atomic<int32_t> SongBpm{120};
  std::atomic<int32_t> TempoIndex{0};  // next tempo-map entry to apply
  std::atomic<double> NextBeatTime{0};
  std::atomic<double> MsPerBeat{0};
  std::atomic<int32_t> BeatInBar{0};
  std::atomic<int32_t> Bar{0};
  std::atomic<uint8_t> BeatsPerBar{4};
  std::atomic<uint8_t> MeterDenominatorCode{4};  // 9 marks an eighth-note meter
  std::atomic<double> MeterFactor{1.0};

  // Copies the fields of `SongPosition` into the published snapshot. Only one thread at a
  // time may publish: the tick's while the timer runs, else the user-interface thread.
  void PublishPosition(double nowMs);
  // The last published snapshot, whole: never half of one publication and half of another.
  // Any thread.
  SongPosition Position() const;

 private:
  // A sequence lock: odd while a publication is being written.
  std::atomic<uint32_t> sequence_{0};
  std::atomic<double> pubClock_{0};
  std::atomic<int32_t> pubEventIndex_{0};
  std::atomic<int32_t> pubBeatInBar_{0};
  std::atomic<int32_t> pubBar_{0};
  std::atomic<uint8_t> pubBeatsPerBar_{4};
  std::atomic<int32_t> pubSongBpm_{120};
  std::atomic<double> pubAtMs_{0};
};

// Keeps the tick and a routine that rewrites the sequencer state (seek, transposition, stop)
// apart, in every timer mode: the tick enters at its start and leaves at its end; the writer
// sets `Busy` and then waits until no tick is inside, which is never longer than one tick.
// Both sides store first and read the other's mark after it (sequentially consistent), so
// of a tick and a writer starting together at least one sees the other.
class TickGate {
 public:
  // The tick, at its start: false while `busy` is set or a writer holds the gate, and the
  // tick then returns at once.
  bool Enter(const SharedFlag& busy);
  void Leave();
  // True on the thread that is inside the tick now: a routine the tick itself runs (a locator
  // jump, the restart of an MGV song) neither waits for it nor touches a window.
  bool InsideTick() const;
  // Returns once no tick is inside, at once when called from inside the tick.
  void WaitForTick() const;
  // Writers hold the gate for as long as they rewrite; holds nest and overlap, so that one
  // writer ending (the tick's own seek, say) does not let the tick in on another.
  void Hold();
  // True when this was the last hold.
  bool Release();

 private:
  std::atomic<std::thread::id> inside_{};
  std::atomic<int> holds_{0};
};

struct PlayState {
  SharedFlag Busy;              // another routine rewrites the sequencer state; the tick keeps out
  SharedFlag SongEnded;         // the key poll must act on the end of the song
  SharedFlag StopGuard;         // the audio player's ended event is to be ignored
  SharedFlag Paused;
  SharedFlag EditorPlay;        // the song editor plays the song
  SharedFlag CompanionMidi;     // the MIDI companion of an audio song plays
  SharedFlag MgvSong;
  SharedFlag MgvLoop;           // restart the MGV song at its end
  SharedFlag MetronomeOn;
  SharedFlag MetronomeButtonDown;  // the metronome button is pressed; the tick reads this copy
  SharedFlag VelocityCompressor;   // "midiComp", as the compressor button last set it
  SharedFlag BeatToggle;        // inverted at every beat
  SharedFlag PendingJump;       // a locator jump waits for the next bar line
  std::atomic<uint8_t> PendingJumpSlot{0};
  SharedFlag HasLocators;
  std::atomic<uint8_t> MetronomeBars{0};  // bars clicked since the count-in began
  TickGate Gate;
};

// Sets `Busy` for its scope, once no tick is inside, and clears it on every way out unless
// another scope still holds the tick off.
class BusyScope {
 public:
  explicit BusyScope(PlayState& state) : state_(state) {
    state_.Gate.Hold();
    state_.Busy.Set();
    state_.Gate.WaitForTick();
  }
  ~BusyScope() {
    if (state_.Gate.Release()) state_.Busy.Clear();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  PlayState& state_;
};
