// FluidSynth, opened with the first synthesizer instance instead of linked, so that a start
// maps neither it nor the libraries only it needs (SDL, PulseAudio, libinstpatch ...)
// before the synthesizer is wanted. Any thread.
#pragma once

#include <fluidsynth.h>

namespace audio {

#define LYRAVOX_FLUID_CALLS(X) \
  X(delete_mod, delete_fluid_mod) \
  X(delete_settings, delete_fluid_settings) \
  X(delete_synth, delete_fluid_synth) \
  X(mod_set_amount, fluid_mod_set_amount) \
  X(mod_set_dest, fluid_mod_set_dest) \
  X(mod_set_source1, fluid_mod_set_source1) \
  X(mod_set_source2, fluid_mod_set_source2) \
  X(preset_get_name, fluid_preset_get_name) \
  X(set_log_function, fluid_set_log_function) \
  X(settings_setint, fluid_settings_setint) \
  X(settings_setnum, fluid_settings_setnum) \
  X(settings_setstr, fluid_settings_setstr) \
  X(sfont_get_preset, fluid_sfont_get_preset) \
  X(synth_activate_octave_tuning, fluid_synth_activate_octave_tuning) \
  X(synth_activate_tuning, fluid_synth_activate_tuning) \
  X(synth_add_default_mod, fluid_synth_add_default_mod) \
  X(synth_all_sounds_off, fluid_synth_all_sounds_off) \
  X(synth_bank_select, fluid_synth_bank_select) \
  X(synth_cc, fluid_synth_cc) \
  X(synth_channel_pressure, fluid_synth_channel_pressure) \
  X(synth_deactivate_tuning, fluid_synth_deactivate_tuning) \
  X(synth_get_cc, fluid_synth_get_cc) \
  X(synth_get_program, fluid_synth_get_program) \
  X(synth_get_sfont_by_id, fluid_synth_get_sfont_by_id) \
  X(synth_get_voicelist, fluid_synth_get_voicelist) \
  X(synth_key_pressure, fluid_synth_key_pressure) \
  X(synth_noteoff, fluid_synth_noteoff) \
  X(synth_noteon, fluid_synth_noteon) \
  X(synth_pitch_bend, fluid_synth_pitch_bend) \
  X(synth_program_change, fluid_synth_program_change) \
  X(synth_program_reset, fluid_synth_program_reset) \
  X(synth_set_channel_type, fluid_synth_set_channel_type) \
  X(synth_set_chorus_group_depth, fluid_synth_set_chorus_group_depth) \
  X(synth_set_chorus_group_level, fluid_synth_set_chorus_group_level) \
  X(synth_set_chorus_group_speed, fluid_synth_set_chorus_group_speed) \
  X(synth_set_gain, fluid_synth_set_gain) \
  X(synth_set_polyphony, fluid_synth_set_polyphony) \
  X(synth_set_reverb_group_damp, fluid_synth_set_reverb_group_damp) \
  X(synth_set_reverb_group_level, fluid_synth_set_reverb_group_level) \
  X(synth_set_reverb_group_roomsize, fluid_synth_set_reverb_group_roomsize) \
  X(synth_sfload, fluid_synth_sfload) \
  X(synth_system_reset, fluid_synth_system_reset) \
  X(synth_write_float, fluid_synth_write_float) \
  X(version_str, fluid_version_str) \
  X(voice_gen_incr, fluid_voice_gen_incr) \
  X(voice_get_channel, fluid_voice_get_channel) \
  X(voice_get_id, fluid_voice_get_id) \
  X(voice_get_key, fluid_voice_get_key) \
  X(voice_update_param, fluid_voice_update_param) \
  X(new_mod, new_fluid_mod) \
  X(new_settings, new_fluid_settings) \
  X(new_synth, new_fluid_synth)

struct FluidCalls {
#define LYRAVOX_FLUID_MEMBER(member, function) decltype(&::function) member = nullptr;
  LYRAVOX_FLUID_CALLS(LYRAVOX_FLUID_MEMBER)
#undef LYRAVOX_FLUID_MEMBER
};

// The calls, the library opened on the first call; null when it is missing or lacks one.
const FluidCalls* FluidLibrary();

// Only where an instance exists, which it can only when the library opened.
inline const FluidCalls& Fluid() { return *FluidLibrary(); }

}  // namespace audio
