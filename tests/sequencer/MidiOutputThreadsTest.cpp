// MIDI output from several threads at once: the tick's, the user-interface thread and MIDI
// input thru all send, while the user-interface thread also opens and closes ports.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "support/AppFixture.h"

namespace {

size_t ExpectedSize(uint8_t status) {
  if (status >= 0xC0 && status <= 0xDF) return 2;
  if (status < 0xF0) return 3;
  if (status == 0xF1 || status == 0xF3) return 2;
  if (status == 0xF2) return 3;
  return 1;
}

// A whole message: a SysEx framed by F0 and F7, or a status with as many data bytes as it
// takes; no data byte at or above 0x80.
bool WellFormed(const std::vector<uint8_t>& m) {
  if (m.empty() || m[0] < 0x80) return false;
  if (m[0] == 0xF0) {
    if (m.size() < 2 || m.back() != 0xF7) return false;
    for (size_t i = 1; i + 1 < m.size(); ++i)
      if (m[i] >= 0x80) return false;
    return true;
  }
  if (m.size() != ExpectedSize(m[0])) return false;
  for (size_t i = 1; i < m.size(); ++i)
    if (m[i] >= 0x80) return false;
  return true;
}

class MidiOutputThreads : public AppFixture {};

TEST_F(MidiOutputThreads, ThreeSendersForASecondGiveOnlyWholeMessages) {
  Settings& s = app().options().settings();
  app().options().SetDefaultOptions();
  s.SoundFonts = false;
  s.ResetGSBeforeSong = false;
  s.SendSYSEX = true;
  s.SysexMode = 1;
  newMIDI& out = app().newMidi();
  out.CountMidiOutputs();
  app().midi().OpenMidiOutputs();
  for (int ch = 9; ch <= 16; ++ch) app().channelOverrides().Channel(ch).OutputPort = 1;

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  std::atomic<bool> stop{false};
  // Each sender stops after a second or after its share, so that the record stays small.
  auto sender = [&](unsigned seed) {
    std::mt19937 rng(seed);
    const std::string sysex("\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 11);
    for (int n = 0; n < 50'000 && !stop; ++n) {
      const auto status = static_cast<uint8_t>(0x80 + rng() % 0x80);
      const auto d1 = static_cast<uint8_t>(rng());  // half of them above 127
      const auto d2 = static_cast<uint8_t>(rng());
      switch (rng() % 4) {
        case 0: out.SendShortMessageToPort(status, d1, d2, static_cast<uint8_t>(rng() % 2)); break;
        case 1: out.SendSongSysEx(sysex); break;
        default: out.SendShortMessage(status, d1, d2); break;
      }
    }
  };
  std::thread a(sender, 1), b(sender, 2), c(sender, 3);
  // Meanwhile the user-interface thread closes and opens a port again and again.
  while (std::chrono::steady_clock::now() < until) {
    out.CloseAllMidiOutputs();
    app().midi().OpenMidiOutputs();
    // Leave the ports open for a moment, so that on a busy machine the senders still meet
    // open ports and not only closed ones.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  stop = true;
  a.join();
  b.join();
  c.join();

  EXPECT_FALSE(midiPorts().SawOverlappingSends());
  const auto sent = midiPorts().Sent();
  ASSERT_FALSE(sent.empty());
  size_t bad = 0;
  for (const auto& m : sent)
    if (!WellFormed(m.bytes) && ++bad <= 5) ADD_FAILURE() << "torn message: " << HexBytes(m.bytes);
  EXPECT_EQ(bad, 0u);
}

}  // namespace
