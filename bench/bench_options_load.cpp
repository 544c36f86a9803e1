// Built with the widgets main (WIDGETS_BENCHMARK): the window is made with the GUI application.
// Time of opening the options window on a well-equipped machine: 500 screen fonts sorted into
// the font list, 32 MIDI outputs and 16 audio outputs listed and checked, every control set
// from the settings, then the close. Target: a mean under 300 ms, so that the window is there
// at once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "options/OpzioniW.h"
#include "platform/NullAudioDevice.h"
#include "platform/RecordingMidiOut.h"
#include "support/MeanAndWorst.h"
#include "support/StartedProgram.h"

namespace {

std::vector<std::string> Names(const std::string& stem, int count) {
  std::vector<std::string> names;
  // Not in order, so that the sort has work to do.
  for (int i = 0; i < count; ++i) names.push_back(stem + " " + std::to_string((i * 7919) % count));
  return names;
}

void BM_OptionsWindowLoad(benchmark::State& state) {
  StartedProgram program;
  const bool started = program.Start([](PlatformLayers& layers) {
    layers.screenFonts = [] { return Names("Font Family", 500); };
    layers.midiOutPorts = std::make_unique<platform::RecordingMidiPorts>(Names("MIDI Port", 32));
    layers.audio = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::Manual,
                                                               Names("Audio Output", 16));
  });
  if (!started) {
    state.SkipWithError("the program did not start");
    return;
  }
  App& app = *program.app;
  TimedAgainstMean(state, 300, [&] {
    app.opzioniW().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}
BENCHMARK(BM_OptionsWindowLoad)->Unit(benchmark::kMillisecond);

}  // namespace
