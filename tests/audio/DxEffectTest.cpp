// The effect operations: what each hands the players, in order — the switch only for an effect
// applied from scratch, the record always — and the values the presets and sliders become.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "audio/DX_effect.h"

namespace {

using audio::EffectType;

// What reached the players, one line per call.
class RecordingTarget : public audio::EffectTarget {
 public:
  // One list for switches and records alike, so comparing it also checks that the switch comes
  // before the record.
  std::vector<std::string> calls;
  void EffectSwitch(int16_t player, EffectType type, bool on) override {
    calls.push_back(Format("switch %d type %d %s", player, int(type), on ? "on" : "off"));
  }
  void EffectParams(int16_t player, const audio::CompressorRecord& r) override {
    calls.push_back(Format("compressor %d gain %g attack %g release %g threshold %g ratio %g delay %g", player,
                           r.gainDb, r.attackMs, r.releaseMs, r.thresholdDb, r.ratio, r.preDelayMs));
  }
  void EffectParams(int16_t player, const audio::EchoRecord& r) override {
    calls.push_back(Format("echo %d wet %g feedback %g delays %g/%g pan %d", player, r.wetDryMix, r.feedback,
                           r.leftDelayMs, r.rightDelayMs, r.panDelay));
  }
  void EffectParams(int16_t player, const audio::FlangerRecord& r) override {
    calls.push_back(Format("flanger %d wet %g depth %g feedback %g frequency %g waveform %d delay %g phase %d", player,
                           r.wetDryMix, r.depth, r.feedback, r.frequencyHz, r.waveform, r.delayMs, r.phase));
  }
  void EffectParams(int16_t player, const audio::ParamEqRecord& r) override {
    calls.push_back(Format("eq %d centre %g bandwidth %g gain %g", player, r.centreHz, r.bandwidthSemitones, r.gainDb));
  }
  void EffectParams(int16_t player, const audio::ReverbRecord& r) override {
    // The mix is worked out from the level and need not be a round number, so it is printed with
    // two decimals; %g is enough for the other values.
    calls.push_back(Format("reverb %d input %g mix %.2f time %g ratio %g", player, r.inputGainDb, r.reverbMixDb,
                           r.reverbTimeMs, r.highFreqRtRatio));
  }

 private:
  template <typename... Args>
  static std::string Format(const char* format, Args... args) {
    // snprintf cuts a longer line short instead of writing past the array, and the lines made here
    // are far below 256 characters.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
  }
};

TEST(DxEffect, EachOperationReachesThePlayersAsItsRecordAndSwitch) {
  Settings s;
  // The two groups differ in every value, so a compressor that reads the other group's settings
  // gives a different line. The first group belongs to the audio compressor, the second to the
  // synth's.
  s.AudioCGain = 4;
  s.AudioCThold = -30;
  s.CompressorRatio = 3;
  s.LSECGain = 2;
  s.LSECThold = -20;
  s.LSECRatio = 5;
  struct Case {
    const char* name;
    std::function<void(audio::DX_effect&)> call;
    // Empty when nothing may reach the players, as for preset numbers outside the table: 0 and 9
    // for reverb, 13 for echo.
    std::vector<std::string> reached;
  };
  // The last argument says whether the effect is already in place: false sends a switch and then
  // the record, true the record alone. A level of 0 switches the effect off, yet its record is
  // still sent. The reverb mixes follow level / 3 - 34: level 30 gives -24 and level 100 gives
  // -0.67. The echo's wet share is half its level, so 60 becomes 30.
  const Case cases[] = {
      {"reverb preset 0", [](audio::DX_effect& fx) { fx.ApplyReverbPreset(0, 0, 50, false); }, {}},
      {"reverb preset 9", [](audio::DX_effect& fx) { fx.ApplyReverbPreset(0, 9, 50, false); }, {}},
      {"echo preset 13", [](audio::DX_effect& fx) { fx.ApplyEchoPreset(0, 13, 50, false); }, {}},
      {"reverb 1, level 0, from scratch", [](audio::DX_effect& fx) { fx.ApplyReverbPreset(1, 1, 0, false); },
       {"switch 1 type 8 off", "reverb 1 input 0 mix -34.00 time 2200 ratio 0.3"}},
      {"reverb 1, level 0, in place", [](audio::DX_effect& fx) { fx.ApplyReverbPreset(1, 1, 0, true); },
       {"reverb 1 input 0 mix -34.00 time 2200 ratio 0.3"}},
      {"reverb 1, level 100", [](audio::DX_effect& fx) { fx.ApplyReverbPreset(17, 1, 100, false); },
       {"switch 17 type 8 on", "reverb 17 input 0 mix -0.67 time 2200 ratio 0.3"}},
      {"reverb 6 (gate)", [](audio::DX_effect& fx) { fx.ApplyReverbPreset(0, 6, 30, true); },
       {"reverb 0 input 0 mix -24.00 time 70 ratio 0.3"}},
      {"echo 2, level 60", [](audio::DX_effect& fx) { fx.ApplyEchoPreset(0, 2, 60, false); },
       {"switch 0 type 3 on", "echo 0 wet 30 feedback 25 delays 495/515 pan 1"}},
      {"echo 12, level 0", [](audio::DX_effect& fx) { fx.ApplyEchoPreset(17, 12, 0, false); },
       {"switch 17 type 3 off", "echo 17 wet 0 feedback 40 delays 30/45 pan 1"}},
      {"enhancer step 93, amplitude 12", [](audio::DX_effect& fx) { fx.ApplyAudioEnhancer(13, true, 93, 4, 12, false); },
       {"switch 13 type 7 on", "eq 13 centre 8043 bandwidth 12 gain 4"}},
      {"compressor unticked", [](audio::DX_effect& fx) {
         // Unticking sends the full settings after the switch, for each player by its own number.
         fx.ApplyAudioCompressor(0, false, false);
         fx.ApplyAudioCompressor(1, false, false);
       },
       {"switch 0 type 1 off", "compressor 0 gain 4 attack 3 release 1500 threshold -30 ratio 3 delay 0",
        "switch 1 type 1 off", "compressor 1 gain 4 attack 3 release 1500 threshold -30 ratio 3 delay 0"}},
      {"synth compressor", [](audio::DX_effect& fx) { fx.ApplySynthCompressor(13, true, false); },
       {"switch 13 type 1 on", "compressor 13 gain 2 attack 3 release 1500 threshold -20 ratio 5 delay 0"}},
      {"DJ pad", [](audio::DX_effect& fx) { fx.ApplyDjPadEffect(1, true, 40, 2, 80, 30, true); },
       {"flanger 1 wet 40 depth 80 feedback 30 frequency 0.25 waveform 0 delay 2 phase 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps the calls of one out of the list of the next.
    RecordingTarget target;
    audio::DX_effect fx(target, s);
    c.call(fx);
    EXPECT_EQ(target.calls, c.reached);
  }
}

TEST(DxEffect, EnhancerStepsBecomeHertz) {
  // The centre is the step cubed, divided by 100 and cut to a whole number: 15 gives 3375 / 100 =
  // 33.75, so 33, and 93 gives 8043.57, so 8043. That is why the results can be compared exactly.
  const std::pair<float, float> steps[] = {{15, 33}, {20, 80}, {46, 973}, {93, 8043}, {100, 10000}, {110, 13310}};
  for (const auto& [step, hz] : steps) EXPECT_EQ(audio::DX_effect::EnhancerCentre(step), hz) << step;
}

}  // namespace
