// Time of the catalogue refresh's local part: a catalogue file of 100,000 songs decoded,
// parsed and written into cSongs (one transaction, then the compaction). It should stay under
// a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "online/catalogue/CatalogueSong.h"
#include "online/catalogue/CatalogueStore.h"

namespace {

std::string Catalogue(int songs) {
  std::string text;
  for (int i = 0; i < songs; ++i) {
    const std::string n = std::to_string(i);
    text += n + "|Artist \xC3\xA9 " + n + "|" + std::to_string(i % 100) + "|https://shop.test/artist/" + n + "|" + n +
            "|A song title number " + n + "|" + std::to_string(i % 50) + "|https://shop.test/song/" + n + "|X" + n +
            ",MP3,KAR;Y" + n + ",AVI,KAR\r\n";
  }
  return text;
}

void BM_ParseAndStoreCatalogue(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "lyravox-bench-catalogue";
  std::filesystem::create_directories(folder);
  const std::string bytes = Catalogue(int(state.range(0)));
  const std::string db = (folder / "catalog.mdb").string(), compact = (folder / "catalog.mdbtmp").string();
  for (auto _ : state) {
    const CatalogueRows rows = ParseCatalogue(Utf8ToText(bytes));
    std::string error;
    if (!ReplaceCatalogueSongs(db, compact, rows, &error)) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = double(bytes.size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ParseAndStoreCatalogue)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
