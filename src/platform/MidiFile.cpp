// The Standard MIDI File component: opening, the RIFF wrapper, the header and the chunk walk.
// Any thread; one user at a time.
#include "platform/MidiFile.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

uint32_t BigEndian32(std::string_view b, size_t pos) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[pos])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 3]));
}

uint16_t BigEndian16(std::string_view b, size_t pos) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[pos]) << 8 | static_cast<uint8_t>(b[pos + 1]));
}

uint32_t LittleEndian32(std::string_view b, size_t pos) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[pos])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 3])) << 24;
}

// A chunk type is four printable ASCII characters; anything else is not a chunk header.
bool IsChunkType(std::string_view b, size_t pos) {
  for (size_t i = pos; i < pos + 4; ++i)
    if (b[i] < 0x20 || b[i] > 0x7E) return false;
  return true;
}

// The Standard MIDI File inside a RIFF "RMID" wrapper: the contents of its "data" chunk.
// Empty when the wrapper holds none.
std::string_view UnwrapRiff(std::string_view b) {
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint64_t length = LittleEndian32(b, pos + 4);
    const size_t start = pos + 8;
    if (b.substr(pos, 4) == "data") return b.substr(start, std::min<uint64_t>(length, b.size() - start));
    pos = start + length + (length & 1);  // RIFF chunks are padded to an even length
    if (start + length > b.size()) break;
  }
  return {};
}

constexpr const char* kNotMidi = "The file is not a MIDI file.";

// Every event takes at least two bytes of the file (a delta and a data byte under running
// status), which bounds the events a file can hold.
constexpr size_t kMinEventBytes = 2;
// A file buffer larger than this is given back after parsing rather than kept for the next.
constexpr size_t kKeptFileBytes = 4u << 20;

}  // namespace

bool MidiFile::Open(const std::string& path) {
  Clear();
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return Fail("Cannot read the file: " + ec.message());
  if (size > kMaxFileBytes) return Fail("The file is too large to be a MIDI file.");
  std::ifstream in(path, std::ios::binary);
  char* bytes = fileBytes_.Prepare(static_cast<size_t>(size));
  const bool read = in && in.read(bytes, static_cast<std::streamsize>(size));
  const bool parsed = read ? Parse(std::string_view(bytes, static_cast<size_t>(size))) : Fail("Cannot read the file.");
  if (fileBytes_.Capacity() > kKeptFileBytes) fileBytes_.Release();
  return parsed;
}

bool MidiFile::Parse(std::string_view bytes) {
  Clear();
  if (bytes.size() > kMaxFileBytes) return Fail("The file is too large to be a MIDI file.");
  std::string_view smf = bytes;
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID") {
    smf = UnwrapRiff(bytes);
    if (smf.empty()) return Fail(kNotMidi);
  }
  size_t pos = 0;
  if (!ReadHeader(smf, pos)) return false;
  // Reserved once, the store never moves while it fills: only the pages it fills are touched.
  events_.reserve(std::min<size_t>(smf.size() / kMinEventBytes, kMaxEvents));
  ReadChunks(smf, pos);
  if (tracks_.empty()) return Fail("The file holds no MIDI track.");
  if (smpte_) tempo_ = smpteTempo_;
  else if (!tempoAtStart_ && tempoSeen_) tempo_ = 500000;  // the format's tempo until the first change
  return true;
}

void MidiFile::Clear() {
  // Field by field, so the stores keep their memory; the file's bytes are left alone, since
  // Parse clears while it reads them.
  error_.clear();
  warnings_.clear();
  format_ = 0;
  ticksPerQuarter_ = 0;
  smpte_ = false;
  smpteTempo_ = 0;
  tempo_ = 0;
  beatsPerBar_ = 0;
  meterExponent_ = 0;
  meterSeen_ = false;
  meterTick_ = 0;
  tempoSeen_ = false;
  tempoAtStart_ = false;
  eventTotal_ = 0;
  tracks_.clear();
  events_.clear();
  payload_.clear();
}

bool MidiFile::Fail(std::string message) {
  Clear();
  error_ = std::move(message);
  return false;
}

void MidiFile::Warn(const char* text) {
  for (const auto& w : warnings_)
    if (w == text) return;
  warnings_.emplace_back(text);
}

bool MidiFile::ReadHeader(std::string_view smf, size_t& pos) {
  if (smf.size() < 14 || smf.substr(0, 4) != "MThd") return Fail(kNotMidi);
  const uint32_t length = BigEndian32(smf, 4);
  format_ = BigEndian16(smf, 8);
  SetDivision(BigEndian16(smf, 12));
  if (format_ > 2) Warn("Unknown file format; its tracks are read as format 1.");
  // A header of another length is read as far as its fields go; one that claims to run past
  // the end of the file is taken as the usual six bytes.
  pos = (length >= 6 && length <= smf.size() - 8) ? 8 + length : 14;
  return true;
}

void MidiFile::SetDivision(uint16_t division) {
  if (!(division & 0x8000)) {
    ticksPerQuarter_ = division;
    return;
  }
  // SMPTE timing: a fixed number of ticks per second, whatever the tempo events say. A quarter
  // of 1 s (1.001 s for 29.97 frames per second) in (frames x ticks per frame) ticks gives it.
  const int frames = -static_cast<int8_t>(division >> 8);
  const int ticksPerFrame = division & 0xFF;
  if (ticksPerFrame == 0) return;  // no usable division: the file gives none
  smpte_ = true;
  ticksPerQuarter_ = (frames == 29 ? 30 : frames) * ticksPerFrame;
  smpteTempo_ = frames == 29 ? 1001000 : 1000000;
}

// Walks the chunks after the header: tracks are read, chunks of other types skipped, and
// junk between or after them passed over to the next track header when one follows.
void MidiFile::ReadChunks(std::string_view smf, size_t pos) {
  while (pos + 8 <= smf.size() && eventTotal_ < kMaxEvents) {
    if (!IsChunkType(smf, pos)) {
      const size_t next = smf.find("MTrk", pos + 1);
      if (next == std::string_view::npos) {
        Warn("Bytes that are not a chunk were ignored.");
        return;
      }
      Warn("Bytes that are not a chunk were skipped.");
      pos = next;
      continue;
    }
    const uint64_t length = BigEndian32(smf, pos + 4);
    const size_t start = pos + 8;
    const bool runsPast = start + length > smf.size();
    const size_t end = runsPast ? smf.size() : static_cast<size_t>(start + length);
    if (smf.substr(pos, 4) != "MTrk") {
      if (runsPast) return;
      pos = end;
      continue;
    }
    if (runsPast) Warn("A track runs past the end of the file; it was read up to the end.");
    tracks_.push_back({events_.size(), 0});
    const size_t stop = ReadTrack(smf, start, end);
    // A track length that runs past the file is wrong: the next track may follow the track's
    // end event rather than lie beyond the end of the file.
    pos = runsPast ? stop : end;
  }
  if (eventTotal_ >= kMaxEvents) Warn("The file holds too many events; the rest was not read.");
  else if (pos < smf.size() && smf.size() - pos < 8) Warn("Bytes after the last track were ignored.");
}

uint32_t MidiFile::Store(std::string_view bytes) {
  const auto offset = static_cast<uint32_t>(payload_.size());
  payload_.append(bytes);
  return offset;
}

int MidiFile::EventCount(int track) const {
  if (track < 0 || track >= TrackCount()) return 0;
  return static_cast<int>(tracks_[static_cast<size_t>(track)].count);
}

const MidiFileEvent& MidiFile::Event(int track, int index) const {
  assert(index >= 0 && index < EventCount(track));
  const Track& t = tracks_.at(static_cast<size_t>(track));
  if (index < 0 || static_cast<size_t>(index) >= t.count) throw std::out_of_range("event outside the track");
  return events_[t.first + static_cast<size_t>(index)];
}

std::string_view MidiFile::Payload(const MidiFileEvent& e) const {
  if (e.payloadLength == 0 || uint64_t{e.payloadOffset} + e.payloadLength > payload_.size()) return {};
  return std::string_view(payload_).substr(e.payloadOffset, e.payloadLength);
}

std::string_view MidiFile::MetaText(const MidiFileEvent& e) const {
  return e.status == 0xFF ? Payload(e) : std::string_view{};
}

std::string_view MidiFile::SysExData(const MidiFileEvent& e) const {
  return e.status == 0xF0 ? Payload(e) : std::string_view{};
}

uint32_t MidiFile::EventTempo(const MidiFileEvent& e) const {
  if (e.status != 0xFF || e.data1 != 0x51) return 0;
  if (smpte_) return smpteTempo_;
  const std::string_view p = Payload(e);
  if (p.size() < 3) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 | static_cast<uint8_t>(p[2]);
}

}  // namespace platform
