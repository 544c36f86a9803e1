// Built with the widgets main (WIDGETS_BENCHMARK): the panel is the main window's child.
// The catalogue panel shown over a local catalogue of 100,000 songs: the third letter typed in
// the title box, from the keystroke to the grid drawn with its new rows. Target: 150 ms.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTableView>

#include <string>

#include "mainwindow/BrowseW.h"
#include "online/catalogue/CatalogueStore.h"
#include "online/windows/ctrCatalogue.h"
#include "mainwindow/PaintNow.h"
#include "support/MeanAndWorst.h"
#include "support/StartedProgram.h"

namespace {

CatalogueRows Songs(int count) {
  CatalogueRows rows(static_cast<size_t>(count));
  const char* const words[] = {"love", "night", "rock", "dance", "heart", "fire", "rain", "road"};
  for (int i = 0; i < count; ++i) {
    CatalogueSong& s = rows[size_t(i)];
    s.idSong = i;
    s.idArtist = i / 7;
    s.titleSong = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
    s.nameArtist = "Artist " + std::to_string(i / 7);
    s.urlSong = "https://shop.test/s/" + std::to_string(i);
    s.FORMAT = "X" + std::to_string(i) + ",MP3,KAR";
  }
  return rows;
}

void BM_ThirdLetterToDrawnGrid(benchmark::State& state) {
  StartedProgram program;
  Mainw* shown = program.StartShown();
  if (!shown) return state.SkipWithError("the program did not start");
  App& app = *program.app;
  std::string error;
  if (!ReplaceCatalogueSongs(app.catalogue().DatabasePath(), app.InProgramFolder("catalog.mdbtmp"), Songs(100000),
                             &error))
    return state.SkipWithError(error.c_str());
  app.browseW().RunCommand(QStringLiteral("popCatalogue"), -1);
  ctrCatalogue& panel = *shown->ctrCatalogue;
  panel.TextSong->setText(QStringLiteral("ro"));
  TimedAgainstMean(state, 150, [&] {
    panel.TextSong->setText(QStringLiteral("roc"));
    PaintNow(*panel.GridCat);
    panel.TextSong->setText(QStringLiteral("ro"));  // two letters: nothing is selected again
  });
}
BENCHMARK(BM_ThirdLetterToDrawnGrid)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
