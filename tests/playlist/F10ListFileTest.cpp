// The play queue's .f10list files: the bytes written and what reads back.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/AtomicFile.h"
#include "playlist/F10ListFile.h"
#include "support/TempFolder.h"

namespace {

// Takes the fields in the order of SongCell, not in that of a line in the file, which starts with
// ID, second line and karaoke flag. The flag is -1 for #TRUE# and 0 for #FALSE#.
SongCell Cell(std::string title, std::string path, std::string type, int32_t id = 0, int16_t karaoke = 0,
              std::string line2 = {}) {
  return {std::move(title), std::move(path), std::move(type), id, karaoke, std::move(line2)};
}

// Compares field by field, so that a failure names the field that differs.
void ExpectSame(const SongCell& a, const SongCell& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.karaoke, b.karaoke);
  EXPECT_EQ(a.line2, b.line2);
}

// The lines are valid and their IDs count from 0, so Lines(2031) ends with ID 2030. A refusal can
// then only come from the number of records.
std::string Lines(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes += std::to_string(i) + ",\"\",#FALSE#,\"t\",\"/m/t.mid\",\"MID\"\r\n";
  return bytes;
}

TEST(F10ListFile, WritesEachEntryAsOneLine) {
  struct Case {
    const char* name;
    std::vector<SongCell> entries;
    std::string bytes;
  };
  // A type shorter than three characters is filled with blanks: "MP" is written as "MP ". The two
  // UTF-8 bytes C3 A8 in a path become the single byte E8.
  const std::vector<Case> cases = {
      {"two entries",
       {Cell("Title", "/m/a.kar", "KAR", 12, -1, "Artist"), Cell("b", "/m/b.mp3", "mp3")},
       "12,\"Artist\",#TRUE#,\"Title\",\"/m/a.kar\",\"KAR\"\r\n0,\"\",#FALSE#,\"b\",\"/m/b.mp3\",\"mp3\"\r\n"},
      {"title loses its quotes", {Cell("Ti\"tle", "/m/a.kar", "KAR")}, "0,\"\",#FALSE#,\"Title\",\"/m/a.kar\",\"KAR\"\r\n"},
      {"short type filled", {Cell("a", "/m/a.mp", "MP")}, "0,\"\",#FALSE#,\"a\",\"/m/a.mp\",\"MP \"\r\n"},
      {"path in Windows-1252", {Cell("a", "/m/\xC3\xA8.mid", "MID")}, "0,\"\",#FALSE#,\"a\",\"/m/\xE8.mid\",\"MID\"\r\n"},
      {"empty queue", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(f10list::Encode(c.entries), c.bytes) << c.name;
}

TEST(F10ListFile, ReadsBackWhatItWrote) {
  TempFolder folder;
  const std::string path = folder.path() + "/q.f10list";
  // Quotes in the path and in the second line survive the way out and back; only a title loses
  // them, so no title here has one.
  const std::vector<SongCell> entries = {
      Cell("Title", "/m/\xC3\xA8.kar", "KAR", 12, -1, "Artist"),
      Cell("Title", "/m/\xC3\xA8.kar", "KAR", 12, -1, "Artist"),  // the same song twice stands twice
      Cell("b", "/m/a\"b.mp3", "mp3", 0, 0, "The \"Boss\""),
      Cell("c", "/m/c.cdg", "CDG", -3),
      Cell("\xE2\x82\xAC \xE4\xB8\xAD", "/m/\xE4\xB8\xAD.mid", "MID"),  // 1252 cannot hold the second
  };
  ASSERT_TRUE(f10list::Write(path, entries));
  std::vector<SongCell> read;
  ASSERT_TRUE(f10list::Read(path, read));
  // The sizes have to agree before the loop, which uses one index for both lists.
  ASSERT_EQ(read.size(), entries.size());
  for (size_t i = 0; i < read.size(); ++i) ExpectSame(read[i], entries[i]);

  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
  // The round trip alone would also pass with UTF-8 on disk; this looks at the bytes themselves.
  EXPECT_NE(bytes.find("/m/\xE8.kar"), std::string::npos);
}

TEST(F10ListFile, ReadsFieldsAsTheFormatAllows) {
  struct Case {
    const char* name;
    std::string line;
    SongCell cell;
  };
  // A quote in the middle of a field does not end it: /m/a"b.mp3 is read whole. Types are brought
  // to three characters, so "MPEG" becomes "MPE".
  const std::vector<Case> cases = {
      {"spaces before fields", "7, \"x\", #TRUE#, \"T\", \"/p.kar\", \"KAR\"", Cell("T", "/p.kar", "KAR", 7, -1, "x")},
      {"type filled and cut", "0,\"\",#FALSE#,\"T\",\"/p\",\"MP\"", Cell("T", "/p", "MP ", 0, 0)},
      {"long type cut", "0,\"\",#FALSE#,\"T\",\"/p\",\"MPEG\"", Cell("T", "/p", "MPE", 0, 0)},
      {"negative ID", "-5,\"\",#FALSE#,\"T\",\"/p\",\"MID\"", Cell("T", "/p", "MID", -5, 0)},
      {"quote inside a field", "0,\"The \"Boss\"\",#FALSE#,\"T\",\"/m/a\"b.mp3\",\"mp3\"",
       Cell("T", "/m/a\"b.mp3", "mp3", 0, 0, "The \"Boss\"")},
      {"LF alone", "0,\"\",#FALSE#,\"T\",\"/p\",\"MID\"\n", Cell("T", "/p", "MID", 0, 0)},
  };
  for (const Case& c : cases) {
    std::vector<SongCell> read;
    // Every line gets an ending here. The case that already has its LF is thus followed by an
    // empty line, which must not count as a record.
    ASSERT_TRUE(f10list::Decode(c.line + "\r\n", read)) << c.name;
    ASSERT_EQ(read.size(), 1u) << c.name;
    SCOPED_TRACE(c.name);
    ExpectSame(read[0], c.cell);
  }
}

TEST(F10ListFile, RejectsWhatDoesNotFitAndKeepsTheList) {
  // Each line has one fault, such as an ID beyond 32 bits. The last case is sound line by line but
  // holds one record more than the 2031 allowed.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"ID not a number", "x1,\"\",#FALSE#,\"T\",\"/p\",\"MID\"\r\n"},
      {"ID empty", ",\"\",#FALSE#,\"T\",\"/p\",\"MID\"\r\n"},
      {"ID too large", "99999999999,\"\",#FALSE#,\"T\",\"/p\",\"MID\"\r\n"},
      {"flag not a Boolean", "1,\"\",TRUE,\"T\",\"/p\",\"MID\"\r\n"},
      {"a field missing", "1,\"\",#FALSE#,\"T\",\"/p\"\r\n"},
      {"a field too many", "1,\"\",#FALSE#,\"T\",\"/p\",\"MID\",\"x\"\r\n"},
      {"quote never closed", "1,\"\",#FALSE#,\"T\",\"/p\",\"MID\r\n"},
      {"2032 records", Lines(2032)},
  };
  for (const auto& [name, bytes] : cases) {
    // The old entry shows that a refused file changes nothing, even if good records came before
    // the fault.
    std::vector<SongCell> list = {Cell("old", "/old.mid", "MID")};
    EXPECT_FALSE(f10list::Decode(bytes, list)) << name;
    ASSERT_EQ(list.size(), 1u) << name;
    EXPECT_EQ(list[0].title, "old") << name;
  }
}

TEST(F10ListFile, ReadsUpToTheCapacity) {
  std::vector<SongCell> list = {Cell("old", "/old.mid", "MID")};
  // A successful read replaces the old entry and does not add to it: 2031 entries, not 2032.
  ASSERT_TRUE(f10list::Decode(Lines(2031), list));
  EXPECT_EQ(list.size(), 2031u);
  EXPECT_EQ(list.back().id, 2030);
  // No bytes at all is a valid, empty queue, so the read succeeds and clears the list.
  ASSERT_TRUE(f10list::Decode("", list));
  EXPECT_TRUE(list.empty());
}

TEST(F10ListFile, MissingFileFails) {
  TempFolder folder;
  std::vector<SongCell> list = {Cell("old", "/old.mid", "MID")};
  EXPECT_FALSE(f10list::Read(folder.path() + "/none.f10list", list));
  // As with a damaged file, the list keeps its entry.
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
