// The writing side of the MIDI file component: the bytes of each kind of event, and a written
// file read back by our reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/MidiFile.h"
#include "platform/MidiFileWriter.h"
#include "support/MidiDoubles.h"

namespace {

std::string Hex(const std::string& bytes) { return HexBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

// The track's bytes after the 22 bytes of the header and the track chunk's head.
std::string TrackHex(const platform::MidiFileWriter& w) { return Hex(w.Bytes().substr(22)); }

}  // namespace

TEST(MidiFileWriter, WritesOneTrackOfFormat0WithItsLength) {
  // 480 ticks per quarter note is 0x01E0, the 01 E0 that ends the header expected below.
  platform::MidiFileWriter w(480);
  w.EndOfTrack(0);
  // The 14 header bytes hold a length of 6, format 0, one track and the division. The track
  // chunk's length of 4 counts only the end-of-track event, 00 FF 2F 00, and not the 8 bytes of
  // the chunk's own head.
  EXPECT_EQ(Hex(w.Bytes()), "4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 00 00 00 04 00 FF 2F 00");
}

TEST(MidiFileWriter, WritesEachEventWithItsOwnStatus) {
  struct Case {
    const char* name;
    std::function<void(platform::MidiFileWriter&)> add;
    const char* track;
  };
  const Case cases[] = {
      {"two note-ons, no running status",
       [](auto& w) {
         w.Channel(0, 0x90, 60, 100);
         // The status is the same as the one before, so a writer with running status would leave
         // this 90 out.
         w.Channel(1, 0x90, 62, 100);
       },
       "00 90 3C 64 01 90 3E 64"},
      {"program change and channel pressure take one data byte",
       [](auto& w) {
         // The last argument, 9, must not reach the file: C3 and D3 messages carry a single data
         // byte.
         w.Channel(0, 0xC3, 25, 9);
         w.Channel(0, 0xD3, 40, 9);
       },
       "00 C3 19 00 D3 28"},
      {"deltas as variable-length numbers",
       [](auto& w) {
         w.Channel(127, 0xB0, 7, 1);
         w.Channel(128, 0xB0, 7, 2);
         // 30000 is 1 * 16384 + 106 * 128 + 48, seven bits to a byte with the top bit set on all
         // but the last: 81 EA 30.
         w.Channel(30000, 0xB0, 7, 3);
         w.Channel(0x0FFFFFFF, 0xB0, 7, 4);
         // Four bytes hold at most 0x0FFFFFFF, so this larger delta is written as that limit.
         w.Channel(0xFFFFFFFF, 0xB0, 7, 5);
       },
       "7F B0 07 01 81 00 B0 07 02 81 EA 30 B0 07 03 FF FF FF 7F B0 07 04 FF FF FF 7F B0 07 05"},
      {"SysEx: F0, its length, its bytes after F0",
       [](auto& w) { w.SysEx(0, std::string("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10)); },
       "00 F0 0A 41 10 42 12 40 00 7F 00 41 F7"},
      {"time signature with 24 clocks and 8 32nds", [](auto& w) { w.TimeSignature(0, 6, 3); }, "00 FF 58 04 06 03 18 08"},
      {"tempo in three bytes, kept to 24 bits",
       [](auto& w) {
         w.Tempo(0, 384000);
         // One more than three bytes can hold, so it becomes FF FF FF, while the zero on the next
         // line is raised to 1.
         w.Tempo(0, 0x1000000);
         w.Tempo(0, 0);
       },
       "00 FF 51 03 05 DC 00 00 FF 51 03 FF FF FF 00 FF 51 03 00 00 01"},
      {"a meta text of 200 bytes gives its length in two bytes", [](auto& w) { w.Meta(0, 1, std::string(200, 'a')); },
       nullptr},
  };
  for (const Case& c : cases) {
    platform::MidiFileWriter w;
    c.add(w);
    // A case without a track string is the 200-byte text. Its first six bytes take 17 characters
    // in hex, and 200 is 1 * 128 + 72, so the length reads 81 48.
    if (c.track) EXPECT_EQ(TrackHex(w), c.track) << c.name;
    else EXPECT_EQ(TrackHex(w).substr(0, 17), "00 FF 01 81 48 61") << c.name;
  }
}

TEST(MidiFileWriter, WritesWhatOurReaderReadsBack) {
  platform::MidiFileWriter w(480);
  w.TimeSignature(0, 3, 2);
  w.Tempo(0, 600000);
  w.Channel(10, 0x91, 60, 100);
  w.Meta(0, 5, "la");
  w.SysEx(5, "\x7E\x7F\x09\x01\xF7");
  w.Channel(480, 0x81, 60, 0);
  w.EndOfTrack(20);
  platform::MidiFile f;
  ASSERT_TRUE(f.Parse(w.Bytes())) << f.Error();
  EXPECT_TRUE(f.Warnings().empty());
  EXPECT_EQ(f.Format(), 0);
  EXPECT_EQ(f.TrackCount(), 1);
  EXPECT_EQ(f.TicksPerQuarter(), 480);
  EXPECT_EQ(f.Tempo(), 600000u);
  EXPECT_EQ(f.BeatsPerBar(), 3);
  EXPECT_EQ(f.MeterExponent(), 2);
  // The time signature, the tempo and the end of track count as events too, so the indexes below
  // follow the order of the calls above.
  ASSERT_EQ(f.EventCount(0), 7);
  EXPECT_EQ(f.MetaText(f.Event(0, 3)), "la");
  EXPECT_EQ(f.SysExData(f.Event(0, 4)), "\x7E\x7F\x09\x01\xF7");
  const platform::MidiFileEvent& off = f.Event(0, 5);
  // Deltas count from the event before, not from the start of the track.
  EXPECT_EQ(off.delta, 480u);
  EXPECT_EQ(off.status, 0x81);
  EXPECT_EQ(f.Event(0, 6).delta, 20u);
}
