// Time of the MIDI export of a large song (16 tracks, about 99,000 events): the export window
// and the lyric sync wait for it while the user looks at the screen. The whole run of the
// writer (bytes, channel rules, the file synced and renamed into place), and the bytes alone.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "karaoke/LyricModel.h"
#include "sequencer/EventList.h"
#include "sequencer/SequencerState.h"
#include "songtools/ExportChannelRules.h"
#include "songtools/MidiExportFile.h"
#include "support/LargeSongApp.h"

namespace {

struct Bench : LargeSongApp {
  std::array<uint8_t, 17> outputs{};
  std::array<bool, 17> selected{};
  std::string target = folder.file("export.mid");

  Bench() {
    for (int ch = 1; ch <= 16; ++ch) {
      outputs[size_t(ch)] = uint8_t(ch);
      selected[size_t(ch)] = true;
    }
  }
  bool Write() {
    return app->midi().WriteMidiFile(target, outputs, selected, true, true, 1.0, 0, false, 2, false, true, false, 0);
  }
};

void BM_WriteLargeSongFile(benchmark::State& state) {
  Bench b;
  for (auto _ : state)
    if (!b.Write()) state.SkipWithError("not written");
  state.counters["events"] = b.app->midi().eventList().Count;
}
BENCHMARK(BM_WriteLargeSongFile)->Unit(benchmark::kMillisecond);

void BM_LargeSongExportBytes(benchmark::State& state) {
  Bench b;
  MidiExportChoices choices;
  choices.channels = {b.outputs, b.selected, 0, false, 0};
  const ExportChannelState channelState = SnapshotExportChannelState(*b.app);
  const MidiExportSong song{b.app->midi().eventList(), b.app->midi().tempoMap(), 0, 4, 4};
  std::string bytes;
  for (auto _ : state) {
    BuildMidiExportFile(song, choices, channelState, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LargeSongExportBytes)->Unit(benchmark::kMillisecond);

}  // namespace
