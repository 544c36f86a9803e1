// Built with the widgets main (WIDGETS_BENCHMARK): the song editor is a window's control.
// The song editor's follow tick over a 10-minute MIDI song with ten locators, the pointer
// held near the song's end (the bar and beat of the hover position are found from the song's
// start) and the position moving on each tick (target 1 ms); the ruler's page turn over a MIDI
// song of 2,000 notes on its channel and over a 4-minute audio song's waveform (10 ms), and a
// tick of the ruler within its page (0.5 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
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
#include "app/SongLoaders.h"
#include "audio/AudioSongState.h"
#include "editors/songeditor/TrackView.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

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

// 2,400 beats at 120 BPM, a note on each on channel 4 (the ruler's) and a chord every bar.
std::string RulerSong() {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000).TimeSignature(0, 4, 2);
  for (int n = 0; n < 2400; ++n) {
    if (n % 4 == 0) smf.Lyric(n == 0 ? 0 : 240, n % 8 ? "%Am" : "%C");
    smf.NoteOn(n % 4 == 0 ? 0 : 240, 4, 48 + n % 24, 90).NoteOff(240, 4, 48 + n % 24);
  }
  return smf.Bytes();
}

struct RulerOnScreen {
  StartedProgram program;
  Edit* editor = nullptr;

  bool Start(const std::string& name, const std::string& type, const std::function<void(const std::string&)>& write) {
    Mainw* w = program.StartShown();
    if (!w) return false;
    App& app = *program.app;
    const std::string path = program.folder.path() + "/" + name;
    write(path);
    if (!app.songLoaders().LoadListSong(SongCell{"Ruler", path, type, 0, 0, ""})) return false;
    app.browseW().ShowView(BrowseW::MainView::Edit);
    editor = w->SongEditor;
    editor->CmdMScore_Click();
    return editor->PictureMetrica->isVisible();
  }
};

void BM_MidiPageTurn(benchmark::State& state) {
  RulerOnScreen ruler;
  if (!ruler.Start("ruler.mid", "MID", [](const std::string& path) { WriteFileBytes(path, RulerSong()); }))
    return state.SkipWithError("the program or the song did not start");
  App& app = *ruler.program.app;
  int page = 0;
  TimedAgainstMean(state, 10, [&] {
    page = (page + 1) % 140;
    app.midi().songClock().Clock = page * 8000.0 + 100;
    ruler.editor->DrawScoreRuler();
  });
  state.counters["notes"] = 2000;
}
BENCHMARK(BM_MidiPageTurn)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_AudioPageTurn(benchmark::State& state) {
  RulerOnScreen ruler;
  if (!ruler.Start("ruler.wav", "WAV", [](const std::string& path) { WriteConstantWav(path, 44100LL * 240, 0.3f); }))
    return state.SkipWithError("the program or the song did not start");
  App& app = *ruler.program.app;
  if (!ProcessEventsUntil([&] { return !ruler.editor->WavePending; }, 60000))
    return state.SkipWithError("the waveform was not ready");
  int page = 0;
  TimedAgainstMean(state, 10, [&] {
    page = (page + 1) % 29;
    app.audioState().AudioPosition = page * 8000 + 100;
    ruler.editor->DrawScoreRuler();
  });
}
BENCHMARK(BM_AudioPageTurn)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_RulerTickWithinThePage(benchmark::State& state) {
  RulerOnScreen ruler;
  if (!ruler.Start("ruler.mid", "MID", [](const std::string& path) { WriteFileBytes(path, RulerSong()); }))
    return state.SkipWithError("the program or the song did not start");
  App& app = *ruler.program.app;
  double clock = 100;
  app.midi().songClock().Clock = clock;
  ruler.editor->TimerNotify_Tick();
  TimedAgainstMean(state, 0.5, [&] {
    clock = clock >= 7900 ? 100 : clock + 100;
    app.midi().songClock().Clock = clock;
    ruler.editor->TimerNotify_Tick();
  });
}
BENCHMARK(BM_RulerTickWithinThePage)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
