// The DJ pad's filters, resonances and flanger: the values the pad positions give, recorded
// as the component receives them, then heard on the decks of the real component.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "AudioFixture.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "audio/AudioSource.h"
#include "audio/DJmod.h"
#include "audio/DX_effect.h"
#include "platform/AudioDevice.h"

namespace {

// The order matters here and in the next table: recorded calls are compared with them by index.
constexpr std::array<float, 8> kFilterCentres{100, 300, 700, 1400, 2500, 5000, 9000, 14000};
constexpr std::array<float, 6> kResonanceCentres{255, 455, 755, 1155, 1855, 3995};

struct BandCall {
  int16_t player;
  float centre;
  std::optional<float> width;  // set only by a band's set-up
  float gain;
};

// Takes the component's place. Both methods add to one list, which keeps the order of the calls,
// and the empty width marks a gain-only change.
class RecordingBands final : public audio::EqBandTarget {
 public:
  void SetUpEqBand(int16_t player, float centre, float width, float gain) override {
    calls.push_back({player, centre, width, gain});
  }
  void SetEqBand(int16_t player, float centre, float gain) override { calls.push_back({player, centre, {}, gain}); }
  std::vector<BandCall> calls;
};

// Records switches and flanger values in two separate lists, so the order between the two kinds is
// not kept. A record of another effect fails the test at once.
class RecordingEffects final : public audio::EffectTarget {
 public:
  struct Switch {
    int16_t player;
    audio::EffectType type;
    bool on;
  };
  void EffectSwitch(int16_t player, audio::EffectType type, bool on) override {
    switches.push_back({player, type, on});
  }
  void EffectParams(int16_t player, const audio::FlangerRecord& r) override { flangers.push_back({player, r}); }
  void EffectParams(int16_t, const audio::CompressorRecord&) override { ADD_FAILURE() << "compressor"; }
  void EffectParams(int16_t, const audio::EchoRecord&) override { ADD_FAILURE() << "echo"; }
  void EffectParams(int16_t, const audio::ParamEqRecord&) override { ADD_FAILURE() << "enhancer"; }
  void EffectParams(int16_t, const audio::ReverbRecord&) override { ADD_FAILURE() << "reverb"; }
  std::vector<Switch> switches;
  std::vector<std::pair<int16_t, audio::FlangerRecord>> flangers;
};

struct Flanger {
  float mix, delay, depth;
};

// An empty optional means that no call is expected, while an array of zeros means that calls with
// gain 0 are.
struct PadCase {
  const char* name;
  int32_t x, y;
  std::array<float, 8> filters;
  std::optional<std::array<float, 6>> resonances;  // none: left as they were
  std::optional<Flanger> flanger;                  // none: left as it was
};

class Recorded : public ::testing::Test {
 protected:
  // Deck 1 is made active so that a call sent to deck 0 shows up as a failure.
  Recorded() { song.ActiveDeck = 1; }
  Settings settings;
  AudioSongState song;
  RecordingBands bands;
  RecordingEffects effects;
  audio::DX_effect dx{effects, settings};
  // Members are built in the order declared, so everything dx and dj refer to has to stand above
  // them.
  DJmod dj{bands, dx, song};
};

// The panel applies a position as the filters of (Y, X), then the flanger of -X.
TEST_F(Recorded, PadPositionsGiveTheirGainsAndFlangerOnTheActiveDeck) {
  const std::array<float, 8> flat{};
  // X from 0 rightwards sets the resonances, and X from 0 leftwards sets the flanger; at 0 both
  // are set. 750 still belongs to the lower half: one step further, the first resonance drops from
  // 9.24 to 6.6667 and the fifth from 1.405 to -0.46.
  const PadCase cases[] = {
      {"below the centre", 0, 1500, {-15, -15, -15, -3, 0, 3, 0, 0}, std::array<float, 6>{}, Flanger{0, 5, 100}},
      {"above the centre", 0, -1500, {0, 3, 0, -3, -15, -15, -15, -15}, std::array<float, 6>{}, Flanger{0, 5, 100}},
      {"a little right", 300, 0, flat, std::array<float, 6>{6.4867f, 3.2433f, 1.3f, 0.65f, 0.225f, 0.15f}, {}},
      {"half right", 750, 0, flat, std::array<float, 6>{9.24f, 4.62f, 3.2533f, 1.6267f, 1.405f, 0.9367f}, {}},
      {"just past half right", 751, 0, flat,
       std::array<float, 6>{6.6667f, 3.3333f, 3.2533f, 1.6267f, -0.46f, -0.3067f}, {}},
      {"left edge", -1500, 0, flat, {}, Flanger{100, 1, 34}},
      {"right edge", 1500, 0, flat, std::array<float, 6>{6.6667f, 3.3333f, 6.5f, 3.25f, 5.625f, 3.75f}, {}},
      {"centre", 0, 0, flat, std::array<float, 6>{}, Flanger{0, 5, 100}},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.name);
    bands.calls.clear();
    effects.flangers.clear();
    // Y comes before X here, and the flanger takes X negated: the left edge, -1500, reaches it as
    // 1500 and gives a mix of 100.
    dj.ApplyPadFilters(c.y, c.x);
    dj.ApplyPadFlanger(-c.x);
    // The eight filters are sent for every position, the six resonances only where the case lists
    // them.
    const size_t expectedCalls = 8 + (c.resonances ? 6 : 0);
    ASSERT_EQ(bands.calls.size(), expectedCalls);
    for (size_t i = 0; i < bands.calls.size(); ++i) {
      const BandCall& call = bands.calls[i];
      const bool filter = i < 8;
      EXPECT_EQ(call.player, 1);
      EXPECT_FALSE(call.width.has_value()) << "a pad movement changes gains only";
      EXPECT_EQ(call.centre, filter ? kFilterCentres[i] : kResonanceCentres[i - 8]);
      // The table gives four decimals, so the tolerance is half of the last one. Resonances start
      // at call 8, hence i - 8.
      EXPECT_NEAR(call.gain, filter ? c.filters[i] : (*c.resonances)[i - 8], 5e-5) << "band " << call.centre;
    }
    ASSERT_EQ(effects.flangers.size(), c.flanger ? 1u : 0u);
    if (c.flanger) {
      const auto& [player, record] = effects.flangers[0];
      EXPECT_EQ(player, 1);
      EXPECT_FLOAT_EQ(record.wetDryMix, c.flanger->mix);
      EXPECT_FLOAT_EQ(record.delayMs, c.flanger->delay);
      EXPECT_FLOAT_EQ(record.depth, c.flanger->depth);
      EXPECT_FLOAT_EQ(record.feedback, -50);
    }
  }
  EXPECT_TRUE(effects.switches.empty()) << "the pad changes the flanger in place";
}

TEST_F(Recorded, ResetsSetUpBothDecksFlatAndTheFlangerNeutral) {
  dj.ResetDeckEq();
  // The filters are set up deck by deck, but the resonances band by band with both decks in turn:
  // 16 + 12 = 28 calls.
  std::vector<std::pair<int16_t, float>> order;
  for (int16_t deck : {0, 1})
    for (float centre : kFilterCentres) order.emplace_back(deck, centre);
  for (float centre : kResonanceCentres)
    for (int16_t deck : {0, 1}) order.emplace_back(deck, centre);
  ASSERT_EQ(bands.calls.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(bands.calls[i].player, order[i].first);
    EXPECT_EQ(bands.calls[i].centre, order[i].second);
    // Unlike a pad movement, the reset also sets the width.
    EXPECT_EQ(bands.calls[i].width, 24.0f);
    EXPECT_EQ(bands.calls[i].gain, 0.0f);
  }
  // The neutral record is sent to both decks even when the flanger is switched off, and whichever
  // deck is active. Its delay is 2, where the pad's centre gives 5.
  for (bool enable : {true, false}) {
    SCOPED_TRACE(enable);
    effects.switches.clear();
    effects.flangers.clear();
    dj.ResetPadFlanger(enable);
    ASSERT_EQ(effects.switches.size(), 2u);
    ASSERT_EQ(effects.flangers.size(), 2u);
    for (int16_t deck : {0, 1}) {
      EXPECT_EQ(effects.switches[size_t(deck)].player, deck);
      EXPECT_EQ(effects.switches[size_t(deck)].type, audio::EffectType::Flanger);
      EXPECT_EQ(effects.switches[size_t(deck)].on, enable);
      const audio::FlangerRecord& r = effects.flangers[size_t(deck)].second;
      EXPECT_EQ(effects.flangers[size_t(deck)].first, deck);
      EXPECT_FLOAT_EQ(r.wetDryMix, 0);
      EXPECT_FLOAT_EQ(r.delayMs, 2);
      EXPECT_FLOAT_EQ(r.depth, 100);
      EXPECT_FLOAT_EQ(r.feedback, -50);
    }
  }
}

// ---- On the sound ----

class PadSound : public AudioFixture {
 protected:
  // How much louder (dB) a sine of `hz` plays on deck 0 once the filters have settled.
  double PlayedDb(double hz) {
    // A quarter of full scale leaves room for a boost of about 12 dB before the sine reaches 1.
    SineSource sine(hz, 0.25f);
    ac().SetSource(0, &sine);
    ac().Play(0);
    // The first 200 ms are thrown away while the filters settle; the peak is taken from the 100 ms
    // after them.
    Pull(8820);
    const std::vector<float> out = Pull(4410);
    ac().Stop(0);
    // The sine is local to this method, so the player must drop it before returning.
    ac().SetSource(0, nullptr);
    Pull(512);
    float peak = 0;
    for (size_t i = 0; i < out.size(); i += 2) peak = std::max(peak, std::fabs(out[i]));
    // Relative to the sine's own amplitude: a peak of 0.25 is 0 dB and one of 0.0625 about -12 dB.
    return 20 * std::log10(peak / 0.25);
  }
  // Makes a new DJmod for each call, so calls in a row have only the program's own state in
  // common.
  DJmod Dj() { return DJmod(app()); }
};

TEST_F(PadSound, AfterTheResetBothDecksAreFlatAndTheFiltersCutTheLows) {
  // PlayedDb listens to deck 0, so the pad has to act on that deck.
  app().audioState().ActiveDeck = 0;
  Dj().ResetDeckEq();
  Dj().ApplyPadFilters(-1500, 1500);  // something on every band, so the reset below has work
  Dj().ResetDeckEq();
  for (int16_t deck : {0, 1}) {
    for (float centre : kFilterCentres) EXPECT_EQ(ac().EqBand(deck, centre), 0.0f) << deck << " " << centre;
    for (float centre : kResonanceCentres) EXPECT_EQ(ac().EqBand(deck, centre), 0.0f) << deck << " " << centre;
    EXPECT_EQ(ac().EqBandwidth(deck, 14000), 24.0f);
  }
  EXPECT_NEAR(PlayedDb(100), 0.0, 0.1);
  EXPECT_NEAR(PlayedDb(5000), 0.0, 0.1);
  // Y at 1500 and X at 0 is the "below the centre" case: 100 Hz is cut by 15 dB and 5000 Hz raised
  // by 3, so the bounds of -12 and 0 leave some room.
  Dj().ApplyPadFilters(1500, 0);
  EXPECT_LE(PlayedDb(100), -12.0);
  EXPECT_GE(PlayedDb(5000), 0.0);
}

TEST_F(PadSound, ThePadFlangerComesAndGoesWithThePanel) {
  // The switch is read back from the component and has to follow the panel on both decks, not only
  // on the active one.
  DJmod dj(app());
  dj.ResetPadFlanger(true);
  for (int16_t deck : {0, 1}) EXPECT_TRUE(ac().EffectOn(deck, audio::EffectType::Flanger));
  dj.ResetPadFlanger(false);
  for (int16_t deck : {0, 1}) EXPECT_FALSE(ac().EffectOn(deck, audio::EffectType::Flanger));
}

}  // namespace
