// Built with the widgets main (WIDGETS_BENCHMARK): the view draws text with the GUI application.
// The staff view on the karaoke monitor at 1,920 pixels wide, over a 5-minute song at 120 BPM
// with a note on every eighth and a chord every bar: a page drawn anew (each step the next
// page), and a display tick that only moves the line within the page. Targets: 3 ms, 0.1 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "monitor/MidiSheetCtl.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "support/MeanAndWorst.h"
#include "support/SmfBuilder.h"
#include "support/StartedProgram.h"

namespace {

constexpr uint32_t kBeatTicks = 480;  // a beat is 500 ms at 120 BPM
constexpr int kBeats = 600;
constexpr int kChannel = 5;

std::string FiveMinuteSong() {
  SmfBuilder smf;
  smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  const char* chords[] = {"%C", "%Am7", "%F", "%G7"};
  for (int bar = 0; bar < kBeats / 4; ++bar) smf.Lyric(bar == 0 ? 0 : 4 * kBeatTicks, chords[bar % 4]);
  auto& track = smf.Track();
  for (int n = 0; n < 2 * kBeats; ++n)
    track.NoteOn(n == 0 ? 0 : kBeatTicks / 4, kChannel, 55 + n % 20, 100).NoteOff(kBeatTicks / 4, kChannel, 55 + n % 20);
  return smf.Bytes();
}

struct StaffOnMonitor {
  StartedProgram program;
  MidiSheetCtl* view = nullptr;

  bool Start() {
    if (!program.Start()) return false;
    App& app = *program.app;
    Settings& s = app.settings();
    s.Autostart = 0;
    s.Metricsinbars = true;
    s.MelodyBarMON = 1;
    s.SheetMes[1] = 4;
    app.mainw();
    const std::string path = program.folder.path() + "/staff.kar";
    WriteFileBytes(path, FiveMinuteSong());
    if (!app.midi().OpenSong(path, false, false)) return false;
    app.midi().BuildBeatGrid();
    app.playlist().CurrentSong.kind = 1;
    s.ShTrack[0] = uint8_t(kChannel);
    view = app.karMonitor().MidiSheetCtl1;
    view->show();
    view->resize(1920, 120);
    app.songClock().SongBpm = 120;
    app.songClock().Clock = 1000;
    view->DrawStaff();
    return true;
  }
};

void BM_PageRedraw(benchmark::State& state) {
  StaffOnMonitor staff;
  if (!staff.Start()) return state.SkipWithError("the program or the song did not start");
  App& app = *staff.program.app;
  int page = 0;
  TimedAgainstMean(state, 3, [&] {
    page = (page + 1) % (kBeats / 16 - 1);
    app.songClock().Clock = page * 16 * 500.0 + 250;  // a quarter beat into the page
    staff.view->DrawStaff();
  });
  // What the last page holds besides its background: a page that drew nothing times nothing.
  const QImage& picture = staff.view->Picture();
  int64_t drawn = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) drawn += picture.pixel(x, y) != picture.pixel(picture.width() - 1, picture.height() - 1);
  state.counters["drawn_pixels"] = double(drawn);
}
BENCHMARK(BM_PageRedraw)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_LineTick(benchmark::State& state) {
  StaffOnMonitor staff;
  if (!staff.Start()) return state.SkipWithError("the program or the song did not start");
  App& app = *staff.program.app;
  double clock = 250;
  TimedAgainstMean(state, 0.1, [&] {
    clock = clock >= 7900 ? 250 : clock + 40;  // a display tick on, within page 0
    app.songClock().Clock = clock;
    staff.view->DrawStaff();
  });
}
BENCHMARK(BM_LineTick)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
