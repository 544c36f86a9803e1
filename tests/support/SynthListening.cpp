#include "support/SynthListening.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/AudioDevice.h"
#include "platform/NullAudioDevice.h"

bool TestSoundFontInstalled() { return std::filesystem::is_regular_file(kTestSoundFont); }

std::vector<float> PullMs(platform::NullAudioDevice& device, int ms) {
  return device.pull(int(int64_t(ms) * platform::kAudioRate / 1000));
}

double Rms(const std::vector<float>& stereo, size_t fromFrame, size_t toFrame) {
  const size_t end = std::min(toFrame, stereo.size() / 2);
  if (fromFrame >= end) return 0.0;
  double sum = 0;
  for (size_t i = fromFrame * 2; i < end * 2; ++i) sum += double(stereo[i]) * stereo[i];
  return std::sqrt(sum / double((end - fromFrame) * 2));
}

namespace {

// Autocorrelation of the left side at one lag, over the frames that every lag up to `maxLag`
// can use.
double Correlation(const std::vector<float>& stereo, size_t lag, size_t maxLag) {
  const size_t span = stereo.size() / 2 - maxLag;
  double sum = 0;
  for (size_t i = 0; i < span; ++i) sum += double(stereo[i * 2]) * stereo[(i + lag) * 2];
  return sum;
}

// The lag of the highest correlation near `around`, placed between samples by a parabola.
double PeakLag(const std::vector<float>& stereo, size_t around, size_t maxLag) {
  size_t lag = around;
  auto at = [&](size_t l) { return Correlation(stereo, l, maxLag); };
  while (lag + 1 < maxLag && at(lag + 1) > at(lag)) ++lag;
  while (lag > 1 && at(lag - 1) > at(lag)) --lag;
  const double a = at(lag - 1), b = at(lag), c = at(lag + 1);
  const double bend = a - 2 * b + c;
  return double(lag) + (bend != 0 ? 0.5 * (a - c) / bend : 0.0);
}

}  // namespace

// The shortest lag that correlates nearly as well as the best is about one period; the peak
// many periods on then gives the period to a small part of a sample.
double PitchHz(const std::vector<float>& stereo) {
  const size_t frames = stereo.size() / 2;
  const size_t minLag = platform::kAudioRate / 4000, periodLag = platform::kAudioRate / 40;
  const size_t maxLag = frames / 2;
  if (maxLag < periodLag + 2) return 0.0;
  std::vector<double> r(periodLag + 1, 0.0);
  for (size_t lag = minLag; lag <= periodLag; ++lag) r[lag] = Correlation(stereo, lag, maxLag);
  const double best = *std::max_element(r.begin() + long(minLag), r.end());
  if (best <= 0) return 0.0;
  size_t lag = minLag;
  while (lag < periodLag && r[lag] < 0.9 * best) ++lag;
  const double period = PeakLag(stereo, lag, maxLag);
  const double periods = std::floor((maxLag - 2) / period);
  return platform::kAudioRate * periods / PeakLag(stereo, size_t(std::lround(period * periods)), maxLag);
}

double RelativeDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 1.0;
  double diff = 0, level = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    diff += double(a[i] - b[i]) * (a[i] - b[i]);
    level += double(a[i]) * a[i];
  }
  return level > 0 ? std::sqrt(diff / level) : (diff > 0 ? 1.0 : 0.0);
}
