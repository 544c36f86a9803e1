// MIDI input ports: the handler of an open port, on the recording double and on the sequencer.
#include <gtest/gtest.h>

#include <RtMidi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MidiIn.h"
#include "support/MidiDoubles.h"

namespace {

TEST(RecordingMidiIn, FeedsTheOpenPortsHandlerUntilItCloses) {
  RecordingMidiInPorts ports({"Keyboard"});
  // Feed reports whether a handler took the message, so it is false before the port is opened and
  // again after it is closed.
  EXPECT_FALSE(ports.Feed({0x90, 60, 100})) << "no port open";
  std::vector<std::vector<uint8_t>> got;
  std::mutex mutex;
  auto in = ports.Open(0, [&](const uint8_t* bytes, size_t count) {
    std::lock_guard lock(mutex);
    got.emplace_back(bytes, bytes + count);
  });
  ASSERT_TRUE(in);
  EXPECT_EQ(ports.OpenPort(), 0);
  EXPECT_FALSE(ports.Open(0, [](const uint8_t*, size_t) {})) << "one open port at a time";
  EXPECT_TRUE(ports.Feed({0x90, 60, 100}));
  EXPECT_TRUE(ports.Feed({0xF8}));
  EXPECT_FALSE(ports.Feed({0xF0, 0x7E, 0x7F, 0xF7})) << "only short messages are handed over";
  EXPECT_FALSE(ports.Feed({}));
  // Destroying the returned object is what closes the port.
  in.reset();
  EXPECT_FALSE(ports.Feed({0x80, 60, 0})) << "closed";
  EXPECT_EQ(ports.OpenPort(), -1);
  EXPECT_EQ(HexMessages(got), (std::vector<std::string>{"90 3C 64", "F8"}));
}

TEST(RecordingMidiIn, ClosingWaitsForFeedsFromOtherThreads) {
  RecordingMidiInPorts ports({"Keyboard"});
  std::atomic<int> calls{0};
  std::atomic<bool> closed{false};
  std::atomic<bool> calledAfterClose{false};
  auto in = ports.Open(0, [&](const uint8_t*, size_t) {
    // The flag is set only after the reset below has returned, so a call that sees it true ran
    // after the close.
    if (closed) calledAfterClose = true;
    ++calls;
  });
  std::vector<std::thread> feeders;
  std::atomic<int> fed{0};
  for (int t = 0; t < 2; ++t)
    feeders.emplace_back([&] {
      // The feeders go on past the close. Feeds refused from then on return false and are not
      // counted, so fed usually ends below 4000.
      for (int i = 0; i < 2000; ++i)
        if (ports.Feed({0x90, 60, 100})) ++fed;
    });
  while (fed < 100) std::this_thread::yield();
  // At least 100 feeds have been taken by now and the feeders may still be running, so the close
  // can meet a call in progress.
  in.reset();
  closed = true;
  for (std::thread& t : feeders) t.join();
  EXPECT_FALSE(calledAfterClose);
  // The handler counts before Feed returns and fed is counted after it, so the two are compared
  // only once both threads have been joined.
  EXPECT_EQ(calls.load(), fed.load()) << "every feed that was taken reached the handler";
}

// Through the ALSA sequencer: a virtual output port of a client of our own, read by the
// program's input port.
TEST(SystemMidiIn, ANoteThroughAVirtualPortReachesTheHandler) {
  if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";
  RtMidiOut keyboard(RtMidi::LINUX_ALSA, "Test keyboard");
  // The virtual port must exist before the names are listed, or the search below cannot find it.
  keyboard.openVirtualPort("Keys");
  auto ports = platform::MakeSystemMidiInPorts();
  const std::vector<std::string> names = ports->PortNames();
  int port = -1;
  for (int i = 0; i < int(names.size()); ++i)
    if (names[size_t(i)].rfind("Test keyboard:", 0) == 0) port = i;
  ASSERT_GE(port, 0);
  // The handler uses these three by reference. They are declared before the open port so that they
  // are destroyed after it.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<uint8_t>> got;
  auto in = ports->Open(port, [&](const uint8_t* bytes, size_t count) {
    std::lock_guard lock(mutex);
    got.emplace_back(bytes, bytes + count);
    arrived.notify_all();
  });
  ASSERT_TRUE(in);
  const std::vector<unsigned char> sysex{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, note{0x90, 60, 100}, clock{0xF8};
  // SysEx goes first on purpose: if it were let through, it would be among the first two messages
  // and the comparison would fail.
  keyboard.sendMessage(&sysex);
  keyboard.sendMessage(&note);
  keyboard.sendMessage(&clock);
  std::unique_lock lock(mutex);
  // The wait ends at two messages or after five seconds, so a lost message fails the comparison
  // instead of hanging the test.
  arrived.wait_for(lock, std::chrono::seconds(5), [&] { return got.size() >= 2; });
  EXPECT_EQ(HexMessages(got), (std::vector<std::string>{"90 3C 64", "F8"})) << "SysEx ignored, clock passed";
}

TEST(SystemMidiIn, OwnPortsAreKnownByTheClientName) {
  EXPECT_TRUE(platform::IsOwnPortName("Lyravox:Lyravox 128:0"));
  EXPECT_FALSE(platform::IsOwnPortName("Keyboard:Keyboard MIDI 1 20:0"));
  // A client name that merely begins with ours is another program's; the whole name before the
  // colon has to match.
  EXPECT_FALSE(platform::IsOwnPortName("Lyravox Pads:Pads 24:0"));
}

}  // namespace
