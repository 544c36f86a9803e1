/*
 * Plays a drum-style MIDI file in a loop on channel 10, sending only the events of the section in
 * force. A load builds a complete table on the user-interface thread and hands it over by atomic
 * pointer, for the next step or for the next pattern start. Each clock step takes a waiting table,
 * applies the transitions due at a pattern start, advances the position by the tempo, sends the
 * events now due and checks whether a fill or the pass has ended. Notes sounding are tracked, so
 * that a change of section or table, or a stop, can release them.
 */
#include "instruments/StylePlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthOut.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr char kNotFormat0[] = "Style must be in 0 format";

// Reads the leading digits only: "12/8" gives 12, a text without leading digits 0. Checking after
// each digit caps the result at 255 before the sum can overflow.
uint8_t BeatsOfMeter(const std::string& meter) {
  int beats = 0;
  for (char c : meter) {
    if (c < '0' || c > '9') break;
    beats = beats * 10 + (c - '0');
    if (beats > 255) return 255;
  }
  return static_cast<uint8_t>(beats);
}

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

StylePlayer::StylePlayer(App& app, platform::TimerService& timers, SynthMidiOut& out)
    : app_(app),
      out_(out),
      clock_(std::make_unique<modMultimediaTimer>(app, timers, [this](uint8_t) { StyleTick(); }, kStepMs)) {}

// The clock must stop before the members go: those declared after clock_, such as held_ and
// current_, are destroyed before it, and a step could still use them.
StylePlayer::~StylePlayer() { clock_->StopAll(); }

void StylePlayer::SetPreset(const std::string& name, const std::string& meter, int32_t tempo) {
  presetName_ = name;
  presetMeter_ = meter;
  presetTempo_ = tempo;
}

void StylePlayer::Load_Style(const std::string& fileName, uint8_t myStyBars, int32_t myStyTempo,
                             bool atPatternStart) {
  auto table = std::make_shared<StyleTable>();
  table->beatsPerBar = BeatsOfMeter(presetMeter_);
  table->name = presetName_;
  table->tempo = state_.tempoLock ? state_.tempo.load() : presetTempo_;
  if (myStyBars != 0) table->beatsPerBar = myStyBars;
  // A tempo passed in wins even over the tempo lock, and the style is then named after its file.
  // With the lock on at 96 and a preset of 120, a load takes 96; passing 140 gives 140.
  if (myStyTempo != 0) {
    table->tempo = myStyTempo;
    table->name = StemOf(fileName);
  }
  ReadStyleEvents(*table, fileName);

  const bool waitForPass = atPatternStart && state_.running;
  // A load that waits leaves beats and tempo alone, so the pass now playing finishes at its own
  // speed; PatternStart sets them with the table.
  if (!waitForPass) {
    state_.beatsPerBar = table->beatsPerBar;
    state_.tempo = table->tempo;
    state_.styleName = table->name;
  }
  // The song follows the style and starts on the bar of its first note, set here on the
  // user-interface thread.
  if (state_.midiSync) {
    MidiEngine& midi = app_.midi();
    midi.FollowStyleTempo(table->tempo);
    midi.songClock().StartPosition = midi.BarStartOfFirstNote() + app_.settings().RisTimer;
  }
  // The synthesizer's drum effects as the options want them for the style.
  const Settings& settings = app_.settings();
  if (settings.SoundFonts) {
    if (settings.CustomEff) app_.synthEngine().ApplyReverbChorusParams();
    if (settings.Drmeffmode == 1) {
      // Control changes 91 and 93 are the reverb and chorus sends; 0xB9 addresses them to channel
      // 10.
      Send(0xB9, 91, 0);
      Send(0xB9, 93, 0);
    }
  }
  handedOver_[1] = std::move(handedOver_[0]);
  handedOver_[0] = table;
  // With the clock stopped no step competes for the table, so it is installed directly.
  if (!state_.running) {
    TakeTable(std::move(table));
  } else if (waitForPass) {
    state_.loadPending = true;
    pending_.store(std::move(table));
  } else {
    incoming_.store(std::move(table));
  }
}

// A file that cannot be played leaves the table empty: the style is silent and the song plays on.
bool StylePlayer::ReadStyleEvents(StyleTable& table, const std::string& fileName) {
  platform::MidiFile file;
  platform::Dialogs& dialogs = app_.dialogs();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    dialogs.Message(kAppTitle, "Style file not found: " + fileName, platform::MsgIcon::Warning,
                    platform::MsgButtons::Ok);
    return false;
  }
  if (!file.Open(fileName)) {
    dialogs.Message(kAppTitle, "Cannot read the style file: " + fileName, platform::MsgIcon::Warning,
                    platform::MsgButtons::Ok);
    return false;
  }
  if (file.TrackCount() >= 2) {
    dialogs.Message(kAppTitle, kNotFormat0, platform::MsgIcon::None, platform::MsgButtons::Ok);
    return false;
  }
  if (file.TicksPerQuarter() <= 0 || file.SmpteTiming()) {
    dialogs.Message(kAppTitle, "The style file is not timed in quarter notes: " + fileName,
                    platform::MsgIcon::Warning, platform::MsgButtons::Ok);
    return false;
  }
  table.ticksPerQuarter = file.TicksPerQuarter();
  // Milliseconds per tick at one beat a minute, to be divided by the tempo: 480 ticks give 125, or
  // about 1.04 ms at tempo 120.
  table.msPerTick = 60000.0 / table.ticksPerQuarter;
  table.meterNumerator = file.BeatsPerBar();
  // MIDI files store the meter's lower number as a power of two: exponent 3 means 8.
  table.meterDenominator = 1 << file.MeterExponent();
  table.longBar = table.meterNumerator > table.meterDenominator;
  const int n = file.TrackCount() == 1 ? std::min(file.EventCount(0), StyleTable::kMaxEvents) : 0;
  // One entry more than the events, as entry 0 stays blank and the file's events start at 1.
  table.events.assign(n + 1, StyleEvent());
  int32_t tick = 0;
  for (int i = 0; i < n; ++i) {
    const platform::MidiFileEvent& e = file.Event(0, i);
    // Deltas add up to absolute ticks: 0, 120, 120 become 0, 120, 240.
    tick += static_cast<int32_t>(e.delta);
    table.events[i + 1] = StyleEvent{e.status, e.data1, e.data2, tick};
  }
  table.count = n;
  return true;
}

void StylePlayer::TakeTable(std::shared_ptr<const StyleTable> table) {
  // The new table need not hold the note-offs of notes the old one started, so they are released
  // first.
  ReleaseHeldNotes();
  current_ = std::move(table);
  state_.meterNumerator = current_ ? current_->meterNumerator : 0;
  state_.meterDenominator = current_ ? current_->meterDenominator : 0;
}

void StylePlayer::START_() {
  if (state_.running) return;
  state_.styleClock = 0;
  state_.eventIndex = 0;
  // Makes the first step run PatternStart, so an intro requested beforehand plays from the first
  // pass.
  passStart_ = true;
  lastSection_ = state_.section;
  StartStyleTimer();
}

void StylePlayer::STOP_() {
  // The clock stops before the release, so that further steps do not start notes after it.
  StopStyleTimer();
  ReleaseHeldNotes();
  state_.running = false;
}

void StylePlayer::StartStyleTimer() {
  clock_->StartSequencerTimer();
  state_.running = static_cast<bool>(clock_->state().Running);
}

void StylePlayer::StopStyleTimer() { clock_->StopSequencerTimer(); }

void StylePlayer::Send(uint8_t status, uint8_t data1, uint8_t data2) { out_.SendShortMessage(status, data1, data2); }

void StylePlayer::ReleaseHeldNotes() {
  for (int note = 0; note < 128; ++note) {
    if (!held_[note]) continue;
    held_[note] = false;
    Send(0x89, static_cast<uint8_t>(note), 0);
  }
}

// The transitions of a pattern start; false when the ending has played and the player stopped.
bool StylePlayer::PatternStart() {
  StylePlayerState& s = state_;
  // An extended fill keeps its section for one more pass. Setting fillSeen prevents a second
  // extension, so the next pattern start goes to the return section. When synced to the song, a
  // fill always ends here.
  if (s.fillExtend && !s.midiSync) {
    s.fillExtend = false;
    s.fillSeen = true;
  } else if (s.fill) {
    s.section = s.returnSection.load();
    s.fill = false;
    s.fillExtend = false;
    s.fillSeen = false;
  }
  if (s.introPlaying) {
    s.section = s.returnSection.load();
    s.introPlaying = false;
  }
  if (s.endingPlaying) {
    s.endingPlaying = false;
    s.endingRequested = false;
    s.section = s.returnSection.load();
    STOP_();
    return false;
  }
  // Taken only after an ending has had its chance to stop the player; tempo and beats change
  // together with the table.
  if (std::shared_ptr<const StyleTable> next = pending_.exchange(nullptr)) {
    s.beatsPerBar = next->beatsPerBar;
    s.tempo = next->tempo;
    TakeTable(std::move(next));
  }
  if (s.midiSync && !app_.timer().state().Running) s.songStartRequest = true;
  s.beatCounter = 1;
  s.beatFlag = true;
  s.loadPending = false;
  // If both are requested the intro plays first, and the ending request stays set for the next
  // pattern start.
  if (s.introRequested) {
    s.section = StylePlayerState::kIntro;
    s.introPlaying = true;
    s.introRequested = false;
  } else if (s.endingRequested) {
    s.section = StylePlayerState::kEnding;
    s.endingPlaying = true;
  }
  return true;
}

void StylePlayer::StyleTick() {
  StylePlayerState& s = state_;
  if (std::shared_ptr<const StyleTable> next = incoming_.exchange(nullptr)) TakeTable(std::move(next));
  if (passStart_) {
    passStart_ = false;
    s.eventIndex = 0;
    if (!PatternStart()) return;
  }
  const uint8_t section = s.section;
  if (section != lastSection_) {
    // The new section ignores the note-offs on the old section's channel, so notes still held
    // would otherwise sound on.
    ReleaseHeldNotes();
    lastSection_ = section;
  }
  static const StyleTable kSilence;
  const StyleTable& table = current_ ? *current_ : kSilence;
  // A table without timing has 0 ticks per quarter; at least 1 avoids dividing by zero below.
  const int32_t tpq = std::max(table.ticksPerQuarter, 1);

  double& clock = s.styleClock;
  if (clock >= static_cast<double>(s.beatCounter) * tpq) s.beatFlag = true;
  s.beatCounter = static_cast<int32_t>(std::lround(clock - 1)) / tpq + 1;

  // A minute has 6000 steps of 10 ms: tempo 120 at 480 ticks advances 9.6 ticks a step.
  const double step = s.tempo * table.ticksPerQuarter / 6000.0;
  clock += step;

  int32_t& index = s.eventIndex;
  // Sends everything the clock has passed, in file order. Blank entry 0 goes through too, but its
  // status 0 matches no branch and sends nothing.
  while (index <= table.count && table.events[index].tick < clock) {
    SendStyleEvent(table.events[index]);
    ++index;
  }

  if (s.fill) {
    const int32_t bpb = s.beatsPerBar;
    // In 4/4 at 480 ticks, a fill first seen at tick 1440 or later, in the last beat, is extended
    // over the next pass. One seen earlier sets fillSeen and ends with this pass.
    if (clock >= static_cast<double>(bpb - 1) * tpq && !s.fillSeen && !table.longBar)
      s.fillExtend = true;
    else
      s.fillSeen = true;
    if (table.longBar && clock <= 3.0 * tpq) s.fillExtend = true;
    if (table.longBar && s.fillExtend && clock >= static_cast<double>(bpb) * tpq) {
      // The fill has played bar one: the pattern starts again at once in the return section,
      // keeping what the clock ran past the bar line.
      s.section = s.returnSection.load();
      s.fill = false;
      s.fillExtend = false;
      s.fillSeen = false;
      clock -= static_cast<double>(bpb) * tpq;
      passStart_ = true;
      return;
    }
  }

  if (index > table.count) {
    // The pass ends with its last event; what the clock ran past it belongs to the next pass,
    // so that passes come every L ticks on average. A pass shorter than a step takes one.
    const double length = table.LastTick();
    // With a length of 1920 and the clock at 1929.6, the next pass starts at 9.6.
    clock = length >= step ? clock - length : 0;
    passStart_ = true;
  }
}

// Channels 1 to 10 of the file stand for sections, and only the current one sounds; channel 11 is
// the optional percussion. A program change on channel 1 is sent on to channel 10, and other
// events are dropped.
void StylePlayer::SendStyleEvent(const StyleEvent& e) {
  const uint8_t kind = e.status & 0xF0;
  const uint8_t channel = (e.status & 0x0F) + 1;
  if (kind == 0x90 && channel <= 10) {
    if (channel != state_.section) return;
    // A velocity of 0 is a release and must not be raised by the dynamics. Otherwise 100 + 40 is
    // capped at 127, and 20 - 64 becomes 0, which is sent and recorded as a release.
    const int velocity = e.data2 == 0 ? 0 : std::clamp(e.data2 + state_.dynamics.load(), 0, 127);
    held_[e.data1 & 0x7F] = velocity > 0;
    Send(0x99, e.data1, static_cast<uint8_t>(velocity));
  } else if (kind == 0x80 && channel <= 10) {
    if (channel != state_.section) return;
    held_[e.data1 & 0x7F] = false;
    Send(0x89, e.data1, 0);
  } else if (e.status == 0x9A) {
    if (!state_.percussion) return;
    held_[e.data1 & 0x7F] = e.data2 > 0;
    Send(0x99, e.data1, e.data2);
  } else if (e.status == 0x8A) {
    if (!state_.percussion) return;
    held_[e.data1 & 0x7F] = false;
    Send(0x89, e.data1, 0);
  } else if (e.status == 0xC0) {
    Send(0xC9, e.data1, 0);
  }
}
