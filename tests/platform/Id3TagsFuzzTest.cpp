// Our layer over TagLib on damaged and random tags: ID3v2 tags of each version with
// synchronised lyrics in every text encoding, frames and tags whose sizes lie, unsynchronised
// tags, and WAV files with a tag chunk. Every file ends with a record or an empty one, reads
// nothing outside its bytes (the sanitizers watch), allocates nothing its size does not
// account for, and gives its texts as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AudioTags.h"
#include "platform/Cp1252.h"
#include "platform/Id3Tags.h"
#include "support/FuzzInputs.h"
#include "support/Id3Builder.h"
#include "support/TempFolder.h"

namespace {

std::string Le32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

std::string Chunk(const std::string& id, const std::string& body) {
  return id + Le32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// A short WAV with an INFO list and an ID3v2 tag in an "id3 " chunk.
std::string Wav(const std::string& tag) {
  const std::string fmt = std::string("\x01\x00\x01\x00", 4) + Le32(8000) + Le32(16000) + std::string("\x02\x00\x10\x00", 4);
  const std::string body = "WAVE" + Chunk("fmt ", fmt) + Chunk("data", std::string(64, '\0')) +
                           Chunk("LIST", "INFO" + Chunk("INAM", std::string("Caff\xE8\0", 6)) + Chunk("IART", "Artist")) +
                           Chunk("id3 ", tag);
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// The tag's size after "ID3" and each frame's size after its name, syncsafe in v2.4 and in
// the header, plain in v2.3; the RIFF chunks' sizes.
std::vector<FuzzLengthField> SizeFields(const std::string& f) {
  std::vector<FuzzLengthField> out;
  for (size_t tag = f.find("ID3"); tag != std::string::npos && tag + 10 <= f.size(); tag = f.find("ID3", tag + 1)) {
    out.push_back({tag + 6, 4, FuzzLengthField::Kind::Syncsafe});
    const bool v4 = f[tag + 3] == 4;
    for (size_t frame = tag + 10; frame + 10 <= f.size() && std::isupper(static_cast<unsigned char>(f[frame]));) {
      out.push_back({frame + 4, 4, v4 ? FuzzLengthField::Kind::Syncsafe : FuzzLengthField::Kind::BigEndian});
      size_t size = 0;
      for (size_t i = 0; i < 4; ++i) size = (size << (v4 ? 7 : 8)) | static_cast<uint8_t>(f[frame + 4 + i]);
      frame += 10 + size;
    }
  }
  for (const char* id : {"RIFF", "fmt ", "data", "LIST", "INAM", "id3 "})
    for (size_t at : FuzzOffsetsAfter(f, id, 0)) out.push_back({at, 4, FuzzLengthField::Kind::LittleEndian});
  return out;
}

FuzzCorpus TagCorpus() {
  using namespace id3;
  FuzzCorpus c;
  const std::vector<std::pair<uint32_t, std::string>> lines = {{0, "\nSample line"}, {1000, "caf\xC3\xA9"}, {2500, "\xE2\x82\xAC"}};
  const std::string frames3 = Frame("TIT2", EncodeText("Title", Latin1)) + Frame("TPE1", EncodeText("Art\xC3\xAF", Utf16Bom)) +
                              Frame("SYLT", SyltBody(Latin1, lines)) + Frame("SYLT", SyltBody(Utf16Bom, lines, "D\xC3\xA9sc"));
  const std::string frames4 = Frame("TIT2", EncodeText("T\xC3\xADtle", Utf8), 4) + Frame("SYLT", SyltBody(Utf16Be, lines), 4) +
                              Frame("SYLT", SyltBody(Utf8, lines), 4) + Frame("APIC", ApicBody("\x89PNG\r\n"), 4);
  const std::string audio = std::string("\xFF\xFB\x90\x00", 4) + std::string(100, '\x55');
  c.seeds = {Tag(frames3) + audio, Tag(frames4, 4, 16) + audio, Tag(frames3, 3, 0, true) + audio, Wav(Tag(frames4, 4))};
  if (std::string real = SharedTestFile("tags/rust-id3/rustid3_SYLT.mp3"); !real.empty()) c.seeds.push_back(real.substr(0, 4096));
  c.lengthFields = SizeFields;
  c.tokens = {"SYLT", "ID3\x04", std::string("\xFF\x00", 2), std::string("\0\0", 2), std::string("\xFF\xFE", 2), "TXXX"};
  return c;
}

}  // namespace

TEST(Id3TagsFuzz, DamagedAndRandomTags) {
  const FuzzCorpus corpus = TagCorpus();
  TempFolder folder;
  const platform::TagLibId3Tags tags;
  {
    WriteFileBytes(folder.file("seed.mp3"), corpus.seeds[0]);
    ASSERT_EQ(tags.Read(folder.file("seed.mp3")).syncedLyrics.size(), 2u) << "the seeds hold what the layer reads";
  }
  int withLyrics = 0, i = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(1200), corpus, [&](const std::string& bytes) {
    // The same bytes are read as an MP3 and, every other time, as a WAV.
    const std::string path = folder.file(i++ % 2 ? "song.wav" : "song.mp3");
    WriteFileBytes(path, bytes);
    const platform::Id3TagData data = tags.Read(path);
    if (data.hasTag) {
      ASSERT_GE(data.majorVersion, 2);
      ASSERT_LE(data.majorVersion, 4);
    }
    ASSERT_TRUE(cp1252::IsUtf8(data.title));
    ASSERT_TRUE(cp1252::IsUtf8(data.artist));
    size_t entries = 0;
    for (const platform::SyncedLyricsFrame& f : data.syncedLyrics) {
      ASSERT_LE(f.language.size(), 3u);
      ASSERT_TRUE(cp1252::IsUtf8(f.description));
      for (const platform::SyncedText& e : f.entries) ASSERT_TRUE(cp1252::IsUtf8(e.text));
      entries += f.entries.size();
    }
    ASSERT_LE(entries, bytes.size()) << "every entry takes bytes of the file";
    if (!data.syncedLyrics.empty()) ++withLyrics;

    const platform::AudioTagText text = platform::ReadAudioTagText(path);
    ASSERT_TRUE(cp1252::IsUtf8(text.title));
    ASSERT_TRUE(cp1252::IsUtf8(text.artist));
    ASSERT_TRUE(cp1252::IsUtf8(text.composer));
  });
  EXPECT_GT(withLyrics, 100) << "enough tags stay readable to reach the lyrics frames";
}

// A tag of a version after 2.4 is passed over whole: its frames are not read as 2.4 frames.
TEST(Id3TagsFuzz, TagOfALaterVersionIsPassedOver) {
  TempFolder folder;
  const platform::TagLibId3Tags tags;
  const std::string frames = id3::Frame("TIT2", id3::EncodeText("Title", id3::Latin1), 4) +
                             id3::Frame("SYLT", id3::SyltBody(id3::Latin1, {{0, "la"}}), 4);
  std::string tag = id3::Tag(frames, 4);
  const std::string audio = std::string("\xFF\xFB\x90\x00", 4) + std::string(100, '\x55');
  WriteFileBytes(folder.file("v4.mp3"), tag + audio);
  ASSERT_EQ(tags.Read(folder.file("v4.mp3")).syncedLyrics.size(), 1u) << "the same tag as 2.4 is read";
  for (const char version : {'\x05', '\x24'}) {
    tag[3] = version;
    WriteFileBytes(folder.file("later.mp3"), tag + audio);
    WriteFileBytes(folder.file("later.wav"), Wav(tag));
    for (const char* name : {"later.mp3", "later.wav"}) {
      const platform::Id3TagData data = tags.Read(folder.file(name));
      EXPECT_FALSE(data.hasTag) << name << " " << int(version);
      EXPECT_TRUE(data.syncedLyrics.empty()) << name << " " << int(version);
      EXPECT_EQ(data.title, "") << name << " " << int(version);
    }
  }
}
