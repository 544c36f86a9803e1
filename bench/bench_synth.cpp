// Speed of the synthesizer rendering a dense 60-second song offline into a WAV file through
// the audio component (player 14), as a multiple of real time, next to the fluidsynth
// program rendering the same song from a MIDI file with the same SoundFont and engine; and
// what a user kit's drum-note parameters cost on a drum-heavy song.
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioComponent.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "audio/FluidSynthesizer.h"
#include "platform/NullAudioDevice.h"

namespace {

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kSongMs = 60000;
constexpr int kRenderStream = 14;

struct Event {
  int ms;
  std::vector<uint8_t> bytes;
};

// Sixteen parts at 120 beats a minute: drums in sixteenths, piano and brass chords, pads,
// bass, arpeggios and melodies, with volume, pan and pitch-bend sweeps.
std::vector<Event> DenseSong() {
  std::vector<Event> song;
  uint32_t seed = 7;
  auto random = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(n));
  };
  auto note = [&](int ms, int length, int channel, int key, int velocity) {
    song.push_back({ms, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)}});
    song.push_back({std::min(ms + length, kSongMs - 1), {uint8_t(0x80 | channel), uint8_t(key), 0}});
  };
  const int programs[16] = {0, 48, 33, 80, 61, 25, 16, 52, 73, 0, 40, 56, 4, 89, 11, 65};
  for (int ch = 0; ch < 16; ++ch)
    if (ch != 9) song.push_back({0, {uint8_t(0xC0 | ch), uint8_t(programs[ch])}});
  const int chord[4][4] = {{48, 52, 55, 60}, {45, 48, 52, 57}, {41, 45, 48, 53}, {43, 47, 50, 55}};
  for (int beat = 0; beat < kSongMs / 500; ++beat) {
    const int t = beat * 500;
    const int* c = chord[(beat / 4) % 4];
    for (int s = 0; s < 4; ++s) note(t + s * 125, 100, 9, s % 2 ? 42 : 44, 70 + random(40));
    note(t, 200, 9, beat % 2 ? 38 : 36, 110);
    for (int i = 0; i < 4; ++i) note(t, 450, 0, c[i] + 12, 80);                           // piano
    if (beat % 2 == 0) for (int i = 0; i < 4; ++i) note(t, 990, 1, c[i], 60);               // strings
    for (int e = 0; e < 2; ++e) note(t + e * 250, 240, 2, c[0] - 12, 100);                 // bass
    for (int s = 0; s < 4; ++s) note(t + s * 125, 120, 3, c[s] + 24, 70);                  // lead
    for (int e = 0; e < 2; ++e) for (int i = 1; i < 4; ++i) note(t + e * 250, 200, 4, c[i] + 12, 75);
    for (int e = 0; e < 2; ++e) for (int i = 0; i < 3; ++i) note(t + e * 250 + i * 10, 230, 5, c[i] + 12, 70);
    if (beat % 4 == 0) for (int i = 0; i < 3; ++i) note(t, 1990, 6, c[i], 60);             // organ
    if (beat % 4 == 0) for (int i = 1; i < 3; ++i) note(t, 1990, 7, c[i] + 12, 60);        // choir
    for (int e = 0; e < 2; ++e) note(t + e * 250, 240, 8, c[random(4)] + 24, 80);          // flute
    for (int ch = 10; ch < 16; ++ch) note(t + 250 * (ch % 2), 240, ch, c[ch % 4] + 12 * (ch % 3), 60);
    for (int step = 0; step < 10; ++step) {
      const int ms = t + step * 50;
      song.push_back({ms, {0xB1, 7, uint8_t(80 + (beat * 10 + step) % 40)}});
      song.push_back({ms, {0xB4, 10, uint8_t((beat * 10 + step) * 3 % 128)}});
      song.push_back({ms, {0xE3, 0, uint8_t(64 + (step % 5) * 4)}});
    }
  }
  std::stable_sort(song.begin(), song.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
  return song;
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void PutDelta(std::string& out, uint32_t v) {
  char bytes[5];
  int n = 0;
  bytes[n++] = char(v & 0x7F);
  while (v >>= 7) bytes[n++] = char(0x80 | (v & 0x7F));
  while (n) out += bytes[--n];
}

// A format-0 file in which one tick is one millisecond: 1000 ticks a quarter note, a quarter
// note a second.
void WriteMidiFile(const std::string& path, const std::vector<Event>& song) {
  std::string track = std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7);
  int last = 0;
  for (const Event& e : song) {
    PutDelta(track, uint32_t(e.ms - last));
    last = e.ms;
    track.append(e.bytes.begin(), e.bytes.end());
  }
  PutDelta(track, uint32_t(kSongMs - last));
  track += std::string("\xFF\x2F\x00", 3);
  std::string file = "MThd";
  Put32(file, 6);
  file += std::string("\x00\x00\x00\x01\x03\xE8", 6);
  file += "MTrk";
  Put32(file, uint32_t(track.size()));
  file += track;
  std::ofstream(path, std::ios::binary) << file;
}

struct Files {
  Files() {
    folder = (std::filesystem::temp_directory_path() / "lyravox-bench-synth").string();
    std::filesystem::create_directories(folder);
    song = DenseSong();
    midi = folder + "/dense.mid";
    WriteMidiFile(midi, song);
  }
  ~Files() { std::filesystem::remove_all(folder); }
  std::string folder, midi;
  std::vector<Event> song;
};

Files& TheFiles() {
  static Files files;
  return files;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The length of a WAV file in seconds; 0 when it cannot be read.
double WavSeconds(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return 0;
  sf_close(f);
  return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0;
}

// A song through the audio component, its time in seconds (0 when it could not render): each
// block's due events go to the synthesizer before the block renders. Loading the SoundFont is
// timed, as it is for the fluidsynth program.
double RenderThroughTheSynthesizer(benchmark::State& state, const std::vector<Event>& song, int polyphony,
                                   const std::string& wav) {
  platform::NullAudioDevice device, fallback;
  platform::ScriptedDialogs dialogs;
  platform::SteadyClock clock;
  audio::AudioComponent ac(device, fallback, dialogs, clock);
  const auto start = std::chrono::steady_clock::now();
  audio::FluidSynthesizer synth(ac);
  synth.BindUserFont(kRenderStream, synth.LoadFont(kSoundFont));
  if (synth.InitStream(kRenderStream, platform::kAudioRate) != 0) {
    state.SkipWithError("stream did not start");
    return 0;
  }
  synth.SetPolyphony(kRenderStream, polyphony);
  size_t next = 0;
  auto sendDue = [&](int64_t frames) {
    const int64_t untilMs = frames * 1000 / platform::kAudioRate;
    for (; next < song.size() && song[next].ms <= untilMs; ++next)
      synth.ShortMessage(kRenderStream, song[next].bytes.data(), int(song[next].bytes.size()));
  };
  sendDue(0);
  audio::OfflineRender render{wav, {kRenderStream}, int64_t(kSongMs) * platform::kAudioRate / 1000, nullptr, sendDue};
  std::string error;
  if (!ac.RenderToWav(render, error)) {
    state.SkipWithError(error.c_str());
    return 0;
  }
  return Seconds(start);
}

// The argument is the polyphony: 256 as the fluidsynth program has it, 64 the program's default.
void BM_RenderDenseSongThroughTheSynthesizer(benchmark::State& state) {
  if (!std::filesystem::exists(kSoundFont)) return state.SkipWithError("no TimGM6mb.sf2");
  const Files& files = TheFiles();
  double seconds = 0;
  for (auto _ : state) {
    const double taken = RenderThroughTheSynthesizer(state, files.song, int(state.range(0)), files.folder + "/ours.wav");
    if (taken == 0) return;
    seconds += taken;
  }
  state.counters["x_real_time"] = kSongMs / 1000.0 * double(state.iterations()) / seconds;
}
BENCHMARK(BM_RenderDenseSongThroughTheSynthesizer)->Arg(256)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dense song with four more drum notes on every sixteenth, from all over the kit.
std::vector<Event> DrumHeavySong() {
  std::vector<Event> song = DenseSong();
  constexpr int kKit[] = {35, 37, 39, 41, 43, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 60, 62, 64, 69, 75, 81};
  int n = 0;
  for (int ms = 0; ms + 125 < kSongMs; ms += 125)
    for (int i = 0; i < 4; ++i, ++n) {
      const uint8_t key = uint8_t(kKit[n % std::size(kKit)]);
      song.push_back({ms, {0x99, key, uint8_t(80 + n % 40)}});
      song.push_back({ms + 100, {0x89, key, 0}});
    }
  std::stable_sort(song.begin(), song.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
  return song;
}

// What a user kit sends before the song: every note's five drum-note parameters, none neutral.
std::vector<Event> WithKitNoteParameters(std::vector<Event> song) {
  std::vector<Event> kit;
  for (int note = 0; note < 128; ++note) {
    const uint8_t values[][2] = {{24, 66}, {29, 40}, {30, 30}, {20, 50}, {21, 70}};
    for (const auto& [nrpn, value] : values)
      for (const auto& [cc, v] : {std::pair<uint8_t, uint8_t>{99, nrpn}, {98, uint8_t(note)}, {6, value}})
        kit.push_back({0, {0xB9, cc, v}});
  }
  song.insert(song.begin(), kit.begin(), kit.end());
  return song;
}

// The drum-heavy song with and without a user kit's note parameters, in turns: the parameters
// may cost at most 5 % of the render time.
void BM_RenderDrumSongWithKitNoteParameters(benchmark::State& state) {
  if (!std::filesystem::exists(kSoundFont)) return state.SkipWithError("no TimGM6mb.sf2");
  const Files& files = TheFiles();
  const std::vector<Event> plain = DrumHeavySong();
  const std::vector<Event> kit = WithKitNoteParameters(plain);
  double plainSeconds = 0, kitSeconds = 0;
  for (auto _ : state) {
    const double a = RenderThroughTheSynthesizer(state, plain, 64, files.folder + "/plain.wav");
    const double b = RenderThroughTheSynthesizer(state, kit, 64, files.folder + "/kit.wav");
    if (a == 0 || b == 0) return;
    plainSeconds += a;
    kitSeconds += b;
  }
  const double slower = (kitSeconds / plainSeconds - 1.0) * 100.0;
  state.counters["plain_x_real_time"] = kSongMs / 1000.0 * double(state.iterations()) / plainSeconds;
  state.counters["kit_x_real_time"] = kSongMs / 1000.0 * double(state.iterations()) / kitSeconds;
  state.counters["percent_slower"] = slower;
  if (slower > 5.0) state.SkipWithError("the kit's note parameters slow the render by more than 5 %");
}
BENCHMARK(BM_RenderDrumSongWithKitNoteParameters)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same song rendered by the fluidsynth program: fluidsynth -F out.wav -T wav <sf2> <song>.
// It renders on past the last event until its voices have died away: its speed counts what
// it rendered.
void BM_RenderDenseSongWithFluidSynthProgram(benchmark::State& state) {
  if (!std::filesystem::exists(kSoundFont)) return state.SkipWithError("no TimGM6mb.sf2");
  if (std::system("command -v fluidsynth >/dev/null 2>&1") != 0)
    return state.SkipWithError("the fluidsynth program is not installed");
  const Files& files = TheFiles();
  const std::string wav = files.folder + "/theirs.wav";
  const std::string command = "fluidsynth -q -ni -F '" + wav + "' -T wav -r 44100 '" + kSoundFont + "' '" +
                              files.midi + "' >/dev/null 2>&1";
  double seconds = 0, rendered = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("fluidsynth failed");
    seconds += Seconds(start);
    rendered += WavSeconds(wav);
  }
  state.counters["x_real_time"] = rendered / seconds;
  state.counters["seconds_rendered"] = rendered / double(state.iterations());
}
BENCHMARK(BM_RenderDenseSongWithFluidSynthProgram)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
