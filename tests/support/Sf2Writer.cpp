/*
 * Assembles a RIFF file from the inside out: records are appended to byte strings, Chunk puts an
 * id and a size before each string, and List groups the chunks. Every preset leads to instrument
 * 0, which plays sample 0, a sine wave. The record tables close with a terminal record, whose
 * index fields show where the last real record's range ends.
 */
#include "support/Sf2Writer.h"

#include <cmath>
#include <cstdint>

namespace {

// SoundFont numbers are little-endian.
void U16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void U32(std::string& out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}
// A name field of 20 bytes, NUL-filled, with at least one NUL at the end.
void Name20(std::string& out, const std::string& name) {
  std::string field = name.substr(0, 19);
  field.resize(20, '\0');
  out += field;
}

std::string Chunk(const char* id, const std::string& body) {
  std::string out(id, 4);
  U32(out, uint32_t(body.size()));
  out += body;
  // Chunks start at even offsets, and the pad byte is not counted in the size: a 5-byte body is
  // written with size 5 but takes 14 bytes with its header.
  if (body.size() % 2) out += '\0';
  return out;
}

std::string List(const char* type, const std::string& chunks) { return Chunk("LIST", std::string(type, 4) + chunks); }

// A generator record: its operator and its 16-bit amount.
std::string Generator(uint16_t op, uint16_t amount) {
  std::string out;
  U16(out, op);
  U16(out, amount);
  return out;
}

constexpr uint16_t kGenInstrument = 41;
constexpr uint16_t kGenSampleId = 53;
constexpr uint32_t kSampleFrames = 200;
constexpr uint32_t kSampleTail = 46;  // zero frames every sample is followed by

}  // namespace

std::string TinySoundFont(const std::vector<Sf2Preset>& presets) {
  std::string info;
  std::string version;
  U16(version, 2);
  U16(version, 1);
  info += Chunk("ifil", version);
  info += Chunk("isng", std::string("EMU8000", 8));
  // A text chunk ends with a NUL and holds an even number of bytes.
  info += Chunk("INAM", std::string("Tiny test bank\0", 16));

  std::string samples;
  for (uint32_t i = 0; i < kSampleFrames + kSampleTail; ++i) {
    // One wave takes 50 frames, so the loop from 50 to 150 set below spans two whole waves and
    // joins without a jump.
    const double v = i < kSampleFrames ? std::sin(i * 2 * M_PI / 50.0) * 8000 : 0;
    U16(samples, uint16_t(int16_t(v)));
  }

  std::string phdr, pbag, pgen, pmod, inst, ibag, igen, imod, shdr;
  uint16_t bag = 0;
  for (const Sf2Preset& p : presets) {
    Name20(phdr, p.name);
    U16(phdr, uint16_t(p.program));
    U16(phdr, uint16_t(p.bank));
    // The first bag of this preset; the next record's value ends its range. Two presets store 0
    // and 1, and the terminal record stores 2.
    U16(phdr, bag);
    U32(phdr, 0);
    U32(phdr, 0);
    U32(phdr, 0);
    U16(pbag, bag);  // one generator per bag
    U16(pbag, 0);
    pgen += Generator(kGenInstrument, 0);
    ++bag;
  }
  Name20(phdr, "EOP");
  for (int i = 0; i < 3; ++i) U16(phdr, i == 2 ? bag : 0);
  U32(phdr, 0);
  U32(phdr, 0);
  U32(phdr, 0);
  U16(pbag, bag);
  U16(pbag, 0);
  pgen += Generator(0, 0);
  // A modulator record is 10 bytes, so this is the terminal record alone: no modulators.
  pmod.assign(10, '\0');

  Name20(inst, "Tone");
  U16(inst, 0);
  Name20(inst, "EOI");
  U16(inst, 1);
  U16(ibag, 0);
  U16(ibag, 0);
  // The terminal bag: its generator index 1 leaves generator 0 to the instrument's only zone.
  U16(ibag, 1);
  U16(ibag, 0);
  igen += Generator(kGenSampleId, 0);
  igen += Generator(0, 0);
  imod.assign(10, '\0');

  Name20(shdr, "Sine");
  U32(shdr, 0);
  U32(shdr, kSampleFrames);
  U32(shdr, 50);
  U32(shdr, 150);
  U32(shdr, 22050);
  shdr += char(60);
  shdr += char(0);
  U16(shdr, 0);
  U16(shdr, 1);  // mono
  Name20(shdr, "EOS");
  // A sample header is 46 bytes, the 20-byte name and these 26.
  shdr.append(26, '\0');

  const std::string pdta = Chunk("phdr", phdr) + Chunk("pbag", pbag) + Chunk("pmod", pmod) + Chunk("pgen", pgen) +
                           Chunk("inst", inst) + Chunk("ibag", ibag) + Chunk("imod", imod) + Chunk("igen", igen) +
                           Chunk("shdr", shdr);
  const std::string body =
      std::string("sfbk") + List("INFO", info) + List("sdta", Chunk("smpl", samples)) + List("pdta", pdta);
  return Chunk("RIFF", body);
}
