// What an interrupted save leaves in the program folder, and what the next start does with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "support/AppFixture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class SaveLeftovers : public AppFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
  std::string InHome(const std::string& name) { return (fs::path(home()) / name).string(); }
};

TEST_F(SaveLeftovers, StartRemovesTheFinishedTemporaryFilesOfItsOwnSavesAndNothingElse) {
  struct Entry {
    const char* name;
    bool leftover;
  };
  const Entry files[] = {
      {"lxopt.ini.a1B2c3", true},  // a settings save ended before its rename
      {"lxopt.ini.000000", true},
      {"dbopt.ini.ZZ9zz9", true},
      {"lang.def.Qw3rTy", true},
      {"mdevices.ini.x0X0x0", true},
      {"lxopt.ini.bad", false},  // the unreadable settings file kept for the user
      {"lxopt.ini.a1B2c", false},
      {"lxopt.ini.a1B2c3d", false},
      {"lxopt.ini.a1-2c3", false},
      {"lxopt.ini_a1B2c3", false},
      {"xlxopt.ini.a1B2c3", false},
      {"song.kar.a1B2c3", false},  // not a file the program writes
      {"res/Log.rsc.a1B2c3", false},
  };
  for (const Entry& f : files) WriteFileBytes(InHome(f.name), "94,\"TimerAccuracy\"\r\n");
  fs::create_directory(InHome("lxopt.ini.f0Ld3r"));
  TempFolder elsewhere;
  const std::string outside = elsewhere.file("kept.txt");
  WriteFileBytes(outside, "the user's");
  fs::create_symlink(outside, InHome("lxopt.ini.l1nK3d"));

  ASSERT_TRUE(SUB_MAIN::StartUp(app()));

  for (const Entry& f : files) EXPECT_EQ(fs::exists(InHome(f.name)), !f.leftover) << f.name;
  EXPECT_TRUE(fs::is_directory(InHome("lxopt.ini.f0Ld3r")));
  EXPECT_TRUE(fs::is_symlink(InHome("lxopt.ini.l1nK3d")));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(InHome("lxopt.ini")));
}

}  // namespace
