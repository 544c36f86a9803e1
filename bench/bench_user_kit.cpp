// Activating a user kit with the synthesizer as the sound engine: 128 notes' tables copied and
// their 1,920 drum-parameter messages handed to FluidSynth back to back. A playing song is
// paused for all of it, so the target is a mean under 10 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/Synthesizer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "support/MeanAndWorst.h"
#include "support/TempFolder.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/UserSoundBank.h"

namespace {

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

void BM_ActivateUserKitIntoFluidSynth(benchmark::State& state) {
  if (!std::filesystem::exists(kSoundFont)) return state.SkipWithError("no TimGM6mb.sf2");
  TempFolder folder;
  PlatformLayers layers;
  auto dialogs = std::make_unique<platform::ScriptedDialogs>();
  const platform::ScriptedDialogs& said = *dialogs;
  layers.dialogs = std::move(dialogs);
  layers.clock = std::make_unique<platform::ManualClock>();
  layers.audio = std::make_unique<platform::NullAudioDevice>();
  App app(folder.path(), std::move(layers));
  app.options().SetDefaultOptions();
  app.settings().SoundFonts = true;
  app.synthEngine().StartSynthEngine(kSoundFont);
  // A stream that could not start says so, and would take the messages nowhere.
  if (!said.shown().empty() || app.synthesizer().PresetName(app.synthEngine().state().instrumentFont, 0, 0).empty())
    return state.SkipWithError("the synthesizer did not start");
  UserSoundBank& bank = app.userSounds();
  for (int n = 0; n < 128; ++n) bank.kitNotes[1][size_t(n)] = {uint8_t(127 - n), 90, 70, 60, 50, 40, 30};
  TimedAgainstMean(state, 10, [&] { app.utility().ActivateUserKit(1); });
  state.counters["messages"] = 1920;
}
BENCHMARK(BM_ActivateUserKitIntoFluidSynth)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
