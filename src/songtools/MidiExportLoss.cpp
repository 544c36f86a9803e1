// What the export cannot keep of a MIDI file. Any thread.
#include "songtools/MidiExportLoss.h"

#include <cstdint>
#include <string_view>

#include "platform/MidiFile.h"
#include "sequencer/EventList.h"

namespace {

constexpr uint8_t kTimeSignature = 0x58;
constexpr uint8_t kTempoEvent = 0x51;
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kTextEvent = 1;
constexpr uint8_t kLyricEvent = 5;

bool MetaKept(const platform::MidiFile& file, const platform::MidiFileEvent& e, uint64_t tick, int& signatures) {
  const uint8_t type = e.data1;
  if (type == kTempoEvent || type == kEndOfTrack) return true;
  if (type == kTimeSignature) return ++signatures == 1 && tick == 0;
  if (type < 1 || type > 9) return false;
  const std::string_view text = file.MetaText(e);
  if (text.empty()) return true;
  // The event list holds the texts of text and lyric events only; of those, one beginning
  // with "%" is written only as a chord of a lyric event.
  if (type != kTextEvent && type != kLyricEvent) return false;
  return text.front() != '%' || type == kLyricEvent;
}

bool SysExKept(const platform::MidiFile& file, const platform::MidiFileEvent& e) {
  const size_t withF0 = file.SysExData(e).size() + 1;
  return withF0 >= 6 && withF0 <= 99 && uint8_t(file.SysExData(e)[4]) >= 8;
}

}  // namespace

bool MidiExportLosesFromFile(const platform::MidiFile& file) {
  if (file.TrackCount() > 1) return true;
  int signatures = 0;
  int64_t events = 0;
  for (int t = 0; t < file.TrackCount(); ++t) {
    uint64_t tick = 0;
    for (int i = 0; i < file.EventCount(t); ++i) {
      const platform::MidiFileEvent& e = file.Event(t, i);
      tick += e.delta;
      ++events;
      if (e.status == 0xFF && !MetaKept(file, e, tick, signatures)) return true;
      if (e.status == 0xF0 && !SysExKept(file, e)) return true;
      if (e.status == 0xF7) return true;
    }
  }
  // A song longer than the event list is cut when loaded.
  return events > kMaxEvents;
}
