/*
 * Collects each track's events as bytes in call order and adds the chunk headers only in Bytes,
 * once the lengths are known. Channel messages go through Msg, which may drop a repeated status
 * byte; meta and SysEx events go straight to Event, which puts the delta before the bytes. Both
 * write to the last track, which Current makes when there is none. Raw appends with no delta and
 * leaves the remembered status as it was.
 */
#include "support/SmfBuilder.h"

#include <cmath>

SmfBuilder::SmfBuilder(int format, uint16_t division) : format_(format), division_(division) {}

SmfBuilder& SmfBuilder::Track() {
  tracks_.emplace_back();
  return *this;
}

SmfBuilder& SmfBuilder::RunningStatus(bool on) {
  runningStatus_ = on;
  return *this;
}

SmfBuilder& SmfBuilder::NoEndOfTrack() {
  Current().endOfTrack = false;
  return *this;
}

SmfBuilder& SmfBuilder::HeaderTrackCount(int count) {
  headerTrackCount_ = count;
  return *this;
}

SmfBuilder::TrackData& SmfBuilder::Current() {
  if (tracks_.empty()) tracks_.emplace_back();
  return tracks_.back();
}

// `bytes` must not be empty. A message whose status was left out starts with a data byte below
// 0x80, so it does not end running status here.
SmfBuilder& SmfBuilder::Event(uint32_t delta, std::string_view bytes) {
  // Meta and SysEx events end running status, as the format says.
  if (static_cast<uint8_t>(bytes[0]) >= 0xF0) Current().runningStatus = -1;
  Current().bytes += Vlq(delta);
  Current().bytes += bytes;
  return *this;
}

SmfBuilder& SmfBuilder::Msg(uint32_t delta, std::initializer_list<uint8_t> bytes) {
  std::string b = ByteString(bytes);
  TrackData& t = Current();
  const int status = static_cast<uint8_t>(b[0]);
  // After 90 3C 64, the message 90 40 64 is written as 40 64. The status is remembered even while
  // the option is off, so switching it on works from the next repeat.
  if (runningStatus_ && status == t.runningStatus) b.erase(0, 1);
  t.runningStatus = status;
  return Event(delta, b);
}

SmfBuilder& SmfBuilder::NoteOn(uint32_t delta, int channel, int note, int velocity) {
  return Msg(delta, {static_cast<uint8_t>(0x90 + channel - 1), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
}

SmfBuilder& SmfBuilder::NoteOff(uint32_t delta, int channel, int note, int velocity) {
  return Msg(delta, {static_cast<uint8_t>(0x80 + channel - 1), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
}

SmfBuilder& SmfBuilder::Controller(uint32_t delta, int channel, int controller, int value) {
  return Msg(delta, {static_cast<uint8_t>(0xB0 + channel - 1), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)});
}

SmfBuilder& SmfBuilder::Program(uint32_t delta, int channel, int program) {
  return Msg(delta, {static_cast<uint8_t>(0xC0 + channel - 1), static_cast<uint8_t>(program)});
}

SmfBuilder& SmfBuilder::Meta(uint32_t delta, uint8_t type, std::string_view data) {
  std::string b = ByteString({0xFF, type});
  b += Vlq(static_cast<uint32_t>(data.size()));
  b += data;
  return Event(delta, b);
}

SmfBuilder& SmfBuilder::Tempo(uint32_t delta, uint32_t microsPerQuarter) {
  return Meta(delta, 0x51, BigEndian(microsPerQuarter, 3));
}

SmfBuilder& SmfBuilder::Bpm(uint32_t delta, double bpm) {
  // `bpm` must not be zero. 120 gives 500000 microseconds, stored as 07 A1 20.
  return Tempo(delta, static_cast<uint32_t>(std::lround(60'000'000.0 / bpm)));
}

SmfBuilder& SmfBuilder::TimeSignature(uint32_t delta, int beats, int exponent) {
  // The denominator is stored as a power of two: beats 6 with exponent 3 is 6/8.
  return Meta(delta, 0x58, ByteString({static_cast<uint8_t>(beats), static_cast<uint8_t>(exponent), 24, 8}));
}

SmfBuilder& SmfBuilder::SysEx(uint32_t delta, std::string_view bytes) {
  return Event(delta, std::string(1, '\xF0').append(Vlq(static_cast<uint32_t>(bytes.size()))).append(bytes));
}

SmfBuilder& SmfBuilder::SysExPacket(uint32_t delta, std::string_view bytes) {
  return Event(delta, std::string(1, '\xF7').append(Vlq(static_cast<uint32_t>(bytes.size()))).append(bytes));
}

SmfBuilder& SmfBuilder::Raw(std::string_view bytes) {
  Current().bytes += bytes;
  return *this;
}

std::string SmfBuilder::Bytes() const {
  // A negative value means no override, so a header can also claim 0 tracks.
  const int count = headerTrackCount_ >= 0 ? headerTrackCount_ : static_cast<int>(tracks_.size());
  std::string out = "MThd" + BigEndian(6, 4) + BigEndian(static_cast<uint32_t>(format_), 2) +
                    BigEndian(static_cast<uint32_t>(count), 2) + BigEndian(division_, 2);
  for (const TrackData& t : tracks_) {
    std::string body = t.bytes;
    // Added to a copy, so Bytes can be called again or building can go on.
    if (t.endOfTrack) body += ByteString({0x00, 0xFF, 0x2F, 0x00});
    out += "MTrk" + BigEndian(static_cast<uint32_t>(body.size()), 4) + body;
  }
  return out;
}

std::string SmfBuilder::Vlq(uint32_t value) {
  // The lowest seven bits come last with the high bit clear, and higher groups go in front with it
  // set: 480 becomes 83 60, and 0 is a single zero byte.
  std::string out(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return out;
}

std::string SmfBuilder::BigEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string ByteString(std::initializer_list<uint8_t> bytes) {
  std::string out;
  for (uint8_t b : bytes) out += static_cast<char>(b);
  return out;
}
