// Built with the widgets main (WIDGETS_BENCHMARK): the bar draws text with the GUI application.
// Time of building the melody bar of a 5-minute song (600 beats, 1,000 melody notes, 150
// chords, ten locators; grid, chord names and locator labels on, the monitor's copy taken), and
// of one scroll step of the display tick, continuous and paged.
#include <benchmark/benchmark.h>

#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "monitor/MelodyBar.h"
#include "playlist/SongCell.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include <QTemporaryDir>
#include <memory>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/SingleInstance.h"

namespace {

constexpr int32_t kSongMs = 300000;

// The program started as `main` starts it, in a folder of its own, on the platform's doubles.
struct Program {
  QTemporaryDir folder, runtime;
  std::unique_ptr<App> app;
  bool Start() {
    const std::string home = folder.path().toStdString();
    ProgramFolders(home).Prepare();
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    layers.audio = std::make_unique<platform::NullAudioDevice>();
    platform::SingleInstance::Options instance;
    instance.folder = runtime.path().toStdString();
    layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
    app = std::make_unique<App>(home, std::move(layers));
    app->options().SetDefaultOptions();
    app->options().SaveOptions();
    return SUB_MAIN::StartUp(*app);
  }
};

void FiveMinuteSong(App& app) {
  Settings& s = app.settings();
  s.Metricsinbars = true;
  s.MelodyChrd = true;
  s.Locmelody = true;
  s.MelodyBarMON = 2;
  s.MbarMode = 0;
  app.playlist().CurrentSong.kind = 1;
  BeatGrid& beats = app.midi().beatGrid();
  for (int32_t j = 0; j < 600; ++j) beats.Beat[size_t(j)] = 1 + j * 500;
  MelodyNoteTable& notes = app.midi().melodyNotes();
  for (int32_t n = 0; n < 1000; ++n) {
    notes.NoteOnTime[size_t(n)] = 100 + n * (kSongMs / 1000);
    notes.NoteNumber[size_t(n)] = uint8_t(55 + n % 20);
    notes.NoteOffTime[size_t(n + 1)] = notes.NoteOnTime[size_t(n)] + 200;
  }
  ChordTable& chords = app.chordTable();
  const char* names[] = {"C", "Am7", "F", "G7sus4", "Em", "Dm7", "Bb", "A/C#"};
  for (int32_t k = 1; k <= 150; ++k) {
    chords.Times[size_t(k)] = k * (kSongMs / 150);
    chords.Names[size_t(k + 1)] = names[k % 8];
  }
  chords.Times[151] = 99999999;
  chords.Count = 150;
  app.lyricModel().HasChords = true;
  SongLocators& locators = app.songLocators();
  for (size_t i = 1; i <= 10; ++i) {
    locators.Slots[i].Position = int32_t(i) * 25000;
    locators.Slots[i].Label = "Part " + std::to_string(i);
  }
  app.playState().HasLocators.Set();
  app.mainw().MelodyBarPICALL->show();
  app.karMonitor().MelodyBarPICALL->show();
}

void BM_BuildFiveMinuteSong(benchmark::State& state) {
  Program program;
  if (!program.Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  FiveMinuteSong(*program.app);
  MelodyBarE_accordi& bar = program.app->melodyChordBar();
  for (auto _ : state) {
    bar.BuildMelodyBar();
    benchmark::DoNotOptimize(bar.BarImage().constBits());
  }
}
BENCHMARK(BM_BuildFiveMinuteSong)->Unit(benchmark::kMillisecond);

// The clock moves on by one display tick (40 ms) per step, through the whole song.
void BM_ScrollStep(benchmark::State& state) {
  Program program;
  if (!program.Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  App& app = *program.app;
  FiveMinuteSong(app);
  app.settings().MBARSCROLL = state.range(0) != 0;
  MelodyBarE_accordi& bar = app.melodyChordBar();
  bar.BuildMelodyBar();
  double clock = 0;
  for (auto _ : state) {
    clock += 40;
    if (clock > kSongMs) {
      state.PauseTiming();
      clock = 0;
      app.mainw().MelodyBarPICALL->move(0, app.mainw().MelodyBarPICALL->y());
      bar.BarPage = 0;
      state.ResumeTiming();
    }
    app.songClock().Clock = clock;
    bar.ScrollMelodyBar();
  }
}
BENCHMARK(BM_ScrollStep)->Arg(1)->Arg(0)->ArgName("continuous")->Unit(benchmark::kMicrosecond);

}  // namespace
