// Built with the widgets main (WIDGETS_BENCHMARK): the keyboard view is a window of its own.
// One tick of the keyboard view's 20 ms timer over the sequencer's note table, with the repaint
// it causes, on a 1280 x 160 piano: the tick shares the user-interface thread with the mode-0
// sequencer tick. Every key changing at each tick, and a few of them. Target: 1 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "app/App.h"
#include "instruments/windows/FormKeyboard.h"
#include "instruments/windows/PianoKeys.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/NoteOnTable.h"
#include "support/MeanAndWorst.h"
#include "support/StartedProgram.h"

namespace {

constexpr int kPianoWidth = 1280;
constexpr int kPianoHeight = 160;

struct ShownView {
  StartedProgram program;
  FormKeyboard* view = nullptr;

  bool Start() {
    Mainw* shown = program.StartShown();
    if (!shown) return false;
    App& app = *program.app;
    Mainw& main = *shown;
    view = &FormKeyboard::Open(app, main);
    view->TimerPiano->stop();  // ticked here, by hand
    view->resize(kPianoWidth, view->PicturePiano->y() + kPianoHeight);
    QCoreApplication::processEvents();
    return view->Piano && view->Piano->size() == QSize(kPianoWidth, kPianoHeight);
  }
  // What the song holds on changes, as the tick would change it.
  template <typename Held>
  void Hold(int step, Held held) {
    NoteOnTable& notes = program.app->midi().noteOnTable();
    for (int channel = 1; channel <= 16; ++channel)
      for (int note = 0; note < 128; ++note)
        notes.At(channel, note).store(channel == 1 + note % 16 && held(step, note) ? int16_t{-1} : int16_t{0});
  }
  // The tick, then the paint of what it marked, into the window's backing store.
  void TickAndPaint() {
    view->TimerPiano_Timer();
    QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
  }
};

template <typename Held>
void Run(benchmark::State& state, Held held) {
  ShownView shown;
  if (!shown.Start()) return state.SkipWithError("the program or the keyboard view did not start");
  int step = 0;
  int changed = 0;
  TimedAgainstMean(state, 1, [&] {
    shown.Hold(++step, held);
    const keyboardview::KeyStates before = shown.view->Piano->KeyStates();
    shown.TickAndPaint();
    for (int note = 0; note < 128; ++note)
      changed += before[size_t(note)] != shown.view->Piano->KeyStates()[size_t(note)];
  });
  state.counters["keys_changed_per_tick"] = state.iterations() ? double(changed) / double(state.iterations()) : 0;
}

// Odd steps light every key, even steps none.
void BM_KeyboardTickEveryKeyChanges(benchmark::State& state) {
  Run(state, [](int step, int) { return step % 2 == 1; });
}
BENCHMARK(BM_KeyboardTickEveryKeyChanges)->Iterations(500)->Unit(benchmark::kMillisecond);

// A key in twelve lit, moving on by one key at each tick: two dozen keys change.
void BM_KeyboardTickFewKeysChange(benchmark::State& state) {
  Run(state, [](int step, int note) { return (note + step) % 12 == 0; });
}
BENCHMARK(BM_KeyboardTickFewKeysChange)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace
