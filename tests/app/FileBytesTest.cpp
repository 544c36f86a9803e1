/*
 * Checks removal and insertion of bytes inside a file on disk by making the same change to a
 * string and comparing the two. The song is written to the fixture's home folder, changed through
 * ModuleFilesUtils and read back whole. Positions count from 1, as in the calls under test. A
 * refused or failed change must return false, keep the old bytes and leave no second file in the
 * folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/ModuleFilesUtils.h"
#include "support/AppFixture.h"
#include "support/Failures.h"

namespace {

constexpr int64_t B = ModuleFilesUtils::kBlockSize;

// What the file must hold afterwards, worked out on a string.
std::string RemovedModel(std::string data, int64_t position, int64_t count) {
  // Position 1 is index 0. The guard below makes a start at or past the end remove nothing:
  // position 101 of 100 bytes gives start 100.
  const size_t start = size_t(position - 1);
  // erase() cuts an overlong count down to what is left, so count 50 at position 91 of 100 removes
  // the last 10 bytes.
  if (start < data.size()) data.erase(start, size_t(count));
  return data;
}

std::string InsertedModel(std::string data, const std::string& bytes, int64_t position) {
  // insert() throws past the end, so position may be at most size + 1, which appends.
  return data.insert(size_t(position - 1), bytes);
}

std::string RandomBytes(std::mt19937& rng, int64_t n) {
  std::string s(size_t(n), '\0');
  for (auto& c : s) c = char(rng());
  return s;
}

class FileBytes : public AppFixture {
 protected:
  ModuleFilesUtils& M() { return app().filesUtils(); }
  std::string Song() { return home() + "/song.mp3"; }

  // Only the song is left in the folder: no temporary file stays behind.
  void ExpectNoLeftovers() {
    // Folders and links would count too, so a test that calls this may leave only the song in the
    // home folder.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(home())) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
  }

  // The fixed seed gives the same bytes and steps in every run, so a failure can be repeated.
  std::mt19937 rng{20240611};
};

struct RemoveCase {
  const char* name;
  int64_t size, position, count;
};

struct InsertCase {
  const char* name;
  int64_t size, position, inserted;
};

}  // namespace

TEST_F(FileBytes, RemovalLeavesTheBytesAroundTheCut) {
  // Sizes and cuts lie on both sides of a multiple of B, where copying by blocks could lose or
  // repeat a byte. With size 2 * B + 1 and the first B bytes cut, a tail of B + 1 bytes has to
  // move.
  const RemoveCase cases[] = {
      {"first ten of a hundred", 100, 1, 10},
      {"middle", 100, 40, 20},
      {"count of zero", 100, 50, 0},
      {"count reaching past the end cuts at position - 1", 100, 91, 50},
      {"count ending exactly at the end", 100, 91, 10},
      {"last byte", 100, 100, 1},
      {"position past the end", 100, 101, 5},
      {"whole file", 100, 1, 100},
      {"tail of exactly one block", 2 * B, 1, B},
      {"tail one past a block", 2 * B + 1, 1, B},
      {"head of exactly one block", 3 * B, B + 1, 7},
      {"head one past a block", 3 * B, B + 2, 7},
      {"cut spanning a block edge", 3 * B + 5, B - 3, B + 9},
      {"cut of one byte at the block edge", 2 * B, B, 1},
      {"empty file", 0, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = RandomBytes(rng, c.size);
    WriteFileBytes(Song(), data);
    EXPECT_TRUE(M().RemoveBytesFromFile(Song(), c.position, c.count));
    EXPECT_TRUE(ReadFileBytes(Song()) == RemovedModel(data, c.position, c.count));
    ExpectNoLeftovers();
  }
}

TEST_F(FileBytes, InsertionPutsTheBytesBeforeThePosition) {
  const InsertCase cases[] = {
      {"three bytes before the last byte", 100, 100, 3},
      {"at the start", 100, 1, 5},
      {"append after the last byte", 100, 101, 4},
      {"nothing to insert", 100, 50, 0},
      {"tail of exactly one block", B + 9, 10, 3},
      {"tail one past a block", B + 10, 10, 3},
      {"tail of several blocks", 3 * B + 17, 2, B + 1},
      {"into an empty file", 0, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = RandomBytes(rng, c.size);
    const std::string bytes = RandomBytes(rng, c.inserted);
    WriteFileBytes(Song(), data);
    EXPECT_TRUE(M().InsertBytesInFile(Song(), bytes, c.position));
    EXPECT_TRUE(ReadFileBytes(Song()) == InsertedModel(data, bytes, c.position));
    ExpectNoLeftovers();
  }
}

TEST_F(FileBytes, RandomChangesAgreeWithTheModel) {
  std::string data = RandomBytes(rng, 2 * B + 1234);
  WriteFileBytes(Song(), data);
  for (int step = 0; step < 40; ++step) {
    const int64_t size = int64_t(data.size());
    // Below one block the step must insert, so the file cannot dwindle to nothing over the 40
    // steps.
    const bool insert = size < B || rng() % 2 == 0;
    // Runs from 1 to size + 1. The last value appends on insertion and removes nothing on removal;
    // both must succeed.
    const int64_t position = 1 + int64_t(rng() % uint64_t(size + 1));
    SCOPED_TRACE("step " + std::to_string(step) + (insert ? " insert at " : " remove at ") +
                 std::to_string(position) + " of " + std::to_string(size));
    if (insert) {
      const std::string bytes = RandomBytes(rng, int64_t(rng() % uint64_t(B + 100)));
      ASSERT_TRUE(M().InsertBytesInFile(Song(), bytes, position));
      data = InsertedModel(data, bytes, position);
    } else {
      const int64_t count = int64_t(rng() % uint64_t(B + 100));
      ASSERT_TRUE(M().RemoveBytesFromFile(Song(), position, count));
      data = RemovedModel(data, position, count);
    }
    ASSERT_TRUE(ReadFileBytes(Song()) == data);
  }
}

TEST_F(FileBytes, RefusedChangesLeaveTheFileAsItWas) {
  const std::string data = RandomBytes(rng, 1000);
  WriteFileBytes(Song(), data);
  EXPECT_FALSE(M().RemoveBytesFromFile(Song(), 0, 10));
  EXPECT_FALSE(M().RemoveBytesFromFile(Song(), 5, -1));
  EXPECT_FALSE(M().InsertBytesInFile(Song(), "abc", 0));
  // With 1000 bytes the last position allowed is 1001, the append.
  EXPECT_FALSE(M().InsertBytesInFile(Song(), "abc", 1002));
  EXPECT_TRUE(ReadFileBytes(Song()) == data);

  const std::string missing = home() + "/missing.mp3";
  EXPECT_FALSE(M().RemoveBytesFromFile(missing, 1, 10));
  EXPECT_FALSE(M().InsertBytesInFile(missing, "abc", 1));
  EXPECT_FALSE(M().RemoveBytesFromFile(home(), 1, 10));
  ExpectNoLeftovers();
}

TEST_F(FileBytes, AFullDiskOrALockedFolderNeverDamagesTheSong) {
  const std::string data = RandomBytes(rng, 3 * B);
  WriteFileBytes(Song(), data);
  {
    // Either result, 3 * B - 5 or 3 * B + 3 bytes, is larger than the limit, so the new content
    // cannot be written out in full.
    FileSizeLimit fullDisk(B + 10);
    EXPECT_FALSE(M().RemoveBytesFromFile(Song(), 10, 5));
    EXPECT_FALSE(M().InsertBytesInFile(Song(), "abc", 2 * B));
  }
  EXPECT_TRUE(ReadFileBytes(Song()) == data);
  ExpectNoLeftovers();
  EXPECT_TRUE(RunWithReadOnlyFolder(home(), [&] {
    return !M().RemoveBytesFromFile(Song(), 1, 10) && !M().InsertBytesInFile(Song(), "abc", 1);
  }));
  EXPECT_TRUE(ReadFileBytes(Song()) == data);
  ExpectNoLeftovers();
}

TEST_F(FileBytes, ALinkKeepsPointingAtTheChangedSong) {
  WriteFileBytes(Song(), "0123456789");
  const std::string link = home() + "/link.mp3";
  ::symlink(Song().c_str(), link.c_str());
  // "0123456789" loses "23" and becomes "01456789", then gets "ab" in front. Replacing the link
  // itself with a new file would leave the song unchanged and fail the checks below.
  ASSERT_TRUE(M().RemoveBytesFromFile(link, 3, 2));
  ASSERT_TRUE(M().InsertBytesInFile(link, "ab", 1));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(Song()), "ab01456789");
}
