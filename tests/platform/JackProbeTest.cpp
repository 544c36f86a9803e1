// PortAudio's start beside libjack, which looks for its temporary folder by running "jackd -l"
// from PATH at its first client open, once per process: so each case runs in a process of
// its own, with a jackd of our own first on PATH that leaves a mark.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PortAudioDevice.h"
#include "support/TempFolder.h"

namespace {

struct ProbeCase {
  const char* name;
  bool serverFolder;  // whether the server's folder of sockets is there
  bool jackdRuns;
};

class JackProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(JackProbe, JackdRunsOnlyWhereAServerHasItsFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TempFolder folder;
        const std::string bin = folder.file("bin");
        std::filesystem::create_directory(bin);
        const std::string mark = folder.file("jackd-ran");
        WriteFileBytes(bin + "/jackd", "#!/bin/sh\ntouch '" + mark + "'\nexit 1\n");
        std::filesystem::permissions(bin + "/jackd", std::filesystem::perms::owner_all);
        const std::string path = bin + ":" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        const std::string server = "lyravox-probe-" + std::to_string(::getpid());
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        const std::string serverFolder = "/dev/shm/jack-" + std::to_string(::getuid()) + "/" + server;
        if (GetParam().serverFolder) std::filesystem::create_directories(serverFolder);
        {
          platform::PortAudioDevice device;
          device.OutputNames();
        }
        const bool ran = std::filesystem::exists(mark);
        const bool pathBack = path == std::getenv("PATH");
        std::filesystem::remove(serverFolder);
        std::fprintf(stderr, "jackd ran %d, PATH restored %d\n", ran, pathBack);
        std::exit(ran == GetParam().jackdRuns && pathBack ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, JackProbe,
                         testing::Values(ProbeCase{"NoServer", false, false},
                                         ProbeCase{"ServerFolderThere", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
