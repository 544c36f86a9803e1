/*
 * Builds a few MIDI files in memory and derives damaged inputs from them for a reader to survive.
 * Each round copies one seed file, applies the kind of damage its index selects and passes the
 * result to the visitor. All choices come from one generator, so adding or removing a draw changes
 * the inputs that follow it.
 */
#include "support/MidiFuzzCorpus.h"

#include <random>

#include "support/SmfBuilder.h"

namespace {

// RIFF sizes are little-endian, unlike those in the MIDI file inside. For a 100-byte file the data
// chunk says 100 and the outer size is 112: 4 for "RMID", 8 for the data chunk's head and the 100.
std::string Riff(const std::string& smf) {
  const auto le = [](uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  const std::string data = "data" + le(static_cast<uint32_t>(smf.size())) + smf;
  return "RIFF" + le(static_cast<uint32_t>(4 + data.size())) + "RMID" + data;
}

// Offsets of the length fields of the header and the chunks, where damage does the most.
std::vector<size_t> LengthFields(const std::string& f) {
  std::vector<size_t> out;
  // A length follows its four-letter tag, hence the + 4. A bare file gives 4 for the header and 18
  // for the first track; in the RIFF seed the header's is at 24, and the wrapper's own sizes are
  // not listed.
  for (size_t p = f.find("MThd"); p != std::string::npos; p = f.find("MTrk", p + 1)) out.push_back(p + 4);
  return out;
}

}  // namespace

std::vector<std::string> MidiSeedFiles() {
  std::vector<std::string> seeds;
  SmfBuilder a(1, 480);
  a.Bpm(0, 120).TimeSignature(0, 6, 3).Bpm(960, 60).Marker(0, "Verse").Text(10, "@Ttitle");
  a.Track().RunningStatus().NoteOn(0, 1, 60, 100).NoteOn(0, 1, 64, 100).NoteOff(240, 1, 60).NoteOff(0, 1, 64)
      .Controller(0, 1, 31, 127).Program(10, 4, 5).Lyric(10, "la").NoteOn(0, 4, 62, 90).NoteOff(100, 4, 62);
  a.Track().SysEx(0, ByteString({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}))
      .SysEx(10, ByteString({0x43, 0x10})).SysExPacket(5, ByteString({0x4C, 0xF7})).SysExPacket(5, ByteString({0xF3, 0x01}))
      .SysEx(10, ByteString({0x00, 0x20, 0x24, 0x00, 0x04, 'H', 'i', 0xF7}))
      .SysEx(10, ByteString({0x00, 0x20, 0x24, 0x00, 0x01, 'A', 'm', 0x00, 0xF7}))
      .SysEx(10, ByteString({0x00, 0x20, 0x24, 0x00, 0x08, 0xF7})).Msg(10, {0xE3, 0x00, 0x40});
  seeds.push_back(a.Bytes());
  SmfBuilder b(0, 96);
  b.RunningStatus().Tempo(0, 400000).NoteOn(0, 10, 36, 100).NoteOn(48, 10, 36, 0).Msg(0, {0xD9, 40})
      .Raw(ByteString({0x00, 0xF1, 0x7F, 0x05, 0xF8, 0x00, 0x3C, 0x00, 0xFF, 0x01, 0x01, 'x', 0x10, 0x3E, 0x40}));
  seeds.push_back(b.Bytes());
  // The division's high byte 0xE7 is -25, for 25 frames a second, and 0x28 is 40 ticks a frame, so
  // one tick lasts 1 ms.
  SmfBuilder c(2, 0xE728);
  c.NoteOn(10, 2, 50, 80).Track().Tempo(0, 600000).NoteOn(20, 3, 51, 81).Track().Lyric(0, "x").NoEndOfTrack();
  seeds.push_back(c.Bytes());
  seeds.push_back(Riff(seeds[1]));
  return seeds;
}

void ForEachMutatedMidiFile(uint32_t seed, int count, const std::function<void(const std::string&)>& visit) {
  std::mt19937 rng(seed);
  const std::vector<std::string> seeds = MidiSeedFiles();
  // A plain remainder keeps the choices the same with every standard library, which
  // uniform_int_distribution does not promise. n must not be 0.
  const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
  constexpr uint8_t kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xF0, 0xF7, 0xFF};
  for (int i = 0; i < count; ++i) {
    std::string f = seeds[pick(seeds.size())];
    switch (i % 6) {
      case 0:  // cut short
        // The + 1 lets the result range from an empty file to the whole one.
        f.resize(pick(f.size() + 1));
        break;
      case 1:  // a few bits flipped
        for (int k = 1 + static_cast<int>(pick(8)); k > 0; --k) f[pick(f.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 2:  // a few bytes changed to values the reader treats specially
        for (int k = 1 + static_cast<int>(pick(4)); k > 0; --k)
          f[pick(f.size())] = static_cast<char>(kInteresting[pick(sizeof kInteresting)]);
        break;
      case 3: {  // a header or chunk length changed
        const std::vector<size_t> fields = LengthFields(f);
        // Every seed holds an MThd tag, so the list is never empty here.
        const size_t at = fields[pick(fields.size())];
        const uint32_t values[] = {0, 1, 5, 0x7FFFFFFF, 0xFFFFFFFF, static_cast<uint32_t>(rng())};
        const std::string v = SmfBuilder::BigEndian(values[pick(6)], 4);
        if (at + 4 <= f.size()) f.replace(at, 4, v);
        break;
      }
      case 4: {  // a valid header and a track of random bytes
        std::string body(pick(300), '\0');
        for (auto& ch : body) ch = static_cast<char>(rng());
        f = f.substr(0, 14) + "MTrk" + SmfBuilder::BigEndian(static_cast<uint32_t>(body.size()), 4) + body;
        break;
      }
      default: {  // random bytes, sometimes behind a header
        std::string body(pick(200), '\0');
        for (auto& ch : body) ch = static_cast<char>(rng());
        // The header here is the bare tag, so the random bytes stand where its length belongs.
        f = (rng() % 2 ? "MThd" : "") + body;
        break;
      }
    }
    visit(f);
  }
}
