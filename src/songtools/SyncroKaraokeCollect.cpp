// The lyrics and chords of the current song, or of a MIDI file, gathered for the sync window
// and for the carrying of a MIDI song's timing into an audio song. User-interface thread.
#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"

namespace {

// Gathers lyrics or chords from the current song, or from a MIDI file opened in the engine, as one
// joined text, as timed entries of the sync table, or as both. The song collectors return the
// text; the file collectors return a number of entries, which the carrying into an audio song
// passes on. All four erase the table, so no earlier entry stays. TakesLyricEvent reads the loaded
// event list, so opening and baking come first.
constexpr int kTextWarning = 115;
constexpr int kTextNotSupported = 223;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kTextEvent = 1;
constexpr uint8_t kLyricEvent = 5;
constexpr size_t kChordNameChars = 16;

// The first characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
  // Each turn takes one lead byte and the continuation bytes (10xxxxxx) behind it, so the cut
  // never splits a character: "é" is two bytes but counts once.
  size_t i = 0;
  for (size_t n = 0; i < text.size() && n < count; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

std::string WithoutCr(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace

void SyncroKaraoke::UnbookNextSong() {
  booking::ClearBooking(app_.playlist());
  app_.midi().display().NothingBookedShown();
}

// Text events are taken only with Cc31TimingMode off; with it on, lyric events are read even if
// LyricsFromTextEvents is set. Empty texts pass in both cases. A leading "%" is what a chord
// recording stamps, so such lyric events are left out here.
bool SyncroKaraoke::TakesLyricEvent(int32_t slot) const {
  const MidiEventList& l = app_.midi().eventList();
  const LyricModel& m = app_.lyricModel();
  const auto i = size_t(slot);
  if (l.Status[i] != kMeta) return false;
  const std::string& text = l.Text[i];
  if (m.LyricsFromTextEvents && !m.Cc31TimingMode)
    return l.Data1[i] == kTextEvent && (text.empty() || text.front() != '@');
  return l.Data1[i] == kLyricEvent && (text.empty() || text.front() != '%');
}

std::string SyncroKaraoke::CollectSongLyrics(bool fillTable) {
  Table.EraseEntries();
  UnbookNextSong();
  std::string result;
  int32_t stored = 0;
  const auto store = [&](const std::string& text, int32_t time) {
    // A full table, or fillTable false, stops only the storing; the returned text still gets every
    // piece.
    if (!fillTable || stored >= kMaxCollectedEntries) return;
    Table.Texts[size_t(stored)] = text;
    Table.Times[size_t(stored)] = time;
    ++stored;
  };
  const AudioSongState& audio = app_.audioState();
  if (IsMidiSong()) {
    LyricModel& m = app_.lyricModel();
    if (m.Cc31TimingMode) app_.karEngine().BakeLyricsIntoEvents();
    const MidiEventList& l = app_.midi().eventList();
    // Baked events stand behind the list's own count: with 2000 events and 30 baked, the walk ends
    // at slot 2030.
    const int32_t last = std::min(l.Count + m.BakedEventCount, kMaxEvents);
    for (int32_t i = 1; i <= last; ++i) {
      if (!TakesLyricEvent(i)) continue;
      const std::string text = cp1252::DecodeFileText(l.Text[size_t(i)]);
      result += text;
      store(text, l.Time[size_t(i)]);
    }
  } else if (IsAudioSong() && (!audio.IsWav || app_.settings().Wavkf)) {
    // Slot 0 is the song's start, as the tag and file readers leave it.
    const AudioSyllableTable& s = app_.karEngine().AudioSyllables;
    const int32_t last = std::min(s.Count, int32_t(s.Texts.size()) - 1);
    for (int32_t i = 0; i <= last; ++i) {
      result += s.Texts[size_t(i)];
      store(s.Texts[size_t(i)], s.Times[size_t(i)]);
    }
  } else {
    app_.dialogs().Warning(app_.LangText(kTextWarning), app_.LangText(kTextNotSupported));
    return std::string(kNotSyncable);
  }
  return result;
}

std::string SyncroKaraoke::CollectSongChords() {
  UnbookNextSong();
  std::string result;
  const ChordTable& c = app_.chordTable();
  // One line for each chord, so that ShowSyllables, which splits by line in chord mode, makes each
  // name one unit.
  for (int32_t k = 1; k <= c.Count; ++k)
    if (!c.Name(k).empty()) result += FirstCharacters(c.Name(k), kChordNameChars) + "\n";
  Table.EraseEntries();
  if (!IsMidiSong() && !IsAudioSong()) return std::string(kNotSyncable);
  return result;
}

int32_t SyncroKaraoke::LyricsFromMidiFile(const std::string& path) {
  Table.EraseEntries();
  LyricModel& m = app_.lyricModel();
  // Baking runs only in Cc31TimingMode, so a count left from an earlier song could stretch the
  // walk past this file's events.
  m.BakedEventCount = 0;
  MidiEngine& midi = app_.midi();
  midi.OpenSong(path, true, false);
  midi.StopAll();
  if (m.Cc31TimingMode) app_.karEngine().BakeLyricsIntoEvents();
  const MidiEventList& l = midi.eventList();
  const int32_t last = std::min(l.Count + m.BakedEventCount, kMaxEvents);
  int32_t stored = 0;
  for (int32_t i = 1; i <= last && stored < kMaxCollectedEntries; ++i) {
    if (!TakesLyricEvent(i)) continue;
    const std::string text = cp1252::DecodeFileText(l.Text[size_t(i)]);
    const int32_t time = l.Time[size_t(i)];
    const bool lyric = l.Data1[size_t(i)] == kLyricEvent;
    // A line end inside a syllable becomes an entry of its own at the same time.
    const bool splits = lyric && text.find('\r', 1) != std::string::npos;
    // A lyric "la\r" at 1200 ms becomes "la" and "\r", both at 1200; "\rla" is stored unchanged,
    // as the search starts at the second character.
    Table.Texts[size_t(stored)] = splits ? WithoutCr(text) : text;
    Table.Times[size_t(stored)] = time;
    ++stored;
    if (splits && stored < kMaxCollectedEntries) {
      Table.Texts[size_t(stored)] = "\r";
      Table.Times[size_t(stored)] = time;
      ++stored;
    }
  }
  return stored;
}

int32_t SyncroKaraoke::ChordsFromMidiFile(const std::string& path) {
  UnbookNextSong();
  MidiEngine& midi = app_.midi();
  midi.OpenSong(path, true, false);
  midi.StopAll();
  Table.EraseEntries();
  // Entry k takes chord k + 1's name and time, but entry 0 starts the song at 0; the entry
  // after the last holds only the closing time.
  const ChordTable& c = app_.chordTable();
  // One slot is held back because the last turn writes Times[count].
  const int32_t count = std::min(c.Count, kMaxCollectedEntries - 1);
  for (int32_t k = 1; k <= count; ++k) {
    if (c.Name(k).empty()) continue;
    Table.Texts[size_t(k - 1)] = FirstCharacters(c.Name(k), kChordNameChars) + "\n";
    // Chord 1 fills Texts[0] and puts chord 2's time in Times[1], beside the name that the next
    // turn stores there.
    Table.Times[size_t(k)] = c.Time(k + 1);
  }
  return count;
}
