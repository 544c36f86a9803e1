// The MIDI file writer's whole run on a loaded song: the bytes of the file, the deltas with
// their carried fractions, the first note, the filters and channel rules in the file, the
// round trip through our loader and another reader, the boxes and a failing disk, and a save
// over the song's own file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "platform/MidiFile.h"
#include "platform/MidiFileWriter.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songtools/MidiExportFile.h"
#include "support/Failures.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/TestPaths.h"
#include "synth/UserSoundBank.h"

using namespace std::string_literals;

namespace {

constexpr const char* kSaved = "File has been saved correctly";
constexpr const char* kErrorSaving =
    "Error saving the file\r\nPossible causes :\r\n- File or path read-only or protected\r\n"
    "- File in use by another software\r\n- Write-protected disk";

// The bytes go through uint8_t, so a value from 0x80 up reaches HexBytes as itself and not as a
// negative char.
std::string Hex(std::string_view bytes) {
  return HexBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Each event of the file's one track as "delta: bytes", the bytes as the file holds them.
std::vector<std::string> Listing(const std::string& file) {
  platform::MidiFile f;
  std::vector<std::string> out;
  // A file that does not parse, or has another number of tracks, becomes a listing of one line, so
  // the comparison in the test fails and prints what the parser says.
  if (!f.Parse(file) || f.TrackCount() != 1) return {"not one track: " + f.Error()};
  for (int i = 0; i < f.EventCount(0); ++i) {
    const platform::MidiFileEvent& e = f.Event(0, i);
    std::string bytes(1, char(e.status));
    if (e.status == 0xFF || e.status == 0xF0) {
      // The parser hands out the payload without its length, so the length is encoded again; a
      // meta event has its type, kept in data1, ahead of it. The lyric "%Am" is listed as FF 05 03
      // 25 41 6D.
      if (e.status == 0xFF) bytes += char(e.data1);
      platform::MidiFileWriter::AppendVlq(bytes, uint32_t(f.Payload(e).size()));
      bytes += f.Payload(e);
    } else {
      bytes += char(e.data1);
      // Program change (Cx) and channel pressure (Dx) carry one data byte. Masking with 0xE0 turns
      // both into 0xC0, so C1 19 is listed without a second data byte.
      if ((e.status & 0xE0) != 0xC0) bytes += char(e.data2);
    }
    out.push_back(std::to_string(e.delta) + ": " + Hex(bytes));
  }
  return out;
}

// The arguments of one run, as the export window would pass them: every channel to itself.
struct Args {
  // Channels count from 1 to 16; slot 0 of both arrays stays 0 and false.
  std::array<uint8_t, 17> outputChannel{};
  std::array<bool, 17> channelSelected{};
  bool withChords = true;
  bool withLyrics = true;
  double tempoRatio = 1.0;
  int32_t transpose = 0;
  bool fromFirstNote = false;
  uint8_t secondsAtEnd = 0;
  bool asRecorded = false;
  bool silent = true;
  bool fixedTempo = false;
  uint8_t drumEffectsMode = 0;
  Args() {
    for (int ch = 1; ch <= 16; ++ch) {
      outputChannel[size_t(ch)] = uint8_t(ch);
      channelSelected[size_t(ch)] = true;
    }
  }
};

// One track where a tick is a millisecond (500 ticks a quarter at the default tempo).
SmfBuilder MsSong() { return SmfBuilder(0, 500); }

}  // namespace

// Loading and writing are separate steps, so a test can change the mixer between them; Export does
// both where no such change is needed. Songs and written files lie in different folders, so a
// target is the song's own file only where a test passes that very path.
class WriteMidiFile : public SongFixture {
 protected:
  WriteMidiFile() { S().Autostart = 0; }

  bool Write(const std::string& target, const Args& r) {
    return M().WriteMidiFile(target, r.outputChannel, r.channelSelected, r.withChords, r.withLyrics, r.tempoRatio,
                             r.transpose, r.fromFirstNote, r.secondsAtEnd, r.asRecorded, r.silent, r.fixedTempo,
                             r.drumEffectsMode);
  }
  // Loads the song, writes it, and lists the file written.
  std::vector<std::string> Export(const std::string& smf, const Args& r = Args()) {
    Load(smf);
    return WriteAndList(r);
  }
  // Writes the song loaded now, with the live state as the test left it. Each call replaces the
  // same out.mid, and a failed write gives a one-line listing that matches none of the expected
  // ones.
  std::vector<std::string> WriteAndList(const Args& r) {
    const std::string target = out.file("out.mid");
    if (!Write(target, r)) return {"not written"};
    return Listing(ReadFileBytes(target));
  }
  // A new name for each load (song1.mid, song2.mid and so on), so no load reuses the path of an
  // earlier one.
  void Load(const std::string& smf) { M().OpenSong(Song("song" + std::to_string(++songs_) + ".mid", smf), false, false); }
  // Holds the boxes since the last clearShown in their order, so comparing the whole list also
  // proves that no other box came up.
  std::vector<std::string> Boxes() {
    std::vector<std::string> b;
    for (const auto& d : dialogs().shown()) b.push_back(d.title + " | " + d.text);
    return b;
  }

  TempFolder out;
  int songs_ = 0;
};

TEST_F(WriteMidiFile, WritesTheBytesOfItsEdgeCases) {
  // Format 0, one track, 0x01E0 = 480 ticks a quarter, then a track length of 0x13 = 19 bytes: 8
  // for the time signature, 7 for the tempo and 4 for the end of track.
  const std::string start = "4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 00 00 00 13 ";
  // No song is loaded yet, so the file holds only what the writer adds itself. The tempo 0x075300
  // is 480000 microseconds a quarter, which over 480 ticks makes a tick a millisecond.
  EXPECT_TRUE(Write(out.file("empty.mid"), [] {
    Args r;
    r.fixedTempo = true;
    r.silent = false;
    return r;
  }()));
  EXPECT_EQ(Hex(ReadFileBytes(out.file("empty.mid"))),
            start + "00 FF 58 04 04 02 18 08 00 FF 51 03 07 53 00 00 FF 2F 00");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"OK | "s + kSaved}));

  struct Case {
    const char* name;
    std::string smf;
    std::function<void(Args&)> set;
    std::vector<std::string> listing;
  };
  // The ratio divides the tempo: 480000 / 1.25 = 384000 = 0x05DC00 for the fixed one, 500000 /
  // 1.25 = 400000 = 0x061A80 for the song's own. In 6/8 the denominator is stored as its power of
  // two, 03; the 3/4 that comes 5 ms after the note is dropped and does not delay the end of
  // track. Thirty seconds at a millisecond a tick put the end 30000 ticks after the last event.
  const Case cases[] = {
      {"tempo ratio 1.25", MsSong().Controller(0, 1, 7, 100).Bytes(),
       [](Args& r) {
         r.fixedTempo = true;
         r.tempoRatio = 1.25;
       },
       {"0: FF 58 04 04 02 18 08", "0: FF 51 03 05 DC 00", "0: B0 07 64", "0: FF 2F 00"}},
      {"the song's own tempo divided by the ratio", MsSong().Tempo(0, 500000).Controller(0, 1, 7, 100).Bytes(),
       [](Args& r) { r.tempoRatio = 1.25; },
       {"0: FF 58 04 04 02 18 08", "0: B0 07 64", "0: FF 51 03 06 1A 80", "0: FF 2F 00"}},
      {"6/8, the song's own signatures and end left out",
       MsSong().TimeSignature(0, 6, 3).Meta(0, 0x59, "\x01\x00"s).NoteOn(10, 1, 60, 90).TimeSignature(5, 3, 2).Bytes(),
       [](Args& r) { r.asRecorded = true; },
       {"0: FF 58 04 06 03 18 08", "0: FF 51 03 07 53 00", "10: 90 3C 5A", "0: FF 2F 00"}},
      {"30 seconds at the end, a tick a millisecond", MsSong().Controller(0, 1, 7, 100).Bytes(),
       [](Args& r) { r.secondsAtEnd = 30; },
       {"0: FF 58 04 04 02 18 08", "0: B0 07 64", "0: FF 51 03 07 53 00", "30000: FF 2F 00"}},
      {"without tempo events, ticks of a millisecond", MsSong().Controller(0, 1, 1, 1).Controller(1234, 1, 1, 2).Bytes(),
       [](Args&) {}, {"0: FF 58 04 04 02 18 08", "0: B0 01 01", "0: FF 51 03 07 53 00", "1234: B0 01 02", "0: FF 2F 00"}},
  };
  for (const Case& c : cases) {
    Args r;
    c.set(r);
    EXPECT_EQ(Export(c.smf, r), c.listing) << c.name;
  }
}

TEST_F(WriteMidiFile, CarriesTheFractionsOfTicksFromWrittenEventToWrittenEvent) {
  // 960 ms a quarter: 2 ms a tick in the file. The source has 960 ticks a quarter, a tick a
  // millisecond from its tempo on. Channel 2 is not written and a key signature is dropped: neither moves the
  // time reference.
  SmfBuilder smf(0, 960);
  // From the tempo on, 1000 ms make 500 ticks. The next written event comes 1 + 2 = 3 ms later,
  // which is 1.5 ticks: 1 is written and 0.5 carried. Another 1 + 2 ms, across the key signature,
  // give 1.5 + 0.5 = 2. The last two steps of 3 ms give 1 and 2 again. Together 1012 ms become 506
  // ticks, so nothing is lost to rounding.
  smf.Controller(0, 1, 1, 0)
      .Tempo(1, 960000)
      .Controller(1000, 1, 1, 1)
      .Controller(1, 2, 1, 9)
      .Controller(2, 1, 1, 2)
      .Meta(1, 0x59, "\x00\x00"s)
      .Controller(2, 1, 1, 3)
      .Controller(3, 1, 1, 4)
      .Controller(3, 1, 1, 5);
  Args r;
  r.channelSelected[2] = false;
  const std::vector<std::string> listing = Export(smf.Bytes(), r);
  ASSERT_EQ(listing.size(), 9u) << ::testing::PrintToString(listing);
  std::vector<std::string> deltas;
  // Entries 0 to 2 are the time signature, the first controller and the tempo, and entry 8 is the
  // end of track; the five between them are the controllers written after the tempo.
  for (size_t i = 3; i < 8; ++i) deltas.push_back(listing[i].substr(0, listing[i].find(':')));
  // 0x0EA600 is 960000 microseconds a quarter. Only the bytes are compared, not the delta: the one
  // source tick before the tempo still runs at the default speed and lasts about half a
  // millisecond.
  EXPECT_EQ(listing[2].substr(listing[2].find(':')), ": FF 51 03 0E A6 00");
  EXPECT_EQ(deltas, (std::vector<std::string>{"500", "1", "2", "1", "2"})) << ::testing::PrintToString(listing);
}

TEST_F(WriteMidiFile, FromTheFirstNoteWritesWhatComesBeforeItAtTickZero) {
  struct Case {
    const char* name;
    int firstNoteChannel;
    std::vector<std::string> listing;
  };
  // The song has its text at 200 ms, the controller at 700, the first note at 1000 and the second
  // at 1300. What precedes the first note goes to tick 0, and an empty marker (FF 06 00) follows
  // at tick 2. When the first note is written, the second comes 300 after it. When it is not, the
  // marker does not move the time reference, so the second note counts from the controller: 1300 -
  // 700 = 600.
  const Case cases[] = {
      {"the first note written", 1,
       {"0: FF 58 04 04 02 18 08", "0: FF 01 02 68 69", "0: B0 07 64", "0: FF 51 03 07 53 00", "2: FF 06 00", "0: 90 3C 5A", "300: 90 3E 5A",
        "0: FF 2F 00"}},
      {"the first note's channel not selected: the mark alone", 2,
       {"0: FF 58 04 04 02 18 08", "0: FF 01 02 68 69", "0: B0 07 64", "0: FF 51 03 07 53 00", "2: FF 06 00", "600: 90 3E 5A",
        "0: FF 2F 00"}},
  };
  for (const Case& c : cases) {
    Args r;
    r.fromFirstNote = true;
    r.asRecorded = true;
    // Channel 2 is off in both cases, but only in the second is the song's first note on it.
    r.channelSelected[2] = false;
    const std::string smf =
        MsSong().Text(200, "hi").Controller(500, 1, 7, 100).NoteOn(300, c.firstNoteChannel, 60, 90).NoteOn(300, 1, 62, 90).Bytes();
    EXPECT_EQ(Export(smf, r), c.listing) << c.name;
  }
  // A song without a note writes everything at tick 0.
  Args r;
  // With no first note to reach, the file gets neither the marker nor a tempo event, and the end
  // of track stands at tick 0 too.
  r.fromFirstNote = true;
  EXPECT_EQ(Export(MsSong().Controller(500, 1, 1, 1).Controller(500, 1, 1, 2).Bytes(), r),
            (std::vector<std::string>{"0: FF 58 04 04 02 18 08", "0: B0 01 01", "0: B0 01 02", "0: FF 2F 00"}));
}

// The filters of SysEx and meta events, over a list made by hand.
TEST(MidiExportFilters, KeepOrDropSysExAndTexts) {
  struct Ev {
    uint8_t status, type;
    std::string text;
  };
  const std::string gsReset = "\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7"s;
  const std::string xgOn = "\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7"s;
  // Length is not the only test for SysEx: 5 and 100 bytes are dropped while 6 and 99 are kept,
  // yet xgOn with its 9 bytes is left out in each case below and gsReset with 11 is kept.
  const std::vector<Ev> events{
      {0xF0, 0, "\xF0\x41\x10\x42\xF7"s},             // 5 bytes
      {0xF0, 0, "\xF0\x41\x10\x42\x12\xF7"s},         // 6 bytes, sixth F7
      {0xF0, 0, "\xF0" + std::string(97, 'x') + "\xF7"},  // 99 bytes
      {0xF0, 0, "\xF0" + std::string(98, 'x') + "\xF7"},  // 100 bytes
      {0xF0, 0, gsReset},
      {0xF0, 0, xgOn},
      {0xFF, 5, "%Am"},
      {0xFF, 5, "la"},
      {0xFF, 3, "Piano"},
      {0xFF, 1, "%G"},
      {0xFF, 1, "caf\xC3\xA9"},  // UTF-8 since the load; Windows-1252 in the file
      {0xFF, 6, "Verse"},
      {0xFF, 0x58, "\x03\x02\x18\x08"s},
      {0xFF, 0x59, "\x00\x00"s},
      {0xFF, 0x7F, "\x00\x20\x24"s},
  };
  MidiEventList list;
  TempoMap tempo;
  list.Count = int32_t(events.size());
  // The event list counts from 1, so events[0] goes into slot 1 and the last event into slot
  // Count. A SysEx text includes its F0 and F7.
  for (size_t i = 0; i < events.size(); ++i) {
    list.Status[i + 1] = events[i].status;
    list.Data1[i + 1] = events[i].type;
    list.Text[i + 1] = events[i].text;
  }
  struct Case {
    const char* name;
    bool withChords, withLyrics;
    std::vector<std::string> kept;
  };
  // The length after F0 in a file does not count the F0 itself: 6 bytes in the list give 05, 99
  // give 0x62 = 98 and 11 give 0A.
  const std::string sysEx6 = "F0 05 41 10 42 12 F7";
  const std::string sysEx99 = "F0 62 " + Hex(std::string(97, 'x') + "\xF7");
  const std::string gs = "F0 0A 41 10 42 12 40 00 7F 00 41 F7";
  // SysEx does not depend on the two choices. withChords decides on the lyric that starts with %,
  // withLyrics on the plain lyric, the track name, the text and the marker. The text event "%G"
  // passes in no case, and neither do the signatures or the 7F event.
  const Case cases[] = {
      {"chords and lyrics", true, true,
       {sysEx6, sysEx99, gs, "FF 05 03 25 41 6D", "FF 05 02 6C 61", "FF 03 05 50 69 61 6E 6F", "FF 01 04 63 61 66 E9",
        "FF 06 05 56 65 72 73 65"}},
      {"chords only", true, false, {sysEx6, sysEx99, gs, "FF 05 03 25 41 6D"}},
      {"lyrics only", false, true,
       {sysEx6, sysEx99, gs, "FF 05 02 6C 61", "FF 03 05 50 69 61 6E 6F", "FF 01 04 63 61 66 E9",
        "FF 06 05 56 65 72 73 65"}},
      {"neither", false, false, {sysEx6, sysEx99, gs}},
  };
  for (const Case& c : cases) {
    MidiExportChoices choices;
    choices.withChords = c.withChords;
    choices.withLyrics = c.withLyrics;
    std::string bytes;
    ASSERT_TRUE(BuildMidiExportFile({list, tempo, 0, 3, 4}, choices, ExportChannelState(), bytes));
    std::vector<std::string> kept;
    const std::vector<std::string> listing = Listing(bytes);
    // Skips the opening time signature and the end of track, and cuts off each delta, so that only
    // the event bytes are compared.
    for (size_t i = 1; i + 1 < listing.size(); ++i) kept.push_back(listing[i].substr(listing[i].find(": ") + 2));
    // This 3/4 comes from the numbers passed to the builder, with 4 stored as 02; the song's own
    // FF 58 event does not appear a second time.
    EXPECT_EQ(listing.front(), "0: FF 58 04 03 02 18 08") << c.name;
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST_F(WriteMidiFile, AppliesTheLiveChannelStateUnlessAsRecorded) {
  ChannelOverrides& o = app().channelOverrides();
  // Controller 7 at 100 with a VolumeLevel of 50 against this base of 75 gives 100 * 50 / 75 =
  // 66.7, written as 67 = 0x43.
  S().BaseMidiVol = 75;
  const std::string smf = MsSong()
                              .Controller(0, 1, 7, 100)
                              .Program(0, 2, 3)
                              .Program(0, 3, 3)
                              .NoteOn(10, 1, 60, 100)
                              .NoteOn(0, 10, 38, 100)
                              .Controller(0, 10, 91, 90)
                              .NoteOn(0, 4, 60, 100)
                              .NoteOff(10, 4, 60)
                              .Bytes();
  Load(smf);
  // The song's own settings were loaded with it; the mixer's edits come after.
  o.Channel(1).VolumeLevel = 50;
  // Channels 2 and 3 get a mixer program in place of the song's program 3. Channel 2 goes out as
  // bank 8 and program 25 = 0x19. The 130 of channel 3 is more than a program change can hold (0
  // to 127), and the file gets 44 = 0x2C from userSounds[3].
  o.Channel(2).ProgramOverride = -1;
  o.Channel(2).Program = 25;
  o.Channel(2).BankMsb = 8;
  o.Channel(3).ProgramOverride = -1;
  o.Channel(3).Program = 130;
  app().userSounds().userSounds[3].Program = 44;
  // Mdl shifts the velocity by its distance from 64: 100 + (74 - 64) = 110 = 0x6E on channel 1,
  // while channel 4 at 64 keeps its 100.
  for (int ch = 1; ch <= 16; ++ch) o.Channel(ch).Mdl = ch == 1 ? 74 : 64;
  // Both drum values act as percentages on the velocity: 100 * 0.80 * 0.50 = 40 = 0x28.
  app().drumParts().level[38] = 80;
  app().userSounds().liveVolume[38] = 50;
  // KeyOffset adds to the transposition: 60 + 2 - 1 = 61 = 0x3D. The as-recorded listing expects
  // the same key, so that choice switches off neither of the two shifts.
  app().midi().channelRuntime().Channel(1).KeyOffset = -1;
  struct Case {
    const char* name;
    std::function<void(Args&)> set;
    std::vector<std::string> listing;
  };
  // Drum effects mode 1 turns controller 91 on channel 10 from 90 into 0, and the drum key 38 is
  // not transposed in any case. With a transposition of 70 the notes would be 60 + 70 - 1 = 129
  // and 60 + 70 = 130, both above 127; the drum note then takes over the delta of 10 from the
  // dropped note before it.
  const Case cases[] = {
      {"with the channel settings",
       [](Args& r) {
         r.transpose = 2;
         r.drumEffectsMode = 1;
       },
       {"0: B0 07 43", "0: B1 00 08", "0: B1 20 00", "0: C1 19", "0: C2 2C", "0: FF 51 03 07 53 00", "10: 90 3D 6E", "0: 99 26 28",
        "0: B9 5B 00", "0: 93 3E 64", "10: 83 3E 00"}},
      {"as recorded", [](Args& r) { r.asRecorded = true; r.transpose = 2; },
       {"0: B0 07 64", "0: C1 03", "0: C2 03", "0: FF 51 03 07 53 00", "10: 90 3D 64", "0: 99 26 64", "0: B9 5B 5A", "0: 93 3E 64",
        "10: 83 3E 00"}},
      {"a note shifted out of range, and its note-off, left out", [](Args& r) { r.asRecorded = true; r.transpose = 70; },
       {"0: B0 07 64", "0: C1 03", "0: C2 03", "0: FF 51 03 07 53 00", "10: 99 26 64", "0: B9 5B 5A"}},
  };
  for (const Case& c : cases) {
    Args r;
    c.set(r);
    // Writes without loading again, since a load would bring back the song's own settings in place
    // of the mixer's edits.
    std::vector<std::string> listing = WriteAndList(r);
    // Guards the erase and pop_back below, as a failed write gives a single entry.
    ASSERT_GE(listing.size(), 2u) << c.name;
    listing.erase(listing.begin());
    listing.pop_back();
    EXPECT_EQ(listing, c.listing) << c.name;
  }
}

TEST_F(WriteMidiFile, AFailedWriteShowsTheErrorBoxAndLeavesTheTargetAsItWas) {
  Load(MsSong().NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60).Bytes());
  const std::string target = out.file("target.mid");
  WriteFileBytes(target, "old bytes");
  Args loud;
  loud.silent = false;
  dialogs().clearShown();
  // The result of Write is negated, so true means that the write failed as it should.
  EXPECT_TRUE(RunWithReadOnlyFolder(out.path(), [&] { return !Write(target, loud); }));
  {
    // The file header (14 bytes) and the track header (8 bytes) already make 22, so a limit of 20
    // stops the write before the first event is complete.
    FileSizeLimit limit(20);
    EXPECT_FALSE(Write(target, loud));
  }
  // No tempo can be worked out from a ratio of 0.
  Args stopped = loud;
  stopped.tempoRatio = 0;
  EXPECT_FALSE(Write(target, stopped));
  EXPECT_EQ(ReadFileBytes(target), "old bytes");
  // One box for each failure: the read-only folder, the size limit and the ratio of 0.
  EXPECT_EQ(Boxes(), (std::vector<std::string>(3, "Error! | "s + kErrorSaving)));
  EXPECT_EQ(dialogs().shown().back().icon, platform::MsgIcon::Critical);
  // Silent hides the success box only.
  dialogs().clearShown();
  Args quiet;
  EXPECT_TRUE(Write(target, quiet));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_NE(ReadFileBytes(target), "old bytes");
  {
    FileSizeLimit limit(20);
    EXPECT_FALSE(Write(out.file("other.mid"), quiet));
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error! | "s + kErrorSaving}));
  // Where no file stood before, a failed write must not leave a partial one.
  EXPECT_FALSE(std::filesystem::exists(out.file("other.mid")));
  for (const auto& e : std::filesystem::directory_iterator(app().ProgramFolder()))
    EXPECT_NE(e.path().filename(), "temp.mid") << "no work file";
}

TEST_F(WriteMidiFile, ASaveOverTheSongsOwnFileKeepsWhatTheExportCannotHold) {
  // Two tracks and a key signature: the one-track export cannot keep them.
  SmfBuilder smf(1, 480);
  smf.Track().Tempo(0, 500000).Meta(0, 0x59, "\x02\x00"s).Track().NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60);
  const std::string original = smf.Bytes();
  const std::string path = Song("own.mid", original);
  M().OpenSong(path, false, false);
  Args r;
  r.asRecorded = true;
  r.silent = false;
  dialogs().clearShown();
  ASSERT_TRUE(Write(path, r));
  // The backup has to equal the old file byte for byte, and the success box names it.
  EXPECT_EQ(ReadFileBytes(songs.file("own.orig.mid")), original);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"OK | "s + kSaved + "\r\nThe original file is kept as own.orig.mid"}));
  // The file written now holds all there is: saved over again, it needs no backup.
  M().OpenSong(path, false, false);
  const std::string written = ReadFileBytes(path);
  dialogs().clearShown();
  ASSERT_TRUE(Write(path, r));
  // Exporting the export gives the same bytes again, which is why nothing would be lost this time.
  EXPECT_EQ(ReadFileBytes(path), written);
  // The name own.orig.mid is taken since the first save, so a second backup would show up under
  // this one.
  EXPECT_FALSE(std::filesystem::exists(songs.file("own.orig2.mid")));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"OK | "s + kSaved}));
  // Another file than the song's own gets no backup.
  ASSERT_TRUE(Write(out.file("else.mid"), r));
  EXPECT_FALSE(std::filesystem::exists(out.file("else.orig.mid")));
}
