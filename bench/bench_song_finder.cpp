// One search of each song-grid finder over a list of 100,000 songs, 10 rows to a column, in the
// worst case: nothing matches, so the two passes read every cell. A key press waits for it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "playlist/SongFinder.h"
#include "support/MeanAndWorst.h"

namespace {

constexpr double kLimitMs = 5;
constexpr int32_t kSongs = 100000;
constexpr int32_t kRows = 10;

// Titles of the lengths a real list has, some of them with letters beyond ASCII, which take the
// slower path of the comparison.
SongCell Song(int32_t i) {
  static const char* const kWords[] = {"Notte", "Love", "Canzone d'amore", "Perch\xC3\xA9 no", "The night",
                                        "Caf\xC3\xA9 noir", "Mamma mia", "Ballo"};
  SongCell cell;
  cell.title = std::string(kWords[i % 8]) + " number " + std::to_string(i);
  cell.line2 = i % 3 ? "Interpreter " + std::to_string(i % 997) : "";
  cell.id = i + 1;
  return cell;
}

struct BigGrid {
  SongGridArray grid;
  songfinder::GridShape shape;
  BigGrid() {
    std::vector<SongCell> songs;
    songs.reserve(kSongs);
    for (int32_t i = 0; i < kSongs; ++i) songs.push_back(Song(i));
    // One column more than the songs fill: the empty cell after the last song ends each pass.
    const int32_t columns = kSongs / kRows + 1;
    grid.Redim(kRows - 1, columns - 1);
    grid.Place(std::move(songs), kRows);
    shape = {kRows, columns - 1};
  }
};

const BigGrid& Grid() {
  static const BigGrid big;
  return big;
}

template <typename Search>
void Timed(benchmark::State& state, Search search) {
  TimedAgainstMean(state, kLimitMs, [&] {
    const std::string found = search();
    benchmark::DoNotOptimize(found.data());
    if (!found.empty()) state.SkipWithError(("matched at " + found).c_str());
  });
}

// From the first cell the first pass reads every song after it, and the second the first cell.
// An upper-case key reads the second line, and the title where that is empty.
void BM_FirstLetterNoMatch(benchmark::State& state) {
  const BigGrid& big = Grid();
  Timed(state, [&] { return songfinder::FindFirstLetter(big.grid, big.shape, 'Q', 0, 0, 0); });
}
BENCHMARK(BM_FirstLetterNoMatch)->Unit(benchmark::kMillisecond);

// An eighth of the titles begin with "Notte" and are compared five letters deep.
void BM_TitlePrefixNoMatch(benchmark::State& state) {
  const BigGrid& big = Grid();
  Timed(state, [&] { return songfinder::FindTitlePrefix(big.grid, big.shape, "n otte x", 0, 0); });
}
BENCHMARK(BM_TitlePrefixNoMatch)->Unit(benchmark::kMillisecond);

// "number" is in every title: each one is read to its end and matched six letters deep on the way.
void BM_TitleAnywhereNoMatch(benchmark::State& state) {
  const BigGrid& big = Grid();
  Timed(state, [&] { return songfinder::FindTitleAnywhere(big.grid, big.shape, "Number x", 0, 0); });
}
BENCHMARK(BM_TitleAnywhereNoMatch)->Unit(benchmark::kMillisecond);

// A first character beyond ASCII: every accented letter in the list is decoded and compared.
void BM_ListTitlesNoMatch(benchmark::State& state) {
  const BigGrid& big = Grid();
  Timed(state, [&] { return songfinder::SearchListTitles(big.grid, big.shape, "\xC3\xA9 nox", 0, 0); });
}
BENCHMARK(BM_ListTitlesNoMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
