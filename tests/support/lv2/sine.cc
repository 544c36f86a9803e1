// The tests' LV2 instrument: every held note sounds as a sine at its pitch, its velocity /
// 127 times the level control; a note-off, all-notes-off or all-sound-off silences it at once.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kUri[] = "urn:lyravox:test:sine";
// The host passes these indices to Connect, so they must match the port indices in the bundle's
// description.
enum Port : uint32_t { kMidi = 0, kLeft = 1, kRight = 2, kLevel = 3 };

// A sine by rotation: each frame turns (cos, sin) by the note's step, which costs two
// multiplications where std::sin would cost far more; in double the drift over minutes is
// far below what a test hears.
struct Voice {
  bool on = false;
  uint8_t channel = 0, key = 0;
  double c = 1, s = 0, stepC = 1, stepS = 0;
  float amplitude = 0;
};

// One running instance. The port pointers refer to the host's buffers and are set by Connect; the
// voices carry their phase from one Run to the next.
struct Sine {
  double rate = 44100;
  LV2_URID midiEvent = 0;
  const LV2_Atom_Sequence* midi = nullptr;
  float* left = nullptr;
  float* right = nullptr;
  const float* level = nullptr;
  std::array<Voice, 64> voices{};
};

// Without the host's URID map the instance could not recognise MIDI events, so null is returned to
// report failure. The feature array ends with a null pointer.
LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  const LV2_URID_Map* map = nullptr;
  for (int i = 0; features && features[i]; ++i)
    if (std::strcmp(features[i]->URI, LV2_URID__map) == 0) map = static_cast<const LV2_URID_Map*>(features[i]->data);
  if (!map) return nullptr;
  auto* s = new Sine;
  s->rate = rate;
  s->midiEvent = map->map(map->handle, LV2_MIDI__MidiEvent);
  return s;
}

void Connect(LV2_Handle h, uint32_t port, void* data) {
  auto* s = static_cast<Sine*>(h);
  switch (port) {
    case kMidi: s->midi = static_cast<const LV2_Atom_Sequence*>(data); break;
    case kLeft: s->left = static_cast<float*>(data); break;
    case kRight: s->right = static_cast<float*>(data); break;
    case kLevel: s->level = static_cast<const float*>(data); break;
    default: break;
  }
}

void NoteOff(Sine& s, uint8_t channel, uint8_t key) {
  for (Voice& v : s.voices)
    if (v.on && v.channel == channel && v.key == key) v.on = false;
}

// Ending the same key first means a channel and key hold at most one voice, which restarts at
// phase zero. Velocity 0 is MIDI's other form of note-off. With all 64 voices busy the new note is
// dropped.
void NoteOn(Sine& s, uint8_t channel, uint8_t key, uint8_t velocity) {
  NoteOff(s, channel, key);
  if (velocity == 0) return;
  for (Voice& v : s.voices) {
    if (v.on) continue;
    // The angle per frame in radians: key 69 is 440 Hz, about 0.0627 at a rate of 44100, and key
    // 81, twelve semitones up, doubles it.
    const double step = 2 * M_PI * 440.0 * std::exp2((key - 69) / 12.0) / s.rate;
    v = {true, channel, key, 1.0, 0.0, std::cos(step), std::sin(step), velocity / 127.0f};
    return;
  }
}

void Play(Sine& s, const uint8_t* m, uint32_t size) {
  // The handlers read m[1] and m[2], so shorter messages, such as a two-byte program change, are
  // ignored.
  if (size < 3) return;
  const uint8_t channel = m[0] & 0x0F;
  switch (m[0] & 0xF0) {
    case 0x90: NoteOn(s, channel, m[1], m[2]); break;
    case 0x80: NoteOff(s, channel, m[1]); break;
    case 0xB0:
      if (m[1] == 120 || m[1] == 123)
        for (Voice& v : s.voices)
          if (v.channel == channel) v.on = false;
      break;
    default: break;
  }
}

// Applies the block's events before rendering its first frame. Their time stamps are not used, so
// a note starts or stops at the block's beginning.
void Run(LV2_Handle h, uint32_t frames) {
  auto* s = static_cast<Sine*>(h);
  if (s->midi) {
    LV2_ATOM_SEQUENCE_FOREACH(s->midi, ev) {
      // An event's message bytes directly follow its header, hence ev + 1; other event types are
      // skipped.
      if (ev->body.type == s->midiEvent) Play(*s, reinterpret_cast<const uint8_t*>(ev + 1), ev->body.size);
    }
  }
  // An unconnected level port means silence.
  const float level = s->level ? *s->level : 0.0f;
  for (uint32_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (Voice& v : s->voices) {
      if (!v.on) continue;
      sum += v.amplitude * v.s;
      // The new cosine waits in c because the next line still needs the old one.
      const double c = v.c * v.stepC - v.s * v.stepS;
      v.s = v.s * v.stepC + v.c * v.stepS;
      v.c = c;
    }
    s->left[f] = s->right[f] = float(sum * level);
  }
}

void Cleanup(LV2_Handle h) { delete static_cast<Sine*>(h); }

// The nulls stand for activate, deactivate and extension_data.
const LV2_Descriptor kDescriptor = {kUri, Instantiate, Connect, nullptr, Run, nullptr, Cleanup, nullptr};

}  // namespace

// A host asks with rising indices until it gets null, so the library offers one plugin.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
