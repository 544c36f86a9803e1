// The cross-fade curves and the fade-out's level restore. User-interface thread.
#include "audio/Mixing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"

namespace {

// The attenuation a (percent) at progress p between the curve's five points at 0, 25, 50, 75
// and 100 %: point differences in whole numbers, the rest in floating point.
double Attenuation(const std::array<int32_t, 5>& c, double p) {
  if (p <= 25) return c[0] + p * double(c[1] - c[0]) / 25;
  if (p <= 50) return c[1] + (p - 25) * double(c[2] - c[1]) / 25;
  if (p <= 75) return c[2] + (p - 50) * double(c[3] - c[2]) / 25;
  return c[3] + (p - 75) * double(c[4] - c[3]) / 25;
}

}  // namespace

namespace Mixing {

double IncomingLevel(const Settings& s, float progress) {
  if (progress >= 100) return 100;
  return 100 - Attenuation(s.MixI, progress);
}

double OutgoingLevel(const Settings& s, float progress) {
  if (progress >= 100) return 100 - s.MixO[4];
  return 100 - Attenuation(s.MixO, progress);
}

int32_t FadeTime(const Settings& s) { return std::clamp(s.FadeOutTime, kShortestFadeMs, kLongestFadeMs); }

float Progress(double remainingMs, int32_t fadeMs) {
  return float(std::floor(100.0 - remainingMs / double(fadeMs) * 100.0));
}

double LoadedSongScale(App& app) {
  const CrossfadeState& x = app.crossfade();
  return x.MixingActive && x.MixCase == kAudioToMidi ? 0.0 : 1.0;
}

void SetChannelScales(App& app, double scale) {
  for (auto& channel : app.crossfade().ChannelFadeScale) channel.store(scale);
}

void RestoreFadedLevels(App& app) {
  CrossfadeState& x = app.crossfade();
  SetChannelScales(app, 1.0);
  if (x.FadeDeckVolume >= 0) app.audioComponent().SetVolume(app.audioState().ActiveDeck, x.FadeDeckVolume);
  x.FadeDeckVolume = -1;
}

}  // namespace Mixing
