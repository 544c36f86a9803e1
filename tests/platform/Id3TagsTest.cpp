// Reading ID3v2 tags through TagLib: synchronised lyrics in every text encoding, both tag
// versions, unsynchronised tags, the frames after the lyrics, and tags of real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Id3Tags.h"
#include "support/Id3Builder.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace {

// A few bytes that stand for the audio after the tag.
const std::string kAudio = std::string("\xFF\xFB\x90\x00", 4) + std::string(64, '\x55');

// The stream is a temporary, so it is flushed and closed before the path is returned, and a reader
// can open the file straight away. Binary mode keeps tag bytes such as 0x0A from being translated.
std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.path() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// One run of the test below. The name becomes the suffix of the test's name, where GoogleTest
// accepts only letters, digits and underscores, and the version goes to both the frame and the tag
// builder, which have to agree on how sizes are written.
struct EncodingCase {
  const char* name;
  id3::Encoding encoding;
  int version;
};

class Id3SyncedLyrics : public ::testing::TestWithParam<EncodingCase> {};

// The entries come out decoded and whole, and the picture frame after them adds nothing.
TEST_P(Id3SyncedLyrics, EntriesDecodedByTheFrameEncoding) {
  const EncodingCase c = GetParam();
  TempFolder folder;
  // An accented letter shows whether the encoding was followed, the leading newline has to
  // survive, and 70000 (0x00011170) needs more than the low two bytes of the time stamp.
  const std::vector<std::pair<uint32_t, std::string>> entries = {
      {100, "Ciào"}, {1500, "\nmondo"}, {70000, "fine"}};
  // A picture large enough that a v2.4 syncsafe size differs from a plain one.
  const std::string frames = id3::Frame("TIT2", std::string(1, '\3') + "Titolo", c.version) +
                             id3::Frame("SYLT", id3::SyltBody(c.encoding, entries), c.version) +
                             id3::Frame("APIC", id3::ApicBody(std::string(300, '\xAB')), c.version);
  const std::string path = WriteFile(folder, "song.mp3", id3::Tag(frames, c.version, 32) + kAudio);

  const platform::Id3TagData tag = platform::TagLibId3Tags().Read(path);
  ASSERT_TRUE(tag.hasTag);
  EXPECT_EQ(tag.majorVersion, c.version);
  // The title frame carries encoding byte 3 in both versions, whatever encoding the lyrics use.
  EXPECT_EQ(tag.title, "Titolo");
  ASSERT_EQ(tag.syncedLyrics.size(), 1u);
  // Format 2 is ID3v2's code for time stamps in milliseconds.
  EXPECT_EQ(tag.syncedLyrics[0].timestampFormat, 2);
  // Copied into pairs so that one comparison covers the number, order, times and texts of the
  // entries.
  std::vector<std::pair<uint32_t, std::string>> got;
  for (const auto& e : tag.syncedLyrics[0].entries) got.emplace_back(e.time, e.text);
  EXPECT_EQ(got, entries);
}

// UTF-16 without a byte order mark and UTF-8 are paired with v2.4, the version that introduced
// them; Latin-1 runs under both versions.
INSTANTIATE_TEST_SUITE_P(Encodings, Id3SyncedLyrics,
                         ::testing::Values(EncodingCase{"Latin1v23", id3::Latin1, 3},
                                           EncodingCase{"Utf16Bomv23", id3::Utf16Bom, 3},
                                           EncodingCase{"Utf16Bev24", id3::Utf16Be, 4},
                                           EncodingCase{"Utf8v24", id3::Utf8, 4},
                                           EncodingCase{"Latin1v24", id3::Latin1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A time stamp holding 0xFF bytes goes through the unsynchronisation of a v2.3 tag intact.
TEST(Id3Tags, UnsynchronisedTagReadsBack) {
  TempFolder folder;
  // Unsynchronisation puts a zero after an FF that is followed by a byte of E0 or more, or by a
  // zero. So 00 00 FF E0 is stored as 00 00 FF 00 E0, and 00 FF 00 00 as 00 FF 00 00 00. A reader
  // that left the added zeros in would get wrong times and lose its place in the text that
  // follows.
  const std::vector<std::pair<uint32_t, std::string>> entries = {{0x0000FFE0, "uno"}, {0x00FF0000, "due"}};
  const std::string frames = id3::Frame("SYLT", id3::SyltBody(id3::Latin1, entries));
  const std::string path = WriteFile(folder, "song.mp3", id3::Tag(frames, 3, 0, true) + kAudio);
  const platform::Id3TagData tag = platform::TagLibId3Tags().Read(path);
  ASSERT_EQ(tag.syncedLyrics.size(), 1u);
  // Asserted, not expected, because the lines below index both entries.
  ASSERT_EQ(tag.syncedLyrics[0].entries.size(), 2u);
  EXPECT_EQ(tag.syncedLyrics[0].entries[0].time, 0x0000FFE0u);
  EXPECT_EQ(tag.syncedLyrics[0].entries[1].time, 0x00FF0000u);
  EXPECT_EQ(tag.syncedLyrics[0].entries[1].text, "due");
}

// Audio without a tag, a path that does not exist and a WAV that breaks off after eight bytes all
// come back as a record with hasTag false, so a caller needs no separate error path.
TEST(Id3Tags, NoTagMissingFileAndWavGiveEmptyRecords) {
  TempFolder folder;
  EXPECT_FALSE(platform::TagLibId3Tags().Read(WriteFile(folder, "plain.mp3", kAudio)).hasTag);
  EXPECT_FALSE(platform::TagLibId3Tags().Read(folder.path() + "/gone.mp3").hasTag);
  EXPECT_FALSE(platform::TagLibId3Tags().Read(WriteFile(folder, "junk.wav", "RIFFjunk")).hasTag);
}

TEST(Id3Tags, RealFilesReadThroughTheLibrary) {
  const std::string dir = std::string(SharedTestDataDir()) + "/tags/rust-id3/";
  // The skip leaves the test at once, so a checkout without the shared data neither fails nor
  // reaches the reads below.
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no shared test data at " << dir;
  const platform::Id3TagData sylt = platform::TagLibId3Tags().Read(dir + "rustid3_SYLT.mp3");
  ASSERT_EQ(sylt.syncedLyrics.size(), 1u);
  EXPECT_EQ(sylt.syncedLyrics[0].description, "Description");
  ASSERT_EQ(sylt.syncedLyrics[0].entries.size(), 2u);
  EXPECT_EQ(sylt.syncedLyrics[0].entries[1].time, 1000u);
  EXPECT_EQ(sylt.syncedLyrics[0].entries[1].text, "\nAnother line");
  // These are compared by version and by having a title and an artist at all, not by exact texts.
  for (const auto& [file, version] : {std::pair{"rustid3_id3v23.id3", 3}, std::pair{"rustid3_id3v24.id3", 4}}) {
    const platform::Id3TagData tag = platform::TagLibId3Tags().Read(dir + file);
    EXPECT_EQ(tag.majorVersion, version) << file;
    EXPECT_FALSE(tag.title.empty()) << file;
    EXPECT_FALSE(tag.artist.empty()) << file;
  }
}

}  // namespace
