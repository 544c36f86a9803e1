// The arguments the built program takes, given to it as a user types them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/SongLoaders.h"
#include "support/AppFixture.h"
#include "support/EventLoop.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Long enough for a sanitizer build's start on a busy machine; a program that ends as it should
// takes a fraction of it.
constexpr int kEndMs = 60000;

class CommandLine : public AppFixture {
 protected:
  ProgramProcess::Start Starting(std::vector<std::string> args) {
    return {std::move(args), runtimeFolder(), data_.path(), false};
  }
  // Where a program folder would be made without --home.
  std::string DefaultProgramFolder() const { return data_.file("lyravox"); }

  TempFolder data_;
  TempFolder songs_;
};

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> args;
  std::string ending;
  std::string out;  // found in what it prints on its output
  std::string err;  // found in what it prints on its error output
};

TEST_F(CommandLine, HelpAndWrongArgumentsSayWhatTheyMustAndStartNothing) {
  const std::string newHome = data_.file("never made");
  const ArgumentsCase cases[] = {
      {"--help", {"--help"}, "exit 0", "Usage: lyravox [--home FOLDER] [SONG | p]", ""},
      {"-h", {"-h"}, "exit 0", "--home FOLDER", ""},
      {"--help after --home", {"--home", newHome, "--help"}, "exit 0", "-h, --help", ""},
      {"unknown option", {"--fullscreen"}, "exit 2", "", "unknown option --fullscreen"},
      {"unknown short option", {"-x", "song.kar"}, "exit 2", "", "unknown option -x"},
      {"--home without its folder", {"--home"}, "exit 2", "", "--home needs a folder"},
      {"--home= without its folder", {"--home="}, "exit 2", "", "--home needs a folder"},
      {"a folder for a song", {songs_.path()}, "exit 2", "", "\"" + songs_.path() + "\" is a folder"},
  };
  for (const ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramProcess program(Starting(c.args));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForEnd(kEndMs)) << program.Ending();
    EXPECT_EQ(program.Ending(), c.ending) << program.Err();
    EXPECT_NE(program.Out().find(c.out), std::string::npos) << program.Out();
    EXPECT_NE(program.Err().find(c.err), std::string::npos) << program.Err();
    if (c.ending != "exit 0") EXPECT_NE(program.Err().find("lyravox --help"), std::string::npos);
    EXPECT_FALSE(fs::exists(DefaultProgramFolder()));
    EXPECT_FALSE(fs::exists(newHome));
    EXPECT_TRUE(fs::is_empty(runtimeFolder())) << "no instance lock, no hand-off socket";
  }
}

// With the program running, a later start hands a song over; wrong arguments reach nothing.
TEST_F(CommandLine, OnlyASongReachesTheRunningInstance) {
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  std::vector<std::string> loads;
  app().songLoaders().SetMidiLoader([&](const std::string& path) { loads.push_back(path); });
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  const std::string song = songs_.file("My Song.kar");
  WriteFileBytes(song, "MThd");

  for (const std::vector<std::string>& args : {std::vector<std::string>{songs_.path()}, {"--fullscreen", song}}) {
    ProgramProcess refused(Starting(args));
    ASSERT_TRUE(refused.WaitForEnd(kEndMs)) << refused.Ending();
    EXPECT_EQ(refused.Ending(), "exit 2") << refused.Err();
  }
  ProgramProcess later(Starting({song}));
  ASSERT_TRUE(later.WaitForEnd(kEndMs)) << later.Ending();
  EXPECT_EQ(later.Ending(), "exit 0") << later.Err();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !loads.empty(); }));
  EXPECT_EQ(loads, std::vector<std::string>{song}) << "the song alone, after the refused starts";
}

}  // namespace
