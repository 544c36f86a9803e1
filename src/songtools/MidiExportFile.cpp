// The bytes of an exported MIDI file: the walk over the event list. Pure; any thread.
#include "songtools/MidiExportFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/Cp1252.h"
#include "platform/MidiFileWriter.h"
#include "sequencer/EventList.h"

namespace {

constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kTextEvent = 1;
constexpr uint8_t kLyricEvent = 5;
constexpr uint8_t kMarker = 6;
constexpr uint8_t kTempoEvent = 0x51;
// The mark before the first note when the time before it is dropped: an empty marker 2 ticks
// after the events before it, so those stay apart from the note.
constexpr uint32_t kFirstNoteMarkDelta = 2;
constexpr uint32_t kLongestDelta = 0x0FFFFFFF;
constexpr double kTickTolerance = 1e-6;

bool IsNoteOn(uint8_t status) { return (status & 0xF0) == 0x90; }
bool IsChannelMessage(uint8_t status) { return status >= 0x80 && status <= 0xEF; }

uint32_t RoundedTicks(double ticks) {
  if (!(ticks > 0)) return 0;
  return static_cast<uint32_t>(std::min(std::nearbyint(ticks), double{kLongestDelta}));
}

uint32_t TempoMicros(double micros) {
  if (!(micros >= 1)) return 1;
  return static_cast<uint32_t>(std::min(std::nearbyint(micros), double{0xFFFFFF}));
}

uint8_t MeterExponent(uint8_t code) { return static_cast<uint8_t>(std::lround(std::sqrt(static_cast<double>(code)))); }

// A text is written when it is a chord asked for, or a lyric or other text asked for; a text
// of any other type that begins with "%" never.
bool TextWanted(uint8_t type, const std::string& text, const MidiExportChoices& c) {
  const bool chord = !text.empty() && text.front() == '%';
  if (chord) return type == kLyricEvent && c.withChords;
  return c.withLyrics;
}

// A SysEx kept is 6 to 99 bytes with its F0, and its sixth byte is 8 or more: a GS reset
// (F0 41 10 42 12 40 ...) is kept, an XG system-on (F0 43 10 4C 00 00 ...) is not.
bool SysExWanted(const std::string& text) { return text.size() >= 6 && text.size() <= 99 && uint8_t(text[5]) >= 8; }

class ExportWalk {
 public:
  ExportWalk(const MidiExportSong& song, const MidiExportChoices& c, const ExportChannelState& s)
      : song_(song), c_(c), s_(s), started_(!c.fromFirstNote) {}

  std::string Run() {
    const MidiEventList& l = song_.list;
    const int64_t slotCount = static_cast<int64_t>(l.Status.size()) - 1;
    const int64_t count = std::clamp<int64_t>(l.Count, 0, slotCount);
    const int64_t last = std::min<int64_t>(count + std::max(song_.appendedCount, 0), slotCount);
    w_.Reserve(static_cast<size_t>(last) * 5 + 64);
    w_.TimeSignature(0, song_.beatsPerBar, MeterExponent(song_.meterDenominatorCode));
    if (c_.fixedTempo) StartTempo();
    // The events appended after the list are in time order among themselves but not among
    // the list's: they are merged in by time, after the list's events of the same time.
    int64_t own = 1;
    int64_t appended = count + 1;
    while (own <= count || appended <= last) {
      const bool takeOwn = appended > last || (own <= count && l.Time[size_t(own)] <= l.Time[size_t(appended)]);
      Event(static_cast<size_t>(takeOwn ? own++ : appended++));
    }
    const uint32_t end = c_.secondsAtEnd > 0 ? RoundedTicks(c_.secondsAtEnd * 1000.0 / msPerTick_) : 0;
    w_.EndOfTrack(Delta(end));
    return w_.Bytes();
  }

 private:
  // Until the song's own first tempo, a tick is a millisecond: a file that said no tempo would
  // play at the 120 beats a minute every reader assumes, 4 % slower, so a tempo of 480,000 us a
  // quarter goes first, at tick 0, before the first time that passes.
  void StartTempo() {
    w_.Tempo(0, TempoMicros(480.0 * 1000.0 * msPerTick_ / c_.tempoRatio));
    tempoWritten_ = true;
  }
  uint32_t Delta(uint32_t delta) {
    if (delta > 0 && !tempoWritten_) StartTempo();
    return delta;
  }

  void Event(size_t i) {
    const MidiEventList& l = song_.list;
    const double t = started_ ? (l.Time[i] - prevTime_) / msPerTick_ : 0;
    // A whole number of ticks that floating-point division leaves a hair below stays whole:
    // 500 ms at 500 ms a quarter are 480 ticks, not 479; so do carried fractions that add up
    // to a tick.
    double whole = std::floor(t + kTickTolerance);
    double fraction = carry_ + std::max(t - whole, 0.0);
    if (fraction >= 1 - kTickTolerance) {
      fraction = std::max(fraction - 1, 0.0);
      whole += 1;
    }
    delta_ = whole > 0 ? static_cast<uint32_t>(std::min(whole, double{kLongestDelta})) : 0;
    const uint8_t status = l.Status[i];
    bool wrote = false;
    if (IsChannelMessage(status)) wrote = ChannelEvent(i);
    else if (status == kSysEx) wrote = SysExEvent(l.Text[i]);
    else if (status == kMeta) wrote = MetaEvent(i);
    if (!wrote) return;
    carry_ = fraction;
    prevTime_ = l.Time[i];
  }

  bool ChannelEvent(size_t i) {
    const MidiEventList& l = song_.list;
    if (!started_ && IsNoteOn(l.Status[i])) {
      started_ = true;
      w_.Meta(Delta(kFirstNoteMarkDelta), kMarker, {});
      delta_ = 0;
    }
    const ExportMessages out = ApplyExportChannelRules({l.Status[i], l.Data1[i], l.Data2[i]}, c_.channels, s_);
    for (int k = 0; k < out.count; ++k) {
      const ShortMessage& m = out.message[static_cast<size_t>(k)];
      w_.Channel(k == 0 ? Delta(delta_) : 0, m.status, m.data1, m.data2);
    }
    return out.count > 0;
  }

  bool SysExEvent(const std::string& text) {
    if (!SysExWanted(text)) return false;
    w_.SysEx(Delta(delta_), std::string_view(text).substr(1));
    return true;
  }

  bool MetaEvent(size_t i) {
    const MidiEventList& l = song_.list;
    const uint8_t type = l.Data1[i];
    if (type == kTempoEvent) return TempoEvent();
    if (type < 1 || type > 9 || !TextWanted(type, l.Text[i], c_)) return false;
    // Lyrics and text events were made UTF-8 when the song was loaded; the other texts are
    // still the file's bytes.
    const uint32_t delta = Delta(delta_);
    if (type == kTextEvent || type == kLyricEvent) w_.Meta(delta, type, cp1252::EncodeFileText(l.Text[i]));
    else w_.Meta(delta, type, l.Text[i]);
    return true;
  }

  bool TempoEvent() {
    const TempoMap& map = song_.tempo;
    if (tempoIndex_ >= kTempoEntries) return false;
    const auto k = static_cast<size_t>(tempoIndex_);
    if (map.Bpm[k] <= 0 || !(map.MsPerQuarter[k] > 0) || c_.fixedTempo) return false;
    // The song's first tempo, when no time has passed in the file yet, goes to tick 0 in place
    // of the tempo of milliseconds, and the time reference stays where it was: the loader puts
    // a tempo 1 ms after the events it shares its tick with, and a file saved again and again
    // must not gather tempos.
    const bool atStart = !tempoWritten_;
    msPerTick_ = map.MsPerQuarter[k] / 480.0;
    w_.Tempo(atStart ? 0 : delta_, TempoMicros(480.0 * 1000.0 * msPerTick_ / c_.tempoRatio));
    tempoWritten_ = true;
    ++tempoIndex_;
    return !atStart;
  }

  const MidiExportSong& song_;
  const MidiExportChoices& c_;
  const ExportChannelState& s_;
  platform::MidiFileWriter w_{kExportTicksPerQuarter};
  bool started_;
  double prevTime_ = 0;
  double msPerTick_ = 1.0;
  double carry_ = 0;
  int32_t tempoIndex_ = 0;
  uint32_t delta_ = 0;
  bool tempoWritten_ = false;
};

}  // namespace

bool BuildMidiExportFile(const MidiExportSong& song, const MidiExportChoices& choices,
                         const ExportChannelState& state, std::string& bytes) {
  if (!std::isfinite(choices.tempoRatio) || !(choices.tempoRatio > 0)) return false;
  bytes = ExportWalk(song, choices, state).Run();
  return true;
}
