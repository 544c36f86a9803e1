// Built with the widgets main (WIDGETS_BENCHMARK): the lyric display the test play rebuilds
// belongs to the main window.
// The karaoke page's test play of 2,000 labels into a playing karaoke song of 20,000 events:
// the whole of it (events replaced, re-sorted, lyric lines rebuilt, position found again)
// holds the sequencer tick off, so its time is the time the song stands (target 5 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/App.h"
#include "editors/songeditor/KarTools.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "support/MeanAndWorst.h"
#include "support/SmfBuilder.h"
#include "support/StartedProgram.h"

namespace {

// 18,000 notes' starts and ends (a tick a millisecond) and 2,000 syllables: 20,000 events.
std::string BusyKaraokeSong() {
  SmfBuilder smf(0, 500);
  for (int n = 0; n < 9000; ++n) {
    smf.NoteOn(n == 0 ? 0 : 10, 1 + n % 8, 40 + (n * 7) % 50, 100);
    if (n % 9 == 0) smf.Lyric(0, n % 72 == 0 ? "la\r" : "la");
    smf.NoteOff(10, 1 + n % 8, 40 + (n * 7) % 50);
  }
  return smf.Bytes();
}

void BM_TestPlayIntoPlayingSong(benchmark::State& state) {
  StartedProgram program;
  if (!program.StartShown()) return state.SkipWithError("the program did not start");
  App& app = *program.app;
  const std::string path = program.folder.path() + "/busy.kar";
  WriteFileBytes(path, BusyKaraokeSong());
  app.playlist().CurrentSong.cell = SongCell{"Busy", path, "KAR", 0, 0, ""};
  app.playlist().CurrentSong.kind = 1;
  if (!app.midi().OpenSong(path, false, false)) return state.SkipWithError("the song did not load");
  int32_t at = 90000;
  app.midi().SeekTo(at, true);
  std::vector<std::string> captions;
  std::vector<int32_t> times;
  for (int i = 0; i < 2000; ++i) {
    captions.push_back(i % 8 == 7 ? "$" : "do");
    times.push_back(50 + i * 90);
  }
  const kartools::KarPage page{captions, times, int32_t(captions.size()), 0};
  TimedAgainstMean(state, 5, [&] { kartools::PlayIntoMidiSong(app, page, false); });
  state.counters["events"] = double(app.midi().eventList().Count);
}
BENCHMARK(BM_TestPlayIntoPlayingSong)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
