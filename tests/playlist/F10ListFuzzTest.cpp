// The play queue's file on damaged and random bytes: every file ends with its entries or a
// refusal that leaves the queue as it was, never more entries than the limit or its lines,
// the texts UTF-8, and a file read writes back to entries that read the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "playlist/F10ListFile.h"
#include "support/FuzzInputs.h"

namespace {

FuzzCorpus QueueCorpus() {
  FuzzCorpus c;
  c.seeds = {
      "12,\"Artist\",#TRUE#,\"Title\",\"/m/a.kar\",\"KAR\"\r\n0,\"\",#FALSE#,\"b\",\"/m/b.mp3\",\"mp3\"\r\n",
      "7,\"Caff\xE8\",#FALSE#,\"\xC3\xA9t\xC3\xA9\",\"C:\\Songs\\x.mid\",\"MID\"\n\r\n-5,\"a,b\",#TRUE#,\"t\",\"/p\",\"MP \"\r\n",
      "2147483647,\"\",#FALSE#,\"x\",\"/x.cdg\",\"CDG\"",
  };
  c.lengthFields = FuzzLineNumbers;
  c.tokens = {",", "\"", "\r\n", "#TRUE#", "#FALSE#", ",\"\"", "2147483648", "-2147483649", "\n\n\n"};
  return c;
}

}  // namespace

TEST(F10ListFuzz, DamagedAndRandomQueueFiles) {
  const FuzzCorpus corpus = QueueCorpus();
  for (const std::string& seed : corpus.seeds) {
    std::vector<SongCell> cells;
    ASSERT_TRUE(f10list::Decode(seed, cells)) << seed;
  }
  int read = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(20000), corpus, [&](const std::string& bytes) {
    std::vector<SongCell> queue(1);
    queue[0].title = "kept";
    const size_t limit = 8;
    if (!f10list::Decode(bytes, queue, limit)) {
      ASSERT_EQ(queue.size(), 1u);
      ASSERT_EQ(queue[0].title, "kept") << "a refused file leaves the queue as it was";
      return;
    }
    ++read;
    ASSERT_LE(queue.size(), limit);
    for (const SongCell& cell : queue) {
      ASSERT_TRUE(cp1252::IsUtf8(cell.title));
      ASSERT_TRUE(cp1252::IsUtf8(cell.path));
      ASSERT_TRUE(cp1252::IsUtf8(cell.line2));
      ASSERT_TRUE(cp1252::IsUtf8(cell.type));
    }
    // A text read as Windows-1252 whose bytes, once written, happen to be UTF-8 reads back as
    // UTF-8: the second writing is the one that must read back the same.
    std::vector<SongCell> again;
    ASSERT_TRUE(f10list::Decode(f10list::Encode(queue), again, limit)) << "what was read is written readable";
    const std::string written = f10list::Encode(again);
    std::vector<SongCell> third;
    ASSERT_TRUE(f10list::Decode(written, third, limit));
    ASSERT_EQ(f10list::Encode(third), written) << "and reads back the same";
  });
  EXPECT_GT(read, 1000) << "enough files stay readable to reach every field";
}
