// The import of an older version's database from the database menu: the questions, the
// chooser, and a working file left as it was when nothing could be imported.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "dbwindow/DataBaseW.h"
#include "import/ImportWindowFixture.h"
#include "mainwindow/BrowseW.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongDatabaseFile.h"
#include <QAction>
#include <QTableView>

namespace {

// Runs the import and merge commands against scripted dialogs. Each test queues its dialog answers
// first, because the commands ask their questions while they run, then starts the command from its
// menu name, button or action. Afterwards it reads the boxes that were shown. The working file's
// bytes are the shared evidence: two of the tests take them before the command and compare them
// with the bytes after it.
class OldImportWindow : public ImportWindowFixture {
 protected:
  std::string Working() { return JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName); }
  // A file that cannot be opened gives an empty array, the same as an empty file. Two failed reads
  // would therefore compare equal, which is why the first test asserts that its starting bytes are
  // not empty.
  QByteArray WorkingBytes() {
    QFile file(QString::fromStdString(Working()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void AnswerQuestions(platform::MsgAnswer first) {
    dialogs().AnswerMessage(first);
    // A No ends the questions, so further answers would stay in the queue and be taken by the next
    // case's dialogs.
    if (first == platform::MsgAnswer::No) return;
    dialogs().AnswerMessage(platform::MsgAnswer::No);   // no backup first
    dialogs().AnswerMessage(platform::MsgAnswer::Yes);  // skip the channels
  }
};

TEST_F(OldImportWindow, NothingChosenOrReadableLeavesTheWorkingFileAsItWas) {
  // Both files hold the same bytes and differ in their names, so the two cases can only part ways
  // over the extension.
  const std::string random = Write("old.lx47", std::string(5000, '\x5a'));
  const std::string backup = Write("old.lx47.bak", std::string(5000, '\x5a'));
  struct Case {
    const char* name;
    platform::MsgAnswer first;
    std::optional<std::string> chosen;
    bool chooserShown;
    std::string boxText;  // what the last box says, empty when no box follows the chooser
  };
  const Case cases[] = {
      {"answered No", platform::MsgAnswer::No, std::nullopt, false, ""},
      {"chooser cancelled", platform::MsgAnswer::Yes, std::nullopt, true, ""},
      {"unknown kind", platform::MsgAnswer::Yes, backup, true, ""},
      {"random bytes", platform::MsgAnswer::Yes, random, true, random},
  };
  for (const Case& c : cases) {
    const QByteArray before = WorkingBytes();
    ASSERT_FALSE(before.isEmpty());
    AnswerQuestions(c.first);
    // A file answer is queued only where the chooser comes up, for the same reason: an unused one
    // would reach a later case.
    if (c.chooserShown) dialogs().AnswerOpenFile(c.chosen);
    app().browseW().RunCommand(QStringLiteral("popDB6"), -1);
    const auto boxes = Boxes();
    EXPECT_EQ(WorkingBytes(), before) << c.name;
    EXPECT_TRUE(Db().DataGrid->isEnabled()) << c.name;
    if (c.boxText.empty()) continue;
    ASSERT_FALSE(boxes.empty()) << c.name;
    // The questions are recorded as boxes too, so the error is looked for in the last one.
    EXPECT_EQ(boxes.back().first, "Error!") << c.name;
    EXPECT_NE(boxes.back().second.find(c.boxText), std::string::npos) << c.name;
  }
}

TEST_F(OldImportWindow, PanelButtonAsksFirst) {
  ASSERT_NE(Db().CmdImportFrom47, nullptr);
  AnswerQuestions(platform::MsgAnswer::No);
  Db().CmdImportFrom47->click();
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second.rfind("Import a database from a previous version of Lyravox?", 0), 0u);
}

TEST_F(OldImportWindow, MergeOfAnEmptyOrDamagedFileShowsTheMessage) {
  const std::string empty = songs.file("empty.ro6pro");
  std::string error;
  ASSERT_TRUE(SongDatabase::Create(empty, &error)) << error;
  std::string header(4096, '\0');
  // The explicit length of 4 matters: the literal begins with a zero byte, and without the length
  // the string would be built empty.
  header.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
  header.replace(4, 15, "Standard Jet DB");
  header[0x14] = 1;
  // An older-format file is told by its first page, not by its name.
  const std::string damaged = Write("damaged.ro6pro", header + std::string(100, '\0'));
  const struct { const char* name; std::string path; std::string says; } cases[] = {
      {"empty Songs", empty, "3021"},
      {"older format cut short", damaged, "cut short"},
  };
  for (const auto& c : cases) {
    const QByteArray before = WorkingBytes();
    dialogs().AnswerOpenFile(c.path);
    Db().PopDBadd->trigger();
    const auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty()) << c.name;
    // A reverse search limited to position 0 can match only at the start, so this asks whether the
    // text begins with the prefix.
    EXPECT_EQ(boxes.back().second.rfind("Failed - Error #", 0), 0u) << c.name;
    EXPECT_NE(boxes.back().second.find(c.says), std::string::npos) << c.name << ": " << boxes.back().second;
    EXPECT_TRUE(Db().DataGrid->isVisibleTo(&Db())) << c.name;
    EXPECT_EQ(WorkingBytes(), before) << c.name;
  }
}

}  // namespace
