// The reverb and chorus presets and the custom effect parameters of the synthesizer engine.
// User-interface thread.
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/Synthesizer.h"
#include "synth/SoundFontseVSTi.h"

namespace {

// resize pads a short name and would cut a long one: "Hall 1" gets 26 blanks after its 6
// characters to reach 32.
std::string FixedName(const char* name) {
  std::string text(name);
  text.resize(kEffectPresetNameLength, ' ');
  return text;
}

// Holds the name as a plain pointer so that the table can be constexpr; the std::string is made
// only when the presets are filled.
struct ReverbRow {
  const char* name;
  int32_t time, delay, lowPass, hiPass;
};

struct ChorusRow {
  const char* name;
  int32_t delay, depth, rate, feedBack, choRev;
};

// The row count has to match the 16 entries of state_.reverbPresets: the fill loop runs to the
// size of this table, so a 17th row would be written past the array's end.
constexpr ReverbRow kReverbPresets[16] = {
    {"Midi Reverb", 2500, 150, 16000, 80},
    {"Hall 1", 2500, 0, 4000, 0},
    {"Hall 2", 3300, 0, 4000, 40},
    {"Brite Hall", 2500, 0, 16000, 350},
    {"Warm Hall", 3000, 150, 5500, 140},
    {"Concert", 2500, 0, 2500, 0},
    {"Small Hall", 1500, 50, 4500, 0},
    {"Small Room", 1500, 500, 500, 0},
    {"Med Room", 1800, 850, 4500, 0},
    {"Large Room", 2200, 1300, 4500, 0},
    {"Church", 5000, 0, 2600, 20},
    {"Bright Rev Master 1", 2500, 70, 6000, 370},
    {"Bright Rev Master 2", 2300, 50, 9000, 370},
    {"Bright Rev Master 3", 3000, 150, 11000, 680},
    {"Small Gate", 850, 900, 11000, 600},
    {"Reverb Echo", 1800, 2500, 5500, 150},
};

// Tied in the same way to the 20 entries of state_.chorusPresets; a row's position here is its
// preset index.
constexpr ChorusRow kChorusPresets[20] = {
    {"Midi Chorus", 0, 60, 100, 100, 0},
    {"Soft Chorus 1", 55, 40, 100, 110, 0},
    {"Soft Chorus 2", 60, 32, 79, 140, 0},
    {"Master Chorus 1", 50, 50, 80, 130, 20},
    {"Master Chorus 2", 80, 70, 35, 130, 20},
    {"Dubbling", 600, 28, 35, 100, 0},
    {"Flanger", 0, 130, 4, 160, 45},
    {"Phaser 1", 0, 75, 11, 170, 0},
    {"Phaser 2", 0, 115, 20, 160, 0},
    {"Computer Sim 1", 850, 0, 2, 100, 15},
    {"Computer Sim 2", 850, 32, 100, 110, 15},
    {"Delay Fast", 2000, 0, 2, 145, 0},
    {"Delay Medium", 3000, 0, 2, 138, 0},
    {"Delay Long", 4000, 0, 2, 140, 0},
    {"Echo 1", 6000, 0, 2, 115, 0},
    {"Echo 2", 8000, 0, 2, 111, 34},
    {"Master Delay 1", 3600, 18, 2, 143, 35},
    {"Master Delay 2", 3900, 18, 2, 150, 35},
    {"Master Phaser", 0, 18, 65, 166, 15},
    {"Master Dubbling", 530, 200, 22, 100, 15},
};

}  // namespace

// Only copies the tables into state_ and sends nothing to a stream. StartSynthEngine calls it at
// every start, which overwrites the entries with the same values.
void SoundFontseVSTi::FillEffectPresets() {
  for (size_t i = 0; i < std::size(kReverbPresets); ++i) {
    const ReverbRow& r = kReverbPresets[i];
    // The values are matched by position, so their order has to follow the fields of ReverbPreset.
    state_.reverbPresets[i] = {FixedName(r.name), r.time, r.delay, r.lowPass, r.hiPass};
  }
  for (size_t i = 0; i < std::size(kChorusPresets); ++i) {
    const ChorusRow& c = kChorusPresets[i];
    state_.chorusPresets[i] = {FixedName(c.name), c.delay, c.depth, c.rate, c.feedBack, c.choRev};
  }
}

// Sends the values held in Settings, not a row of the preset tables. It doesn't test CustomEff
// itself; the callers do. ResetSynthGS and StartRenderStream call it after their reset event, so
// that the custom values are sent last.
void SoundFontseVSTi::ApplyReverbChorusParams(int stream) {
  namespace E = audio::SynthEvent;
  const Settings& s = app_.settings();
  // The setting arrays are indexed in the field order of the presets: LseChorus[3] is the
  // feedback, as in ChorusPreset, and LseReverb[3] the high pass.
  const std::pair<int, int32_t> events[] = {
      {E::kChorusDelay, s.LseChorus[0]}, {E::kChorusDepth, s.LseChorus[1]}, {E::kChorusRate, s.LseChorus[2]},
      {E::kChorusFeedBack, s.LseChorus[3]}, {E::kChorusToReverb, s.LseChorus[4]}, {E::kReverbTime, s.LseReverb[0]},
      {E::kReverbDelay, s.LseReverb[1]}, {E::kReverbLowPass, s.LseReverb[2]}, {E::kReverbHiPass, s.LseReverb[3]},
      {E::kReverbLevel, s.Revlev}, {E::kChorusLevel, s.Cholev}};
  for (const auto& [code, value] : events) synth().ChannelEvent(stream, code, value, 0);
}
