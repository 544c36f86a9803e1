// The host's channel events as MIDI: one table from code to messages. Any thread.
#include "audio/InstrumentMidi.h"

#include <algorithm>

#include "audio/InstrumentHost.h"

namespace audio {

namespace {

constexpr uint8_t kRpnMsb = 101, kRpnLsb = 100, kDataMsb = 6, kDataLsb = 38;
constexpr uint8_t kNullRpn = 127;

uint8_t Seven(int value) { return uint8_t(std::clamp(value, 0, 127)); }

class Writer {
 public:
  explicit Writer(InstrumentPacket& p) : p_(p) { p_ = InstrumentPacket{}; }
  Writer& Add(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
    if (p_.count < InstrumentPacket::kMaxMessages) p_.bytes[p_.count++] = {status, data1, data2};
    return *this;
  }
  Writer& Controller(uint8_t cc, uint8_t value) { return Add(uint8_t(0xB0 | channel), cc, value); }
  // A registered parameter with its data, and no parameter chosen afterwards, so that a later
  // data entry of the song changes nothing by chance.
  Writer& Rpn(uint8_t number, uint8_t msb, uint8_t lsb) {
    return Controller(kRpnMsb, 0).Controller(kRpnLsb, number).Controller(kDataMsb, msb).Controller(kDataLsb, lsb)
        .Controller(kRpnMsb, kNullRpn).Controller(kRpnLsb, kNullRpn);
  }
  int channel = 0;

 private:
  InstrumentPacket& p_;
};

}  // namespace

int InstrumentEventMidi(int code, int value, int channel, std::span<InstrumentPacket, kMaxEventPackets> out) {
  using namespace InstrumentEvent;
  if (channel < 0 || channel > 15) return 0;
  const uint8_t ch = uint8_t(channel);
  const int fourteen = std::clamp(value, 0, 16383);
  Writer w(out[0]);
  w.channel = ch;
  switch (code) {
    case kProgram: w.Add(uint8_t(0xC0 | ch), Seven(value)); break;
    case kChannelPressure: w.Add(uint8_t(0xD0 | ch), Seven(value)); break;
    case kPitchBend: w.Add(uint8_t(0xE0 | ch), uint8_t(fourteen & 0x7F), uint8_t(fourteen >> 7)); break;
    case kPitchBendRange: w.Rpn(0, Seven(value), 0); break;
    case kFineTuning: w.Rpn(1, uint8_t(fourteen >> 7), uint8_t(fourteen & 0x7F)); break;
    case kCoarseTuning: w.Rpn(2, Seven(value), 0); break;
    case kBank: w.Controller(0, Seven(value)); break;
    case kModulation: w.Controller(1, Seven(value)); break;
    case kVolume: w.Controller(7, Seven(value)); break;
    case kPan: w.Controller(10, Seven(value)); break;
    case kExpression: w.Controller(11, Seven(value)); break;
    case kSustain: w.Controller(64, Seven(value)); break;
    case kNotesOff: w.Controller(123, 0); break;
    case kReset:
      // Every channel, whichever is named: sound off and the controllers back to their own
      // defaults; the events that follow a reset set the rest.
      for (int c = 0; c < 16; ++c) {
        Writer each(out[size_t(c)]);
        each.channel = uint8_t(c);
        each.Controller(120, 0).Controller(121, 0);
      }
      return 16;
    default: return 0;
  }
  return 1;
}

}  // namespace audio
