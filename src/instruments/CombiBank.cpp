// The combi bank's file layout, its checks, reader and writer. Any thread.
#include "instruments/CombiBank.h"

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

namespace {

// Offsets of the record's fields; each layer field holds layers 1 to 4 in turn.
constexpr size_t kName = 0, kChannelIn = 32, kRevPreset = 33, kChoPreset = 34, kOutChannel = 35, kKeyFrom = 39,
                 kKeyTo = 43, kVelFrom = 47, kVelTo = 51, kTranspose = 55, kMute = 59, kVolume = 67;

using Layers = std::array<uint8_t, 4>;

// The byte-per-layer fields from Volume on, in the file's order.
std::array<Layers CombiRecord::*, 12> TailFields() {
  // This order is the file layout: EncodeCombi and DecodeCombi both walk it in steps of 4 bytes,
  // so moving an entry would misread existing banks. Twelve fields of 4 bytes from offset 67 end
  // at 115, the size of the record's data.
  return {&CombiRecord::Volume,  &CombiRecord::Program,   &CombiRecord::BankMSB, &CombiRecord::BankLSB,
          &CombiRecord::Pan,     &CombiRecord::Reverb,    &CombiRecord::Chorus,  &CombiRecord::Resonance,
          &CombiRecord::Cutoff,  &CombiRecord::Attack,    &CombiRecord::Release, &CombiRecord::Portamento};
}

void PutLayers(std::string& out, size_t at, const Layers& values) {
  for (size_t l = 0; l < 4; ++l) out[at + l] = char(values[l]);
}

Layers GetLayers(std::string_view in, size_t at) {
  Layers values{};
  for (size_t l = 0; l < 4; ++l) values[l] = uint8_t(in[at + l]);
  return values;
}

bool AllWithin(const Layers& values, int low, int high) {
  return std::all_of(values.begin(), values.end(), [&](uint8_t v) { return v >= low && v <= high; });
}

}  // namespace

bool ValidCombi(const CombiRecord& c) {
  // The fields are unsigned, so only upper limits need a test where 0 is allowed.
  if (c.ChannelIn > 16 || c.RevPreset > 15 || c.ChoPreset > 19) return false;
  if (!AllWithin(c.OutChannel, 1, 16) || !AllWithin(c.VelFrom, 1, 127) || !AllWithin(c.VelTo, 1, 127)) return false;
  if (!AllWithin(c.KeyFrom, 0, 127) || !AllWithin(c.KeyTo, 0, 127) || !AllWithin(c.Transpose, 0, 127)) return false;
  if (!std::all_of(c.Mute.begin(), c.Mute.end(), [](int16_t m) { return m == 0 || m == -1; })) return false;
  // The volume is a percent that the song volume scales down to a data byte; the rest go out
  // as they are.
  for (Layers CombiRecord::*field : TailFields())
    if (field != &CombiRecord::Volume && !AllWithin(c.*field, 0, 127)) return false;
  return true;
}

std::string EncodeCombi(const CombiRecord& c) {
  // The string starts as zeros and only the first 115 bytes are written below, which leaves the 13
  // filler bytes zero.
  std::string out(kCombiRecordBytes, '\0');
  cp1252::FillFixedField(c.Name, out.data() + kName, CombiRecord::kNameLength);
  out[kChannelIn] = char(c.ChannelIn);
  out[kRevPreset] = char(c.RevPreset);
  out[kChoPreset] = char(c.ChoPreset);
  PutLayers(out, kOutChannel, c.OutChannel);
  PutLayers(out, kKeyFrom, c.KeyFrom);
  PutLayers(out, kKeyTo, c.KeyTo);
  PutLayers(out, kVelFrom, c.VelFrom);
  PutLayers(out, kVelTo, c.VelTo);
  PutLayers(out, kTranspose, c.Transpose);
  // Mute takes two bytes a layer, low byte first: -1 is stored as FF FF and 0 as 00 00. The four
  // layers fill offsets 59 to 66, just before Volume at 67.
  for (size_t l = 0; l < 4; ++l) {
    const auto mute = uint16_t(c.Mute[l]);
    out[kMute + 2 * l] = char(mute & 0xFF);
    out[kMute + 2 * l + 1] = char(mute >> 8);
  }
  size_t at = kVolume;
  for (Layers CombiRecord::*field : TailFields()) {
    PutLayers(out, at, c.*field);
    at += 4;
  }
  return out;
}

// The length is not checked here; the caller must supply all 115 data bytes, as DecodeCombiBank
// does by testing the file size first.
CombiRecord DecodeCombi(std::string_view in) {
  CombiRecord c;
  c.Name = cp1252::ToUtf8(in.substr(kName, CombiRecord::kNameLength));
  c.ChannelIn = uint8_t(in[kChannelIn]);
  c.RevPreset = uint8_t(in[kRevPreset]);
  c.ChoPreset = uint8_t(in[kChoPreset]);
  c.OutChannel = GetLayers(in, kOutChannel);
  c.KeyFrom = GetLayers(in, kKeyFrom);
  c.KeyTo = GetLayers(in, kKeyTo);
  c.VelFrom = GetLayers(in, kVelFrom);
  c.VelTo = GetLayers(in, kVelTo);
  c.Transpose = GetLayers(in, kTranspose);
  // Each byte becomes uint8_t before it is widened, because a signed char of FF would spread its
  // sign into the high byte and spoil the other half.
  for (size_t l = 0; l < 4; ++l)
    c.Mute[l] = int16_t(uint16_t(uint8_t(in[kMute + 2 * l])) | uint16_t(uint8_t(in[kMute + 2 * l + 1])) << 8);
  size_t at = kVolume;
  for (Layers CombiRecord::*field : TailFields()) {
    c.*field = GetLayers(in, at);
    at += 4;
  }
  return c;
}

std::string EncodeCombiBank(const CombiBank& bank) {
  std::string out;
  out.reserve(kCombiBankBytes);
  for (const CombiRecord& combi : bank) out += EncodeCombi(combi);
  return out;
}

BankRead DecodeCombiBank(std::string_view bytes, CombiBank& bank) {
  // Either 16384 bytes, or 16371 when the last record lacks its filler.
  if (bytes.size() != kCombiBankBytes && bytes.size() != kCombiBankBytesUnfilled) return BankRead::WrongSize;
  CombiBank read;
  for (size_t n = 0; n < kCombis; ++n) {
    // Only the data bytes are taken, so the filler is ignored and the short form can be read: the
    // last record starts at 127 * 128 = 16256 and its data ends at 16371, exactly that file's
    // size.
    read[n] = DecodeCombi(bytes.substr(n * kCombiRecordBytes, kCombiDataBytes));
    // One bad record refuses the whole bank. Records are gathered in a local copy, so the caller's
    // bank has not been touched at this point.
    if (!ValidCombi(read[n])) return BankRead::BadValues;
  }
  bank = std::move(read);
  return BankRead::Ok;
}

BankRead ReadCombiBank(const std::string& path, CombiBank& bank) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return BankRead::Unreadable;
  return DecodeCombiBank(bytes, bank);
}

bool WriteCombiBank(const std::string& path, const CombiBank& bank, std::string* error) {
  return platform::WriteFileAtomic(path, EncodeCombiBank(bank), error);
}

// The empty braces give each record the default values of CombiRecord, which pass ValidCombi.
CombiBank FreshCombiBank() { return {}; }
