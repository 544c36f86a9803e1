// A player's effects driven by hand: signals made here go through AudioEffects::Process in
// blocks, and what comes out is measured. No device, no clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioEffects.h"

namespace {

using audio::AudioEffects;
using audio::CompressorRecord;
using audio::EchoRecord;
using audio::EffectType;
using audio::FlangerRecord;
using audio::ParamEqRecord;
using audio::ReverbRecord;

constexpr int kRate = AudioEffects::kSampleRate;
// Not a divisor of anything the effects work in, so block edges fall everywhere.
constexpr int kBlock = 333;

int Frames(double ms) { return int(std::lround(ms * kRate / 1000.0)); }

// Interleaved stereo, both sides alike unless a test writes them apart.
using Sound = std::vector<float>;

Sound Silence(int frames) { return Sound(2 * size_t(frames), 0.0f); }

Sound Tone(double hz, float amplitude, int frames) {
  Sound s(2 * size_t(frames));
  for (int i = 0; i < frames; ++i) s[2 * i] = s[2 * i + 1] = amplitude * float(std::sin(2 * M_PI * hz * i / kRate));
  return s;
}

Sound Noise(float amplitude, int frames, uint32_t seed = 1) {
  Sound s(2 * size_t(frames));
  for (float& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = amplitude * (float(seed >> 8) / float(1 << 23) - 1.0f);
  }
  return s;
}

// Runs the sound through in blocks, as a renderer would.
void Play(AudioEffects& fx, Sound& s) {
  const int frames = int(s.size() / 2);
  for (int i = 0; i < frames; i += kBlock) fx.Process(s.data() + 2 * i, std::min(kBlock, frames - i));
}

Sound Played(AudioEffects& fx, Sound s) {
  Play(fx, s);
  return s;
}

// Switched on and faded in over silence, so what follows meets the effect fully on.
void SwitchOnSettled(AudioEffects& fx, EffectType type) {
  fx.Switch(type, true);
  Played(fx, Silence(1000));
}

float Peak(const Sound& s, int from, int to, int side = 0) {
  float peak = 0;
  for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(s[2 * i + side]));
  return peak;
}

double Db(double ratio) { return 20 * std::log10(ratio); }

// ---- Compressor ----

struct CompressorCase {
  const char* name;
  CompressorRecord record;
  float toneDb;    // the tone's peak in dBFS
  float changeDb;  // what the compressor does to it once settled
  float toleranceDb;
};

TEST(AudioEffectsCompressor, SettledToneChangesByTheRatioOverTheThreshold) {
  const CompressorRecord fourToOne{0, 3, 1500, -30, 4, 0};
  const CompressorCase cases[] = {
      {"20 dB over: a 4:1 ratio takes 15 dB", fourToOne, -10, -15, 1},
      {"10 dB under: unchanged", fourToOne, -40, 0, 0.01f},
      {"make-up gain adds to the reduction", {6, 3, 1500, -30, 4, 0}, -10, -9, 1},
      {"pre-delay leaves the settled reduction alone", {0, 3, 1500, -30, 4, 4}, -10, -15, 1},
      {"ratio 1 compresses nothing", {0, 3, 1500, -30, 1, 0}, -10, 0, 0.01f},
      {"a ratio under 1 compresses nothing", {0, 3, 1500, -30, 0.2f, 0}, -10, 0, 0.01f},
  };
  for (const CompressorCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioEffects fx;
    fx.Set(c.record);
    SwitchOnSettled(fx, EffectType::Compressor);
    const float amplitude = float(std::pow(10.0, c.toneDb / 20.0));
    const Sound out = Played(fx, Tone(1000, amplitude, kRate));
    EXPECT_NEAR(Db(Peak(out, kRate - 4410, kRate) / amplitude), c.changeDb, c.toleranceDb);
  }
}

// The detector hears the sound before it is heard: a click comes out late by the pre-delay,
// and a tone that turns loud meets a reduction already under way.
TEST(AudioEffectsCompressor, PreDelayLetsTheReductionLeadTheSound) {
  const int preDelay = Frames(4);
  auto quietThenLoud = [](float preDelayMs) {
    AudioEffects fx;
    fx.Set(CompressorRecord{0, 3, 1500, -30, 4, preDelayMs});
    SwitchOnSettled(fx, EffectType::Compressor);
    Sound s = Tone(1000, 0.001f, 4410);
    const Sound loud = Tone(1000, 0.316f, 4410);
    s.insert(s.end(), loud.begin(), loud.end());
    return Played(fx, s);
  };
  const Sound plain = quietThenLoud(0);
  const Sound ahead = quietThenLoud(4);
  const float plainFirstMs = Peak(plain, 4410, 4410 + 44);
  const float aheadFirstMs = Peak(ahead, 4410 + preDelay, 4410 + preDelay + 44);
  EXPECT_LT(Db(aheadFirstMs / plainFirstMs), -6);

  AudioEffects fx;
  fx.Set(CompressorRecord{0, 3, 1500, -30, 4, 4});
  SwitchOnSettled(fx, EffectType::Compressor);
  Sound click = Silence(1000);
  click[200] = click[201] = 0.01f;
  const Sound out = Played(fx, click);
  EXPECT_FLOAT_EQ(out[2 * (100 + preDelay)], 0.01f);
  EXPECT_EQ(Peak(out, 0, 100 + preDelay), 0.0f);
}

// ---- Echo and flanger: clicks in, taps out ----

struct Tap {
  int frame;  // after the click
  float left, right;
};

// Every frame from the click on is silent but the taps, which hold their values.
void ExpectTaps(const Sound& out, int click, int frames, const std::vector<Tap>& taps) {
  size_t next = 0;
  for (int i = 0; i < frames; ++i) {
    float left = 0, right = 0;
    if (next < taps.size() && taps[next].frame == i) {
      left = taps[next].left;
      right = taps[next].right;
      ++next;
    }
    const float l = out[2 * (click + i)], r = out[2 * (click + i) + 1];
    if (std::fabs(l - left) > 1e-4f || std::fabs(r - right) > 1e-4f) {
      ADD_FAILURE() << "frame " << i << " after the click: " << l << ", " << r << " where " << left << ", "
                    << right << " was due";
      return;
    }
  }
}

struct EchoCase {
  const char* name;
  EchoRecord record;
  float clickLeft, clickRight;
  std::vector<Tap> taps;
};

TEST(AudioEffectsEcho, ClickRepeatsAtTheDelaysWithTheFeedback) {
  const int half = Frames(500);
  const EchoCase cases[] = {
      {"half wet, a quarter fed back",
       {50, 25, 500, 500, 0},
       1,
       1,
       {{0, 0.5f, 0.5f}, {half, 0.5f, 0.5f}, {2 * half, 0.125f, 0.125f}}},
      {"each side its own delay", {100, 0, 250, 750, 0}, 1, 1, {{Frames(250), 1, 0}, {Frames(750), 0, 1}}},
      {"ping-pong: a click on the left repeats on the right first",
       {100, 50, 100, 300, 1},
       1,
       0,
       {{Frames(300), 0, 1},
        {Frames(400), 0.5f, 0},
        {Frames(700), 0, 0.25f},
        {Frames(800), 0.125f, 0},
        {Frames(1100), 0, 0.0625f}}},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioEffects fx;
    fx.Set(c.record);
    SwitchOnSettled(fx, EffectType::Echo);
    Sound s = Silence(Frames(1150));
    s[0] = c.clickLeft;
    s[1] = c.clickRight;
    ExpectTaps(Played(fx, s), 0, Frames(1150), c.taps);
  }
}

struct FlangerCase {
  const char* name;
  FlangerRecord record;
  std::vector<Tap> taps;
};

// With no sweep the flanger is a delay line with feedback, read between samples.
TEST(AudioEffectsFlanger, StillDelayReadsBetweenSamplesAndFeedsBack) {
  const float hundredFrames = 100.0f * 1000 / kRate;
  const FlangerCase cases[] = {
      {"2 ms is 88.2 frames", {100, 0, 0, 1, 0, 2, 2}, {{88, 0.8f, 0.8f}, {89, 0.2f, 0.2f}}},
      {"half wet", {50, 0, 0, 1, 0, hundredFrames, 2}, {{0, 0.5f, 0.5f}, {100, 0.5f, 0.5f}}},
      {"feedback repeats", {100, 0, 50, 1, 0, hundredFrames, 2}, {{100, 1, 1}, {200, 0.5f, 0.5f}, {300, 0.25f, 0.25f}}},
      {"negative feedback turns each repeat over",
       {100, 0, -50, 1, 0, hundredFrames, 2},
       {{100, 1, 1}, {200, -0.5f, -0.5f}, {300, 0.25f, 0.25f}}},
  };
  for (const FlangerCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioEffects fx;
    fx.Set(c.record);
    SwitchOnSettled(fx, EffectType::Flanger);
    Sound s = Silence(350);
    s[0] = s[1] = 1;
    ExpectTaps(Played(fx, s), 0, 350, c.taps);
  }
}

struct SweepCase {
  int waveform;  // 0 triangle, 1 sine
  int phase;     // the right side's sweep, in quarter turns after -180 degrees
  float eighthAfterShortest;  // the delay an eighth of a sweep after its shortest
};

// Fed a ramp, the flanger's fully wet output tells the delay read at each frame: the ramp's
// value falls behind by exactly the delay, even between samples. The delay swings from
// (1 - depth) to (1 + depth) times the one set, in the waveform's shape, and the right side
// runs the same sweep at the phase set.
TEST(AudioEffectsFlanger, SweepSwingsTheDelayByTheDepthAndTheRightSideFollowsThePhase) {
  const float centre = 4 * kRate / 1000.0f;
  const SweepCase cases[] = {
      {0, 2, 0.75f * centre},
      {1, 0, (1 - 0.5f * float(M_SQRT1_2)) * centre},
      {1, 1, (1 - 0.5f * float(M_SQRT1_2)) * centre},
      {0, 3, 0.75f * centre},
      {0, 4, 0.75f * centre},
  };
  const int sweep = kRate / 5;
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(std::string(c.waveform ? "sine" : "triangle") + ", phase " + std::to_string(c.phase));
    AudioEffects fx;
    fx.Set(FlangerRecord{100, 50, 0, 5, c.waveform, 4, c.phase});
    fx.Switch(EffectType::Flanger, true);
    Sound s(2 * size_t(kRate));
    for (int i = 0; i < kRate; ++i) s[2 * i] = s[2 * i + 1] = float(i) / 1024;
    const Sound out = Played(fx, s);
    auto delay = [&](int frame, int side) { return float(frame) - 1024 * out[2 * frame + side]; };
    const int first = 1000, last = kRate - sweep;
    int shortestAt = first;
    float longest = 0;
    for (int i = first; i < last; ++i) {
      if (delay(i, 0) < delay(shortestAt, 0)) shortestAt = i;
      longest = std::max(longest, delay(i, 0));
    }
    EXPECT_NEAR(delay(shortestAt, 0), 0.5f * centre, 0.1f);
    EXPECT_NEAR(longest, 1.5f * centre, 0.1f);
    EXPECT_NEAR(delay(shortestAt + sweep / 8, 0), c.eighthAfterShortest, 0.2f);
    const int ahead = (c.phase - 2) * sweep / 4;
    float apart = 0;
    for (int i = first + sweep / 2; i < last; ++i) apart = std::max(apart, std::fabs(delay(i, 1) - delay(i + ahead, 0)));
    EXPECT_LT(apart, 0.1f);
  }
}

TEST(AudioEffectsFlanger, NoMixLeavesTheSoundExactlyAsItWas) {
  const FlangerRecord records[] = {
      {0, 100, 99, 10, 1, 20, 0},
      {0, 50, -99, 0.1f, 0, 0, 4},
      {0, 100, 0, 20, 0, 4, 2},
  };
  for (const FlangerRecord& r : records) {
    AudioEffects fx;
    fx.Set(r);
    fx.Switch(EffectType::Flanger, true);  // through the fade in, too
    const Sound in = Noise(0.8f, kRate / 2);
    EXPECT_EQ(Played(fx, in), in);
  }
}

// ---- Parametric EQ band ----

struct BandCase {
  const char* name;
  ParamEqRecord record;
  double hz;
  float gain;  // the tone's amplitude comes out times this
  float tolerance;
};

TEST(AudioEffectsParamEq, ToneComesOutWithTheBandsGainAtItsFrequency) {
  const ParamEqRecord octaveUp{973, 12, 6};
  const BandCase cases[] = {
      {"+6 dB at the centre doubles", octaveUp, 973, 2.0f, 0.1f},
      {"far below the band stays within 0.5 dB", octaveUp, 100, 1.0f, 0.059f},
      {"-6 dB at the centre halves", {973, 12, -6}, 973, 0.5f, 0.025f},
      {"a narrow band leaves an octave away nearly alone", {973, 2, 12}, 1946, 1.0f, 0.06f},
      {"a centre past Nyquist is taken below it", {40000, 12, 12}, 100, 1.0f, 0.01f},
      {"a centre of 0 Hz is taken up to the lowest band", {0, 12, -12}, 5000, 1.0f, 0.01f},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioEffects fx;
    fx.Set(c.record);
    SwitchOnSettled(fx, EffectType::ParamEq);
    const Sound out = Played(fx, Tone(c.hz, 0.25f, kRate / 2));
    EXPECT_NEAR(Peak(out, kRate / 4, kRate / 2) / 0.25f, c.gain, c.tolerance);
    EXPECT_NEAR(Peak(out, kRate / 4, kRate / 2, 1) / 0.25f, c.gain, c.tolerance);
  }
}

// ---- Reverb ----

// The reverberation alone of a click on both sides, as long as `frames`.
Sound ReverbOfClick(const ReverbRecord& record, int frames) {
  AudioEffects fx;
  fx.Set(record);
  SwitchOnSettled(fx, EffectType::Reverb);
  Sound s = Silence(frames);
  s[0] = s[1] = 1;
  Sound out = Played(fx, s);
  out[0] -= 1;  // the dry click
  out[1] -= 1;
  return out;
}

// The time in ms after which every 10 ms window from `from` on peaks 60 dB under the
// loudest window.
double SixtyDbMs(const Sound& s, int from = 0) {
  const int window = Frames(10);
  std::vector<float> levels;
  for (int i = from; i + window <= int(s.size() / 2); i += window)
    levels.push_back(std::max(Peak(s, i, i + window, 0), Peak(s, i, i + window, 1)));
  const float loudest = *std::max_element(levels.begin(), levels.end());
  size_t last = 0;
  for (size_t w = 0; w < levels.size(); ++w)
    if (levels[w] > loudest * 1e-3f) last = w + 1;
  return double(last) * 10;
}

struct DecayCase {
  const char* name;
  ReverbRecord record;
  double fromMs, toMs;  // where the tail must have fallen 60 dB
};

TEST(AudioEffectsReverb, ClickTailFallsSixtyDbInTheReverbTime) {
  const DecayCase cases[] = {
      {"1.5 s hall", {0, 0, 1500, 1}, 1200, 1800},
      {"3 s hall", {0, 0, 3000, 1}, 2400, 3600},
      {"70 ms gate", {0, 0, 70, 1}, 20, 100},
      {"70 ms gate with dull highs", {0, 0, 70, 0.1f}, 20, 100},
  };
  for (const DecayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Sound tail = ReverbOfClick(c.record, Frames(c.toMs * 1.5 + 100));
    const double ms = SixtyDbMs(tail);
    EXPECT_GE(ms, c.fromMs);
    EXPECT_LE(ms, c.toMs);
  }
}

// A low tone rings for the whole time, a high one for its share of it.
TEST(AudioEffectsReverb, HighsDieInTheirShareOfTheTime) {
  auto ringMs = [](double hz) {
    AudioEffects fx;
    fx.Set(ReverbRecord{0, 0, 1000, 0.3f});
    SwitchOnSettled(fx, EffectType::Reverb);
    Sound s = Tone(hz, 0.5f, Frames(1500));
    std::fill(s.begin() + 2 * Frames(300), s.end(), 0.0f);
    const Sound out = Played(fx, s);
    return SixtyDbMs(out, Frames(300));
  };
  const double low = ringMs(150), high = ringMs(15000);
  EXPECT_NEAR(low, 1000, 200);
  EXPECT_LT(high, 0.5 * low);
}

TEST(AudioEffectsReverb, LevelFollowsTheInputGainAndTheMix) {
  const Sound plain = ReverbOfClick({0, 0, 500, 0.5f}, Frames(600));
  const Sound shifted = ReverbOfClick({6, -12, 500, 0.5f}, Frames(600));
  double plainEnergy = 0, shiftedEnergy = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    plainEnergy += double(plain[i]) * plain[i];
    shiftedEnergy += double(shifted[i]) * shifted[i];
  }
  EXPECT_GT(plainEnergy, 1e-3);
  EXPECT_NEAR(10 * std::log10(shiftedEnergy / plainEnergy), -6, 0.01);
}

// ---- All five: silence, extremes, switching, records from another thread ----

struct Settings {
  CompressorRecord compressor;
  EchoRecord echo;
  FlangerRecord flanger;
  ParamEqRecord band;
  ReverbRecord reverb;
};

constexpr EffectType kAll[] = {EffectType::Compressor, EffectType::Echo, EffectType::Flanger, EffectType::ParamEq,
                               EffectType::Reverb};

void SetAll(AudioEffects& fx, const Settings& s) {
  fx.Set(s.compressor);
  fx.Set(s.echo);
  fx.Set(s.flanger);
  fx.Set(s.band);
  fx.Set(s.reverb);
}

const Settings kTypical{{6, 3, 300, -30, 4, 2},
                        {40, 25, 100, 150, 1},
                        {50, 80, 50, 0.5f, 1, 2, 3},
                        {973, 12, 6},
                        {0, -6, 500, 0.5f}};

bool Finite(const Sound& s) {
  return std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); });
}

TEST(AudioEffectsAll, SilenceStaysExactSilenceAndTailsEndInZeros) {
  AudioEffects fx;
  SetAll(fx, kTypical);
  for (EffectType t : kAll) fx.Switch(t, true);
  const Sound quiet = Played(fx, Silence(kRate));
  EXPECT_EQ(Peak(quiet, 0, kRate), 0.0f);
  EXPECT_EQ(Peak(quiet, 0, kRate, 1), 0.0f);

  Sound s = Noise(0.5f, kRate / 10);
  s.resize(2 * size_t(8 * kRate), 0.0f);
  const Sound out = Played(fx, s);
  EXPECT_TRUE(Finite(out));
  // Denormals are slow on most processors; a tail that reaches them must become 0.
  EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; }));
  EXPECT_LE(Peak(out, 7 * kRate, 8 * kRate), 1e-20f);
  EXPECT_LE(Peak(out, 7 * kRate, 8 * kRate, 1), 1e-20f);
}

TEST(AudioEffectsAll, ExtremeRecordsGiveNoNanOrInfinity) {
  const float inf = INFINITY, nan = NAN;
  const Settings cases[] = {
      {{60, 0, 0, -96, 0.2f, 4}, {100, 99, 2000, 2000, 1}, {100, 100, 99, 20, 0, 20, 4}, {0, 0, 30}, {24, 24, 0.001f, 0}},
      {{-60, 1000, 10000, 24, 100, 0}, {100, 99, 0, 0, 0}, {100, 100, -99, 0, 1, 0, 0}, {30000, 36, -30}, {24, 24, 30000, 1}},
      {{-5, -5, -5, -500, -5, -5}, {-5, -5, -5, -5, -5}, {-5, -5, -500, -5, -5, -5, -5}, {-5, -5, -500}, {-500, -500, -5, -5}},
      {{1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f},
       {1e9f, 1e9f, 1e9f, 1e9f, 7},
       {1e9f, 1e9f, 1e9f, 1e9f, 9, 1e9f, 99},
       {1e9f, 1e9f, 1e9f},
       {1e9f, 1e9f, 1e9f, 1e9f}},
      {{nan, inf, -inf, nan, inf, nan}, {nan, inf, inf, nan, 1}, {inf, nan, inf, -inf, 1, inf, 1}, {nan, -inf, inf}, {nan, inf, nan, -inf}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    AudioEffects fx;
    SetAll(fx, cases[i]);
    for (EffectType t : kAll) fx.Switch(t, true);
    Sound s = Noise(1.0f, 3 * kRate);
    for (int f = 0; f < kRate / 2; ++f) s[2 * f] = s[2 * f + 1] = 1.0f;  // a loud DC step as well
    EXPECT_TRUE(Finite(Played(fx, s)));
  }
}

struct SwitchCase {
  EffectType type;
  const char* name;
};

// The largest sample-to-sample step of a sine stays near that of the sound before and of
// the effect fully on, however the switch lands; off, the sound is exactly the input.
TEST(AudioEffectsSwitch, OnAndOffFadeWithoutAClickAndOffIsExact) {
  const SwitchCase cases[] = {{EffectType::Compressor, "compressor"},
                              {EffectType::Echo, "echo"},
                              {EffectType::Flanger, "flanger"},
                              {EffectType::ParamEq, "EQ band"},
                              {EffectType::Reverb, "reverb"}};
  auto largestStep = [](const Sound& s, int from, int to) {
    float step = 0;
    for (int i = std::max(from, 1); i < to; ++i) step = std::max(step, std::fabs(s[2 * i] - s[2 * i - 2]));
    return step;
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioEffects fx;
    SetAll(fx, {{0, 3, 300, -30, 4, 0}, {50, 0, 100, 100, 0}, {50, 50, 0, 1, 1, 3, 2}, {440, 12, 12}, {0, 0, 800, 1}});
    const int on = 4410 + 123, off = on + kRate / 2;
    const Sound in = Tone(440, 0.5f, off + kRate / 4);
    Sound out = in;
    const int frames = int(out.size() / 2);
    for (int i = 0; i < frames; i += kBlock) {
      // Switches land between blocks, as they do from the user-interface thread.
      if (i <= on && on < i + kBlock) fx.Switch(c.type, true);
      if (i <= off && off < i + kBlock) fx.Switch(c.type, false);
      fx.Process(out.data() + 2 * i, std::min(kBlock, frames - i));
    }
    EXPECT_FALSE(fx.IsOn(c.type));
    const float dry = largestStep(out, 0, on - kBlock);
    const float wet = largestStep(out, on + kBlock + Frames(50), off - kBlock);
    const float allowed = 1.2f * std::max(dry, wet);
    EXPECT_LE(largestStep(out, on - kBlock, on + kBlock + Frames(50)), allowed);
    EXPECT_LE(largestStep(out, off - kBlock, off + kBlock + Frames(20)), allowed);
    const int bypassed = off + kBlock + Frames(10);
    EXPECT_TRUE(std::equal(out.begin() + 2 * bypassed, out.end(), in.begin() + 2 * bypassed));
  }
}

// What an effect held when it was switched off is gone when it comes back on.
TEST(AudioEffectsSwitch, BackOnStartsFromSilence) {
  const SwitchCase cases[] = {{EffectType::Echo, "echo"}, {EffectType::Reverb, "reverb"}, {EffectType::Flanger, "flanger"}};
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioEffects fx;
    SetAll(fx, {{}, {100, 90, 1000, 1000, 0}, {100, 0, 95, 0, 0, 20, 2}, {}, {0, 0, 5000, 1}});
    SwitchOnSettled(fx, c.type);
    Sound click = Silence(Frames(100));
    click[0] = click[1] = 1;
    Played(fx, click);
    fx.Switch(c.type, false);
    Played(fx, Silence(Frames(100)));
    EXPECT_TRUE(fx.IsOn(c.type) == false);
    fx.Switch(c.type, true);
    EXPECT_TRUE(fx.IsOn(c.type));
    const Sound after = Played(fx, Silence(Frames(1500)));
    EXPECT_EQ(Peak(after, 0, Frames(1500)), 0.0f);
    EXPECT_EQ(Peak(after, 0, Frames(1500), 1), 0.0f);
  }
}

// Records set on another thread while this one renders land whole at a block's start: a
// steady level through a compressor with no attack comes out at one record's level or the
// other's for the whole block, never at a mix of their fields.
TEST(AudioEffectsRecords, SetFromAnotherThreadLandsWholeAtABlock) {
  const CompressorRecord louder{6.0206f, 0, 0, 0, 1, 0};     // no compression, times 2
  const CompressorRecord squashed{0, 0, 0, -20, 100, 0};     // 19.8 dB off a full-scale level
  const float squashedGain = float(std::pow(10.0, -19.8 / 20));
  AudioEffects fx;
  fx.Set(louder);
  SwitchOnSettled(fx, EffectType::Compressor);
  std::atomic<bool> done{false};
  std::thread ui([&] {
    for (int i = 0; i < 2000; ++i) fx.Set(i % 2 ? squashed : louder);
    fx.Set(squashed);
    done.store(true);
  });
  int blocks = 0;
  bool whole = true;
  auto renderBlock = [&] {
    Sound s(2 * 64, 1.0f);
    fx.Process(s.data(), 64);
    const bool isLouder = std::fabs(s[0] - 2.0f) < 1e-3f, isSquashed = std::fabs(s[0] - squashedGain) < 1e-4f;
    whole = whole && (isLouder || isSquashed) && std::all_of(s.begin(), s.end(), [&](float v) { return v == s[0]; });
    ++blocks;
    return s[0];
  };
  while (!done.load()) renderBlock();
  ui.join();
  EXPECT_NEAR(renderBlock(), squashedGain, 1e-4f) << "the last record set is the one that holds";
  EXPECT_TRUE(whole) << "a block at a level of neither record, or two levels in one block, out of " << blocks;
}

}  // namespace
