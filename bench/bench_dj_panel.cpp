// Built with the widgets main (WIDGETS_BENCHMARK): the panel is a window's child.
// The DJ panel shown on the main window with a 4-minute WAV on deck 0 and its waveform
// extracted: one tick of the panel's timer, and one repaint of the deck's scrolling waveform.
// Targets: 2 ms and 3 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app/App.h"
#include "audio/AudioComponent.h"
#include "mainwindow/DJControl.h"
#include "mainwindow/DJControlWave.h"
#include "mainwindow/Mainw.h"
#include "support/AudioFiles.h"
#include "support/MeanAndWorst.h"
#include "support/StartedProgram.h"

namespace {

struct PanelWithDeck {
  StartedProgram program;
  DJControl* panel = nullptr;

  bool Start() {
    Mainw* shown = program.StartShown();
    if (!shown) return false;
    App& app = *program.app;
    Mainw& main = *shown;
    const std::string wav = program.folder.path() + "/deck.wav";
    WriteWav(wav, int64_t(240) * 44100, 44100, 2,
             [](int64_t n, int) { return float(0.5 * std::sin(double(n) * 0.03) * std::sin(double(n) * 0.0001)); }, true);
    panel = static_cast<DJControl*>(main.DJControl1);
    panel->show();
    audio::AudioComponent& component = app.audioComponent();
    if (!component.Open(0, wav)) return false;
    component.StartWaveform(0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (component.Waveform(0).peaks.empty() && std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !component.Waveform(0).peaks.empty();
  }
};

void BM_PanelTick(benchmark::State& state) {
  PanelWithDeck deck;
  if (!deck.Start()) return state.SkipWithError("the program, the deck or its waveform did not start");
  TimedAgainstMean(state, 2, [&] { deck.panel->timerdj_Tick(); });
}
BENCHMARK(BM_PanelTick)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_WaveformRepaint(benchmark::State& state) {
  PanelWithDeck deck;
  if (!deck.Start()) return state.SkipWithError("the program, the deck or its waveform did not start");
  DjWaveView* view = deck.panel->WaveViews[0];
  if (!view) return state.SkipWithError("the panel made no waveform view");
  view->SetOn(true);
  view->Scroll();
  if (view->Summary().peaks.empty()) return state.SkipWithError("the view took no summary");
  QImage picture(view->size(), QImage::Format_ARGB32_Premultiplied);
  TimedAgainstMean(state, 3, [&] { view->render(&picture); });
  state.counters["width"] = view->width();
}
BENCHMARK(BM_WaveformRepaint)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
