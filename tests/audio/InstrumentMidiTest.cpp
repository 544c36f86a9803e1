// The plug-in instrument host's own table from channel events to MIDI, and the queue that
// takes MIDI to the audio thread.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/EventQueue.h"
#include "audio/InstrumentHost.h"
#include "audio/InstrumentMidi.h"

namespace {

using namespace audio;

// The messages of the packets for one event, each as hex, packets separated by " | ".
std::string Midi(int code, int value, int channel) {
  std::array<InstrumentPacket, kMaxEventPackets> packets;
  const int n = InstrumentEventMidi(code, value, channel, packets);
  std::string text;
  for (int p = 0; p < n; ++p) {
    if (p > 0) text += " | ";
    for (int m = 0; m < packets[size_t(p)].count; ++m) {
      const auto& b = packets[size_t(p)].bytes[size_t(m)];
      char hex[12];
      if (ShortMessageLength(b[0]) == 2) std::snprintf(hex, sizeof hex, "%02X %02X", b[0], b[1]);
      else std::snprintf(hex, sizeof hex, "%02X %02X %02X", b[0], b[1], b[2]);
      text += (m > 0 ? ", " : "") + std::string(hex);
    }
  }
  return text;
}

TEST(InstrumentMidi, EachCodeBecomesItsMidiOnItsChannel) {
  struct Case {
    int code, value, channel;
    const char* midi;
  };
  const Case cases[] = {
      {InstrumentEvent::kProgram, 5, 2, "C2 05"},
      {InstrumentEvent::kBank, 3, 0, "B0 00 03"},
      {InstrumentEvent::kChannelPressure, 0, 15, "DF 00"},
      {InstrumentEvent::kPitchBend, 8192, 1, "E1 00 40"},
      {InstrumentEvent::kPitchBendRange, 2, 0, "B0 65 00, B0 64 00, B0 06 02, B0 26 00, B0 65 7F, B0 64 7F"},
      {InstrumentEvent::kFineTuning, 8192, 3, "B3 65 00, B3 64 01, B3 06 40, B3 26 00, B3 65 7F, B3 64 7F"},
      {InstrumentEvent::kCoarseTuning, 64, 0, "B0 65 00, B0 64 02, B0 06 40, B0 26 00, B0 65 7F, B0 64 7F"},
      {InstrumentEvent::kModulation, 0, 0, "B0 01 00"},
      {InstrumentEvent::kVolume, 100, 9, "B9 07 64"},
      {InstrumentEvent::kPan, 64, 0, "B0 0A 40"},
      {InstrumentEvent::kExpression, 127, 0, "B0 0B 7F"},
      {InstrumentEvent::kSustain, 0, 0, "B0 40 00"},
      {InstrumentEvent::kNotesOff, 0, 4, "B4 7B 00"},
      {InstrumentEvent::kVolume, 300, 0, "B0 07 7F"},  // a value beyond MIDI's range is limited
      {5, 1, 0, ""},                                    // no MIDI for a code of no meaning here
      {InstrumentEvent::kVolume, 100, 16, ""},          // nor for a channel beyond 15
  };
  for (const Case& c : cases) EXPECT_EQ(Midi(c.code, c.value, c.channel), c.midi) << c.code << " " << c.value;
}

TEST(InstrumentMidi, TheResetSilencesAndResetsEveryChannelWhicheverItNames) {
  std::string expected;
  for (int channel = 0; channel < 16; ++channel) {
    char text[40];
    std::snprintf(text, sizeof text, "%sB%X 78 00, B%X 79 00", channel ? " | " : "", channel, channel);
    expected += text;
  }
  EXPECT_EQ(Midi(InstrumentEvent::kReset, 4, 0), expected);
}

TEST(EventQueue, KeepsTheOrderAndDropsWhatAFullQueueCannotTake) {
  EventQueue<int> queue(5);  // room for 8
  int pushed = 0;
  while (queue.Push(pushed)) ++pushed;
  EXPECT_EQ(pushed, 8);
  std::vector<int> out;
  for (int v; queue.Pop(v);) out.push_back(v);
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(queue.Push(99)) << "room again once taken";
  int v = 0;
  EXPECT_TRUE(queue.Pop(v));
  EXPECT_EQ(v, 99);
}

}  // namespace
