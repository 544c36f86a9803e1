// Lyric or chord events taken out of the loaded MIDI song's event list, before the lyric
// sync tool writes its own. User-interface thread, sequencer timer stopped.
#include <functional>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"

namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kTextEvent = 1;
constexpr uint8_t kLyricEvent = 5;

bool IsChord(const MidiEventList& l, size_t i) {
  return l.Status[i] == kMeta && l.Data1[i] == kLyricEvent && !l.Text[i].empty() && l.Text[i].front() == '%';
}

// A lyric event, or a text event when the lyrics came from them.
bool IsLyric(const MidiEventList& l, const LyricModel& m, size_t i) {
  if (l.Status[i] != kMeta) return false;
  if (l.Data1[i] == kLyricEvent) return !IsChord(l, i);
  return m.LyricsFromTextEvents && l.Data1[i] == kTextEvent;
}

int64_t LastSlot(const MidiEventList& l, const LyricModel& m) {
  return std::min<int64_t>(int64_t{l.Count} + m.BakedEventCount, int64_t(l.Status.size()) - 1);
}

// Keeps the events 1 to the count and the baked ones after it that `drop` does not take,
// moved down in order; the freed slots are emptied.
void Compact(MidiEventList& l, LyricModel& m, const std::function<bool(size_t)>& drop) {
  const int64_t last = LastSlot(l, m);
  size_t kept = 0;
  for (size_t i = 1; int64_t(i) <= last; ++i) {
    if (drop(i)) continue;
    ++kept;
    if (kept == i) continue;
    l.Status[kept] = l.Status[i];
    l.Data1[kept] = l.Data1[i];
    l.Data2[kept] = l.Data2[i];
    l.Time[kept] = l.Time[i];
    l.Text[kept] = std::move(l.Text[i]);
    l.Delta[kept] = l.Delta[i];
  }
  for (size_t i = kept + 1; int64_t(i) <= last; ++i) {
    l.Status[i] = l.Data1[i] = l.Data2[i] = 0;
    l.Time[i] = 0;
    l.Text[i].clear();
    l.Delta[i] = 0;
  }
  l.Count = int32_t(kept);
  m.BakedEventCount = 0;
}

}  // namespace

void SyncroKaraoke::DropLyricEvents() {
  MidiEventList& l = app_.midi().eventList();
  LyricModel& m = app_.lyricModel();
  Compact(l, m, [&](size_t i) { return IsLyric(l, m, i); });
}

int32_t SyncroKaraoke::EventsKeptByDrop(bool chords) {
  MidiEventList& l = app_.midi().eventList();
  const LyricModel& m = app_.lyricModel();
  int32_t kept = 0;
  for (size_t i = 1; int64_t(i) <= LastSlot(l, m); ++i)
    if (!(chords ? IsChord(l, i) : IsLyric(l, m, i))) ++kept;
  return kept;
}

void SyncroKaraoke::DropChordEvents() {
  LyricModel& m = app_.lyricModel();
  if (m.Cc31TimingMode) {
    app_.karEngine().BakeLyricsIntoEvents();
    m.Cc31TimingMode = false;
  }
  MidiEventList& l = app_.midi().eventList();
  Compact(l, m, [&](size_t i) { return IsChord(l, i); });
}
