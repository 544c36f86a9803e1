/*
 * Checks how platform::MidiFile turns the bytes of a Standard MIDI File into tracks of events, a
 * tempo, a meter and a tick length, and what it reports for damaged input. Most cases build their
 * bytes with SmfBuilder or by hand, pass them to Parse, and flatten each track into plain records
 * that are compared as a whole. Others go through Open, with files written to a temporary folder
 * or real ones from the shared test data. A reader usually serves one case; the tests that reuse
 * one do so to show that nothing of the previous file stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/MidiFile.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

using namespace std::string_literals;

namespace {

// One event as the tests compare it.
struct Ev {
  // Ticks since the previous event that was kept: the delta of a skipped event is added to the
  // next one.
  uint32_t delta;
  // The status is the whole byte with the channel in it, so 0x90 is a note on channel 1. Meta
  // events have 0xFF here and their type in data1. Plain ints make the printer below write
  // numbers, not characters.
  int status, data1, data2;
  // The body of a meta event, or a SysEx without its F0 but with its closing F7; empty for channel
  // messages.
  std::string payload;
  bool operator==(const Ev&) const = default;
};

// GoogleTest uses this to show events that differ. The delta is printed in decimal and the rest in
// hex; the stream is set back to decimal at the end because the change would otherwise stick.
// Going through unsigned char keeps bytes from 0x80 up from printing as negative values.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
  os << "{" << e.delta << ", " << std::hex << e.status << ", " << e.data1 << ", " << e.data2 << ", \"";
  for (unsigned char c : e.payload) os << "\\x" << static_cast<int>(c);
  return os << "\"}" << std::dec;
}

// Copies a track out in file order. Each payload goes into a string of its own, so the result does
// not depend on the reader's storage.
std::vector<Ev> Events(const platform::MidiFile& f, int track) {
  std::vector<Ev> out;
  for (int i = 0; i < f.EventCount(track); ++i) {
    const auto& e = f.Event(track, i);
    out.push_back({e.delta, e.status, e.data1, e.data2, std::string(f.Payload(e))});
  }
  return out;
}

// The end-of-track meta event (FF 2F 00) at delta 0, as SmfBuilder closes a track. The reader
// returns it like any other event, so an expected list has it last unless the track lost its end.
const Ev kEnd{0, 0xFF, 0x2F, 0, ""};

// Looks for a part of the text, so a test names the kind of warning without fixing its full
// wording.
bool HasWarning(const platform::MidiFile& f, const std::string& part) {
  for (const auto& w : f.Warnings())
    if (w.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(MidiFile, ReadsEveryFormatWithRunningStatusResolved) {
  for (int format : {0, 1, 2}) {
    SmfBuilder smf(format, 96);
    // The builder counts channels from 1: channel 3 gives 0xC2. The second note and the second
    // program change repeat the status before them, and must still come back with the full status
    // byte. A program change has a single data byte, so data2 stays 0.
    smf.RunningStatus().NoteOn(0, 1, 60, 100).NoteOn(10, 1, 64, 90).NoteOff(20, 1, 60).Program(0, 3, 5).Program(7, 3, 6);
    // Format 0 is defined as a single track, so the second one is added for formats 1 and 2 only.
    // Channel 16 checks the top of the range, 0xBF.
    if (format != 0) smf.Track().Controller(5, 16, 7, 127).Msg(1, {0xE0, 0x00, 0x40});
    platform::MidiFile f;
    ASSERT_TRUE(f.Parse(smf.Bytes())) << f.Error();
    EXPECT_EQ(f.Format(), format);
    EXPECT_EQ(f.TicksPerQuarter(), 96);
    EXPECT_TRUE(f.Warnings().empty());
    EXPECT_EQ(Events(f, 0), (std::vector<Ev>{{0, 0x90, 60, 100, ""}, {10, 0x90, 64, 90, ""}, {20, 0x80, 60, 0, ""},
                                             {0, 0xC2, 5, 0, ""}, {7, 0xC2, 6, 0, ""}, kEnd}))
        << "format " << format;
    if (format != 0) {
      EXPECT_EQ(Events(f, 1), (std::vector<Ev>{{5, 0xBF, 7, 127, ""}, {1, 0xE0, 0, 0x40, ""}, kEnd}));
    }
  }
}

TEST(MidiFile, MetaAndSysExEvents) {
  struct Case {
    const char* name;
    std::string track;  // raw track bytes
    // Without the end event, which the loop below appends.
    std::vector<Ev> expected;
  };
  const std::string f0 = "\xF0";
  // The s suffix keeps zero bytes in the literals, and splits such as "\x03" "abc" stop the hex
  // escape from swallowing the letters. Deltas of dropped or joined events move on: the system
  // messages have deltas 1 to 6 and the note 7, which makes 28. In the packet case the
  // continuation's delta 5 goes to the note, since the message keeps the time 0x10 of its first
  // part. In the last case two tempo events are dropped, one of two bytes and one with the value
  // zero, so the note gets 5 + 3 + 1 = 9.
  const Case cases[] = {
      {"text, lyric and tempo", "\x00\xFF\x01\x03" "abc" "\x60\xFF\x05\x02" "la" "\x00\xFF\x51\x03\x07\xA1\x20"s,
       {{0, 0xFF, 1, 0, "abc"}, {0x60, 0xFF, 5, 0, "la"}, {0, 0xFF, 0x51, 0, "\x07\xA1\x20"}}},
      {"a whole SysEx", "\x00\xF0\x05\x7E\x7F\x09\x01\xF7"s, {{0, 0xF0, 0, 0, "\x7E\x7F\x09\x01\xF7"}}},
      {"a SysEx in packets is one message at the first packet's time, the later deltas carried on",
       "\x10\xF0\x03\x43\x10\x4C" "\x05\xF7\x02\x00\xF7" "\x00\x90\x3C\x40"s,
       {{0x10, 0xF0, 0, 0, "\x43\x10\x4C\x00\xF7"s}, {5, 0x90, 0x3C, 0x40, ""}}},
      {"a SysEx that never ends gets its F7", "\x00\xF0\x02\x41\x10\x00\x90\x3C\x40"s,
       {{0, 0xF0, 0, 0, "\x41\x10\xF7"}, {0, 0x90, 0x3C, 0x40, ""}}},
      {"an empty first packet after a text",
       "\x00\xFF\x01\x01t" "\x00\xF0\x00" "\x05\xF7\x02\x41\xF7" "\x00\x90\x3C\x40"s,
       {{0, 0xFF, 1, 0, "t"}, {0, 0xF0, 0, 0, "\x41\xF7"}, {5, 0x90, 0x3C, 0x40, ""}}},
      {"an empty SysEx after a text", "\x00\xFF\x01\x01t" "\x00\xF0\x00" "\x00\x90\x3C\x40"s,
       {{0, 0xFF, 1, 0, "t"}, {0, 0xF0, 0, 0, "\xF7"}, {0, 0x90, 0x3C, 0x40, ""}}},
      {"escaped bytes stay escaped", "\x00\xF7\x02\xF3\x01"s, {{0, 0xF7, 0, 0, "\xF3\x01"}}},
      {"an escaped SysEx is a SysEx", "\x00\xF7\x04\xF0\x7E\x01\xF7"s, {{0, 0xF0, 0, 0, "\x7E\x01\xF7"}}},
      {"running status after a meta event", "\x00\x90\x3C\x40\x00\xFF\x01\x01x\x10\x3E\x40"s,
       {{0, 0x90, 0x3C, 0x40, ""}, {0, 0xFF, 1, 0, "x"}, {0x10, 0x90, 0x3E, 0x40, ""}}},
      {"running status after a SysEx", "\x00\xC1\x05\x00\xF0\x01\xF7\x00\x06"s,
       {{0, 0xC1, 5, 0, ""}, {0, 0xF0, 0, 0, "\xF7"}, {0, 0xC1, 6, 0, ""}}},
      {"system messages are skipped with their data bytes, their deltas carried on",
       "\x01\xF1\x7F\x02\xF2\x7F\x7F\x03\xF3\x01\x04\xF8\x05\xF4\x06\xFE\x07\x90\x3C\x40"s,
       {{28, 0x90, 0x3C, 0x40, ""}}},
      {"data bytes without a status are skipped", "\x05\x3C\x00\x90\x3C\x40"s,
       {{5, 0x90, 0x3C, 0x40, ""}}},
      {"a tempo without three bytes is skipped", "\x05\xFF\x51\x02\x07\xA1\x03\xFF\x51\x03\x00\x00\x00\x01\x90\x3C\x40"s,
       {{9, 0x90, 0x3C, 0x40, ""}}},
  };
  for (const Case& c : cases) {
    platform::MidiFile f;
    // Raw puts the bytes into the track as they are, and Bytes adds the chunk header with its
    // length and the end event.
    ASSERT_TRUE(f.Parse(SmfBuilder(0).Raw(c.track).Bytes())) << c.name;
    std::vector<Ev> expected = c.expected;
    expected.push_back(kEnd);
    EXPECT_EQ(Events(f, 0), expected) << c.name;
  }
}

TEST(MidiFile, DamagedFilesAreReadAsFarAsTheyMakeSense) {
  const std::string note = "\x00\x90\x3C\x40"s;
  const std::string track = SmfBuilder(0).Raw(note).Bytes();  // one note and the end event
  // The MThd chunk takes 14 bytes: four of name, four of length and six of data. What follows is
  // the track chunk, so the cases can put other bytes between the two.
  const std::string header = track.substr(0, 14);
  const std::string chunk = track.substr(14);
  const std::string riffData = "data" + std::string("\x00\x00\x00\x00"s);
  // Wraps a file as RIFF RMID, with any chunks in "before" placed ahead of the data chunk. RIFF
  // sizes are little-endian, unlike those of MIDI chunks.
  const auto riff = [](const std::string& smf, const std::string& before) {
    std::string data = before + "data";
    for (int i = 0; i < 4; ++i) data += static_cast<char>((smf.size() >> (8 * i)) & 0xFF);
    data += smf;
    std::string out = "RIFF";
    // The RIFF size counts the four letters "RMID" and all chunks after them. For a 30-byte file
    // and nothing before it, the data chunk takes 4 + 4 + 30 = 38 bytes and the size is 42.
    const size_t size = 4 + data.size();
    for (int i = 0; i < 4; ++i) out += static_cast<char>((size >> (8 * i)) & 0xFF);
    return out + "RMID" + data;
  };
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::vector<Ev>> tracks;
    const char* warning;  // part of the warning expected, or "" for none
  };
  // What the four bytes of "note" decode to.
  const Ev on{0, 0x90, 0x3C, 0x40, ""};
  // Reading keeps the events before the damage. The first track claims 65536 bytes but has seven,
  // so its whole note is kept and the cut one dropped. A delta with four continuation bytes ends
  // its track there, which is why the end event the builder wrote is not expected either. With the
  // length 0x7F000000 the end event decides where the track stops, and the next chunk is still
  // found. Two cases hold two tracks under a header that announces one, and both are read.
  const Case cases[] = {
      {"a track running past the end of the file", header + "MTrk\x00\x01\x00\x00"s + note + "\x00\x90\x3E"s,
       {{on}}, "runs past the end"},
      {"a missing end of track", SmfBuilder(0).Raw(note).NoEndOfTrack().Bytes(), {{on}}, "no end event"},
      {"an event cut in two", SmfBuilder(0).Raw(note + "\x10\xFF\x01\x05" "ab"s).NoEndOfTrack().Bytes(), {{on}},
       "cut short"},
      {"a delta longer than four bytes", SmfBuilder(0).Raw(note + "\x81\x81\x81\x81\x01\x90\x3C\x40"s).Bytes(),
       {{on}}, "cut short"},
      {"junk after the last track", track + "\x01\x02\x03", {{on, kEnd}}, "after the last track"},
      {"junk between tracks", header + chunk + "\xFF\xFF\x00junk" + chunk, {{on, kEnd}, {on, kEnd}}, "not a chunk"},
      {"a chunk of unknown type", header + "XFIH\x00\x00\x00\x03" "abc"s + chunk, {{on, kEnd}}, ""},
      {"a header longer than six bytes",
       "MThd\x00\x00\x00\x08\x00\x00\x00\x01\x01\xE0\xAB\xCD"s + chunk, {{on, kEnd}}, ""},
      {"a track length that runs past the file, with another track after its end event",
       header + "MTrk\x7F\x00\x00\x00"s + chunk.substr(8) + chunk, {{on, kEnd}, {on, kEnd}}, "runs past the end"},
      {"more tracks than the header says", SmfBuilder(1).Raw(note).Track().Raw(note).HeaderTrackCount(1).Bytes(),
       {{on, kEnd}, {on, kEnd}}, ""},
      {"a RIFF wrapper", riff(track, ""), {{on, kEnd}}, ""},
      {"a RIFF wrapper with another chunk first", riff(track, "LIST\x03\x00\x00\x00" "abc\x00"s), {{on, kEnd}}, ""},
  };
  for (const Case& c : cases) {
    platform::MidiFile f;
    ASSERT_TRUE(f.Parse(c.file)) << c.name << ": " << f.Error();
    // Asserted because the loop below indexes the expected tracks by the reader's count.
    ASSERT_EQ(f.TrackCount(), static_cast<int>(c.tracks.size())) << c.name;
    for (int t = 0; t < f.TrackCount(); ++t) EXPECT_EQ(Events(f, t), c.tracks[t]) << c.name << ", track " << t;
    // An empty expectation means no warnings at all, not just an unchecked one. The message calls
    // front() only when the check fails, and then the list has an entry.
    if (*c.warning) EXPECT_TRUE(HasWarning(f, c.warning)) << c.name;
    else EXPECT_TRUE(f.Warnings().empty()) << c.name << ": " << f.Warnings().front();
  }
}

TEST(MidiFile, FilesThatAreNotMidiFailWithAReason) {
  const std::string header = SmfBuilder(0).Bytes();  // a header and no track
  // Each of these leaves no track to play. The shortened header has 12 of its 14 bytes and so
  // lacks the division; the unknown chunk is well formed, but skipping it does not make up for a
  // missing track.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "This is not a MIDI file at all."},
      {"a header cut short", header.substr(0, 12)},
      {"a header and no track", header},
      {"a header and only unknown chunks", header + "Junk\x00\x00\x00\x01x"s},
      {"a RIFF file of another kind", "RIFF\x04\x00\x00\x00WAVE"s},
      {"a RIFF MIDI wrapper without data", "RIFF\x04\x00\x00\x00RMID"s},
  };
  for (const auto& c : cases) {
    platform::MidiFile f;
    EXPECT_FALSE(f.Parse(c.bytes)) << c.name;
    EXPECT_FALSE(f.Error().empty()) << c.name;
    // A failed read leaves an empty reader, so code that loops over the tracks does nothing.
    EXPECT_EQ(f.TrackCount(), 0) << c.name;
  }
  platform::MidiFile f;
  // A file that cannot be opened is reported in the same way as one that cannot be parsed.
  EXPECT_FALSE(f.Open("/nonexistent/song.mid"));
  EXPECT_FALSE(f.Error().empty());
}

TEST(MidiFile, OpensFromDiskAndForgetsTheOldFile) {
  TempFolder dir;
  const std::string path = dir.file("\xC3\xA8 song.mid");  // a name in UTF-8
  // 100 beats a minute is 60000000 / 100 = 600000 microseconds a quarter, the tempo checked below.
  // The tempo goes into the first track and the note into the second.
  WriteFileBytes(path, SmfBuilder(1, 240).Bpm(0, 100).Track().NoteOn(0, 1, 60, 1).Bytes());
  platform::MidiFile f;
  ASSERT_TRUE(f.Open(path)) << f.Error();
  EXPECT_EQ(f.TrackCount(), 2);
  EXPECT_EQ(f.TicksPerQuarter(), 240);
  EXPECT_EQ(f.Tempo(), 600000u);
  // The failed open has to clear the tracks, the tempo and the division of the song before it, or
  // the caller would go on with the old file.
  ASSERT_FALSE(f.Open(dir.file("missing.mid")));
  EXPECT_EQ(f.TrackCount(), 0);
  EXPECT_EQ(f.Tempo(), 0u);
  EXPECT_EQ(f.TicksPerQuarter(), 0);
}

// One component opens song after song, as the player does, reading each into the storage the
// last one left: larger, smaller, larger than the storage it keeps, empty, then small again.
// Each file is read whole and alone, with nothing of the one before.
TEST(MidiFile, OpensFilesOfEverySizeOneAfterAnother) {
  TempFolder dir;
  // Builds one track with a lyric of the given length and then the notes. The lyric makes the file
  // large through a single event, the notes through many.
  const auto song = [](int notes, size_t textBytes) {
    SmfBuilder smf(1, 96);
    smf.Track().Lyric(0, std::string(textBytes, 'x'));
    // Keys run from 40 to 79 and velocities from 1 to 100. Velocity never reaches 0, which in MIDI
    // means a note off. The values depend on n, so the last note shows whether the track was read
    // to its end.
    for (int n = 0; n < notes; ++n) smf.NoteOn(n == 0 ? 0 : 10, 1, 40 + n % 40, 1 + n % 100);
    return smf.Bytes();
  };
  // The order matters, since each file meets the storage left by the one before. The largest lyric
  // is 5 << 20 = 5242880 bytes.
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
    int notes;
    size_t textBytes;
  } cases[] = {
      {"a small song", song(3, 5), true, 3, 5},
      {"one of 60 kB", song(2000, 50000), true, 2000, 50000},
      {"a larger one", song(20000, 300000), true, 20000, 300000},
      {"a shorter one after it", song(1, 2), true, 1, 2},
      {"one larger than the kept storage", song(5000, size_t{5} << 20), true, 5000, size_t{5} << 20},
      {"an empty file", "", false, 0, 0},
      {"a small song again", song(2, 7), true, 2, 7},
  };
  // Declared outside the loop on purpose: a fresh reader for each file would have no old storage
  // to reuse.
  platform::MidiFile f;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("song" + std::to_string(i) + ".mid");
    WriteFileBytes(path, c.bytes);
    ASSERT_EQ(f.Open(path), c.ok) << f.Error();
    // The empty file has nothing more to compare, but the same reader goes on to the next song and
    // has to recover.
    if (!c.ok) continue;
    ASSERT_EQ(f.TrackCount(), 1);
    ASSERT_EQ(f.EventCount(0), c.notes + 2);  // the lyric, the notes and the end of the track
    EXPECT_EQ(f.MetaText(f.Event(0, 0)), std::string(c.textBytes, 'x'));
    // Event 0 is the lyric, so the notes take 1 to c.notes and the end event comes after them.
    // With 2000 notes the last has n = 1999, which gives key 40 + 39 = 79 and velocity 1 + 99 =
    // 100.
    const platform::MidiFileEvent& last = f.Event(0, c.notes);
    EXPECT_EQ(last.status, 0x90);
    EXPECT_EQ(last.data1, 40 + (c.notes - 1) % 40);
    EXPECT_EQ(last.data2, 1 + (c.notes - 1) % 100);
    EXPECT_TRUE(f.Warnings().empty());
  }
}

TEST(MidiFile, TempoAndMeterOfTheSong) {
  struct Case {
    const char* name;
    std::string file;
    // Microseconds per quarter; 0 means the song sets none.
    uint32_t tempo;
    // The lower number of the meter as a power of two: 6/8 is 6 and 3. Both are 0 without a meter.
    int beats, exponent;
  };
  // A tempo counts as the song's own if it stands at tick 0 in any track, and the earlier track or
  // event wins a tie: 300000 here. If the first tempo comes later, the answer is 500000, the 120
  // beats a minute that MIDI assumes until told otherwise. The meter goes by time before track
  // order, so 6/8 at tick 0 of the second track beats 3/4 at tick 100 of the first.
  const Case cases[] = {
      {"none", SmfBuilder(1).Track().NoteOn(0, 1, 60, 1).Bytes(), 0, 0, 0},
      {"at the start of the second track", SmfBuilder(1).Track().NoteOn(0, 1, 60, 1).Track().Tempo(0, 400000).Bytes(),
       400000, 0, 0},
      {"the first of two at the start",
       SmfBuilder(1).Tempo(0, 300000).Tempo(0, 700000).Track().Tempo(0, 800000).Bytes(), 300000, 0, 0},
      {"only later: the format's own tempo until then", SmfBuilder(1).Tempo(960, 1000000).Bytes(), 500000, 0, 0},
      {"the earliest meter wins", SmfBuilder(1).TimeSignature(100, 3, 2).Track().TimeSignature(0, 6, 3).Bytes(), 0, 6, 3},
      {"the first of two at once", SmfBuilder(1).TimeSignature(0, 2, 1).TimeSignature(0, 7, 3).Bytes(), 0, 2, 1},
      {"a meter without its bytes is none", SmfBuilder(0).Meta(0, 0x58, "\x06").Bytes(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    platform::MidiFile f;
    ASSERT_TRUE(f.Parse(c.file)) << c.name;
    EXPECT_EQ(f.Tempo(), c.tempo) << c.name;
    EXPECT_EQ(f.BeatsPerBar(), c.beats) << c.name;
    EXPECT_EQ(f.MeterExponent(), c.exponent) << c.name;
  }
}

TEST(MidiFile, SmpteDivisionGivesFixedTickLengths) {
  struct Case {
    // The high byte is the negated frame rate in two's complement and the low byte the ticks per
    // frame. 0xE728 is -25 and 40: 1000 ticks a second, or 1 ms each. 0xE3 is -29 and stands for
    // 29.97 frames, exactly 30000 / 1001.
    uint16_t division;
    double msPerTick;  // what tempo / 1000 / ticks per quarter gives
  };
  const Case cases[] = {
      {0xE728, 1.0},                // 25 frames x 40 ticks
      {0xE850, 1000.0 / 24 / 80},   // 24 frames x 80 ticks
      {0xE204, 1000.0 / 30 / 4},    // 30 frames x 4 ticks
      {0xE364, 1001.0 / 30 / 100},  // 29.97 frames x 100 ticks
  };
  for (const Case& c : cases) {
    platform::MidiFile f;
    ASSERT_TRUE(f.Parse(SmfBuilder(0, c.division).Tempo(0, 250000).Tempo(10, 900000).Bytes()));
    EXPECT_TRUE(f.SmpteTiming());
    // Asserted because the next line divides by it.
    ASSERT_GT(f.TicksPerQuarter(), 0);
    EXPECT_DOUBLE_EQ(f.Tempo() / 1000.0 / f.TicksPerQuarter(), c.msPerTick) << std::hex << c.division;
    // Both tempo events in the file, 250000 and 900000, report the fixed tempo, so code that
    // follows tempo changes keeps the right tick length.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(f.EventTempo(f.Event(0, i)), f.Tempo()) << "tempo events do not change it";
  }
  platform::MidiFile f;
  // The file still parses, so a caller has to check the division for 0 before it divides by it.
  ASSERT_TRUE(f.Parse(SmfBuilder(0, 0xE700).NoteOn(0, 1, 60, 1).Bytes()));
  EXPECT_EQ(f.TicksPerQuarter(), 0) << "no ticks per frame: no usable division";
  EXPECT_FALSE(f.SmpteTiming());
}

TEST(MidiFile, StopsReadingAtItsEventLimit) {
  // Two bytes per event: a delta and a running-status program number.
  std::string body = "\x00\xC0\x01"s;
  // Together with the first event this makes kMaxEvents + 10 program changes, ten more than the
  // reader takes.
  for (uint32_t i = 1; i < platform::MidiFile::kMaxEvents + 10; ++i) body += "\x00\x02"s;
  platform::MidiFile f;
  ASSERT_TRUE(f.Parse(SmfBuilder(0).Raw(body).Track().NoteOn(0, 1, 60, 1).Bytes()));
  // The limit is met exactly, with no end event after it. The second track is not read at all,
  // although its single note is intact.
  EXPECT_EQ(f.EventCount(0), static_cast<int>(platform::MidiFile::kMaxEvents));
  EXPECT_EQ(f.TrackCount(), 1);
  EXPECT_TRUE(HasWarning(f, "too many events"));
}

// Real files this project did not write (see the MANIFEST.md beside them).
TEST(MidiFile, RealFilesFromTheWild) {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "midi";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no test data at " << dir;
  // The events are the sum over all tracks, end events included. For a file that must fail, the
  // numbers are placeholders and are not compared.
  struct Case {
    const char* file;
    bool ok;
    int format, tracks, division, events;
    const char* warning;
  };
  // The first file says format 0 but has two tracks, and both are kept. The damaged ones still
  // open with a warning, while the empty or foreign ones are refused.
  const Case cases[] = {
      {"jazz-soft-test-midi-files/test-2-tracks-type-0.mid", true, 0, 2, 96, 40, ""},
      {"jazz-soft-test-midi-files/test-2-tracks-type-2.mid", true, 2, 2, 96, 40, ""},
      {"jazz-soft-test-midi-files/test-all-gs-sounds.mid", true, 0, 1, 96, 15138, ""},
      {"jazz-soft-test-midi-files/test-corrupt-file-extra-byte.mid", true, 0, 1, 96, 22, "after the last track"},
      {"jazz-soft-test-midi-files/test-corrupt-file-missing-byte.mid", true, 0, 1, 96, 21, "cut short"},
      {"jazz-soft-test-midi-files/test-illegal-message-all.mid", true, 0, 1, 96, 22, "not MIDI messages"},
      {"jazz-soft-test-midi-files/test-non-midi-track.mid", true, 0, 1, 96, 30, ""},
      {"jazz-soft-test-midi-files/test-running-status-metaevent.mid", true, 0, 1, 96, 22, ""},
      {"jazz-soft-test-midi-files/test-running-status-sysex.mid", true, 0, 1, 96, 22, ""},
      {"jazz-soft-test-midi-files/test-vlq-4-byte.mid", true, 0, 1, 96, 22, ""},
      {"jazz-soft-test-midi-files/test-karaoke-kar.mid", true, 1, 3, 100, 94, ""},
      {"dmidiplayer-examples/Schubert_Standchen.mid", true, 1, 4, 480, 4501, ""},
      {"dmidiplayer-examples/twinkle.kar", true, 1, 6, 192, 2917, ""},
      {"jazz-soft-test-midi-files/test-empty-file.mid", false, 0, 0, 0, 0, ""},
      {"jazz-soft-test-midi-files/test-not-a-midi-file.mid", false, 0, 0, 0, 0, ""},
      {"jazz-soft-test-midi-files/test-syx-7e-06-01-id-request.syx", false, 0, 0, 0, 0, ""},
      {"fluidsynth-test/\xC3\xA8mpty.mid", false, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    platform::MidiFile f;
    ASSERT_EQ(f.Open((dir / c.file).string()), c.ok) << c.file << ": " << f.Error();
    if (!c.ok) {
      EXPECT_FALSE(f.Error().empty()) << c.file;
      // Goes on to the next file, so one refused file does not end the test.
      continue;
    }
    EXPECT_EQ(f.Format(), c.format) << c.file;
    EXPECT_EQ(f.TrackCount(), c.tracks) << c.file;
    EXPECT_EQ(f.TicksPerQuarter(), c.division) << c.file;
    int events = 0;
    for (int t = 0; t < f.TrackCount(); ++t) events += f.EventCount(t);
    EXPECT_EQ(events, c.events) << c.file;
    if (*c.warning) EXPECT_TRUE(HasWarning(f, c.warning)) << c.file;
    else EXPECT_TRUE(f.Warnings().empty()) << c.file;
  }
}
