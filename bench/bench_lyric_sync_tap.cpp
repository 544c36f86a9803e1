// Built with the widgets main (WIDGETS_BENCHMARK): the sync window's text box draws.
// Time of one tap of a lyric sync recording at unit 4,000 of a text of 4,096 units (683 lines
// of six words), with the sync window showing the text: the stamp, the sung unit's formatting
// and the preview of the lines. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "karaoke/LyricTags.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songtools/windows/SyncroText.h"
#include "support/MeanAndWorst.h"
#include "support/TempFolder.h"

namespace {

constexpr int kUnits = 4096;
constexpr int kTappedUnit = 4000;

void BM_TapAtUnit4000(benchmark::State& state) {
  TempFolder folder;
  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
  layers.clock = std::make_unique<platform::ManualClock>();
  App app(folder.path(), std::move(layers));
  app.options().SetDefaultOptions();
  app.playlist().CurrentSong.kind = 1;
  MidiEventList& events = app.midi().eventList();
  events.Count = 1;
  events.Status[1] = 0x90;
  QWidget owner;
  auto* window = new SyncroText(app, owner);
  window->show();
  std::string text;
  for (int i = 0; i < kUnits; ++i) text += "word" + std::to_string(i % 10) + (i % 6 == 5 ? "\n" : " ");
  SyncroKaraoke& sync = app.syncro();
  // Started as the user starts it: prepared, split, the start entry stamped.
  window->SetBoxText(text);
  window->Calculate_Click();
  for (int i = 1; i < kTappedUnit; ++i) window->CmdRegistra_Click();
  SyncTable& t = sync.Table;
  const int32_t count = t.Count;
  const int32_t total = t.CharTotal;
  TimedAgainstMean(state, 5.0, [&] {
    window->CmdRegistra_Click();
    // The same unit again at the next run.
    t.Count = count;
    t.CharTotal = total;
  });
  state.counters["units"] = t.UnitCount;
  delete window;
}
BENCHMARK(BM_TapAtUnit4000)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
