// Built with the widgets main (WIDGETS_BENCHMARK): it draws with the GUI application.
// At 1280 x 800: a reading-pages and a lectern pass that turns the page (budget 10 ms) and one
// between turns that only colours the sung parts (budget 1 ms); and a pass of the lyric strip
// over a video between layouts (budget 1 ms) and one that lays the strip out.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "support/TempFolder.h"

namespace {

struct Bench {
  TempFolder folder;
  std::unique_ptr<App> app;
  explicit Bench(uint8_t mode) {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    Settings& s = app->settings();
    s.ModalitaKaraoke = mode;
    s.KStyle = 2;
    s.BallBnc = true;
    s.Modestfont = 0;
    KarEngine& kar = app->karEngine();
    kar.ResizeLyricArea(1280, 800);
    kar.ApplyMainFontSize();
    kar.StripCanvas().Resize(1280, 120);
    app->playlist().CurrentSong.kind = 1;
    LyricModel& m = app->lyricModel();
    for (int i = 0; i < 12; ++i) m.Lines[size_t(i)] = "Twinkle twinkle little star, line " + std::to_string(i);
    m.RowsPerPage = 4;
    m.CurrentLine = 2;
    m.RowText[0][kRowSung] = m.Lines[0];
    m.RowText[1][kRowSung] = m.Lines[1];
    m.RowText[2][kRowSung] = "Twinkle twinkle";
  }
  void Pass() {
    KarEngine& kar = app->karEngine();
    if (app->settings().ModalitaKaraoke == 3) kar.RenderLectern();
    else kar.RenderReadingPages();
  }
};

void BM_PageTurn(benchmark::State& state) {
  Bench b(uint8_t(state.range(0)));
  for (auto _ : state) {
    b.app->lyricModel().RowRedraw[0] = -1;
    b.Pass();
  }
}
BENCHMARK(BM_PageTurn)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PassBetweenTurns(benchmark::State& state) {
  Bench b(uint8_t(state.range(0)));
  b.Pass();
  for (auto _ : state) b.Pass();
}
BENCHMARK(BM_PassBetweenTurns)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_StripPass(benchmark::State& state) {
  Bench b(1);
  const bool layout = state.range(0) != 0;
  LyricModel& m = b.app->lyricModel();
  b.app->karEngine().RenderVideoStrip(0);
  for (auto _ : state) {
    if (layout) m.RowRedraw[0] = -1;
    else m.RowRedraw[0] = 0;
    b.app->karEngine().RenderVideoStrip(0);
  }
}
BENCHMARK(BM_StripPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
