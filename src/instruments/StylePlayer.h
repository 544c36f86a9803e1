// The drum-style player: plays a style file (a format-0 MIDI file whose channels mark its
// sections) in a loop to channel 10, from a 10 ms clock on the sequencer's timer layer.
//
// Load_Style, START_ and STOP_ run on the user-interface thread. The clock's step runs there in
// timer mode 0 and on a timer thread in modes 1 to 4; it never opens a file, shows a message or
// touches a widget. What the user interface changes while it runs (section, requests, tempo,
// dynamics) are atomics the step reads at its next call; a loaded style is handed over whole,
// never written while the step reads it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class App;
class modMultimediaTimer;
class SynthMidiOut;
namespace platform {
class TimerService;
}

struct StyleEvent {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  int32_t tick = 0;  // absolute, from the style's start
};

// One read style file. Entry 0 stays all zero; entries 1 .. count hold the file's events.
struct StyleTable {
  static constexpr int32_t kMaxEvents = 99'999;
  std::vector<StyleEvent> events = std::vector<StyleEvent>(1);
  int32_t count = 0;
  int32_t ticksPerQuarter = 0;
  double msPerTick = 0;
  int32_t meterNumerator = 0;
  int32_t meterDenominator = 0;
  bool longBar = false;  // the file's meter numerator exceeds its denominator
  // What the load chose, taken with the table when it waited for a pattern start.
  double tempo = 120;
  uint8_t beatsPerBar = 4;
  std::string name;
  int32_t LastTick() const { return count > 0 ? events[count].tick : 0; }
};

struct StylePlayerState {
  static constexpr uint8_t kStandard = 1, kVariation = 2, kIntro = 5, kEnding = 7, kFill = 9;

  // Written by the user interface, read by the step.
  std::atomic<uint8_t> section{kStandard};
  std::atomic<uint8_t> returnSection{kStandard};
  std::atomic<bool> percussion{false};
  std::atomic<bool> fill{false};
  std::atomic<bool> introRequested{false};
  std::atomic<bool> endingRequested{false};
  std::atomic<int16_t> dynamics{0};  // -64 .. +64 on every section note's velocity
  // Beats a minute; not always whole: a style that follows a song takes the song's exact tempo.
  std::atomic<double> tempo{120};
  std::atomic<uint8_t> beatsPerBar{4};
  bool tempoLock = false;
  std::string styleName;
  std::atomic<bool> midiSync{false};

  // The step's own; the user interface only reads them.
  std::atomic<bool> fillSeen{false};
  std::atomic<bool> fillExtend{false};
  std::atomic<bool> introPlaying{false};
  std::atomic<bool> endingPlaying{false};
  std::atomic<int32_t> beatCounter{0};  // 1-based quarter within the pass
  std::atomic<bool> beatFlag{false};    // set at each pattern start and quarter; the panel clears it
  std::atomic<bool> songStartRequest{false};
  std::atomic<bool> loadPending{false};
  std::atomic<bool> running{false};
  // The time signature of the table the step plays, for the display.
  std::atomic<int32_t> meterNumerator{0};
  std::atomic<int32_t> meterDenominator{0};
  // Position within the pass, in ticks, and the next entry to send.
  double styleClock = 0;
  int32_t eventIndex = 0;
};

class StylePlayer {
 public:
  static constexpr int32_t kStepMs = 10;

  StylePlayer(App& app, platform::TimerService& timers, SynthMidiOut& out);
  ~StylePlayer();
  StylePlayer(const StylePlayer&) = delete;
  StylePlayer& operator=(const StylePlayer&) = delete;

  // Reads the style file; a 0 takes the current preset's beats per bar or tempo, set before
  // with SetPreset. While the clock runs and `atPatternStart` is set the style is taken whole
  // at the next pattern start, else at the next step. A file that cannot be played is said
  // and leaves silence. User-interface thread.
  void Load_Style(const std::string& fileName, uint8_t myStyBars = 0, int32_t myStyTempo = 0,
                  bool atPatternStart = false);
  // The preset whose name, meter and tempo a load takes.
  void SetPreset(const std::string& name, const std::string& meter, int32_t tempo);

  void START_();
  // Stops the clock that runs, whatever the timer mode is now, and releases the notes held.
  void STOP_();
  void StartStyleTimer();
  void StopStyleTimer();

  // One 10 ms step of the clock.
  void StyleTick();

  StylePlayerState& state() { return state_; }
  const StylePlayerState& state() const { return state_; }
  // The table the step plays; user-interface thread, while the clock does not run.
  const StyleTable* PlayingTable() const { return current_.get(); }

 private:
  bool ReadStyleEvents(StyleTable& table, const std::string& fileName);
  void SendStyleEvent(const StyleEvent& e);
  void TakeTable(std::shared_ptr<const StyleTable> table);
  void ReleaseHeldNotes();
  bool PatternStart();
  void Send(uint8_t status, uint8_t data1, uint8_t data2);

  App& app_;
  SynthMidiOut& out_;
  StylePlayerState state_;
  std::unique_ptr<modMultimediaTimer> clock_;

  std::string presetName_;
  std::string presetMeter_ = "4/4";
  int32_t presetTempo_ = 120;

  // Handed over by the user interface: taken at the next step, or at the next pattern start.
  std::atomic<std::shared_ptr<const StyleTable>> incoming_;
  std::atomic<std::shared_ptr<const StyleTable>> pending_;
  // The step's own table and its last section, and the notes it holds on channel 10.
  std::shared_ptr<const StyleTable> current_;
  uint8_t lastSection_ = StylePlayerState::kStandard;
  bool passStart_ = true;
  std::array<bool, 128> held_{};
  // What the user interface handed over lately, so that the step rarely frees a table.
  std::shared_ptr<const StyleTable> handedOver_[2];
};
