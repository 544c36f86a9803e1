// Built with the widgets main (WIDGETS_BENCHMARK): it draws with the GUI application.
// Time of one clone-monitor frame: the started main window at 1920 x 1080 drawn scaled into a
// clone of 640 x 360, and the clone put on screen. Target: a mean under 15 ms, well inside the
// 40 ms period of a video song.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

#include <memory>

#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/CloneMonitor.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "support/MeanAndWorst.h"
#include "support/StartedProgram.h"

namespace {

void BM_CloneFrameOfAFullHdWindow(benchmark::State& state) {
  StartedProgram program;
  if (!program.Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  App& app = *program.app;
  Mainw& w = app.mainw();
  w.setWindowState(Qt::WindowNoState);
  w.show();
  w.resize(1920, 1080);
  w.Form_Resize();
  app.playlist().CurrentSong.kind = 3;
  ToggleCloneMonitor(app);
  CloneMonitor* clone = CloneMonitor::Instance();
  clone->resize(640, 360);
  QCoreApplication::processEvents();
  clone->FrameTimer->stop();
  TimedAgainstMean(state, 15, [&] {
    clone->FrameTimer_Tick();
    clone->repaint();
  });
  ToggleCloneMonitor(app);
}
BENCHMARK(BM_CloneFrameOfAFullHdWindow)->Unit(benchmark::kMillisecond);

}  // namespace
