// Built with the widgets main (WIDGETS_BENCHMARK): it draws with the GUI application.
// Time of one modern-renderer pass that draws a whole page of four lines at 1600 x 1000, the
// costliest drawing a display tick does, and of a pass that colours only the sung parts; and
// of a whole display tick of the main window at 1600 x 1000 that colours one more syllable and
// puts its row on screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/SingleInstance.h"
#include "playlist/SongCell.h"
#include "support/StartedProgram.h"
#include "support/TempFolder.h"

namespace {

struct Bench {
  TempFolder folder;
  std::unique_ptr<App> app;
  Bench() {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    Settings& s = app->settings();
    s.ModalitaKaraoke = 1;
    s.KStyle = 1;
    KarEngine& kar = app->karEngine();
    kar.ResizeLyricArea(1600, 1000);
    kar.ApplyMainFontSize();
    app->playlist().CurrentSong.kind = 1;
    LyricModel& m = app->lyricModel();
    for (int i = 0; i < 8; ++i) m.Lines[size_t(i)] = "Twinkle twinkle little star, line " + std::to_string(i);
    m.RowsPerPage = 4;
    m.CurrentLine = 2;
    m.RowText[0][kRowSung] = m.Lines[0];
    m.RowText[1][kRowSung] = m.Lines[1];
    m.RowText[2][kRowSung] = "Twinkle twinkle";
  }
};

void BM_ModernFullPage(benchmark::State& state) {
  Bench b;
  LyricModel& m = b.app->lyricModel();
  for (auto _ : state) {
    m.RowRedraw[0] = -1;
    b.app->karEngine().RenderModern();
  }
}
BENCHMARK(BM_ModernFullPage)->Unit(benchmark::kMicrosecond);

void BM_ModernSungPartsOnly(benchmark::State& state) {
  Bench b;
  b.app->karEngine().RenderModern();
  for (auto _ : state) b.app->karEngine().RenderModern();
}
BENCHMARK(BM_ModernSungPartsOnly)->Unit(benchmark::kMicrosecond);

// The sung part moves on by one letter a tick, as a song of short syllables sings.
void BM_TickColoursASyllableOnScreen(benchmark::State& state) {
  StartedProgram program;
  if (!program.Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  App& app = *program.app;
  app.settings().ModalitaKaraoke = 0;
  Mainw& w = app.mainw();
  w.setWindowState(Qt::WindowNoState);
  w.show();
  w.resize(1600, 1000);
  w.Form_Resize();
  w.ImageLogo->hide();
  app.playlist().CurrentSong.kind = 1;
  LyricModel& m = app.lyricModel();
  const std::string line = "Twinkle twinkle little star, how I wonder what you are";
  m.Lines[0] = line;
  m.Lines[1] = "Up above the world so high";
  m.CurrentLine = 0;
  m.RowRedraw[0] = -1;
  w.TimerLed_Tick();
  size_t sung = 0;
  for (auto _ : state) {
    sung = sung < line.size() ? sung + 1 : 1;
    m.SungPart = line.substr(0, sung);
    m.RowText[0][kRowSung] = m.SungPart;
    w.TimerLed_Tick();
  }
}
BENCHMARK(BM_TickColoursASyllableOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
