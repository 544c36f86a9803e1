// Built with the widgets main (WIDGETS_BENCHMARK): the song editor is a window's control.
// The song editor's follow tick over a 10-minute MIDI song with ten locators, the pointer
// held near the song's end (the bar and beat of the hover position are found from the song's
// start) and the position moving on each tick. Target: 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "editors/songeditor/Edit.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/MeanAndWorst.h"
#include "support/SmfBuilder.h"
#include "support/StartedProgram.h"

namespace {

constexpr int kSeconds = 600;

// A note on each of four channels every 250 ms at 120 BPM: some 19,000 events.
std::string TenMinuteSong() {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000).TimeSignature(0, 4, 2);
  for (int n = 0; n < kSeconds * 4; ++n) {
    for (int ch = 1; ch <= 4; ++ch) smf.NoteOn(ch == 1 && n > 0 ? 120 : 0, ch, 48 + (n + ch) % 24, 90);
    for (int ch = 1; ch <= 4; ++ch) smf.NoteOff(ch == 1 ? 120 : 0, ch, 48 + (n + ch) % 24);
  }
  return smf.Bytes();
}

void BM_FollowTick(benchmark::State& state) {
  StartedProgram program;
  Mainw* w = program.StartShown();
  if (!w) return state.SkipWithError("the program did not start");
  App& app = *program.app;
  const std::string path = program.folder.path() + "/ten.mid";
  WriteFileBytes(path, TenMinuteSong());
  app.playlist().CurrentSong.cell = SongCell{"Ten", path, "MID", 0, 0, ""};
  if (!app.midi().OpenSong(path, false, false)) return state.SkipWithError("the song did not load");
  SongLocators& loc = app.songLocators();
  for (int n = 1; n <= 10; ++n) {
    loc.Slots[n].Position = n * 55000;
    loc.Slots[n].Label = "Loc" + std::to_string(n);
  }
  app.browseW().ShowView(BrowseW::MainView::Edit);
  Edit& editor = *w->SongEditor;
  editor.InitEDIT();
  editor.PictureEdit_MouseMove(0, 2160, 30);  // 9 minutes in
  const int32_t last = app.midi().eventList().Count;
  int32_t index = 1;
  TimedAgainstMean(state, 1, [&] {
    index = index + 40 > last ? 1 : index + 40;  // 100 ms of the song on
    app.midi().songClock().EventIndex = index;
    editor.TimerNotify_Tick();
  });
  state.counters["events"] = double(last);
}
BENCHMARK(BM_FollowTick)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
