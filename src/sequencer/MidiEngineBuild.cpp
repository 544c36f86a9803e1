// Building the event list and tempo map from the open MIDI file (BuildEventList), and turning
// a multi-track song's tick times into milliseconds after the sort (ConvertTickTimes).
// User-interface thread, while the sequencer timer is stopped.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "platform/Cp1252.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kMaxTracks = 64;
constexpr int kMaxMarkerLocators = 10;
constexpr int kMaxChords = kChordSlots - 2;  // the name of the last one sits in the last slot
constexpr int kTextLimit = 50;               // texts kept before later tracks keep none
constexpr std::string_view kPageMark("\xF0\x00\x20\x24\x00\x08\xF7", 7);

// Half-to-even rounding (the default rounding mode), held inside the 32-bit range, so a
// hostile file's huge times cannot overflow.
int32_t RoundToInt32(double v) {
  const double r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t FloorToInt32(double v) { return RoundToInt32(std::floor(v)); }

int32_t OneLater(int32_t t) { return t == std::numeric_limits<int32_t>::max() ? t : t + 1; }

// The first `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& utf8, int count) {
  size_t end = 0;
  for (int n = 0; end < utf8.size(); ++end) {
    if ((static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) continue;
    if (n++ == count) break;
  }
  return utf8.substr(0, end);
}

void EraseAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

// A note of the melody channel (channel 4): a note-on takes the next index; its note-off is
// stored at the index after it.
void MelodyStep(MelodyNoteTable& m, uint8_t status, uint8_t data1, uint8_t data2, int32_t time) {
  if (m.NoteIndex >= kMaxMelodyNotes) return;
  if (status == 0x93 && data2 != 0) {
    m.NoteOnTime[m.NoteIndex] = time;
    m.NoteNumber[m.NoteIndex] = data1;
    ++m.NoteIndex;
  } else if (status == 0x93 || status == 0x83) {
    m.NoteOffTime[m.NoteIndex] = time;
  }
}

bool IsTempoEvent(uint8_t status, uint8_t data1) { return status == 0xFF && data1 == 0x51; }

// A value for each file time, 0 until set: open addressing over one array, so a song's
// thousands of texts cost a few allocations rather than one each.
class ByFileTime {
 public:
  // The value of `fileTime`, valid until the next call.
  int32_t& operator[](int32_t fileTime) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = Find(slots_, fileTime);
    if (!slot.used) {
      slot = {fileTime, 0, true};
      ++used_;
    }
    return slot.value;
  }

 private:
  struct Slot {
    int32_t key = 0;
    int32_t value = 0;
    bool used = false;
  };
  static constexpr size_t kFirstSlots = 1024;

  // The slot of `key`, or the free slot where it belongs.
  static Slot& Find(std::vector<Slot>& table, int32_t key) {
    const size_t mask = table.size() - 1;
    const uint32_t h = static_cast<uint32_t>(key) * 0x9E3779B1u;
    size_t i = (h ^ (h >> 15)) & mask;
    while (table[i].used && table[i].key != key) i = (i + 1) & mask;
    return table[i];
  }
  void Grow() {
    std::vector<Slot> old(std::max(kFirstSlots, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.used) Find(slots_, s.key) = s;
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

class EventListBuilder {
 public:
  EventListBuilder(App& app, platform::MidiFile& file, MidiEventList& list, TempoMap& tempo,
                   MelodyNoteTable& melody)
      : app_(app), file_(file), list_(list), tempo_(tempo), melody_(melody),
        clock_(app.songClock()), lyrics_(app.lyricModel()), chords_(app.chordTable()),
        locators_(app.songLocators()) {}

  // False when the build ended early on an error.
  bool Run() {
    SetUp();
    if (!ReadMeter()) return false;
    SizeList();
    for (int t = 0; t < tracks_ && slot_ < list_.Count; ++t) ReadTrack(t);
    Finish();
    return true;
  }

  std::string Notice() const;
  int markerLocatorsInTicks = 0;
  // A multi-track song's tempo changes in time order, with their ticks.
  std::vector<MidiEngine::TickTempo> TickTempo() const;

 private:
  void SetUp() {
    const Settings& s = app_.settings();
    melody_.Clear();
    list_.Count = 0;
    list_.MultiTrack = false;
    lyrics_.Cc31Seen127 = false;
    lyrics_.FirstLineMark = false;
    mliveOn_ = lyrics_.Cc31TimingMode;
    offsetKar_ = s.OFFSETKAR;
    noLoadChannel_ = s.Noloadtrk;
    clockStep_ = app_.timer().ClockStep(app_.songSettings().TempoFactor);
    companion_ = bool(app_.playState().CompanionMidi);
    storedLocators_ = locators_.StoredLocators;
    ticksPerQuarter_ = file_.TicksPerQuarter();
  }

  // The meter is read once for the whole song; a denominator code that does not fit a byte
  // ends the build.
  bool ReadMeter() {
    if (ticksPerQuarter_ <= 0) return false;
    const int beats = file_.BeatsPerBar();
    const int code = file_.MeterExponent() * file_.MeterExponent();
    clock_.BeatsPerBar = static_cast<uint8_t>(beats);
    clock_.MeterDenominatorCode = 4;
    if (code > 255) return false;
    const bool none = beats == 0 || code == 0;
    const int denominatorCode = none ? 4 : code;
    clock_.BeatsPerBar = static_cast<uint8_t>(none ? 4 : beats);
    clock_.MeterDenominatorCode = static_cast<uint8_t>(denominatorCode);
    clock_.MeterFactor = denominatorCode == 9 ? 0.5 : 1.0;
    return true;
  }

  // Tracks beyond the limit are left out. A single track is read in time order, so its first
  // events are its earliest; several tracks with more events than the list holds are read
  // whole, and the sort keeps the earliest.
  void SizeList() {
    clock_.ClockStep = clockStep_;
    std::fill(tempo_.MsPerTick.begin(), tempo_.MsPerTick.end(), 0.0);
    list_.MultiTrack = file_.TrackCount() > 1;
    tracks_ = std::min(file_.TrackCount(), kMaxTracks);
    tracksCut_ = file_.TrackCount() > kMaxTracks;
    int64_t total = 0;
    for (int t = 0; t < tracks_; ++t) total += file_.EventCount(t);
    eventsCut_ = total > kMaxEvents;
    if (eventsCut_ && list_.MultiTrack) list_.Resize(static_cast<int32_t>(total + 1));
    list_.Count = static_cast<int32_t>(list_.MultiTrack ? total : std::min<int64_t>(total, kMaxEvents));
  }

  void ReadTrack(int track) {
    clock_.MsPerTick = tempo_.InitialMsPerTick;
    running_ = 0;
    lastLyric_ = 0;
    const int events = file_.EventCount(track);
    for (int i = 0; i < events && slot_ < list_.Count; ++i) ReadEvent(file_.Event(track, i), ++slot_);
    if (textCount_ > kTextLimit) noMoreTexts_ = true;
  }

  void ReadEvent(const platform::MidiFileEvent& e, int32_t slot) {
    const double delta = list_.MultiTrack ? e.delta : e.delta * clock_.MsPerTick.load();
    const double after = running_ + delta;
    const bool becameLyric = e.status == 0xF0 && mliveOn_ && MLiveSysEx(e, slot, after);
    if (!becameLyric) {
      if (!DroppedByChannelFilter(e)) CopyEvent(e, slot);
      if (list_.Status[slot] == 0xF0) {
        list_.Text[slot].assign(1, '\xF0');
        list_.Text[slot].append(file_.SysExData(e));
        list_.Data1[slot] = list_.Data2[slot] = 0;
      }
    }
    list_.Delta[slot] = delta;
    running_ = after;
    list_.Time[slot] = FloorToInt32(running_);
    const bool tempo = IsTempoEvent(e.status, e.data1);
    if (tempo) ApplyTempo(e, slot);
    if (e.delta == 0) SeparateFromPrevious(slot, tempo);
    MelodyStep(melody_, list_.Status[slot], list_.Data1[slot], list_.Data2[slot], RoundToInt32(running_));
    TimeLyric(slot);
    TakeMarker(e, slot);
  }

  // M-Live lyric lines and chords: F0 00 20 24, one byte, a type byte, text, F7. True when the
  // event became a lyric event.
  bool MLiveSysEx(const platform::MidiFileEvent& e, int32_t slot, double after) {
    const std::string_view data = file_.SysExData(e);
    if (data.size() < 6 || data.find("\x20\x24") == std::string_view::npos) return false;
    const auto type = static_cast<uint8_t>(data[4]);
    if (type == 1) {
      if (data.size() >= 7) AddChord(data.substr(5, data.size() - 7), after);
      return false;
    }
    if (type < 4 || type > 7 || data.size() <= 6) return false;
    std::string text(data.substr(5, data.size() - 6));
    EraseAll(text, '\n');
    if (text.empty()) return false;
    if (text.find('\r') != std::string::npos) {
      EraseAll(text, '\r');
      AddLyricLine(text);
      return false;
    }
    AddLyricLine(text);
    list_.Status[slot] = 0xFF;
    list_.Data1[slot] = 5;
    list_.Data2[slot] = 0;
    list_.Text[slot] = "\r" + text;
    return true;
  }

  void AddLyricLine(const std::string& text) {
    if (lyricLines_ >= kLyricLineSlots) return;
    lyrics_.Lines[lyricLines_++] = cp1252::DecodeFileText(text);
  }

  void AddChord(std::string_view name, double after) {
    if (chordCount_ >= kMaxChords) return;
    const int n = chordCount_++;
    chords_.Names[n + 2] = cp1252::DecodeFileText(name);
    chords_.Times[n + 1] = RoundToInt32(after + offsetKar_);
    chords_.Lines[n + 1] = pageMarks_ > 0 ? pageMarks_ - 1 : 0;
  }

  // "noloadtrk": the channel whose controllers, programs, pressure and bends are not loaded.
  bool DroppedByChannelFilter(const platform::MidiFileEvent& e) const {
    return noLoadChannel_ >= 1 && noLoadChannel_ <= 16 && e.status >= 0xA0 && e.status <= 0xEF &&
           (e.status & 0x0F) + 1 == noLoadChannel_;
  }

  void CopyEvent(const platform::MidiFileEvent& e, int32_t slot) {
    list_.Status[slot] = e.status;
    list_.Data1[slot] = std::min<uint8_t>(e.data1, 127);
    list_.Data2[slot] = std::min<uint8_t>(e.data2, 127);
    const std::string_view meta = file_.MetaText(e);
    if ((e.data1 == 1 || e.data1 == 5) && !noMoreTexts_) {
      list_.Text[slot] = meta;
      if (e.status == 0xFF) ++textCount_;
    } else if (!meta.empty() && meta.front() == '%') {
      list_.Text[slot] = meta;
    }
  }

  // The event's own delta counts at the tempo in force before it.
  void ApplyTempo(const platform::MidiFileEvent& e, int32_t slot) {
    const double msPerTick = file_.EventTempo(e) / 1000.0 / ticksPerQuarter_;
    const int32_t bpm = RoundToInt32(60000.0 / (msPerTick * ticksPerQuarter_));
    clock_.MsPerTick = msPerTick;
    clock_.SongBpm = bpm;
    clock_.ClockStep = clockStep_;
    if (tempo_.InitialMsPerTick == 0) tempo_.InitialMsPerTick = msPerTick;
    if (list_.MultiTrack) allTempo_.push_back({slot, msPerTick});
    if (tempoSlots_.size() >= static_cast<size_t>(kTempoEntries)) {
      // No entry is left for it: the slot is emptied, so that no reader of the list steps past
      // the end of the tempo map. A single-track song still times its events by it.
      list_.Status[slot] = list_.Data1[slot] = 0;
      list_.Text[slot].clear();
      tempoCut_ = true;
      return;
    }
    const size_t k = tempoSlots_.size();
    tempo_.Bpm[k] = bpm;
    tempo_.MsPerQuarter[k] = msPerTick * ticksPerQuarter_;
    tempo_.MsPerTick[k] = msPerTick;
    tempoSlots_.push_back(slot);
  }

  // Simultaneous events that must not swap in the sort: a note-off straight after its own
  // note-on, a repeated note, and a tempo change, each go one unit later.
  void SeparateFromPrevious(int32_t slot, bool tempo) {
    const int status = list_.Status[slot];
    const int previous = list_.Status[slot - 1];
    const bool repeatedNote = status >= 0x80 && status <= 0x9F && list_.Data1[slot] == list_.Data1[slot - 1] &&
                              (status == previous || previous == status + 16);
    if (repeatedNote || tempo) list_.Time[slot] = OneLater(list_.Time[slot]);
  }

  // Lyrics, texts, controller 31 on channel 1 and M-Live page marks are timed with the karaoke
  // offset and kept strictly after the track's previous one. A text at the same file time as
  // texts of earlier tracks goes no earlier than the last of them: the stable sort then keeps
  // the tracks' order, and a title on one track stays out of the lyrics of another.
  void TimeLyric(int32_t slot) {
    const uint8_t status = list_.Status[slot];
    const uint8_t data1 = list_.Data1[slot];
    const bool pageMark = status == 0xF0 && data1 == 0 && list_.Text[slot] == kPageMark;
    const bool cc31 = status == 0xB0 && data1 == 31;
    const bool text = status == 0xFF && (data1 == 5 || data1 == 1);
    if (!text && !cc31 && !pageMark) return;
    if (pageMark) ++pageMarks_;
    const int32_t fileTime = RoundToInt32(running_ + offsetKar_);
    int32_t t = fileTime;
    if (t <= lastLyric_) t = OneLater(lastLyric_);
    if (text && list_.MultiTrack) {
      int32_t& lastAtFileTime = textsAt_[fileTime];
      t = std::max(t, lastAtFileTime);
      lastAtFileTime = t;
    }
    list_.Time[slot] = t;
    lastLyric_ = t;
    if (cc31 && list_.Data2[slot] == 127) lyrics_.Cc31Seen127 = true;
  }

  void TakeMarker(const platform::MidiFileEvent& e, int32_t slot) {
    if (list_.Status[slot] != 0xFF || list_.Data1[slot] != 6 || companion_) return;
    ++markers_;
    if (markers_ > kMaxMarkerLocators || storedLocators_) return;
    LocatorSlot& locator = locators_.Slots[static_cast<size_t>(markers_)];
    locator.Position = list_.Time[slot] == 0 ? 1 : list_.Time[slot];
    locator.Label = FirstCharacters(cp1252::DecodeFileText(file_.MetaText(e)), 16);
    if (list_.MultiTrack) markerLocatorsInTicks = markers_;
  }

  void Finish() {
    if (list_.MultiTrack) OrderTempoMapByTime();
    chords_.Count = chordCount_;
    chords_.Times[chordCount_ + 1] = kChordEndSentinel;
    if (chordCount_ > 0) lyrics_.HasChords = true;
    const bool keep = app_.settings().MLIVEPRY ? (lyricLines_ >= 8 || chordCount_ >= 8)
                                               : (lyricLines_ >= 8 && lyrics_.Cc31Seen127);
    if (!keep) {
      lyrics_.ClearLines();
      lyrics_.Cc31TimingMode = false;
    }
  }

  // Tempo changes of several tracks are read track by track, but the conversion meets them in
  // time order: the entries are put in the order the stable sort will give their events, so
  // each tempo event keeps its own value.
  void OrderTempoMapByTime() {
    std::vector<size_t> order(tempoSlots_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return list_.Time[tempoSlots_[a]] < list_.Time[tempoSlots_[b]]; });
    const std::vector<int32_t> bpm(tempo_.Bpm.begin(), tempo_.Bpm.begin() + static_cast<long>(order.size()));
    const std::vector<double> msPerQuarter(tempo_.MsPerQuarter.begin(),
                                           tempo_.MsPerQuarter.begin() + static_cast<long>(order.size()));
    const std::vector<double> msPerTick(tempo_.MsPerTick.begin(), tempo_.MsPerTick.begin() + static_cast<long>(order.size()));
    for (size_t k = 0; k < order.size(); ++k) {
      tempo_.Bpm[k] = bpm[order[k]];
      tempo_.MsPerQuarter[k] = msPerQuarter[order[k]];
      tempo_.MsPerTick[k] = msPerTick[order[k]];
    }
  }

  App& app_;
  platform::MidiFile& file_;
  MidiEventList& list_;
  TempoMap& tempo_;
  MelodyNoteTable& melody_;
  SongClock& clock_;
  LyricModel& lyrics_;
  ChordTable& chords_;
  SongLocators& locators_;

  // Options and state read once at the start.
  bool mliveOn_ = false;
  double offsetKar_ = 0;
  int noLoadChannel_ = 0;
  double clockStep_ = 0;
  bool companion_ = false;
  bool storedLocators_ = false;
  int ticksPerQuarter_ = 0;

  // Reading state.
  int tracks_ = 0;
  int32_t slot_ = 0;
  double running_ = 0;    // the track's running time, ms (one track) or ticks (several)
  int32_t lastLyric_ = 0;
  ByFileTime textsAt_;  // file time of texts -> the last time given
  int textCount_ = 0;
  bool noMoreTexts_ = false;
  int lyricLines_ = 0;
  int chordCount_ = 0;
  int pageMarks_ = 0;
  int markers_ = 0;
  std::vector<int32_t> tempoSlots_;  // the slot of each tempo entry
  struct TempoSlot {
    int32_t slot;
    double msPerTick;
  };
  std::vector<TempoSlot> allTempo_;  // every tempo change of a multi-track song, in list order

  bool tracksCut_ = false;
  bool eventsCut_ = false;
  bool tempoCut_ = false;
};

std::string EventListBuilder::Notice() const {
  std::string notice;
  const auto add = [&](bool cut, const char* text) {
    if (!cut) return;
    notice += notice.empty() ? "Song too large: " : "; ";
    notice += text;
  };
  add(tracksCut_, "only its first 64 tracks were loaded");
  add(eventsCut_, "only its first 99999 events were loaded");
  add(tempoCut_, "only its first 2048 tempo changes were kept");
  if (!notice.empty()) notice += '.';
  return notice;
}

std::vector<MidiEngine::TickTempo> EventListBuilder::TickTempo() const {
  std::vector<MidiEngine::TickTempo> changes;
  changes.reserve(allTempo_.size());
  for (const TempoSlot& t : allTempo_) changes.push_back({list_.Time[t.slot], t.msPerTick});
  std::stable_sort(changes.begin(), changes.end(),
                   [](const MidiEngine::TickTempo& a, const MidiEngine::TickTempo& b) { return a.tick < b.tick; });
  return changes;
}

// A tick value to convert, and where its millisecond time goes.
struct TickValue {
  int32_t tick;
  int32_t* target;
};

}  // namespace

void MidiEngine::BuildEventList() {
  EventListBuilder builder(app_, *midiFile_, *eventList_, *tempoMap_, *melodyNotes_);
  tickTempo_.clear();
  if (!builder.Run()) {
    midiFile_->Clear();
    eventList_->KeepListSize();
    buildNotice_.clear();
    markerLocatorsInTicks_ = 0;
    return;
  }
  buildNotice_ = builder.Notice();
  markerLocatorsInTicks_ = builder.markerLocatorsInTicks;
  tickTempo_ = builder.TickTempo();
}

void MidiEngine::ConvertTickTimes() {
  MidiEventList& l = *eventList_;
  const int32_t count = l.Count;
  for (int32_t i = 1; i <= count; ++i) l.Delta[i] = static_cast<double>(int64_t{l.Time[i]} - l.Time[i - 1]);

  // Chord times and marker locators written while reading are ticks too: each gets the time a
  // slot at its tick gets below.
  ChordTable& chords = app_.chordTable();
  SongLocators& locators = app_.songLocators();
  std::vector<TickValue> values;
  for (int32_t n = 1; n <= chords.Count; ++n) values.push_back({chords.Times[n], &chords.Times[n]});
  for (int k = 1; k <= markerLocatorsInTicks_; ++k)
    values.push_back({locators.Slots[k].Position, &locators.Slots[k].Position});
  std::stable_sort(values.begin(), values.end(), [](const TickValue& a, const TickValue& b) { return a.tick < b.tick; });

  double factor = tempoMap_->InitialMsPerTick;
  size_t nextTempo = 0;
  melodyNotes_->NoteIndex = 0;
  double t = 0;
  int32_t previousTick = 0;
  size_t v = 0;
  const auto convertUpTo = [&](int64_t tick) {
    for (; v < values.size() && values[v].tick <= tick; ++v)
      *values[v].target = RoundToInt32(t + factor * static_cast<double>(int64_t{values[v].tick} - previousTick));
  };
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t tick = l.Time[i];
    convertUpTo(tick);
    t += factor * l.Delta[i];
    l.Time[i] = RoundToInt32(t);
    previousTick = tick;
    // Every tempo change has a slot at its tick, so no span between two slots crosses one.
    for (; nextTempo < tickTempo_.size() && tickTempo_[nextTempo].tick <= tick; ++nextTempo)
      factor = tickTempo_[nextTempo].msPerTick;
    if (!IsTempoEvent(l.Status[i], l.Data1[i]))
      MelodyStep(*melodyNotes_, l.Status[i], l.Data1[i], l.Data2[i], l.Time[i]);
  }
  convertUpTo(std::numeric_limits<int64_t>::max());
  for (int k = 1; k <= markerLocatorsInTicks_; ++k)
    if (locators.Slots[k].Position == 0) locators.Slots[k].Position = 1;  // 0 would mean an empty slot
  markerLocatorsInTicks_ = 0;
  tickTempo_.clear();
}
