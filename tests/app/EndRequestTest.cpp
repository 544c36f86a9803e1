// The built program told to end from outside, as a session or a service manager tells it: with
// SIGTERM, once, twice, and while nobody can answer it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "ProgramProcess.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/AtomicFile.h"
#include "platform/EndRequests.h"
#include "support/AppFixture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Long enough for a sanitizer build's start on a busy machine; a program that ends as it should
// takes a fraction of it.
constexpr int kEndMs = 60000;

class EndRequest : public AppFixture {
 protected:
  void SetUp() override {
    InstallProgramFolders();
    // Values the start replaces in memory, so that the file shows whether the run saved.
    SaveSettings([](Settings& s) {
      s.TimerAccuracy = 7;
      s.ImageKar = "/gone/picture.jpg";
      s.SoundFonts = false;
      s.Autocheck = false;
    });
  }
  ProgramProcess::Start Starting(std::vector<std::string> args, bool termBlocked = false) {
    args.insert(args.begin(), {"--home", home()});
    return {std::move(args), runtimeFolder(), data_.path(), termBlocked};
  }
  Settings Stored() {
    std::string bytes;
    Settings stored;
    EXPECT_TRUE(platform::ReadWholeFile(JoinHome("lxopt.ini"), bytes));
    EXPECT_TRUE(ParametriOpzioni::ParseFile(bytes, stored));
    return stored;
  }
  std::string JoinHome(const std::string& name) { return (fs::path(home()) / name).string(); }
  std::string Socket() { return (fs::path(runtimeFolder()) / "lyravox.sock").string(); }

  TempFolder data_;
};

TEST_F(EndRequest, TakesTheExitsStepsAndLeavesNoSocket) {
  ProgramProcess program(Starting({}));
  ASSERT_TRUE(program.WaitForRuntimeFile("lyravox.sock", kEndMs)) << program.Err();

  program.Signal(SIGTERM);

  ASSERT_TRUE(program.WaitForEnd(kEndMs)) << program.Ending();
  EXPECT_EQ(program.Ending(), "exit 0") << program.Err();
  const Settings stored = Stored();
  EXPECT_EQ(stored.TimerAccuracy, 100) << "the settings as the run held them";
  EXPECT_EQ(stored.ImageKar, "");
  EXPECT_FALSE(fs::exists(Socket()));
}

// The program waits for an answer at its start (the safe-mode box), so the first request cannot
// be served yet.
TEST_F(EndRequest, SecondRequestEndsAtOnce) {
  const std::string before = ReadFileBytes(JoinHome("lxopt.ini"));
  ProgramProcess program(Starting({"p"}, true));
  // Sent before the program catches it, it is caught as the program starts: before the socket.
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.WaitForRuntimeFile("lyravox.sock", kEndMs)) << program.Err();

  program.Signal(SIGTERM);

  ASSERT_TRUE(program.WaitForEnd(kEndMs)) << program.Ending();
  EXPECT_EQ(program.Ending(), "exit " + std::to_string(128 + SIGTERM)) << program.Err();
  EXPECT_EQ(ReadFileBytes(JoinHome("lxopt.ini")), before);
}

// Nobody answers the safe-mode box: the request ends the program within its bound all the same.
TEST_F(EndRequest, ProgramThatCannotServeTheRequestEndsWithinTheBound) {
  // The safe mode's question holds the start; a request that comes before it is up is served
  // by the exit's steps (a busy machine can be that slow), and the test starts it again.
  std::string ending;
  for (int attempt = 0; attempt < 4 && ending != "signal " + std::to_string(SIGALRM); ++attempt) {
    ProgramProcess program(Starting({"p"}));
    ASSERT_TRUE(program.WaitForRuntimeFile("lyravox.sock", kEndMs)) << program.Err();
    const auto sent = std::chrono::steady_clock::now();

    program.Signal(SIGTERM);

    ASSERT_TRUE(program.WaitForEnd(kEndMs)) << program.Ending();
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LE(took.count(), platform::kEndBoundSeconds + 2);
    ending = program.Ending();
    EXPECT_TRUE(ending == "signal " + std::to_string(SIGALRM) || ending == "exit 143") << ending << program.Err();
  }
  EXPECT_EQ(ending, "signal " + std::to_string(SIGALRM));
}

}  // namespace
