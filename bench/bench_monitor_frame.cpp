// Built with the widgets main (WIDGETS_BENCHMARK): it draws with the GUI application.
// Time of one karaoke-monitor frame at 1920 x 1080 composed off screen: background picture, a
// CD+G frame stretched over the window, lyrics in the back buffer and the chord grid. Target: a
// mean under 4 ms, so the monitor's repaint leaves most of a 25 fps video period to the rest.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTableWidget>

#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "playlist/SongCell.h"
#include "support/MeanAndWorst.h"
#include "support/StartedProgram.h"

namespace {

QImage Gradient(int width, int height, QColor from, QColor to) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(image.rect(), gradient);
  return image;
}

// A page of the main window's lyrics, as a song in the reading-pages view shows it.
void DrawMainPage(App& app) {
  LyricModel& m = app.lyricModel();
  for (int i = 0; i < 12; ++i) m.Lines[size_t(i)] = "Twinkle twinkle little star, line " + std::to_string(i);
  m.RowsPerPage = 4;
  m.CurrentLine = 2;
  m.RowText[0][kRowSung] = m.Lines[0];
  m.RowText[1][kRowSung] = m.Lines[1];
  m.RowText[2][kRowSung] = "Twinkle twinkle";
  m.RowRedraw[0] = -1;
  app.karEngine().RenderReadingPages();
}

void BM_MonitorFrameAtFullHd(benchmark::State& state) {
  StartedProgram program;
  if (!program.Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  App& app = *program.app;
  app.settings().ModalitaKaraoke = 2;
  app.playlist().CurrentSong.kind = 1;
  app.mainw();
  KarMonitor& monitor = app.karMonitor();
  monitor.resize(1920, 1080);
  monitor.Form_Resize();
  // After the layout, which loads the settings' background over these.
  monitor.Picture = Gradient(1920, 1080, QColor(20, 30, 90), QColor(90, 20, 60));
  monitor.CdgFrame = Gradient(300, 216, QColor(0, 0, 0), QColor(40, 160, 40));
  monitor.ImageCDG.visible = true;
  monitor.ImageCDG.rect = monitor.rect();
  LyricCanvas& lyrics = monitor.renderer().canvas();
  const int32_t white = 0xFFFFFF;
  const int32_t yellow = 0x00FFFF;
  lyrics.TextOut(120, 300, "Twinkle, twinkle, little star,", yellow);
  lyrics.TextOut(120, 420, "How I wonder what you are!", white);
  lyrics.TextOut(120, 540, "Up above the world so high,", white);
  lyrics.TextOut(120, 660, "Like a diamond in the sky.", white);
  monitor.ChordFlex->show();
  // The timing cannot pause inside a step, so the main window's page is drawn once before it.
  DrawMainPage(app);
  QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  TimedAgainstMean(state, 4, [&] { monitor.render(&frame); });
  benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_MonitorFrameAtFullHd)->Unit(benchmark::kMillisecond);

// One display tick of a monitor layout at 1920 x 1080 and the frame it leaves: a full redraw
// (the argument's second value 1) or the sung overlay only (0). Target: under 4 ms with the frame.
void BM_MonitorLayoutTick(benchmark::State& state) {
  StartedProgram program;
  if (!program.Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  App& app = *program.app;
  const auto mode = uint8_t(state.range(0));
  const bool full = state.range(1) != 0;
  app.settings().ModalitaKaraoke = 2;
  app.playlist().CurrentSong.kind = 1;
  Mainw& main = app.mainw();
  main.ImageLogo->hide();
  main.Logo2->show();
  KarMonitor& monitor = app.karMonitor();
  monitor.resize(1920, 1080);
  monitor.Form_Resize();
  monitor.Picture = Gradient(1920, 1080, QColor(20, 30, 90), QColor(90, 20, 60));
  LyricModel& m = app.lyricModel();
  for (int i = 0; i < 12; ++i) m.Lines[size_t(i)] = "Twinkle twinkle little star, line " + std::to_string(i);
  m.CurrentLine = 2;
  for (int r = 0; r < 4; ++r) m.RowText[size_t(r)][kRowSung] = r < 2 ? m.Lines[size_t(r)] : r == 2 ? "Twinkle" : "";
  KarExtMonitor& renderer = monitor.renderer();
  renderer.RenderMonitor(mode);  // the first call lays the page out
  QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  TimedAgainstMean(state, 4, [&] {
    if (full) m.RowRedraw[0] = -1;
    renderer.RenderMonitor(mode);
    monitor.render(&frame);
  });
  benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_MonitorLayoutTick)
    ->ArgsProduct({{1, 2, 3, 4}, {1, 0}})
    ->ArgNames({"mode", "full"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
