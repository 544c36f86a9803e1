// The short messages a FluidSynth stream plays: channel 10's drum-note parameters, which
// FluidSynth does not know, given to the voices of each drum note-on, and the modulators of the
// sound controllers 71-78. Any thread that sends MIDI, one sender at a time; the render is not
// involved.
#include "audio/FluidSynthStream.h"

#include <algorithm>

#include "audio/FluidSynthCalls.h"

namespace audio {

namespace {

constexpr int kDrumChannel = 9;  // channel 10
constexpr uint8_t kDataEntry = 6;
constexpr uint8_t kNrpnLsb = 98, kNrpnMsb = 99, kRpnLsb = 100, kRpnMsb = 101;
// How far one step from 64 moves a drum note's filter, and what a send of 127 adds: the sound
// controllers move the filter by the same steps.
constexpr float kCentsPerCutoffStep = 75.0f;     // 64 steps: four octaves
constexpr float kCentibelsPerResonanceStep = 3.0f;  // 64 steps: about 19 dB
constexpr float kSendAt127 = 1000.0f;               // FluidSynth's full send, in 0.1 %
// The sound controllers' full excursion either side of 64.
constexpr double kEnvelopeTimecents = 4800.0;  // times 16 or a sixteenth
constexpr double kVibratoRateCents = 2400.0;   // two octaves
constexpr double kVibratoDepthCents = 100.0;

struct SoundController {
  int controller;
  int generator;
  double amount;
};

constexpr SoundController kSoundControllers[] = {
    {71, GEN_FILTERQ, 64 * kCentibelsPerResonanceStep},
    {72, GEN_VOLENVRELEASE, kEnvelopeTimecents},
    {73, GEN_VOLENVATTACK, kEnvelopeTimecents},
    {74, GEN_FILTERFC, 64 * kCentsPerCutoffStep},
    {75, GEN_VOLENVDECAY, kEnvelopeTimecents},
    {76, GEN_VIBLFOFREQ, kVibratoRateCents},
    {77, GEN_VIBLFOTOPITCH, kVibratoDepthCents},
    {78, GEN_VIBLFODELAY, kEnvelopeTimecents},
};

void TakeController(FluidDrumNotes& notes, uint8_t controller, uint8_t value) {
  switch (controller) {
    case kNrpnMsb: notes.msb = value; notes.nrpnSelected = true; break;
    case kNrpnLsb: notes.lsb = value; notes.nrpnSelected = true; break;
    case kRpnMsb:
    case kRpnLsb: notes.nrpnSelected = false; break;
    case kDataEntry: {
      if (!notes.nrpnSelected || notes.lsb > 127) break;
      const auto* at = std::find(FluidDrumNotes::kNumbers.begin(), FluidDrumNotes::kNumbers.end(), notes.msb);
      if (at == FluidDrumNotes::kNumbers.end()) break;
      auto& note = notes.values[notes.lsb];
      note[size_t(at - FluidDrumNotes::kNumbers.begin())] = value;
      notes.changed[notes.lsb] = note != FluidDrumNotes::kNeutral;
      break;
    }
    default: break;
  }
}

void Shift(fluid_voice_t* voice, int generator, float by) {
  if (by == 0.0f) return;
  Fluid().voice_gen_incr(voice, generator, by);
  Fluid().voice_update_param(voice, generator);
}

// The voices this note-on started are the newest ones of its key: every note-on numbers its
// voices anew, and no other sender comes between.
void ApplyDrumNote(fluid_synth_t* s, const std::array<uint8_t, FluidDrumNotes::kParams>& v, int key) {
  fluid_voice_t* voices[kFluidVoices + 1] = {};
  Fluid().synth_get_voicelist(s, voices, kFluidVoices, -1);
  bool any = false;
  unsigned newest = 0;
  for (fluid_voice_t** p = voices; *p; ++p) {
    if (Fluid().voice_get_channel(*p) != kDrumChannel || Fluid().voice_get_key(*p) != key) continue;
    newest = any ? std::max(newest, Fluid().voice_get_id(*p)) : Fluid().voice_get_id(*p);
    any = true;
  }
  for (fluid_voice_t** p = voices; any && *p; ++p) {
    fluid_voice_t* voice = *p;
    if (Fluid().voice_get_channel(voice) != kDrumChannel || Fluid().voice_get_key(voice) != key ||
        Fluid().voice_get_id(voice) != newest)
      continue;
    Shift(voice, GEN_COARSETUNE, float(v[0] - 64));
    Shift(voice, GEN_REVERBSEND, v[1] * kSendAt127 / 127.0f);
    Shift(voice, GEN_CHORUSSEND, v[2] * kSendAt127 / 127.0f);
    Shift(voice, GEN_FILTERFC, (v[3] - 64) * kCentsPerCutoffStep);
    Shift(voice, GEN_FILTERQ, (v[4] - 64) * kCentibelsPerResonanceStep);
  }
  // The changes reach the render with FluidSynth's next call; make it now.
  int ignored = 0;
  Fluid().synth_get_cc(s, kDrumChannel, 0, &ignored);
}

}  // namespace

void FluidDrumNotes::Clear() {
  msb = lsb = 127;
  nrpnSelected = false;
  values.fill(kNeutral);
  changed.fill(false);
}

void PlayShortMessage(fluid_synth_t* s, FluidDrumNotes& notes, const uint8_t* b, int length) {
  const int ch = b[0] & 0x0F;
  const int needed = (b[0] >= 0xC0 && b[0] <= 0xDF) ? 2 : 3;
  if (length < needed) return;
  switch (b[0] & 0xF0) {
    case 0x80: Fluid().synth_noteoff(s, ch, b[1]); break;
    case 0x90:
      Fluid().synth_noteon(s, ch, b[1], b[2]);  // velocity 0 is a note-off
      if (ch == kDrumChannel && b[2] > 0 && b[1] < 128 && notes.changed[b[1]]) ApplyDrumNote(s, notes.values[b[1]], b[1]);
      break;
    case 0xA0: Fluid().synth_key_pressure(s, ch, b[1], b[2]); break;
    case 0xB0:
      if (ch == kDrumChannel) TakeController(notes, b[1], b[2]);
      Fluid().synth_cc(s, ch, b[1], b[2]);
      break;
    case 0xC0: Fluid().synth_program_change(s, ch, b[1]); break;
    case 0xD0: Fluid().synth_channel_pressure(s, ch, b[1]); break;
    case 0xE0: Fluid().synth_pitch_bend(s, ch, b[1] | (b[2] << 7)); break;
    default: break;  // system messages play no part in a synthesizer
  }
}

void AddSoundControllerModulators(fluid_synth_t* s) {
  fluid_mod_t* mod = Fluid().new_mod();
  if (!mod) return;
  for (const SoundController& c : kSoundControllers) {
    // Bipolar: 0 is one full excursion down, 64 none, 127 one up.
    Fluid().mod_set_source1(mod, c.controller,
                            FLUID_MOD_CC | FLUID_MOD_LINEAR | FLUID_MOD_BIPOLAR | FLUID_MOD_POSITIVE);
    Fluid().mod_set_source2(mod, 0, 0);
    Fluid().mod_set_dest(mod, c.generator);
    Fluid().mod_set_amount(mod, c.amount);
    Fluid().synth_add_default_mod(s, mod, FLUID_SYNTH_OVERWRITE);
  }
  Fluid().delete_mod(mod);
}

// ---- The stream's messages ----

void FluidSynthesizer::Stream::Play(const uint8_t* bytes, int length) {
  Use([&](fluid_synth_t* s) { PlayShortMessage(s, drumNotes_, bytes, length); });
}

void FluidSynthesizer::Stream::ResetGS() {
  Use([](fluid_synth_t* s) { Fluid().synth_system_reset(s); });
  const std::lock_guard turn(sendLock_);
  drumNotes_.Clear();
}

}  // namespace audio
