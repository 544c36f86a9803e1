// The import's readers on damaged and random song files: the analysis of every file (MIDI
// songs through the MIDI reader and the scan for names, keys and lyrics; MP3s, WAVs and CD+G
// songs through the audio decoders, the tags and the lyric searches) ends with a verdict,
// reads nothing outside the file (the sanitizers watch) and gives UTF-8 values of their
// fields' forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "import/ImportAnalysis.h"
#include "import/ImportFiles.h"
#include "platform/AudioFileReader.h"
#include "platform/Cp1252.h"
#include "support/AppFixture.h"
#include "support/FuzzInputs.h"
#include "support/Id3Builder.h"
#include "support/MidiFuzzCorpus.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

FuzzCorpus SongCorpus() {
  FuzzCorpus c;
  c.seeds = MidiSeedFiles();
  c.seeds.push_back(MidiSong([](SmfBuilder& s) {
    s.Meta(0, 0x03, "T\xEDtulo").Meta(0, 0x59, std::string("\x02\x01", 2)).Tempo(0, 461538);
    s.SysEx(0, SysExText(0x04, "Song name")).SysEx(0, SysExText(0x04, "(Singer)"));
    for (int i = 0; i < 9; ++i) s.Lyric(10, "la");
  }, 30));
  const std::string& mp3 = SilentMp3();
  c.seeds.push_back(id3::Tag(TextFrame("TIT2", "Caff\xE8") + TextFrame("TPE1", "Artist") + TextFrame("TCOM", "Comp")) + mp3 +
                    id3::Lyrics3Block("[00:01]" + std::string(60, 'x')) + Id3v1("Title one", "Artist one"));
  c.seeds.push_back(mp3.substr(0, 2048) + "<LX5SYNCT>1|a|/<LX5SYNCT>SYLT");
  c.lengthFields = [](const std::string& f) {
    std::vector<FuzzLengthField> out;
    for (const char* chunk : {"MThd", "MTrk", "RIFF", "data"})
      for (size_t at : FuzzOffsetsAfter(f, chunk, 0))
        out.push_back({at, 4, chunk[0] == 'M' ? FuzzLengthField::Kind::BigEndian : FuzzLengthField::Kind::LittleEndian});
    for (size_t at : FuzzOffsetsAfter(f, "ID3", 3)) out.push_back({at, 4, FuzzLengthField::Kind::Syncsafe});
    return out;
  };
  c.tokens = {"LYRICSBEGIN", "LYRICS200", "<LX5SYNCT>", "SYLT", std::string("\xFF\x05\x02la", 5),
              std::string("\x00\x20\x24\x00\x04", 5), std::string("\xFF\x59\x02\x80\x05", 5), "TAG"};
  // The decoders keep buffers of their own, whatever the file's size.
  c.allocationBound = [](size_t n) { return (size_t{8} << 20) + 64 * n; };
  return c;
}

class ImportAnalysisFuzz : public AppFixture {};

}  // namespace

TEST_F(ImportAnalysisFuzz, DamagedAndRandomSongFiles) {
  ASSERT_FALSE(SilentMp3().empty()) << "the MP3 seed is made by the encoder";
  const FuzzCorpus corpus = SongCorpus();
  app().utility().FillKeyNameTable();
  ImportAnalysisInputs inputs = DataBaseW::ImportInputs(app());
  TempFolder songs;
  int i = 0, taken = 0;
  const char* const kNames[] = {"song.mid", "song.kar", "song.mp3", "song.wav", "song.cdg"};
  ForEachFuzzInput(20261218, FuzzInputCount(4000), corpus, [&](const std::string& bytes) {
    const std::string path = songs.file(kNames[i % 5]);
    // Half the audio files are opened by the decoders, as an import that is not quick does.
    inputs.quickImport = (i++ / 5) % 2 == 0;
    WriteFileBytes(path, bytes);
    const FileAnalysis a = AnalyseImportFile(path, inputs);
    const ImportAnalysis& r = a.record;
    ASSERT_TRUE(r.status == "ok" || r.status == "ko" || r.status.empty()) << r.status;
    ASSERT_EQ(a.invalid, r.status != "ok");
    ASSERT_EQ(r.type.size(), 3u);
    if (r.status == "ok") {
      ++taken;
      ASSERT_TRUE(r.karaoke == "Y" || r.karaoke == "N") << r.karaoke;
    }
    for (const std::string* text : {&r.title, &r.interpreter, &r.author, &r.key}) ASSERT_TRUE(cp1252::IsUtf8(*text));
    ASSERT_LE(r.tempo.size(), 5u);
    std::remove(path.c_str());
  });
  EXPECT_GT(taken, 200) << "enough files stay readable to reach every analysis";
}

// An MP3 whose ID3v2 header claims the largest tag there is: the decoder skips the tag
// rather than first allocating its claimed size, and a tag that tells the truth still lets
// the song open.
TEST_F(ImportAnalysisFuzz, TagSizeClaimedByAnMp3IsNotAllocated) {
  ASSERT_FALSE(SilentMp3().empty());
  TempFolder songs;
  const std::string lying = std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + SilentMp3();
  const std::string truthful = id3::Tag(TextFrame("TIT2", "Title")) + SilentMp3();
  WriteFileBytes(songs.file("lying.mp3"), lying);
  WriteFileBytes(songs.file("truthful.mp3"), truthful);
  std::string error;
  constexpr size_t kBound = size_t{8} << 20;
  const std::optional<size_t> largest =
      LargestAllocation([&] { platform::AudioFileReader::Open(songs.file("lying.mp3"), false, error); }, kBound);
  if (!largest) GTEST_SKIP() << "allocations are watched in the sanitizer build only";
  EXPECT_LT(*largest, kBound);
  EXPECT_NE(platform::AudioFileReader::Open(songs.file("truthful.mp3"), false, error), nullptr) << error;
}
