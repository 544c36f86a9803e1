// The Standard MIDI File component: reading the events of one track. Every length read from
// the file is checked against the bytes that are there, and every step moves forward, so a
// damaged track ends early instead of reading out of bounds or looping. Any thread.
#include <cassert>
#include <limits>

#include "platform/MidiFile.h"

namespace platform {

class MidiFile::TrackParser {
 public:
  TrackParser(MidiFile& file, std::string_view bytes, size_t start, size_t end)
      : f_(file), b_(bytes), pos_(start), end_(end), events_(file.events_), track_(file.tracks_.back()) {}

  // Returns the position after the end event, or the end of the track's bytes.
  size_t Run() {
    bool ended = false;
    while (pos_ < end_ && !ended) {
      if (f_.eventTotal_ >= kMaxEvents) return end_;
      uint32_t vlq = 0;
      if (!ReadVlq(vlq) || pos_ >= end_) return Truncated();
      delta_ = carry_ + vlq;
      carry_ = 0;
      const auto c = Byte(pos_);
      bool ok = true;
      if (c == 0xFF) ok = Meta(ended);
      else if (c == 0xF0 || c == 0xF7) ok = SysEx(c);
      else if (c > 0xF0) SkipSystemMessage(c);
      else ok = ChannelMessage(c);
      if (!ok) return Truncated();
    }
    CloseSysEx();
    if (!ended) f_.Warn("A track has no end event; it ends where its bytes end.");
    return pos_;
  }

 private:
  uint8_t Byte(size_t pos) const { return static_cast<uint8_t>(b_[pos]); }

  size_t Truncated() {
    CloseSysEx();
    f_.Warn("A track is damaged or cut short; it was read up to the damage.");
    return end_;
  }

  // A variable-length number of at most four bytes, as the format allows.
  bool ReadVlq(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= end_) return false;
      const uint8_t c = Byte(pos_++);
      value = value << 7 | (c & 0x7F);
      if (!(c & 0x80)) return true;
    }
    return false;
  }

  // A length followed by that many bytes, all inside the track.
  bool ReadPayload(std::string_view& payload) {
    uint32_t length = 0;
    if (!ReadVlq(length) || length > end_ - pos_) return false;
    payload = b_.substr(pos_, length);
    pos_ += length;
    return true;
  }

  void Push(uint8_t status, uint8_t data1, uint8_t data2, std::string_view payload = {}) {
    MidiFileEvent e;
    e.delta = static_cast<uint32_t>(std::min<uint64_t>(delta_, std::numeric_limits<uint32_t>::max()));
    e.status = status;
    e.data1 = data1;
    e.data2 = data2;
    // Even an empty payload gets its place, so that a SysEx continued in later packets grows
    // at the end of the store; most events have none and need no call to say where that is.
    e.payloadOffset = payload.empty() ? static_cast<uint32_t>(f_.payload_.size()) : f_.Store(payload);
    e.payloadLength = static_cast<uint32_t>(payload.size());
    tick_ += delta_;
    events_.push_back(e);
    ++track_.count;
    ++f_.eventTotal_;
  }

  // An event that is not kept passes its delta on to the next one, so later times stay right.
  void Drop() { carry_ = delta_; }

  bool Meta(bool& ended) {
    if (end_ - pos_ < 2) return false;
    const uint8_t type = Byte(pos_ + 1);
    pos_ += 2;
    std::string_view data;
    if (!ReadPayload(data)) return false;
    CloseSysEx();
    if (type == 0x51 && !NoteTempo(data)) {
      f_.Warn("A tempo event without a valid tempo was skipped.");
      Drop();
      return true;
    }
    if (type == 0x58 && data.size() >= 2 && (!f_.meterSeen_ || tick_ + delta_ < f_.meterTick_)) {
      f_.meterSeen_ = true;
      f_.meterTick_ = tick_ + delta_;
      f_.beatsPerBar_ = static_cast<uint8_t>(data[0]);
      f_.meterExponent_ = static_cast<uint8_t>(data[1]);
    }
    Push(0xFF, type, 0, data);
    ended = type == 0x2F;
    return true;
  }

  // False for a tempo event that holds no usable tempo; notes the tempo in force at the start.
  bool NoteTempo(std::string_view data) {
    if (data.size() < 3) return false;
    const uint32_t tempo = static_cast<uint32_t>(static_cast<uint8_t>(data[0])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(data[1])) << 8 |
                           static_cast<uint8_t>(data[2]);
    if (tempo == 0) return false;
    f_.tempoSeen_ = true;
    if (tick_ + delta_ == 0 && !f_.tempoAtStart_) {
      f_.tempoAtStart_ = true;
      f_.tempo_ = tempo;
    }
    return true;
  }

  // F0 starts a SysEx message; F7 continues one whose first packet had no F7 at its end, and
  // otherwise carries bytes to send as they are. The packets of one message become one event.
  bool SysEx(uint8_t kind) {
    ++pos_;
    std::string_view data;
    if (!ReadPayload(data)) return false;
    if (kind == 0xF7 && openSysEx_ >= 0) {
      auto& open = events_[static_cast<size_t>(openSysEx_)];
      assert(open.payloadOffset + open.payloadLength == f_.payload_.size());
      f_.payload_.append(data);
      open.payloadLength += static_cast<uint32_t>(data.size());
      if (!data.empty() && static_cast<uint8_t>(data.back()) == 0xF7) openSysEx_ = -1;
      Drop();
      return true;
    }
    CloseSysEx();
    if (kind == 0xF7 && (data.empty() || static_cast<uint8_t>(data[0]) != 0xF0)) {
      Push(0xF7, 0, 0, data);
      return true;
    }
    if (kind == 0xF7) data.remove_prefix(1);
    Push(0xF0, 0, 0, data);
    if (data.empty() || static_cast<uint8_t>(data.back()) != 0xF7)
      openSysEx_ = static_cast<int>(events_.size()) - 1;
    return true;
  }

  // A SysEx message that never received its F7 is ended here, so it goes out well formed.
  void CloseSysEx() {
    if (openSysEx_ < 0) return;
    f_.payload_.push_back(static_cast<char>(0xF7));
    ++events_[static_cast<size_t>(openSysEx_)].payloadLength;
    openSysEx_ = -1;
  }

  // System common and real-time bytes have no place in a file; they go with their data bytes.
  void SkipSystemMessage(uint8_t c) {
    ++pos_;
    const int length = c == 0xF2 ? 2 : (c == 0xF1 || c == 0xF3) ? 1 : 0;
    for (int i = 0; i < length && pos_ < end_ && Byte(pos_) < 0x80; ++i) ++pos_;
    f_.Warn("Messages that are not MIDI messages were skipped.");
    Drop();
  }

  // Running status also carries on after a meta or SysEx event, as many files expect.
  bool ChannelMessage(uint8_t c) {
    uint8_t status = running_;
    if (c & 0x80) {
      status = running_ = c;
      ++pos_;
    } else if (running_ == 0) {
      ++pos_;
      f_.Warn("Data bytes without a status were skipped.");
      Drop();
      return true;
    }
    CloseSysEx();
    const size_t length = (status & 0xE0) == 0xC0 ? 1 : 2;
    if (end_ - pos_ < length) return false;
    const uint8_t data1 = Byte(pos_);
    const uint8_t data2 = length == 2 ? Byte(pos_ + 1) : 0;
    pos_ += length;
    Push(status, data1, data2);
    return true;
  }

  MidiFile& f_;
  std::string_view b_;
  size_t pos_;
  size_t end_;
  decltype(MidiFile::events_)& events_;  // every track's; this one's at the end
  Track& track_;
  uint8_t running_ = 0;
  uint64_t delta_ = 0;
  uint64_t carry_ = 0;
  uint64_t tick_ = 0;
  int openSysEx_ = -1;
};

size_t MidiFile::ReadTrack(std::string_view smf, size_t start, size_t end) {
  return TrackParser(*this, smf, start, end).Run();
}

}  // namespace platform
