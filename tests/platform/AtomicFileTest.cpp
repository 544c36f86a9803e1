/*
 * Checks that replacing a file is all or nothing: after success the new bytes are there, after a
 * failure or an uncommitted writer the old ones are. Most tests end by counting the folder's
 * entries, where anything above one is a leftover temporary file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  TempFolder dir;
  const std::string path = dir.file("a.txt");
  // The old text is longer than the new, so an overwrite without truncation would leave its tail
  // behind.
  WriteFileBytes(path, "old content that is longer");
  ASSERT_TRUE(platform::WriteFileAtomic(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST(AtomicFile, FailureKeepsTheOldFileAndCleansUp) {
  TempFolder dir;
  const std::string path = dir.file("a.txt");
  WriteFileBytes(path, "old");
  // A read-only folder: no temporary file can be made.
  EXPECT_TRUE(RunWithReadOnlyFolder(dir.path(), [&] {
    std::string error;
    // Success here means both that the write failed and that it gave a reason.
    return !platform::WriteFileAtomic(path, "new", &error) && !error.empty();
  }));
  // A full disk: the temporary file cannot be written whole.
  {
    // The limit of 2 is far below the 100 bytes written, and ends with this block.
    FileSizeLimit limit(2);
    EXPECT_FALSE(platform::WriteFileAtomic(path, std::string(100, 'x')));
  }
  EXPECT_EQ(ReadFileBytes(path), "old");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST(AtomicFile, KeepsThePermissionsOfTheReplacedFile) {
  TempFolder dir;
  const std::string path = dir.file("a.txt");
  WriteFileBytes(path, "x");
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(platform::WriteFileAtomic(path, "y"));
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, AWriterLeftUncommittedChangesNothing) {
  TempFolder dir;
  const std::string path = dir.file("a.txt");
  WriteFileBytes(path, "old");
  {
    platform::AtomicFileWriter writer(path);
    EXPECT_TRUE(writer.Write("new "));
    EXPECT_TRUE(writer.Write("content"));
    EXPECT_EQ(ReadFileBytes(path), "old");
  }
  EXPECT_EQ(ReadFileBytes(path), "old");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);

  // A second writer on the same path shows that Commit is what makes the content appear.
  platform::AtomicFileWriter writer(path);
  writer.Write("new ");
  writer.Write("content");
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadFileBytes(path), "new content");
}
