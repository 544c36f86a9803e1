#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "platform/Dialogs.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const kSubfolders[] = {"res", "Database", "SIAE", "STORE", "USER", "EXPORTED SONGS", "styles", "demosongs"};

TEST(ProgramFolders, MissingFolderIsMadeAndFilledFromWhatTheProgramCarries) {
  TempFolder tmp;
  const ProgramFolders folders(tmp.file("not/there/yet"));
  ASSERT_TRUE(folders.Prepare());
  for (const char* sub : kSubfolders) EXPECT_TRUE(fs::is_directory(folders.Root() + "/" + sub)) << sub;
  EXPECT_EQ(folders.ExportedSongs(), folders.Root() + "/EXPORTED SONGS");
  // Pictures keep their format under their own extensions.
  EXPECT_EQ(QImage(QString::fromStdString(folders.Res() + "/Log.rsc")).size(), QSize(336, 84));
  EXPECT_EQ(QImage(QString::fromStdString(folders.Res() + "/lfs22.rsc")).size(), QSize(1600, 1000));
  EXPECT_FALSE(QImage(QString::fromStdString(folders.Res() + "/maximized.gif")).isNull());
  EXPECT_EQ(ReadFileBytes(folders.Root() + "/lang.def"), "EN\r\n");
  EXPECT_EQ(ReadFileBytes(folders.Root() + "/bank.lbk"), std::string(2048, '\0'));
}

// The settings file a new folder gets is the one the program writes for its defaults there,
// so the two never disagree, whatever the folder is called.
TEST(ProgramFolders, NewFolderGetsTheSettingsFileOfTheProgramsDefaults) {
  for (const std::string name : {"lyravox", "M\u00FCller's songs", "\u266A karaoke", "\xFF\xFE"}) {
    SCOPED_TRACE(name);
    TempFolder tmp;
    const ProgramFolders folders(tmp.file(name));
    ASSERT_TRUE(folders.Prepare());
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    App app(folders.Root(), std::move(layers));
    app.options().SetDefaultOptions();
    EXPECT_EQ(ReadFileBytes(folders.Root() + "/lxopt.ini"), ParametriOpzioni::FormatFile(app.settings()));
  }
}

TEST(ProgramFolders, FolderInUseKeepsTheUsersFiles) {
  TempFolder tmp;
  WriteFileBytes(tmp.file("lang.def"), "DE\r\n");
  const ProgramFolders folders(tmp.path());
  ASSERT_TRUE(folders.Prepare());
  EXPECT_EQ(ReadFileBytes(tmp.file("lang.def")), "DE\r\n");
  EXPECT_FALSE(fs::exists(tmp.file("bank.lbk")));
  EXPECT_FALSE(fs::exists(tmp.file("lxopt.ini")));
  // Its missing subfolders are made all the same, for the files written there later.
  for (const char* sub : kSubfolders) EXPECT_TRUE(fs::is_directory(tmp.file(sub))) << sub;
}

int StyleFiles(const std::string& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".lsty" ? 1 : 0;
  return count;
}

// The drum styles reach a new folder, and one in use whose styles folder holds none; a folder
// that has any keeps its own, and a user's changed style is never replaced.
TEST(ProgramFolders, StylesFolderWithoutStylesGetsTheProgramsOwn) {
  {
    TempFolder tmp;
    const ProgramFolders folders(tmp.file("new"));
    ASSERT_TRUE(folders.Prepare());
    EXPECT_EQ(StyleFiles(folders.Styles()), 101);
  }
  {
    TempFolder tmp;
    WriteFileBytes(tmp.file("lang.def"), "DE\r\n");
    fs::create_directories(tmp.file("styles"));
    WriteFileBytes(tmp.file("styles/readme.txt"), "mine");
    const ProgramFolders folders(tmp.path());
    ASSERT_TRUE(folders.Prepare());
    EXPECT_EQ(StyleFiles(folders.Styles()), 101);
    EXPECT_EQ(ReadFileBytes(tmp.file("styles/readme.txt")), "mine");
  }
  {
    TempFolder tmp;
    fs::create_directories(tmp.file("styles"));
    WriteFileBytes(tmp.file("styles/salsa.lsty"), "my own salsa");
    const ProgramFolders folders(tmp.path());
    ASSERT_TRUE(folders.Prepare());
    EXPECT_EQ(StyleFiles(folders.Styles()), 1);
    EXPECT_EQ(ReadFileBytes(tmp.file("styles/salsa.lsty")), "my own salsa");
  }
}

TEST(ProgramFolders, FolderThatCannotBeMadeIsReported) {
  TempFolder tmp;
  WriteFileBytes(tmp.file("a file"), "x");
  EXPECT_FALSE(ProgramFolders(tmp.file("a file/lyravox")).Prepare());
}

}  // namespace
