// A player's effects. Switch, IsOn and Set run on the user-interface thread; Process and every
// effect unit below run on the thread that renders the player. The two sides share only the
// switch flags and one three-slot mailbox per record type, so the renderer never waits.
#include "audio/AudioEffects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/Mailbox.h"

namespace audio {

namespace {

constexpr double kRate = AudioEffects::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
// 10 ms: the wet part of an effect switched on or off fades over this many frames.
constexpr int kRampFrames = 441;
// Process walks a long buffer in pieces this size, so the dry copy a fade needs is fixed.
constexpr int kChunkFrames = 256;
// 400 dB down. Flushing values this small keeps decaying feedback out of the slow denormal
// range and lets a tail end in exact zeros.
constexpr float kTiny = 1e-20f;

inline float Flush(float v) { return std::fabs(v) < kTiny ? 0.0f : v; }
inline double Flush(double v) { return std::fabs(v) < kTiny ? 0.0 : v; }

// NaN lands on `lo`, so a broken field never reaches a filter.
float Clamped(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

float DbToGain(float db) { return float(std::pow(10.0, double(db) / 20.0)); }

int MsToFrames(float ms) { return int(std::lround(double(ms) * kRate / 1000.0)); }

// A circular delay line of at least the length asked for, allocated once.
class DelayLine {
 public:
  explicit DelayLine(int length) {
    size_t n = 1;
    while (n < size_t(length) + 2) n <<= 1;
    data_.assign(n, 0.0f);
    mask_ = n - 1;
  }
  void Clear() {
    std::fill(data_.begin(), data_.end(), 0.0f);
    pos_ = 0;
  }
  // What was pushed `delay` pushes ago (1 = the last one).
  float Tap(int delay) const { return data_[(pos_ - size_t(delay)) & mask_]; }
  float TapBetween(float delay) const {
    const int whole = int(delay);
    const float frac = delay - float(whole);
    const float a = Tap(whole);
    return a + frac * (Tap(whole + 1) - a);
  }
  void Push(float v) {
    data_[pos_] = v;
    pos_ = (pos_ + 1) & mask_;
  }

 private:
  std::vector<float> data_;
  size_t mask_ = 0;
  size_t pos_ = 0;
};

// ---- Compressor ----

class Compressor {
 public:
  static constexpr float kMaxPreDelayMs = 4;

  Compressor() : delay_{DelayLine(MsToFrames(kMaxPreDelayMs)), DelayLine(MsToFrames(kMaxPreDelayMs))} {}

  void Configure(const CompressorRecord& r) {
    makeUp_ = DbToGain(Clamped(r.gainDb, -60, 60));
    attack_ = Coefficient(Clamped(r.attackMs, 0, 1000));
    release_ = Coefficient(Clamped(r.releaseMs, 0, 10000));
    threshold_ = DbToGain(Clamped(r.thresholdDb, -96, 24));
    const float ratio = Clamped(r.ratio, 0, 100);
    slope_ = ratio > 1 ? 1 - 1 / ratio : 0;
    preDelay_ = MsToFrames(Clamped(r.preDelayMs, 0, kMaxPreDelayMs));
  }

  void Clear() {
    envelope_ = 0;
    for (DelayLine& d : delay_) d.Clear();
  }

  void Run(float* buf, int frames) {
    for (int n = 0; n < frames; ++n) {
      float& l = buf[2 * n];
      float& r = buf[2 * n + 1];
      const float level = std::max(std::fabs(l), std::fabs(r));
      envelope_ = Flush(level + (envelope_ - level) * (level > envelope_ ? attack_ : release_));
      float gain = makeUp_;
      // (level − threshold) × (1 − 1/ratio) in dB is this power of the linear ratio.
      if (slope_ > 0 && envelope_ > threshold_) gain *= std::pow(envelope_ / threshold_, -slope_);
      if (preDelay_ > 0) {
        const float dl = delay_[0].Tap(preDelay_), dr = delay_[1].Tap(preDelay_);
        delay_[0].Push(l);
        delay_[1].Push(r);
        l = dl;
        r = dr;
      }
      l *= gain;
      r *= gain;
    }
  }

 private:
  static float Coefficient(float ms) { return ms > 0 ? float(std::exp(-1000.0 / (double(ms) * kRate))) : 0.0f; }

  float makeUp_ = 1, attack_ = 0, release_ = 0, threshold_ = 1, slope_ = 0;
  int preDelay_ = 0;
  float envelope_ = 0;
  std::array<DelayLine, 2> delay_;
};

// ---- Echo ----

class Echo {
 public:
  static constexpr float kMaxDelayMs = 2000;

  Echo() : line_{DelayLine(MsToFrames(kMaxDelayMs)), DelayLine(MsToFrames(kMaxDelayMs))} {}

  void Configure(const EchoRecord& r) {
    mix_ = Clamped(r.wetDryMix, 0, 100) / 100;
    feedback_ = Clamped(r.feedback, 0, 99) / 100;
    delay_[0] = std::max(1, MsToFrames(Clamped(r.leftDelayMs, 0, kMaxDelayMs)));
    delay_[1] = std::max(1, MsToFrames(Clamped(r.rightDelayMs, 0, kMaxDelayMs)));
    pingPong_ = r.panDelay != 0;
  }

  void Clear() {
    for (DelayLine& d : line_) d.Clear();
  }

  void Run(float* buf, int frames) {
    const float dry = 1 - mix_;
    for (int n = 0; n < frames; ++n) {
      float& l = buf[2 * n];
      float& r = buf[2 * n + 1];
      const float wl = line_[0].Tap(delay_[0]);
      const float wr = line_[1].Tap(delay_[1]);
      // Crossed, each line repeats what the other side played, so the repeats alternate.
      if (pingPong_) {
        line_[0].Push(Flush(r + feedback_ * wr));
        line_[1].Push(Flush(l + feedback_ * wl));
      } else {
        line_[0].Push(Flush(l + feedback_ * wl));
        line_[1].Push(Flush(r + feedback_ * wr));
      }
      l = l * dry + wl * mix_;
      r = r * dry + wr * mix_;
    }
  }

 private:
  float mix_ = 0, feedback_ = 0;
  std::array<int, 2> delay_{1, 1};
  bool pingPong_ = false;
  std::array<DelayLine, 2> line_;
};

// ---- Flanger ----

class Flanger {
 public:
  static constexpr float kMaxDelayMs = 20;

  // The sweep reaches twice the longest delay at full depth.
  Flanger() : line_{DelayLine(2 * MsToFrames(kMaxDelayMs) + 2), DelayLine(2 * MsToFrames(kMaxDelayMs) + 2)} {}

  void Configure(const FlangerRecord& r) {
    mix_ = Clamped(r.wetDryMix, 0, 100) / 100;
    depth_ = Clamped(r.depth, 0, 100) / 100;
    feedback_ = Clamped(r.feedback, -99, 99) / 100;
    step_ = float(Clamped(r.frequencyHz, 0, 20) / kRate);
    sine_ = r.waveform == 1;
    centre_ = float(Clamped(r.delayMs, 0, kMaxDelayMs) * kRate / 1000);
    offset_ = 0.25f * float(std::clamp(r.phase, 0, 4) - 2);
  }

  void Clear() {
    for (DelayLine& d : line_) d.Clear();
    phase_ = 0;
  }

  void Run(float* buf, int frames) {
    const float dry = 1 - mix_;
    for (int n = 0; n < frames; ++n) {
      float right = phase_ + offset_;
      right -= std::floor(right);
      const std::array<float, 2> delay = {DelayAt(phase_), DelayAt(right)};
      for (int ch = 0; ch < 2; ++ch) {
        float& s = buf[2 * n + ch];
        const float wet = line_[ch].TapBetween(delay[ch]);
        line_[ch].Push(Flush(s + feedback_ * wet));
        s = s * dry + wet * mix_;
      }
      phase_ += step_;
      if (phase_ >= 1) phase_ -= 1;
    }
  }

 private:
  // The delay in frames at sweep position `p` (0..1): the set delay, swung by depth % of it.
  float DelayAt(float p) const {
    const float lfo = sine_ ? std::sin(float(2 * kPi) * p) : 1 - 4 * std::fabs(p - 0.5f);
    // Feedback needs the read to lie before the sample being written.
    return std::max(1.0f, centre_ * (1 + depth_ * lfo));
  }

  float mix_ = 0, depth_ = 0, feedback_ = 0, step_ = 0, centre_ = 1, offset_ = 0;
  bool sine_ = false;
  float phase_ = 0;
  std::array<DelayLine, 2> line_;
};

// ---- Parametric EQ band ----

class PeakingBand {
 public:
  // The peaking filter of the audio equaliser cookbook, its width in octaves. Doubles: a
  // narrow low band in float drifts audibly.
  void Configure(const ParamEqRecord& r) {
    const double centre = Clamped(r.centreHz, 20, float(0.45 * kRate));
    const double octaves = Clamped(r.bandwidthSemitones, 1, 36) / 12.0;
    const double a = std::pow(10.0, Clamped(r.gainDb, -30, 30) / 40.0);
    const double w = 2 * kPi * centre / kRate;
    const double sinw = std::sin(w), cosw = std::cos(w);
    const double alpha = sinw * std::sinh(std::log(2.0) / 2 * octaves * w / sinw);
    const double a0 = 1 + alpha / a;
    b0_ = (1 + alpha * a) / a0;
    b1_ = -2 * cosw / a0;
    b2_ = (1 - alpha * a) / a0;
    a1_ = b1_;
    a2_ = (1 - alpha / a) / a0;
  }

  void Clear() { s1_ = s2_ = {}; }

  void Run(float* buf, int frames) {
    for (int n = 0; n < frames; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        const double x = buf[2 * n + ch];
        const double y = b0_ * x + s1_[ch];
        s1_[ch] = Flush(b1_ * x - a1_ * y + s2_[ch]);
        s2_[ch] = Flush(b2_ * x - a2_ * y);
        buf[2 * n + ch] = float(Flush(y));
      }
    }
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  std::array<double, 2> s1_{}, s2_{};
};

// ---- Reverb ----

// A feedback comb whose loop holds a one-pole low-pass: the loop gain is `low` at DC and
// `high` at Nyquist, so each pass takes the high frequencies down faster. Its output is an
// early tap into the loop, scaled as if the loop had decayed for that long: the tail then
// falls from the impulse on, and the first returns come within a few ms, not after a whole
// loop, which keeps a short reverb short.
class DampedComb {
 public:
  DampedComb(int length, int tap) : line_(length), length_(length), tap_(tap) {}
  // `timeFrames`: the reverb time; `highShare`: the high frequencies' share of it.
  void SetTime(double timeFrames, double highShare) {
    const double low = std::pow(10.0, -3.0 * length_ / timeFrames);
    const double high = std::pow(10.0, -3.0 * length_ / (timeFrames * highShare));
    // A pole near 1 would ring on its own far longer than the loop; past this the high
    // frequencies fall a little slower than asked.
    constexpr double kMaxPole = 0.9;
    const double sum = low + high;
    const double pole = sum > 1e-30 ? std::min(kMaxPole, (low - high) / sum) : 0.0;
    a_ = float(Flush(pole));
    b_ = float(Flush(low * (1 - pole)));
    tapGain_ = float(Flush(std::pow(10.0, -3.0 * tap_ / timeFrames)));
  }
  void Clear() {
    std::fill(line_.begin(), line_.end(), 0.0f);
    pos_ = 0;
    state_ = 0;
  }
  float Step(float x) {
    state_ = Flush(b_ * line_[pos_] + a_ * state_);
    line_[pos_] = Flush(x + state_);
    const int tapPos = pos_ >= tap_ ? pos_ - tap_ : pos_ - tap_ + length_;
    if (++pos_ == length_) pos_ = 0;
    return tapGain_ * line_[tapPos];
  }

 private:
  std::vector<float> line_;
  int length_;
  int tap_;
  int pos_ = 0;
  float a_ = 0, b_ = 0, tapGain_ = 0, state_ = 0;
};

// Spreads each comb return into many smaller ones without colouring the sound.
class AllPass {
 public:
  static constexpr float kGain = 0.5f;  // rings out faster than the shortest reverb's combs
  explicit AllPass(int length) : line_(length), length_(length) {}
  void Clear() {
    std::fill(line_.begin(), line_.end(), 0.0f);
    pos_ = 0;
  }
  float Step(float x) {
    const float old = line_[pos_];
    const float w = Flush(x + kGain * old);
    line_[pos_] = w;
    if (++pos_ == length_) pos_ = 0;
    return old - kGain * w;
  }

 private:
  std::vector<float> line_;
  int length_;
  int pos_ = 0;
};

class Reverb {
 public:
  static constexpr int kCombs = 8;
  static constexpr int kAllPasses = 4;
  // Prime lengths of 20 to 31 ms keep the combs' echoes from lining up; the right side's are
  // a little longer, which spreads the tail across the stereo field.
  static constexpr std::array<int, kCombs> kCombFrames = {887, 947, 1009, 1063, 1129, 1201, 1277, 1361};
  static constexpr std::array<int, kCombs> kTapFrames = {43, 89, 131, 173, 211, 257, 293, 337};
  static constexpr std::array<int, kAllPasses> kAllPassFrames = {151, 107, 71, 41};
  static constexpr int kRightSpread = 23;
  // Eight combs summed: an eighth each keeps a long tail near the level of the sound.
  static constexpr float kCombShare = 0.125f;

  Reverb() {
    for (int side = 0; side < 2; ++side) {
      const int spread = side * kRightSpread;
      for (int c = 0; c < kCombs; ++c) combs_[side].emplace_back(kCombFrames[c] + spread, kTapFrames[c] + spread);
      for (int p = 0; p < kAllPasses; ++p) allPasses_[side].emplace_back(kAllPassFrames[p] + spread);
    }
  }

  void Configure(const ReverbRecord& r) {
    inputGain_ = DbToGain(Clamped(r.inputGainDb, -96, 24)) * 0.5f * kCombShare;
    mixGain_ = DbToGain(Clamped(r.reverbMixDb, -96, 24));
    const double timeFrames = Clamped(r.reverbTimeMs, 0.001f, 30000) / 1000.0 * kRate;
    const double highShare = Clamped(r.highFreqRtRatio, 0.01f, 1);
    for (auto& side : combs_)
      for (DampedComb& c : side) c.SetTime(timeFrames, highShare);
  }

  void Clear() {
    for (auto& side : combs_)
      for (DampedComb& c : side) c.Clear();
    for (auto& side : allPasses_)
      for (AllPass& p : side) p.Clear();
  }

  void Run(float* buf, int frames) {
    for (int n = 0; n < frames; ++n) {
      // Both sides' reverberation hears both sides, as a room does.
      const float in = (buf[2 * n] + buf[2 * n + 1]) * inputGain_;
      for (int side = 0; side < 2; ++side) {
        float wet = 0;
        for (DampedComb& c : combs_[side]) wet += c.Step(in);
        for (AllPass& p : allPasses_[side]) wet = p.Step(wet);
        buf[2 * n + side] += wet * mixGain_;
      }
    }
  }

 private:
  float inputGain_ = 0, mixGain_ = 1;
  std::array<std::vector<DampedComb>, 2> combs_;
  std::array<std::vector<AllPass>, 2> allPasses_;
};

// Where a switch stands on the renderer's side.
struct Stage {
  bool running = false;  // processed: on, or still fading out
  float level = 0;       // share of the effect's output in the sound, 0..1
};

constexpr int kEffects = 5;

int SlotOf(EffectType type) {
  switch (type) {
    case EffectType::Compressor: return 0;
    case EffectType::ParamEq: return 1;
    case EffectType::Flanger: return 2;
    case EffectType::Echo: return 3;
    case EffectType::Reverb: return 4;
  }
  return -1;
}

}  // namespace

struct AudioEffects::Impl {
  Impl() {
    compressor.Configure({});
    band.Configure({});
    flanger.Configure({});
    echo.Configure({});
    reverb.Configure({});
  }

  void TakeRecords();
  template <typename Unit>
  void RunStage(Unit& unit, int slot, float* buf, int frames);

  // Shared with the user-interface thread.
  std::array<std::atomic<bool>, kEffects> switches{};
  Mailbox<CompressorRecord> compressorBox;
  Mailbox<ParamEqRecord> bandBox;
  Mailbox<FlangerRecord> flangerBox;
  Mailbox<EchoRecord> echoBox;
  Mailbox<ReverbRecord> reverbBox;

  // Renderer only.
  Compressor compressor;
  PeakingBand band;
  Flanger flanger;
  Echo echo;
  Reverb reverb;
  std::array<Stage, kEffects> stages{};
  std::array<float, 2 * kChunkFrames> dry{};
};

void AudioEffects::Impl::TakeRecords() {
  CompressorRecord c;
  if (compressorBox.Take(c)) compressor.Configure(c);
  ParamEqRecord b;
  if (bandBox.Take(b)) band.Configure(b);
  FlangerRecord f;
  if (flangerBox.Take(f)) flanger.Configure(f);
  EchoRecord e;
  if (echoBox.Take(e)) echo.Configure(e);
  ReverbRecord r;
  if (reverbBox.Take(r)) reverb.Configure(r);
}

// Runs one effect over a chunk, fading its share in or out; an effect that has faded out is
// left alone, so its output is exactly its input.
template <typename Unit>
void AudioEffects::Impl::RunStage(Unit& unit, int slot, float* buf, int frames) {
  Stage& st = stages[slot];
  const bool on = switches[slot].load(std::memory_order_acquire);
  if (!st.running) {
    if (!on) return;
    // Cleared here, not by Switch: the renderer alone owns the delay lines.
    unit.Clear();
    st.running = true;
    st.level = 0;
  }
  const float target = on ? 1.0f : 0.0f;
  if (st.level == target) {
    unit.Run(buf, frames);
    return;
  }
  std::memcpy(dry.data(), buf, sizeof(float) * 2 * size_t(frames));
  unit.Run(buf, frames);
  const float step = 1.0f / kRampFrames;
  float level = st.level;
  for (int i = 0; i < 2 * frames; i += 2) {
    level = on ? std::min(1.0f, level + step) : std::max(0.0f, level - step);
    buf[i] = dry[i] + level * (buf[i] - dry[i]);
    buf[i + 1] = dry[i + 1] + level * (buf[i + 1] - dry[i + 1]);
  }
  st.level = level;
  if (level == 0) st.running = false;
}

AudioEffects::AudioEffects() : impl_(new Impl) {}

AudioEffects::~AudioEffects() { delete impl_; }

void AudioEffects::Switch(EffectType type, bool on) {
  const int slot = SlotOf(type);
  if (slot >= 0) impl_->switches[slot].store(on, std::memory_order_release);
}

bool AudioEffects::IsOn(EffectType type) const {
  const int slot = SlotOf(type);
  return slot >= 0 && impl_->switches[slot].load(std::memory_order_acquire);
}

void AudioEffects::Set(const CompressorRecord& record) { impl_->compressorBox.Post(record); }
void AudioEffects::Set(const EchoRecord& record) { impl_->echoBox.Post(record); }
void AudioEffects::Set(const FlangerRecord& record) { impl_->flangerBox.Post(record); }
void AudioEffects::Set(const ParamEqRecord& record) { impl_->bandBox.Post(record); }
void AudioEffects::Set(const ReverbRecord& record) { impl_->reverbBox.Post(record); }

void AudioEffects::Process(float* buf, int frames) {
  Impl& m = *impl_;
  m.TakeRecords();
  for (int done = 0; done < frames; done += kChunkFrames) {
    float* chunk = buf + 2 * done;
    const int n = std::min(kChunkFrames, frames - done);
    // Dynamics and tone first, so the repeats and the room take the shaped sound and the
    // compressor does not pump on the echo's tail.
    m.RunStage(m.compressor, 0, chunk, n);
    m.RunStage(m.band, 1, chunk, n);
    m.RunStage(m.flanger, 2, chunk, n);
    m.RunStage(m.echo, 3, chunk, n);
    m.RunStage(m.reverb, 4, chunk, n);
  }
}

}  // namespace audio
