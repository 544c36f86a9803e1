// Built with the widgets main (WIDGETS_BENCHMARK): the karaoke page is a window's control.
// The song editor's karaoke page full, 2,049 labels from a karaoke song of 4,096 syllables,
// each a line end: placing them for one scroll-mode tick as the position moves (target 1 ms),
// and painting the label area with a page of them on it (target 4 ms).
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>

#include "app/App.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/KarLabelArea.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "support/MeanAndWorst.h"
#include "support/SmfBuilder.h"
#include "support/StartedProgram.h"

namespace {

// A syllable every 20 ms (a tick a millisecond), each ending its line: the page holds the
// first 20 seconds.
std::string FullPageSong() {
  SmfBuilder smf(0, 500);
  for (int i = 0; i < 4096; ++i) smf.Lyric(20, "la\r");
  smf.NoteOn(0, 1, 60, 90).NoteOff(1000, 1, 60);
  return smf.Bytes();
}

// The program started, the song loaded and the page opened in syllable mode.
Edit* OpenFullPage(StartedProgram& program) {
  Mainw* w = program.StartShown();
  if (!w) return nullptr;
  App& app = *program.app;
  const std::string path = program.folder.path() + "/full.kar";
  WriteFileBytes(path, FullPageSong());
  app.playlist().CurrentSong.cell = SongCell{"Full", path, "KAR", 0, 0, ""};
  app.playlist().CurrentSong.kind = 1;
  if (!app.midi().OpenSong(path, false, false)) return nullptr;
  app.browseW().ShowView(BrowseW::MainView::Edit);
  Edit* editor = w->SongEditor;
  editor->IN_EDIT_KAR();
  return editor->KarLabelCount == KarLabelArea::kMaxLabels ? editor : nullptr;
}

void BM_PlaceScrollTick(benchmark::State& state) {
  StartedProgram program;
  Edit* editor = OpenFullPage(program);
  if (!editor) return state.SkipWithError("the page did not fill");
  editor->KarScrollMode = true;
  int32_t position = 0;
  TimedAgainstMean(state, 1, [&] {
    position = position >= 40000 ? 0 : position + 100;
    editor->PlaceKarLabels(position, position + 14000);
  });
  state.counters["labels"] = double(editor->KarLabelCount);
}
BENCHMARK(BM_PlaceScrollTick)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_PaintLabelArea(benchmark::State& state) {
  StartedProgram program;
  Edit* editor = OpenFullPage(program);
  if (!editor) return state.SkipWithError("the page did not fill");
  // The first page: some 1,350 labels on the area.
  editor->PlaceKarLabels(0, 13500);
  KarLabelArea& area = *editor->KarArea;
  QImage picture(area.size(), QImage::Format_RGB32);
  TimedAgainstMean(state, 4, [&] { area.render(&picture); });
}
BENCHMARK(BM_PaintLabelArea)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
