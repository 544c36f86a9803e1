// The effects of the audio component's players, switched and set on the user-interface thread.
#include <atomic>

#include "audio/AudioComponent.h"
#include "audio/AudioEffects.h"
#include "audio/AudioGraph.h"
#include "audio/AudioPlayer.h"

namespace audio {

// A player's effects are made when one is first switched on: switching off, or setting the
// values of an effect that is off, on a player that never ran one leaves it without (every
// switch-on brings its values with it).
void AudioComponent::EffectSwitch(AudioPlayerNumber n, EffectType type, bool on) {
  AudioPlayer* p = player(n);
  if (!p || (!on && !p->effects.load(std::memory_order_acquire))) return;
  p->Effects().Switch(type, on);
}

template <typename Record>
void AudioComponent::SetEffectRecord(AudioPlayerNumber n, const Record& record) {
  AudioPlayer* p = player(n);
  if (AudioEffects* fx = p ? p->effects.load(std::memory_order_acquire) : nullptr) fx->Set(record);
}

void AudioComponent::EffectParams(AudioPlayerNumber n, const CompressorRecord& r) { SetEffectRecord(n, r); }
void AudioComponent::EffectParams(AudioPlayerNumber n, const EchoRecord& r) { SetEffectRecord(n, r); }
void AudioComponent::EffectParams(AudioPlayerNumber n, const FlangerRecord& r) { SetEffectRecord(n, r); }
void AudioComponent::EffectParams(AudioPlayerNumber n, const ParamEqRecord& r) { SetEffectRecord(n, r); }
void AudioComponent::EffectParams(AudioPlayerNumber n, const ReverbRecord& r) { SetEffectRecord(n, r); }

bool AudioComponent::EffectOn(AudioPlayerNumber n, EffectType type) const {
  const AudioPlayer* p = player(n);
  const AudioEffects* fx = p ? p->effects.load(std::memory_order_acquire) : nullptr;
  return fx && fx->IsOn(type);
}

}  // namespace audio
