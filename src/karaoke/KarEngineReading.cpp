// The reading-pages and lectern renderers of the main window's lyric area: pages of four
// lines, each centred in its row and coloured as it is sung, with the next page read ahead
// below them — as two smaller blocks on reading pages, as its first two lines full size on the
// lectern. User-interface thread, inside the display tick.
#include <array>
#include <cmath>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "karaoke/FittedRow.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr int32_t kPageRows = 4;
constexpr int kReadingRows = 4;
constexpr int kLecternRows = 6;

// A failing step is skipped; the pass goes on with the next one.
template <typename Step>
void Skippable(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// What both page renderers do before they look at the song: false when this pass draws no
// lyrics.
bool KarEngine::BeginPagePass() {
  if (Window.logoShown && Window.logoShown()) return false;
  if (SongShowsCdg()) {
    FillChordGridRow();
    return false;
  }
  if (app_.viewFlags().twinDeckShown) return false;
  bool allowed = false;
  Skippable([&] { allowed = PassAllowed(); });
  return allowed;
}

// Clears the area and draws the page of line `pass.line` on rows 0..rows-1 unsung; returns the
// page's first line. A MIDI page gives an empty line the width of the line below it, so the
// marker on that row starts where that line will.
int32_t KarEngine::TurnPage(const Pass& pass, int rows, bool widthFromLineBelow) {
  LyricModel& m = lyrics();
  ClearLyricArea();
  m.RowRedraw[0] = 0;
  m.PageMark += kPageRows;
  const int32_t base = pass.line - m.RowOf(pass.line);
  std::array<int32_t, 6> w{};
  for (int k = 0; k < rows; ++k) w[size_t(k)] = LyricTextWidth(m.Line(base + k));
  if (widthFromLineBelow) {
    for (size_t k = 0; k + 1 < kPageRows; ++k)
      if (w[k] == 0) w[k] = LyricTextWidth(m.Line(base + int32_t(k) + 1));
  }
  for (int k = 0; k < rows; ++k) {
    const auto i = size_t(k);
    Layout.widths[i] = w[i];
    Layout.origins[i].x = CentredIn(Layout.rows[i], w[i]);
    Layout.origins[i].y = Layout.rows[i].top;
  }
  for (int k = 0; k < rows; ++k)
    Skippable([&] { DrawPageRow(m.Line(base + k), w[size_t(k)], pass.available, uint8_t(k)); });
  return base;
}

// The next page's four lines as two centred blocks, smaller by "ScLine", in lower rectangles
// 4 and 5: the shadow colour there, the text one pixel left and down over it.
void KarEngine::DrawReadingPreview(int32_t base) {
  const Settings& s = app_.settings();
  LyricModel& m = lyrics();
  const double points = canvas_->PointSize();
  struct Restore {
    LyricCanvas& canvas;
    double points;
    ~Restore() { canvas.SetPointSize(points); }
  } restore{*canvas_, points};
  canvas_->SetPointSize(points * s.ScLine);
  for (int block = 0; block < 2; ++block) {
    const int32_t first = base + kPageRows + 2 * block;
    const std::string text = StripAltColourMark(m.Line(first)) + "\n" + StripAltColourMark(m.Line(first + 1));
    const int row = 4 + block;
    canvas_->DrawTextInRect(Layout.rows[size_t(row)], text, s.OutColorShadow, true);
    canvas_->DrawTextInRect(Layout.Shadow(row), text, s.ScLineCol, true);
  }
}

void KarEngine::RenderReadingPages() {
  if (!BeginPagePass()) return;
  LyricModel& m = lyrics();
  Pass pass;
  pass.kind = app_.playlist().CurrentSong.kind;
  Skippable([&] {
    pass.available = Layout.rows[1].right - Layout.rows[1].left;
    if (pass.kind == 2) {
      app_.playState().BeatToggle.Toggle();
      pass.line = m.AudioLyricPosition;
      if (!m.AudioLyricsPresent && Window.nowPlaying) m.RowText[0][kRowWhole] = Window.nowPlaying();
    } else {
      pass.line = m.CurrentLine;
    }
  });
  // The row is taken before any page turn.
  const int32_t row = m.RowOf(pass.line);
  if (m.RowRedraw[0] != 0 || pass.line >= m.PageMark) {
    int32_t base = pass.line - row;
    Skippable([&] { base = TurnPage(pass, kReadingRows, pass.kind == 1); });
    Skippable([&] { DrawReadingPreview(base); });
  }
  Skippable([&] { DrawSungRows(pass, row, -1); });
  Skippable([&] { PlaceBall(pass, Layout.origins[size_t(row)].x, Layout.origins[size_t(row)].y); });
  Skippable([&] { FillChordGridRow(); });
}

void KarEngine::RenderLectern() {
  if (!BeginPagePass()) return;
  LyricModel& m = lyrics();
  Pass pass;
  pass.kind = app_.playlist().CurrentSong.kind;
  // An audio song without timed syllables leaves the area and the chord row as they are.
  if (pass.kind == 2 && !m.AudioLyricsPresent) return;
  pass.available = Layout.rows[1].right - Layout.rows[1].left;
  pass.line = pass.kind == 2 ? m.AudioLyricPosition : m.CurrentLine;
  const int32_t row = m.RowOf(pass.line);
  if (m.RowRedraw[0] != 0 || pass.line >= m.PageMark) Skippable([&] { TurnPage(pass, kLecternRows, false); });
  Skippable([&] { DrawSungRows(pass, row, -1); });
  Skippable([&] { FillChordGridRow(); });
}
