// The pad's filters, resonances and flanger. User-interface thread.
#include "audio/DJmod.h"

#include <array>
#include <cmath>

#include "app/App.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/DX_effect.h"

namespace {

constexpr std::array<float, 8> kFilterCentres{100, 300, 700, 1400, 2500, 5000, 9000, 14000};
constexpr std::array<float, 6> kResonanceCentres{255, 455, 755, 1155, 1855, 3995};
constexpr float kBandwidthSemitones = 24;

// The nearest integer, halves to the even neighbour (1761.5 gives 1762, -92.5 gives -92).
int32_t Nearest(double x) {
  double whole = std::floor(x);
  const double rest = x - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return int32_t(whole);
}

// Below the pad's centre (Y > 0) the low bands are cut and 5000 Hz lifted a little; above it
// (Y < 0) the high bands are cut and 300 Hz lifted a little. In the order of kFilterCentres.
std::array<double, 8> FilterGains(int32_t Y) {
  const double y = Y;
  if (Y > 0) return {-y / 100, -y / 100, -y / 100, -y / 500, 0, y / 500, 0, 0};
  if (Y < 0) return {0, -y / 500, 0, y / 500, y / 100, y / 100, y / 100, y / 100};
  return {};
}

// X >= 0. In the order of kResonanceCentres.
std::array<double, 6> ResonanceGains(int32_t X) {
  const double x = X;
  int32_t r0 = Nearest(500 * std::log(x / 50 + 1));
  const int32_t r1 = Nearest(x * 0.65);
  int32_t r2 = Nearest(x * x * 0.0005);
  // On the pad X is at most 1500, so the shift is never above 0: r0 never falls here and r2
  // never rises.
  if (X > 750) {
    const double shift = x * 0.5 - 750;
    r0 = Nearest(r0 - shift);
    r2 = Nearest(shift + r2);
  }
  // 1000, not 1500: past the edge the resonance steps back.
  if (r0 > 1500) r0 = 1000;
  if (r2 > 1500) r2 = 1000;
  return {r0 / 150.0, r0 / 300.0, r1 / 150.0, r1 / 300.0, r2 / 200.0, r2 / 300.0};
}

}  // namespace

DJmod::DJmod(App& app) : DJmod(app.audioComponent(), app.dxEffect(), app.audioState()) {}

int16_t DJmod::ActiveDeck() const { return int16_t(song_.ActiveDeck); }

void DJmod::ResetDeckEq() {
  for (int16_t deck : {0, 1})
    for (float centre : kFilterCentres) bands_.SetUpEqBand(deck, centre, kBandwidthSemitones, 0);
  for (float centre : kResonanceCentres)
    for (int16_t deck : {0, 1}) bands_.SetUpEqBand(deck, centre, kBandwidthSemitones, 0);
}

void DJmod::ApplyPadFilters(int32_t Y, int32_t X) {
  const int16_t deck = ActiveDeck();
  const std::array<double, 8> filters = FilterGains(Y);
  for (size_t i = 0; i < kFilterCentres.size(); ++i) bands_.SetEqBand(deck, kFilterCentres[i], float(filters[i]));
  if (X < 0) return;
  const std::array<double, 6> resonances = ResonanceGains(X);
  for (size_t i = 0; i < kResonanceCentres.size(); ++i)
    bands_.SetEqBand(deck, kResonanceCentres[i], float(resonances[i]));
}

void DJmod::ResetPadFlanger(bool enable) {
  for (int16_t deck : {0, 1}) effects_.ApplyDjPadEffect(deck, enable, 0, 2.0f, 100.0f, -50.0f, false);
}

// v from 0 to 1500: the mix runs from 0 to 100, the delay from 5 to 1 ms, the depth from
// 100 to 34.
void DJmod::ApplyPadFlanger(int32_t v) {
  const float m = float(v) / 15.0f;
  if (v < 0) return;
  effects_.ApplyDjPadEffect(ActiveDeck(), true, m, float(5 - double(m) * 0.04), float(100 - double(m) * 0.66),
                            -50.0f, true);
}
