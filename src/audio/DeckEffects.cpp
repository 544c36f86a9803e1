// The DJ panel's auto-wah and phaser. AutoWahOn, PhaserOn and the switches run on the
// user-interface thread; Process and the units below on the thread that renders the player.
#include "audio/DeckEffects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/AudioDevice.h"

namespace audio {

namespace {

constexpr double kRate = platform::kAudioRate;
constexpr double kPi = 3.14159265358979323846;
constexpr int kRampFrames = 441;  // 10 ms in and out
// The filters follow the oscillator every this many frames: smooth to the ear, and the
// tangent is not taken per frame.
constexpr int kControlFrames = 16;
constexpr double kHighestHz = 0.45 * kRate;
constexpr float kTiny = 1e-20f;
// The auto-wah's band: narrow enough to sing.
constexpr double kWahQ = 3.0;
constexpr int kPhaserStages = 6;

inline double Flush(double v) { return std::fabs(v) < kTiny ? 0.0 : v; }

// NaN lands on `lo`, so a broken field never reaches a filter.
double Clamped(float v, double lo, double hi) {
  if (!(double(v) >= lo)) return lo;
  return std::min(double(v), hi);
}

struct Sweep {
  double dry = 1, wet = 0, feedback = 0, step = 0, range = 0, base = 100;

  void Configure(const SweepRecord& r) {
    dry = Clamped(r.dryMix, 0, 1);
    wet = Clamped(r.wetMix, 0, 1);
    feedback = Clamped(r.feedback, -0.95, 0.95);
    step = Clamped(r.rateHz, 0, 20) / kRate;
    range = Clamped(r.rangeOctaves, 0, 10);
    base = Clamped(r.baseHz, 10, kHighestHz);
  }
  // The frequency at oscillator phase `phase` (0..1): the base at 0, the top of the range
  // half-way round.
  double FrequencyAt(double phase) const {
    const double up = 0.5 - 0.5 * std::cos(2 * kPi * phase);
    return std::min(base * std::exp2(range * up), kHighestHz);
  }
};

// One effect: the oscillator, the ramp of its wet part and the feedback it keeps per side.
// `Unit` gives the filter: Retune(hz) and Filter(channel, x).
template <typename Unit>
class SweepEffect {
 public:
  void Configure(const SweepRecord& r) { sweep_.Configure(r); }

  void Process(float* buf, int frames, bool on) {
    if (!on && level_ == 0) return;
    if (on && level_ == 0) Start();
    const double target = on ? 1.0 : 0.0;
    // The feedback's own gain at its peak is 1 / (1 - |feedback|): the wet part is scaled
    // back by as much, so the effect adds no level of its own.
    const double wetScale = sweep_.wet * (1 - std::fabs(sweep_.feedback));
    for (int i = 0; i < frames; ++i) {
      if (countdown_-- == 0) {
        countdown_ = kControlFrames - 1;
        unit_.Retune(sweep_.FrequencyAt(phase_));
      }
      phase_ += sweep_.step;
      if (phase_ >= 1) phase_ -= 1;
      if (level_ != target)
        level_ = on ? std::min(1.0, level_ + 1.0 / kRampFrames) : std::max(0.0, level_ - 1.0 / kRampFrames);
      for (int ch = 0; ch < 2; ++ch) {
        const double x = buf[2 * i + ch];
        const double y = unit_.Filter(ch, x + sweep_.feedback * last_[size_t(ch)]);
        last_[size_t(ch)] = Flush(y);
        const double effect = sweep_.dry * x + wetScale * y;
        const double out = x + level_ * (effect - x);
        buf[2 * i + ch] = float(std::clamp(out, -1.0, 1.0));
      }
    }
  }

 private:
  void Start() {
    unit_ = Unit{};
    last_ = {};
    phase_ = 0;
    countdown_ = 0;
  }

  Sweep sweep_;
  Unit unit_;
  std::array<double, 2> last_{};
  double phase_ = 0;
  double level_ = 0;
  int countdown_ = 0;
};

// A state-variable band-pass (trapezoidal integrators, steady while it is retuned), scaled
// to unity gain at its centre.
struct WahFilter {
  double a1 = 0, a2 = 0, a3 = 0, k = 1 / kWahQ;
  std::array<double, 2> ic1{}, ic2{};

  void Retune(double hz) {
    const double g = std::tan(kPi * hz / kRate);
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  double Filter(int ch, double x) {
    double& s1 = ic1[size_t(ch)];
    double& s2 = ic2[size_t(ch)];
    const double v3 = x - s2;
    const double v1 = a1 * s1 + a2 * v3;
    const double v2 = s2 + a2 * s1 + a3 * v3;
    s1 = Flush(2 * v1 - s1);
    s2 = Flush(2 * v2 - s2);
    return k * v1;
  }
};

// First-order all-pass stages with one break frequency: the sum with the dry sound cancels
// where their phase turns half round.
struct PhaserFilter {
  double a = 0;
  std::array<std::array<double, kPhaserStages>, 2> z{};

  void Retune(double hz) {
    const double t = std::tan(kPi * hz / kRate);
    a = (t - 1) / (t + 1);
  }
  double Filter(int ch, double x) {
    for (double& s : z[size_t(ch)]) {
      const double y = a * x + s;
      s = Flush(x - a * y);
      x = y;
    }
    return x;
  }
};

}  // namespace

struct DeckEffects::Impl {
  SweepEffect<WahFilter> autoWah;
  SweepEffect<PhaserFilter> phaser;
};

DeckEffects::DeckEffects() : impl_(new Impl) {}

DeckEffects::~DeckEffects() { delete impl_; }

void DeckEffects::AutoWahOn(const SweepRecord& record) {
  autoWahBox_.Post(record);
  autoWahOn_.store(true, std::memory_order_release);
}

void DeckEffects::PhaserOn(const SweepRecord& record) {
  phaserBox_.Post(record);
  phaserOn_.store(true, std::memory_order_release);
}

void DeckEffects::Process(float* buf, int frames) {
  SweepRecord record;
  if (autoWahBox_.Take(record)) impl_->autoWah.Configure(record);
  if (phaserBox_.Take(record)) impl_->phaser.Configure(record);
  const bool panel = panel_.load(std::memory_order_acquire);
  impl_->autoWah.Process(buf, frames, panel && autoWahOn_.load(std::memory_order_acquire));
  impl_->phaser.Process(buf, frames, panel && phaserOn_.load(std::memory_order_acquire));
}

}  // namespace audio
