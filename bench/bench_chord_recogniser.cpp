// Time the Auto Chords window waits for its Calculate button: the recogniser over a generated
// four-minute song of 10,000 notes on eight channels (chords, bass, a melody and drums), at two
// chords a measure and at one. The file is read inside the measured run, as the button reads it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "songtools/ChordRecogniser.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

constexpr int kQuarter = 480;
constexpr int kNotes = 10000;

// 120 BPM for four minutes: 480 quarters, about 21 notes each, spread over the channels.
std::string FourMinuteSong() {
  SmfBuilder song(1, kQuarter);
  song.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  const int roots[] = {0, 9, 5, 7};
  const int perChannel = kNotes / 8;
  for (int channel = 1; channel <= 8; ++channel) {
    const int midi = channel == 8 ? 10 : channel;
    song.Track();
    const uint32_t step = 480 * kQuarter / perChannel;
    for (int i = 0; i < perChannel; ++i) {
      const int measure = int(uint64_t(i) * step / (4 * kQuarter));
      const int note = midi == 10 ? 36 + i % 5 : 36 + 12 * (channel % 4) + roots[measure % 4] + (i % 3) * 4;
      song.NoteOn(0, midi, note, 60 + i % 60).NoteOff(step, midi, note);
    }
  }
  return song.Bytes();
}

void BM_RecogniseFourMinuteSong(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder.file("song.mid");
  std::ofstream(path, std::ios::binary) << FourMinuteSong();
  const chords::RecogniserRequest request{path, "midichord", int32_t(state.range(0)), 0, "5", 18000};
  int32_t count = 0;
  for (auto _ : state) {
    const chords::RecogniserAnswer answer = chords::RecogniseChords(request);
    count = answer.count;
    benchmark::DoNotOptimize(answer.reply.data());
  }
  state.counters["chords"] = count;
}
BENCHMARK(BM_RecogniseFourMinuteSong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
