// The channel settings back to their defaults, as at start-up and for a song without stored
// settings. User-interface thread; the tick reads these atomics meanwhile and may see some
// channels reset and others not yet.
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {
constexpr uint8_t kNeutral = 64;  // a sound controller's "leave the device's value"
constexpr int32_t kNoProgram = 254;  // no stored program: the song's own program changes play
}  // namespace

void ParametriOpzioni::ResetChannelState() {
  Settings& s = *settings_;
  ChannelOverrides& overrides = app_.channelOverrides();
  ChannelRuntimeState& runtime = app_.midi().channelRuntime();
  CrossfadeState& crossfade = app_.crossfade();
  // A song whose settings are reset during a cross-fade comes in silent; the fade raises it.
  const double scale = app_.playState().CrossfadeRunning ? 0.0 : 1.0;
  for (int channel = 1; channel <= 16; ++channel) {
    ChannelOverride& o = overrides.Channel(channel);
    o.VolumeLevel = s.BaseMidiVol;
    o.Pan = 64;
    o.Reverb = 0;
    o.Chorus = 0;
    for (auto* sound : {&o.Resonance, &o.Cutoff, &o.Attack, &o.Release, &o.Decay, &o.VibratoDepth, &o.VibratoRate})
      sound->store(kNeutral);
    o.OutputPort = static_cast<uint8_t>(s.MidiDevice);
    o.PanOverride = 0;
    o.ReverbOverride = 0;
    o.ChorusOverride = 0;
    o.Program = kNoProgram;
    o.ProgramOverride = 0;
    o.Mute = 0;
    ChannelRuntime& r = runtime.Channel(channel);
    r.KeyOffset = 0;
    r.LastVolume = 127;
    r.NoTranspose = 0;
    crossfade.ChannelLevelScale[size_t(channel - 1)] = scale;
  }
  crossfade.RemainingMs = s.FadeOutTime;
  InitDrumKitTable();
  app_.songSettings().TempoFactor = 1.0;
  app_.songSettings().SongVolume = 100;
  s.MidiVol = 100;
}
