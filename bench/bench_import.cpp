// The import run over 20,000 small files into an empty song database, with the full analysis
// (quick import off): tagged MP3s and MIDI songs, each at the default worker count and at one
// and two workers; and the MP3 run again while the dense song plays in real time in timer
// mode 0 at the default period, whose tick shares the event loop's thread with the engine's
// deliveries as in the program. The time is the run's wall time, from the start of the workers to
// the last row committed. The counters: the rows the table holds afterwards, the workers, the
// longest time the event loop's thread spent in the engine at once and, while the song plays, how late its events went out against their ideal
// times (as the tick benchmark measures it), the ticks and the longest gap between two. The
// label names the targets a run missed: 4 s at the default workers, 5 ms per slice, and a p99
// lateness within one period and 1 ms. A run that leaves fewer rows than files is reported as
// an error, not a time. The files are made once per process; every run gets a new database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "import/ImportAnalysis.h"
#include "import/ImportEngine.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "platform/Mp3Encoder.h"
#include "platform/NullAudioDevice.h"
#include "platform/PeriodicTimer.h"
#include "platform/RecordingMidiOut.h"
#include "platform/SqlDatabase.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongDatabase.h"
#include "support/AudioFiles.h"
#include "support/Id3Builder.h"
#include "support/LargeSong.h"
#include "support/SmfBuilder.h"
#include "support/SongLoad.h"
#include "support/TempFolder.h"
#include "support/DenseSongPlayback.h"

namespace {

constexpr int kFiles = 20000;
constexpr double kTargetSeconds = 4.0;
constexpr double kSliceLimitMs = 5.0;

// An ID3v2.3 text frame in Latin-1.
std::string TextFrame(const char* id, const std::string& text) {
  return id3::Frame(id, std::string(1, '\0') + text);
}

// The files of every run, in two folders: a second of MP3 under 20,000 different tags, and
// 20,000 short MIDI songs with a title, a key and a few lyrics.
struct Corpus {
  TempFolder folder;
  std::vector<std::string> mp3s, midis;
  std::string error;  // why no MP3 could be made

  Corpus() {
    namespace fs = std::filesystem;
    const std::string wav = folder.file("tone.wav"), encoded = folder.file("tone.mp3");
    WriteWav(wav, 44100, 44100, 1,
             [](int64_t frame, int) { return 0.3f * float(std::sin(double(frame) * 2 * M_PI * 440 / 44100)); }, true);
    const bool encodedOk = platform::EncodeWavToMp3(wav, encoded, 7, &error);
    const std::string audio = encodedOk ? ReadFileBytes(encoded) : std::string();
    fs::create_directory(folder.file("mp3"));
    fs::create_directory(folder.file("midi"));
    for (int n = 0; n < kFiles; ++n) {
      const std::string number = std::to_string(n);
      if (encodedOk) {
        const std::string tag = id3::Tag(TextFrame("TIT2", "Song title " + number) +
                                         TextFrame("TPE1", "Artist " + std::to_string(n % 613)) +
                                         TextFrame("TCOM", "Composer " + std::to_string(n % 211)));
        mp3s.push_back(folder.file("mp3/song " + number + ".mp3"));
        WriteFileBytes(mp3s.back(), tag + audio);
      }

      SmfBuilder smf;
      smf.Track().Meta(0, 0x03, "Midi song " + number).Bpm(0, 90 + n % 60).TimeSignature(0, 4, 2);
      smf.Meta(0, 0x59, std::string{char(n % 7), char(n % 2)});
      smf.Track().Program(0, 1, n % 128);
      for (int k = 0; k < 24; ++k) {
        if (k % 2 == 0) smf.Lyric(0, "la" + std::to_string(k));
        smf.NoteOn(k == 0 ? 0 : 120, 1, 60 + k % 12, 100).NoteOff(240, 1, 60 + k % 12);
      }
      midis.push_back(folder.file("midi/song " + number + (n % 2 ? ".kar" : ".mid")));
      WriteFileBytes(midis.back(), smf.Bytes());
    }
    // A library is on the disk long before it is imported: the run's commits must not be the
    // ones that wait for these files to be written out.
    sync();
  }
};

Corpus& Files() {
  static Corpus corpus;
  return corpus;
}

// The real timers, noting when each tick began on the steady clock.
class WakeUpTimers final : public platform::TimerService {
 public:
  std::unique_ptr<platform::PeriodicTimer> StartEventLoopTimer(int periodMs, std::function<void()> tick) override {
    return real_.StartEventLoopTimer(periodMs, Noted(std::move(tick)));
  }
  std::unique_ptr<platform::PeriodicTimer> StartTimerThread(const platform::TimerThreadOptions& options,
                                                            std::function<void()> tick) override {
    return real_.StartTimerThread(options, Noted(std::move(tick)));
  }
  bool ClockCanKeep(int periodMs) override { return real_.ClockCanKeep(periodMs); }

  std::vector<double> wakeUpsMs;

 private:
  std::function<void()> Noted(std::function<void()> tick) {
    return [this, tick = std::move(tick)] {
      wakeUpsMs.push_back(platform::SteadyClock().NowMs());
      tick();
    };
  }
  platform::SystemTimerService real_;
};

// The program with the dense song loaded, ready to play in timer mode 0 to the recording port.
struct Host {
  WakeUpTimers* timers = nullptr;
  DenseSongProgram program;
  platform::RecordingMidiPorts* ports = program.ports;
  std::unique_ptr<App>& app = program.app;
  TempFolder& folder = program.folder;

  Host() : program(Noted(), 0) { timers->wakeUpsMs.reserve(100000); }

  // What the database window hands a run, with the full analysis.
  ImportAnalysisInputs Inputs() {
    app->import().options.quickImport = false;
    ImportAnalysisInputs inputs = DataBaseW::ImportInputs(*app);
    inputs.cdgTwins = std::make_shared<CdgTwinIndex>();
    return inputs;
  }

 private:
  std::unique_ptr<WakeUpTimers> Noted() {
    auto noted = std::make_unique<WakeUpTimers>();
    timers = noted.get();
    return noted;
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100 * static_cast<double>(v.size())));
  return v[i];
}

// How late each event of the song that went out was.
std::vector<double> SongLateness(Host& host, int periodMs) {
  const std::vector<double>& wakeUps = host.timers->wakeUpsMs;
  if (wakeUps.empty()) return {};
  return Lateness(PlayedEvents(host.app->midi().eventList()), host.ports->Sent(),
                  TimerOrigin(wakeUps, wakeUps.size(), periodMs));
}

// One run into a new database, delivered on this thread's event loop; with `play`
// the dense song plays meanwhile.
void RunImport(benchmark::State& state, const std::vector<std::string>& paths, bool play) {
  if (paths.empty()) {
    state.SkipWithError(("no MP3 could be made: " + Files().error).c_str());
    return;
  }
  const int workers = static_cast<int>(state.range(0));
  int64_t run = 0;
  for (auto _ : state) {
    Host host;
    const std::string dbPath = host.folder.file("import-" + std::to_string(++run) + ".ro6pro");
    std::string error;
    std::unique_ptr<platform::SqlDatabase> db;
    if (SongDatabase::Create(dbPath, &error))
      db = platform::SqlDatabase::Open(dbPath, platform::SqlDatabase::Mode::Existing, &error);
    if (!db) {
      state.SkipWithError(("no database: " + error).c_str());
      return;
    }
    sync();
    ImportEngine::Options options;
    options.workers = workers;
    ImportEngine engine(*db, paths, options, host.Inputs());
    QEventLoop loop;
    engine.onFinished = [&loop] { loop.quit(); };

    if (play) host.app->timer().StartSequencerTimer();
    const double start = platform::SteadyClock().NowMs();
    if (!engine.Start()) {
      state.SkipWithError(engine.result().error.c_str());
      return;
    }
    engine.RunOnEventLoop();
    if (!engine.Finished()) loop.exec();
    const double wallMs = platform::SteadyClock().NowMs() - start;
    const int periodMs = host.app->timer().PeriodMs();
    if (play) host.app->timer().StopSequencerTimer();
    state.SetIterationTime(wallMs / 1000);

    const std::optional<platform::DbValue> count = db->Scalar("SELECT COUNT(*) FROM Songs");
    const int64_t rows = count ? platform::DbInt(*count) : -1;
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["workers"] = engine.WorkerCount();
    state.counters["slice_max_ms"] = engine.LongestSliceMs();
    state.counters["files_per_s"] = static_cast<double>(paths.size()) / (wallMs / 1000);
    std::string verdict;
    if (workers == 0 && wallMs > kTargetSeconds * 1000)
      verdict += "over " + std::to_string(int(kTargetSeconds)) + " s; ";
    if (engine.LongestSliceMs() > kSliceLimitMs) verdict += "slice over 5 ms; ";
    if (play) {
      const std::vector<double> late = SongLateness(host, periodMs);
      state.counters["period_ms"] = periodMs;
      state.counters["events_sent"] = static_cast<double>(late.size());
      const std::vector<double>& wakeUps = host.timers->wakeUpsMs;
      double gapMs = 0;
      for (size_t n = 1; n < wakeUps.size(); ++n) gapMs = std::max(gapMs, wakeUps[n] - wakeUps[n - 1]);
      state.counters["ticks"] = static_cast<double>(wakeUps.size());
      state.counters["tick_gap_max_ms"] = gapMs;
      state.counters["late_p50_ms"] = Percentile(late, 50);
      state.counters["late_p99_ms"] = Percentile(late, 99);
      state.counters["late_max_ms"] = Percentile(late, 100);
      if (late.empty()) verdict += "no event played; ";
      else if (Percentile(late, 99) > periodMs + 1.0) verdict += "late p99 over a period + 1 ms; ";
    }
    if (!engine.result().error.empty() || rows < static_cast<int64_t>(paths.size())) {
      state.SkipWithError(("the run wrote " + std::to_string(rows) + " rows of " + std::to_string(paths.size()) +
                           (engine.result().error.empty() ? std::string() : ": " + engine.result().error))
                              .c_str());
      return;
    }
    state.SetLabel(verdict.empty() ? "within targets" : "MISSED: " + verdict);
  }
}

// The yardstick of the run while playing: the same song for as long, with no import.
void BM_DenseSongAlone(benchmark::State& state) {
  for (auto _ : state) {
    Host host;
    QEventLoop loop;
    host.app->timer().StartSequencerTimer();
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    const int periodMs = host.app->timer().PeriodMs();
    host.app->timer().StopSequencerTimer();
    state.SetIterationTime(3.0);
    const std::vector<double> late = SongLateness(host, periodMs);
    state.counters["events_sent"] = static_cast<double>(late.size());
    state.counters["late_p50_ms"] = Percentile(late, 50);
    state.counters["late_p99_ms"] = Percentile(late, 99);
    state.counters["late_max_ms"] = Percentile(late, 100);
  }
}

void BM_ImportMp3(benchmark::State& state) { RunImport(state, Files().mp3s, false); }
void BM_ImportMidi(benchmark::State& state) { RunImport(state, Files().midis, false); }
void BM_ImportMp3WhilePlaying(benchmark::State& state) { RunImport(state, Files().mp3s, true); }

BENCHMARK(BM_DenseSongAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportMp3)->ArgName("workers")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportMidi)->ArgName("workers")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportMp3WhilePlaying)->ArgName("workers")->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
