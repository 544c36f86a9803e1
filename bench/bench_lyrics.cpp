// Time of building the lyrics of a song of 3,000 syllables: 300 lines of ten lyric events,
// a chord every line, one long line in ten that wraps, put straight into the event list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "support/TempFolder.h"

namespace {

constexpr int kSyllables = 3000;
constexpr int kPerLine = 10;

struct Bench {
  TempFolder folder;
  std::unique_ptr<App> app;
  std::vector<std::string> texts;
  Bench() {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    MidiEventList& l = app->midi().eventList();
    int32_t slot = 0;
    for (int s = 0; s < kSyllables; ++s) {
      const int line = s / kPerLine;
      if (s % kPerLine == 0) Put(l, ++slot, "%Am" + std::to_string(line % 7));
      std::string text = s % kPerLine == 0 ? "/" : " ";
      text += line % 10 == 9 ? "Sch\xC3\xB6n-wie-ein-Mor" : "la";  // the long lines wrap
      Put(l, ++slot, text);
    }
    l.Count = slot;
    for (int32_t i = 1; i <= slot; ++i) texts.push_back(l.Text[static_cast<size_t>(i)]);
  }
  static void Put(MidiEventList& l, int32_t slot, const std::string& text) {
    const auto i = static_cast<size_t>(slot);
    l.Status[i] = 0xFF;
    l.Data1[i] = 5;
    l.Time[i] = slot * 50;
    l.Text[i] = text;
  }
  // The texts as the file gave them, before the build rewrites them.
  void Restore() {
    MidiEventList& l = app->midi().eventList();
    for (size_t k = 0; k < texts.size(); ++k) l.Text[k + 1] = texts[k];
  }
};

void BM_BuildLyricsFromMidi(benchmark::State& state) {
  Bench b;
  LyricModel& lyrics = b.app->lyricModel();
  lyrics.Cc31TimingMode = false;
  for (auto _ : state) {
    state.PauseTiming();
    b.Restore();
    state.ResumeTiming();
    b.app->karEngine().BuildLyricsFromMidi();
  }
  int lines = 0;
  for (const std::string& line : lyrics.Lines) lines += line.empty() ? 0 : 1;
  state.counters["syllables"] = kSyllables;
  state.counters["lines"] = lines;
  state.counters["chords"] = b.app->chordTable().Count;
}
BENCHMARK(BM_BuildLyricsFromMidi)->Unit(benchmark::kMicrosecond);

// Every event of the song replayed through the display state, as the display tick does.
void BM_AdvanceWholeSong(benchmark::State& state) {
  Bench b;
  LyricModel& lyrics = b.app->lyricModel();
  lyrics.Cc31TimingMode = false;
  b.app->karEngine().BuildLyricsFromMidi();
  const int32_t count = b.app->midi().eventList().Count;
  for (auto _ : state) {
    lyrics.CurrentLine = 0;
    lyrics.ChordPosition = 0;
    for (int32_t i = 1; i <= count; ++i) b.app->karEngine().AdvanceLyricEvent(i, 0);
  }
}
BENCHMARK(BM_AdvanceWholeSong)->Unit(benchmark::kMicrosecond);

}  // namespace
