// The writing side of the Standard MIDI File component. Any thread.
#include "platform/MidiFileWriter.h"

#include <algorithm>

namespace platform {

namespace {

// Events are encoded as they arrive: each call appends a variable-length delta and the event's
// bytes to one track buffer, so call order is file order. Tempo, time signature and end of track
// all go through the meta event path. The buffer holds no chunk header; the headers are put in
// front when the whole file is asked for, which leaves the buffer unchanged.
void AppendBigEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The channel in the low nibble is masked off first, so 0xC5 counts as 0xC0.
bool HasOneDataByte(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0;
}

}  // namespace

MidiFileWriter::MidiFileWriter(uint16_t ticksPerQuarter) : ticksPerQuarter_(ticksPerQuarter) {}

void MidiFileWriter::AppendVlq(std::string& out, uint32_t value) {
  // A delta holds 28 bits; anything larger is the longest delta a file can say.
  value = std::min<uint32_t>(value, 0x0FFFFFFF);
  // Four bytes suffice because the clamp leaves 28 bits, seven to a byte. Groups are collected
  // lowest first and emitted reversed: 480 gives 0x60, then 0x83, and is written 83 60.
  char bytes[4];
  int n = 0;
  bytes[n++] = static_cast<char>(value & 0x7F);
  while ((value >>= 7) != 0) bytes[n++] = static_cast<char>(0x80 | (value & 0x7F));
  while (n > 0) out.push_back(bytes[--n]);
}

void MidiFileWriter::Channel(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2) {
  AppendVlq(track_, delta);
  track_.push_back(static_cast<char>(status));
  track_.push_back(static_cast<char>(data1 & 0x7F));
  if (!HasOneDataByte(status)) track_.push_back(static_cast<char>(data2 & 0x7F));
}

void MidiFileWriter::Meta(uint32_t delta, uint8_t type, std::string_view data) {
  AppendVlq(track_, delta);
  track_.push_back(static_cast<char>(0xFF));
  track_.push_back(static_cast<char>(type));
  AppendVlq(track_, static_cast<uint32_t>(data.size()));
  track_.append(data);
}

void MidiFileWriter::Tempo(uint32_t delta, uint32_t microsPerQuarter) {
  // Three bytes are written, so without the upper bound 0x1000000 would come out as 0.
  microsPerQuarter = std::clamp<uint32_t>(microsPerQuarter, 1, 0xFFFFFF);
  std::string data;
  AppendBigEndian(data, microsPerQuarter, 3);
  Meta(delta, 0x51, data);
}

void MidiFileWriter::TimeSignature(uint32_t delta, uint8_t numerator, uint8_t exponent) {
  const char data[4] = {static_cast<char>(numerator), static_cast<char>(exponent), 24, 8};
  // The explicit length keeps zero bytes, such as exponent 0, from ending the data early.
  Meta(delta, 0x58, std::string_view(data, 4));
}

void MidiFileWriter::SysEx(uint32_t delta, std::string_view afterF0) {
  AppendVlq(track_, delta);
  track_.push_back(static_cast<char>(0xF0));
  AppendVlq(track_, static_cast<uint32_t>(afterF0.size()));
  track_.append(afterF0);
}

void MidiFileWriter::EndOfTrack(uint32_t delta) { Meta(delta, 0x2F, {}); }

std::string MidiFileWriter::Bytes() const {
  std::string out;
  // 14 bytes of header chunk plus 8 of track chunk header.
  out.reserve(22 + track_.size());
  out.append("MThd");
  AppendBigEndian(out, 6, 4);
  AppendBigEndian(out, 0, 2);  // format 0
  AppendBigEndian(out, 1, 2);  // one track
  AppendBigEndian(out, ticksPerQuarter_, 2);
  out.append("MTrk");
  AppendBigEndian(out, static_cast<uint32_t>(track_.size()), 4);
  out.append(track_);
  return out;
}

}  // namespace platform
