// Speed of a MIDI song's export to audio as the export window runs it: the song read into the
// synthesizer's render stream and rendered into a WAV file a slice at a time from the event
// loop (TimGM6mb, the program's polyphony), then encoded to MP3 at quality 6; as a multiple
// of real time. A generated 4-minute song (drums, bass, piano, pad, melody) must render at
// least 50x real time to WAV and 30x to MP3; the shared test data's Negra_Sombra.kar is
// reported beside it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SongRender.h"

namespace {

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kBeats = 480;  // four minutes at 120 beats a minute
constexpr int kTicks = 480;

// Five parts on tracks of their own: drums in eighths, a bass line, piano chords, a held pad
// and a melody in eighths.
std::string FourMinuteSong() {
  SmfBuilder smf(1, kTicks);
  smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  smf.Track();
  for (int beat = 0; beat < kBeats; ++beat)
    for (int half = 0; half < 2; ++half) {
      smf.NoteOn(0, 10, 42, 80);
      if (half == 0) smf.NoteOn(0, 10, beat % 2 ? 38 : 36, 110);
      smf.NoteOff(kTicks / 2, 10, 42);
      if (half == 0) smf.NoteOff(0, 10, beat % 2 ? 38 : 36);
    }
  smf.Track().Program(0, 2, 33);
  for (int beat = 0; beat < kBeats; ++beat) smf.NoteOn(0, 2, chords[(beat / 4) % 4][0] - 24, 100).NoteOff(kTicks, 2, chords[(beat / 4) % 4][0] - 24);
  smf.Track().Program(0, 3, 0);
  for (int beat = 0; beat < kBeats; ++beat) {
    const int* c = chords[(beat / 4) % 4];
    for (int i = 0; i < 3; ++i) smf.NoteOn(0, 3, c[i], 75);
    for (int i = 0; i < 3; ++i) smf.NoteOff(i == 0 ? kTicks : 0, 3, c[i]);
  }
  smf.Track().Program(0, 4, 89);
  for (int bar = 0; bar < kBeats / 4; ++bar) {
    const int* c = chords[bar % 4];
    for (int i = 0; i < 3; ++i) smf.NoteOn(0, 4, c[i] - 12, 60);
    for (int i = 0; i < 3; ++i) smf.NoteOff(i == 0 ? 4 * kTicks : 0, 4, c[i] - 12);
  }
  smf.Track().Program(0, 5, 73);
  for (int eighth = 0; eighth < 2 * kBeats; ++eighth) {
    const int note = chords[(eighth / 8) % 4][eighth % 3] + 12;
    smf.NoteOn(0, 5, note, 90).NoteOff(kTicks / 2, 5, note);
  }
  return smf.Bytes();
}

struct Exporter {
  TempFolder folder;
  std::unique_ptr<App> app;
  bool finished = false;

  Exporter() {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->settings().SoundFonts = true;
    app->synthEngine().StartSynthEngine(kSoundFont);
    QObject::connect(&app->audioComponent().events(), &audio::AudioEvents::ExportFinished,
                     [this](int) { finished = true; });
  }
  // The song rendered into `wav` as the window starts it; its length in seconds, 0 on failure.
  double Render(const std::string& midi, const std::string& wav) {
    SongRender& render = app->synthEngine().songRender();
    finished = false;
    if (render.Open(midi) != 0 || !render.Render(wav)) return 0;
    while (!finished) QCoreApplication::processEvents();
    const bool written = render.LastError().empty();
    render.Close();
    const WavData data = ReadWav(wav);
    return written && data.rate > 0 ? double(data.frames()) / data.rate : 0;
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The argument: 0 to WAV, 1 on to MP3 at quality 6.
void RunExport(benchmark::State& state, const std::string& midi, double floor) {
  if (!std::filesystem::exists(kSoundFont)) return state.SkipWithError("no TimGM6mb.sf2");
  if (!std::filesystem::exists(midi)) return state.SkipWithError(("no " + midi).c_str());
  Exporter exporter;
  const bool mp3 = state.range(0) == 1;
  const std::string wav = exporter.folder.file("song.wav");
  double songSeconds = 0, taken = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double length = exporter.Render(midi, wav);
    if (length == 0) return state.SkipWithError("the render failed");
    if (mp3 && !Utility::ConvertWavToMp3(wav, exporter.folder.file("song.mp3"), 6))
      return state.SkipWithError("the encoding failed");
    taken += Seconds(start);
    songSeconds += length;
  }
  const double speed = songSeconds / taken;
  state.counters["x_real_time"] = speed;
  if (floor > 0 && speed < floor)
    state.SkipWithError(("slower than " + std::to_string(int(floor)) + "x real time").c_str());
}

void BM_ExportFourMinuteSong(benchmark::State& state) {
  static TempFolder songFolder;
  const std::string midi = songFolder.file("four.mid");
  if (!std::filesystem::exists(midi)) WriteFileBytes(midi, FourMinuteSong());
  RunExport(state, midi, state.range(0) == 1 ? 30.0 : 50.0);
}
BENCHMARK(BM_ExportFourMinuteSong)->ArgName("mp3")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Found by its name wherever the shared test data keeps it.
std::string NegraSombra() {
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(SharedTestDataDir(), ec))
    if (e.path().filename() == "Negra_Sombra.kar") return e.path().string();
  return "Negra_Sombra.kar";
}

void BM_ExportNegraSombra(benchmark::State& state) { RunExport(state, NegraSombra(), 0); }
BENCHMARK(BM_ExportNegraSombra)->ArgName("mp3")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
