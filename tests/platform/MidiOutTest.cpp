// The MIDI port layer: short messages on the wire, the recording port, the choice of ports on
// a machine without a sequencer, and one round trip through a real ALSA port where one exists.
#include <gtest/gtest.h>

#include <RtMidi.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Clock.h"
#include "platform/MidiOut.h"
#include "platform/RecordingMidiOut.h"
#include "support/MidiDoubles.h"

namespace {

// Takes only the first size bytes of the message, so a refused message, with size 0, gives an
// empty string.
std::string Wire(const platform::ShortMessage& m) {
  return HexBytes(std::vector<uint8_t>(m.bytes, m.bytes + m.size));
}

TEST(ShortMessage, TakesItsTrueLengthAndNeverCarriesAStatusAsData) {
  // Each row is a status, two data bytes and the bytes expected. Data above 127 is limited, not
  // masked: 200 becomes 7F, where masking would give 48. F0, F7 and 0x45, which is no status byte,
  // give an empty message.
  const std::tuple<uint8_t, uint8_t, uint8_t, const char*> cases[] = {
      {0x90, 60, 100, "90 3C 64"}, {0x80, 60, 0, "80 3C 00"},   {0xB3, 7, 127, "B3 07 7F"},
      {0xC9, 5, 99, "C9 05"},      {0xD0, 64, 99, "D0 40"},      {0xE0, 0, 64, "E0 00 40"},
      {0xF1, 3, 9, "F1 03"},       {0xF2, 1, 2, "F2 01 02"},     {0xF3, 4, 9, "F3 04"},
      {0xF6, 1, 1, "F6"},          {0xF8, 1, 1, "F8"},           {0xFF, 1, 1, "FF"},
      {0x90, 128, 255, "90 7F 7F"}, {0xC0, 200, 0, "C0 7F"},
      {0xF0, 1, 2, ""},            {0xF7, 1, 2, ""},             {0x45, 1, 2, ""},
  };
  for (const auto& [status, d1, d2, wire] : cases) {
    SCOPED_TRACE(wire);
    EXPECT_EQ(Wire(platform::MakeShortMessage(status, d1, d2)), wire);
  }
}

TEST(RecordingMidiPorts, RecordsEachPortsMessagesWithTheirTime) {
  platform::ManualClock clock;
  // The ports read their times from this clock, so the second message is stamped exactly 10 ms
  // after the first.
  platform::RecordingMidiPorts ports({"A", "B"}, &clock);
  auto a = ports.Open(0);
  auto b = ports.Open(1);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(ports.Open(2));
  const uint8_t on[] = {0x90, 60, 100};
  const uint8_t off[] = {0x80, 60, 0};
  a->Send(on, 3);
  clock.advance(10);
  b->Send(off, 3);
  const auto sent = ports.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].port, 0);
  EXPECT_EQ(sent[0].ms, 0);
  EXPECT_EQ(sent[1].port, 1);
  EXPECT_EQ(sent[1].ms, 10);
  EXPECT_EQ(HexMessages(ports.SentTo(1)), std::vector<std::string>{"80 3C 00"});
  EXPECT_TRUE(ports.IsOpen(1));
  b.reset();
  EXPECT_FALSE(ports.IsOpen(1));
  // The count is of openings, so it stays at 1 after the port is closed.
  EXPECT_EQ(ports.OpenCount(1), 1);
}

TEST(RecordingMidiPorts, KeepsOnlyTheNewestWhenBounded) {
  // Without a clock, and bounded to three messages: of notes 0 to 9 only 7, 8 and 9 are left,
  // oldest first.
  platform::RecordingMidiPorts ports({"A"}, nullptr, 3);
  auto a = ports.Open(0);
  for (uint8_t n = 0; n < 10; ++n) {
    const uint8_t m[] = {0x90, n, 1};
    a->Send(m, 3);
  }
  EXPECT_EQ(HexMessages(ports.SentTo(0)), (std::vector<std::string>{"90 07 01", "90 08 01", "90 09 01"}));
}

TEST(SystemMidiOutPorts, WithoutASequencerTheRecordingPortIsTheOnlyPort) {
  auto ports = platform::MakeSystemMidiOutPorts("/nonexistent/snd/seq");
  EXPECT_EQ(ports->PortNames(), std::vector<std::string>{platform::kRecordingPortName});
  auto port = ports->Open(0);
  ASSERT_TRUE(port);
  const uint8_t m[] = {0xF8};
  // The recording port accepts messages like a real one, so a caller needs no special case for a
  // machine without a sequencer.
  EXPECT_TRUE(port->Send(m, 1));
  EXPECT_FALSE(ports->Open(1));
}

// Sends through our ALSA output into a virtual input port made here, and reads it back.
TEST(SystemMidiOutPorts, RoundTripThroughAnAlsaVirtualPort) {
  if (!std::filesystem::exists("/dev/snd/seq"))
    GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine: the real-port round trip is skipped";
  // The process id keeps test runs going on at the same time from finding each other's port.
  const std::string name = "lyravox-test-" + std::to_string(::getpid());
  std::unique_ptr<RtMidiIn> in;
  try {
    in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, name);
    // RtMidi drops incoming SysEx by default, and the second message below would never arrive.
    // Timing and active sensing stay ignored.
    in->ignoreTypes(false, true, true);
    in->openVirtualPort(name);
  } catch (const RtMidiError& e) {
    // A sequencer that exists but cannot be used is a matter of the machine, so the test is
    // skipped, not failed.
    GTEST_SKIP() << "the ALSA sequencer refused a virtual port: " << e.getMessage();
  }
  auto ports = platform::MakeSystemMidiOutPorts("/dev/snd/seq");
  const auto names = ports->PortNames();
  int index = -1;
  // Looks for the name anywhere in the entry, since ALSA port names also carry the client and its
  // numbers.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].find(name) != std::string::npos) index = static_cast<int>(i);
  ASSERT_GE(index, 0) << "our virtual port is not listed";
  auto out = ports->Open(index);
  ASSERT_TRUE(out);

  // One short message and one SysEx, so that both kinds make the trip.
  const std::vector<std::vector<uint8_t>> messages = {{0x90, 60, 100}, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
  for (const auto& m : messages) ASSERT_TRUE(out->Send(m.data(), m.size()));
  std::vector<std::vector<uint8_t>> received;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (received.size() < messages.size() && std::chrono::steady_clock::now() < giveUp) {
    std::vector<unsigned char> m;
    // getMessage does not block and leaves the vector empty when nothing is queued, hence the
    // polling with a ten-second limit.
    in->getMessage(&m);
    if (m.empty()) std::this_thread::yield();
    else received.emplace_back(m.begin(), m.end());
  }
  // Compares the order as well as the bytes; a message missing when time runs out shows up here.
  EXPECT_EQ(received, messages);
}

}  // namespace
