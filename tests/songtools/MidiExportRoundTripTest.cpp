// Songs written by the MIDI export and read back: by our own loader, by another reader
// (python3-mido), over the shared MIDI files, a karaoke file with its lyrics and chords, and a
// song timed by controller 31 whose lyrics the export bakes into events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "support/Cc31Song.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/TestPaths.h"

using namespace std::string_literals;

namespace {

// The times of each distinct message, in order: two readings agree when every message has
// as many times and each lies within `ms` of the other's.
using Timed = std::map<std::string, std::vector<double>>;

std::string Diff(const Timed& a, const Timed& b, double ms) {
  for (const auto& [message, times] : a) {
    const auto other = b.find(message);
    if (other == b.end() || other->second.size() != times.size())
      return message + ": " + std::to_string(times.size()) + " against " +
             std::to_string(other == b.end() ? 0 : other->second.size());
    for (size_t i = 0; i < times.size(); ++i)
      if (std::abs(times[i] - other->second[i]) > ms)
        return message + " at " + std::to_string(times[i]) + " against " + std::to_string(other->second[i]);
  }
  if (a.size() != b.size()) return "messages of " + std::to_string(b.size()) + " kinds against " + std::to_string(a.size());
  return "";
}

// What python3-mido reads of a file's channel messages, in ms; empty with `ok` false when it
// cannot run.
Timed MidoChannelMessages(const std::string& path, bool& ok) {
  const std::string command =
      "/usr/bin/python3 -c \"import mido,sys\n"
      "t=0\n"
      "for m in mido.MidiFile(sys.argv[1]):\n"
      "  t+=m.time\n"
      "  if not m.is_meta and m.type!='sysex': print('%.3f %s'%(t*1000,m.hex()))\n\" '" +
      path + "' 2>/dev/null";
  Timed out;
  FILE* p = ::popen(command.c_str(), "r");
  ok = p != nullptr;
  if (!p) return out;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    const size_t space = s.find(' ');
    if (space != std::string::npos) out[s.substr(space + 1)].push_back(std::atof(s.substr(0, space).c_str()));
  }
  ok = ::pclose(p) == 0;
  return out;
}

}  // namespace

class MidiExportRoundTrip : public SongFixture {
 protected:
  MidiExportRoundTrip() { S().Autostart = 0; }

  // Loads the file; false when the loader took no events from it.
  bool Load(const std::string& path) {
    M().OpenSong(path, false, false);
    return M().SongPath() == path && M().eventList().Count > 0;
  }
  // Every channel to itself, all selected, as recorded: as the lyric sync tool writes a song.
  bool WriteAsRecorded(const std::string& target, uint8_t secondsAtEnd = 0) {
    std::array<uint8_t, 17> outputs{};
    std::array<bool, 17> selected{};
    for (int ch = 1; ch <= 16; ++ch) {
      outputs[size_t(ch)] = uint8_t(ch);
      selected[size_t(ch)] = true;
    }
    return M().WriteMidiFile(target, outputs, selected, true, true, 1.0, 0, false, secondsAtEnd, true, true, false, 0);
  }
  // The loaded song's channel messages (notes only when asked), by their bytes.
  Timed ChannelMessages(bool notesOnly = false) {
    const MidiEventList& l = M().eventList();
    Timed out;
    for (int32_t i = 1; i <= l.Count; ++i) {
      const uint8_t s = l.Status[size_t(i)];
      if (s < 0x80 || s > (notesOnly ? 0x9F : 0xEF)) continue;
      std::vector<uint8_t> bytes{s, l.Data1[size_t(i)]};
      if ((s & 0xE0) != 0xC0) bytes.push_back(l.Data2[size_t(i)]);
      out[HexBytes(bytes)].push_back(l.Time[size_t(i)]);
    }
    return out;
  }
  double LongestTickMs() {
    const TempoMap& t = M().tempoMap();
    double ms = 1.0;  // a song without a tempo is written in ticks of 1 ms
    for (int k = 0; k < kTempoEntries && t.Bpm[size_t(k)] > 0; ++k) ms = std::max(ms, t.MsPerQuarter[size_t(k)] / 480);
    return ms;
  }
  std::vector<std::string> LyricLines() {
    std::vector<std::string> lines;
    for (const std::string& line : app().lyricModel().Lines)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
  std::vector<std::pair<std::string, int32_t>> Chords() {
    const ChordTable& c = app().chordTable();
    std::vector<std::pair<std::string, int32_t>> out;
    for (int32_t n = 1; n <= c.Count; ++n) out.emplace_back(c.Name(n), c.Time(n));
    return out;
  }

  TempFolder out;
};

TEST_F(MidiExportRoundTrip, ASongReadBackHasItsChannelMessagesAtTheirTimes) {
  // Two tracks, tempo changes, every kind of channel message. The list holds whole ms and the
  // file whole ticks: at tempos where a tick of the file lasts at most 1 ms, what the file
  // plays lies within 1 ms of what the loaded song played.
  SmfBuilder smf(1, 96);
  smf.Track().Tempo(0, 480000).Tempo(192, 350000).Tempo(96, 412345);
  smf.Track()
      .Program(0, 1, 5)
      .Controller(0, 1, 7, 90)
      .NoteOn(10, 1, 60, 100)
      .Msg(7, {0xA0, 60, 30})
      .Msg(11, {0xD0, 44})
      .Msg(5, {0xE0, 0, 70})
      .NoteOff(60, 1, 60)
      .NoteOn(33, 1, 64, 80)
      .NoteOff(250, 1, 64);
  smf.Track().NoteOn(1, 10, 36, 120).NoteOff(17, 10, 36).NoteOn(101, 10, 38, 60).NoteOff(300, 10, 38);
  const std::string original = Song("round.mid", smf.Bytes());
  ASSERT_TRUE(Load(original));
  const Timed before = ChannelMessages();
  const std::string written = out.file("round.mid");
  ASSERT_TRUE(WriteAsRecorded(written));
  ASSERT_TRUE(Load(written));
  EXPECT_EQ(Diff(before, ChannelMessages(), 1.0), "");

  bool ran = false;
  const Timed midoBefore = MidoChannelMessages(original, ran);
  if (!ran) GTEST_SKIP() << "python3-mido is not installed (scripts/setup.sh installs it)";
  const Timed midoAfter = MidoChannelMessages(written, ran);
  ASSERT_TRUE(ran);
  ASSERT_FALSE(midoBefore.empty());
  EXPECT_EQ(Diff(before, midoAfter, 1.0), "") << "the written file as another reader plays it";
  // The loaded song's whole milliseconds and the file's whole ticks each lose up to 1 ms.
  EXPECT_EQ(Diff(midoBefore, midoAfter, 2.0), "") << "the same messages as the original";
}

TEST_F(MidiExportRoundTrip, TheSharedMidiFilesKeepTheirNotesAndTimes) {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "midi";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no shared MIDI files at " << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (!entry.is_regular_file() || (ext != ".mid" && ext != ".kar")) continue;
    const std::string path = entry.path().string();
    if (!Load(path)) continue;  // not a song the player can load: nothing to write
    const Timed before = ChannelMessages(true);
    const std::string written = out.file("shared.mid");
    ASSERT_TRUE(WriteAsRecorded(written)) << path;
    // A tick of the file at the song's slowest tempo, and the list's whole milliseconds.
    const double within = LongestTickMs() + 1.0;
    ASSERT_TRUE(Load(written)) << path;
    EXPECT_EQ(Diff(before, ChannelMessages(true), within), "") << path;
    ++files;
  }
  EXPECT_GT(files, 0) << "no loadable MIDI file under " << dir;
}

TEST_F(MidiExportRoundTrip, KaraokeFilesKeepTheirLyricsAndChords) {
  // Header texts, then text-event lyrics of six lines; chords in lyric events beginning "%".
  SmfBuilder smf(1, 480);
  smf.Track().Tempo(0, 500000);
  smf.Track().Text(0, "@KMIDI KARAOKE FILE").Text(0, "@V0100").Text(0, "@TWriter Song").Text(0, "@TThe Tests");
  const char* lines[][2] = {{"\\Sing", " along"}, {"/with", " the"}, {"/words", " h\xC3\xA9re"},
                            {"/and", " then"},    {"\\more", " words"}, {"/to", " end"}};
  const char* chords[] = {"C", "G", "Am", "F", "C", "G7"};
  for (int k = 0; k < 6; ++k) smf.Lyric(k == 0 ? 480 : 10, "%"s + chords[k]).Text(0, lines[k][0]).Text(240, lines[k][1]).Text(230, "");
  smf.Track().NoteOn(480, 4, 60, 100).NoteOff(2400, 4, 60);
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> headers;
  };
  const Case cases[] = {
      {"text-event lyrics", Song("song.kar", smf.Bytes()),
       {"@KMIDI KARAOKE FILE", "@V0100", "@TWriter Song", "@TThe Tests"}},
      {"lyric-event lyrics, a demo song", ResourceDir() + "/demosongs/Twinkle Twinkle Little Star.kar", {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.path)) << c.name;
    ASSERT_TRUE(app().lyricModel().HasChords) << c.name;
    const std::vector<std::string> lyricLines = LyricLines();
    const auto chordTimes = Chords();
    ASSERT_GE(chordTimes.size(), 6u) << c.name;
    ASSERT_GE(lyricLines.size(), 5u) << c.name;
    const std::string written = out.file("song.kar");
    ASSERT_TRUE(WriteAsRecorded(written)) << c.name;
    ASSERT_TRUE(Load(written)) << c.name;
    EXPECT_TRUE(app().lyricModel().HasChords) << c.name;
    EXPECT_EQ(LyricLines(), lyricLines) << c.name;
    EXPECT_EQ(Chords(), chordTimes) << c.name;
    if (c.headers.empty()) continue;
    platform::MidiFile file;
    ASSERT_TRUE(file.Open(written));
    std::vector<std::string> headers;
    for (int i = 0; i < file.EventCount(0); ++i)
      if (file.Event(0, i).data1 == 1 && file.MetaText(file.Event(0, i)).substr(0, 1) == "@")
        headers.emplace_back(file.MetaText(file.Event(0, i)));
    EXPECT_EQ(headers, c.headers) << c.name;
    // The UTF-8 lyric goes into the file as Windows-1252, as karaoke files hold their texts.
    EXPECT_NE(ReadFileBytes(written).find(" h\xE9re"), std::string::npos) << c.name;
  }
}

TEST_F(MidiExportRoundTrip, ASongTimedByController31GetsItsLyricsAsEventsInTimeOrder) {
  // Eight lyric lines in M-Live SysEx events, sung by controller-31 marks with a chord among
  // them: the export bakes them into lyric events after the list and merges them in by time.
  Cc31Song song({"ONE TWO THREE", "FOUR FIVE", "SIX SEVEN", "EIGHT NINE", "TEN ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN"});
  song.NoteOn(900).Mark(1000, 3).Chord(1050, "Am").Mark(1100, 6).Mark(1200, 127).LineMark(1300).NoteOff(2000);
  ASSERT_TRUE(Load(Song("cc31.mid", song.smf.Bytes())));
  ASSERT_TRUE(app().lyricModel().Cc31TimingMode);
  const std::string written = out.file("cc31.mid");
  ASSERT_TRUE(WriteAsRecorded(written));
  EXPECT_GT(app().lyricModel().BakedEventCount, 0);
  platform::MidiFile file;
  ASSERT_TRUE(file.Open(written));
  std::vector<std::pair<std::string, int>> lyrics;
  int tick = 0;  // a tick a millisecond: the song has no tempo event
  for (int i = 0; i < file.EventCount(0); ++i) {
    const platform::MidiFileEvent& e = file.Event(0, i);
    tick += int(e.delta);
    if (e.status == 0xFF && e.data1 == 5 && !file.MetaText(e).empty()) lyrics.emplace_back(file.MetaText(e), tick);
  }
  EXPECT_EQ(lyrics, (std::vector<std::pair<std::string, int>>{
                        {"ONE", 1000}, {"%Am ", 1050}, {" TWO", 1100}, {" THREE", 1200}, {"\r", 1300}}));
  EXPECT_EQ(tick, 2000) << "the note-off keeps its time after the baked events";
}
