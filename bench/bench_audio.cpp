// Cost of the audio component: the share of one core that four playing MP3 players take
// (decoding, mixing, volume ramps) on a device paced in real time, that one deck takes through
// the tempo and pitch stage, and how many times faster
// than real time a 3-minute MP3 renders offline into a WAV file.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "audio/AudioComponent.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "support/AudioFiles.h"

namespace {

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A folder with an MP3 of `seconds` of music-like sound (two tones and noise), made once.
class Mp3Folder {
 public:
  Mp3Folder() {
    folder_ = (std::filesystem::temp_directory_path() / "lyravox-bench-audio").string();
    std::filesystem::create_directories(folder_);
  }
  ~Mp3Folder() { std::filesystem::remove_all(folder_); }

  std::string Mp3(int seconds) {
    const std::string mp3 = folder_ + "/song" + std::to_string(seconds) + ".mp3";
    if (std::filesystem::exists(mp3)) return mp3;
    const std::string wav = folder_ + "/song.wav";
    uint32_t noise = 1;
    WriteWav(wav, int64_t(seconds) * 44100, 44100, 2, [&](int64_t i, int ch) {
      noise = noise * 1664525u + 1013904223u;
      const double t = double(i) / 44100.0;
      return float(0.3 * std::sin(2 * M_PI * (220.0 + 110 * ch) * t) + 0.2 * std::sin(2 * M_PI * 1375.0 * t) +
                   0.05 * (double(noise >> 8) / double(1 << 24) - 0.5));
    }, true);
    if (!EncodeMp3(wav, mp3)) return {};
    return mp3;
  }

 private:
  std::string folder_;
};

Mp3Folder& Folder() {
  static Mp3Folder folder;
  return folder;
}

struct Component {
  explicit Component(platform::NullAudioDevice::Pacing pacing) : device(pacing) {
    ac = std::make_unique<audio::AudioComponent>(device, fallback, dialogs, clock);
  }
  platform::NullAudioDevice device;
  platform::NullAudioDevice fallback;
  platform::ScriptedDialogs dialogs;
  platform::SteadyClock clock;
  std::unique_ptr<audio::AudioComponent> ac;
};

// One iteration is one second of real time with the argument's number of players playing
// (0 gives the idle cost of the threads); the counter is the process's CPU time in that
// second, in percent of one core.
void BM_PlayersPlaying(benchmark::State& state) {
  const std::string mp3 = Folder().Mp3(20);
  if (mp3.empty()) return state.SkipWithError("lame is not installed");
  Component c(platform::NullAudioDevice::Pacing::RealTime);
  const std::vector<audio::AudioPlayerNumber> players = {0, 1, 2, 17};
  for (int i = 0; i < state.range(0); ++i) {
    c.ac->Open(players[size_t(i)], mp3);
    c.ac->PlayLooped(players[size_t(i)]);
  }
  double cpu = 0;
  int step = 0;
  for (auto _ : state) {
    const double before = ProcessCpuSeconds();
    for (int tenth = 0; tenth < 10; ++tenth, ++step) {
      for (audio::AudioPlayerNumber p : players) c.ac->SetVolume(p, float(40 + (step * 7 + p) % 60));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    cpu += ProcessCpuSeconds() - before;
  }
  state.counters["core_percent"] = 100.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_PlayersPlaying)->Arg(0)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work alone: four looping MP3 players pulled by hand in blocks of 512 frames, with
// volume changes every 100 ms; one iteration is ten seconds of audio. The counter is the
// process's CPU time (decoding worker and mixer) per second of audio, in percent of one core.
void BM_FourPlayersWorkPerAudioSecond(benchmark::State& state) {
  const std::string mp3 = Folder().Mp3(20);
  if (mp3.empty()) return state.SkipWithError("lame is not installed");
  Component c(platform::NullAudioDevice::Pacing::Manual);
  const std::vector<audio::AudioPlayerNumber> players = {0, 1, 2, 17};
  for (audio::AudioPlayerNumber p : players) {
    c.ac->Open(p, mp3);
    c.ac->PlayLooped(p);
  }
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double before = ProcessCpuSeconds();
    for (int block = 0; block < 10 * 44100 / 512; ++block, frames += 512) {
      if (frames % 4410 < 512)
        for (audio::AudioPlayerNumber p : players) c.ac->SetVolume(p, float(40 + (frames / 4410 * 7 + p) % 60));
      benchmark::DoNotOptimize(c.device.pull(512));
    }
    cpu += ProcessCpuSeconds() - before;
  }
  state.counters["core_percent"] = 100.0 * cpu / (double(frames) / 44100.0);
}
BENCHMARK(BM_FourPlayersWorkPerAudioSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One song deck through the tempo and pitch stage (tempo 1.10 without resampling, pitch -2
// semitones), pulled by hand in blocks of 512 frames; one iteration is ten seconds of audio.
// The counter is the process's CPU time per second of audio, in percent of one core; the
// target is under 5.
void BM_StretchedDeckWorkPerAudioSecond(benchmark::State& state) {
  const std::string mp3 = Folder().Mp3(20);
  if (mp3.empty()) return state.SkipWithError("lame is not installed");
  Component c(platform::NullAudioDevice::Pacing::Manual);
  c.ac->Open(0, mp3);
  c.ac->SetTempo(0, 10.0f, false);
  c.ac->SetPitch(0, -2.0f);
  c.ac->PlayLooped(0);
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double before = ProcessCpuSeconds();
    for (int block = 0; block < 10 * 44100 / 512; ++block, frames += 512) benchmark::DoNotOptimize(c.device.pull(512));
    cpu += ProcessCpuSeconds() - before;
  }
  state.counters["core_percent"] = 100.0 * cpu / (double(frames) / 44100.0);
}
BENCHMARK(BM_StretchedDeckWorkPerAudioSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 3-minute MP3 on one player rendered offline into a WAV file.
void BM_OfflineRenderThreeMinuteMp3(benchmark::State& state) {
  const std::string mp3 = Folder().Mp3(180);
  if (mp3.empty()) return state.SkipWithError("lame is not installed");
  const std::string wav = std::filesystem::path(mp3).replace_extension(".out.wav").string();
  Component c(platform::NullAudioDevice::Pacing::Manual);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    c.ac->Open(14, mp3);
    c.ac->Play(14);
    std::string error;
    if (!c.ac->RenderToWav({wav, {14}}, error)) return state.SkipWithError(error.c_str());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["x_real_time"] = 180.0 * double(state.iterations()) / seconds;
}
BENCHMARK(BM_OfflineRenderThreeMinuteMp3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
