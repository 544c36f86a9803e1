// The modern renderer of the main window's lyric area: pages of four lines, each centred in
// its row and coloured syllable by syllable; on the fourth line the next page's first two
// lines already replace rows 0 and 1 so the singer can read ahead. User-interface thread,
// inside the display tick.
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/AudioSongState.h"
#include "karaoke/FittedRow.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr int32_t kPageRows = 4;

}  // namespace

void KarEngine::RenderModern() {
  if (Window.logoShown && Window.logoShown()) return;
  if (app_.playlist().CurrentSong.kind == 2 && app_.audioState().HasCdg) {
    FillChordGridRow();
    return;
  }
  if (app_.viewFlags().twinDeckShown) return;
  try {
    Pass pass;
    if (!BeginPass(pass)) return;
    const bool lyricSong = pass.kind == 1 || pass.kind == 2;
    // The row is taken before any page turn.
    const int32_t row = lyricSong ? pass.line % kPageRows : 0;
    if (lyricSong && pass.redraw) DrawModernPage(pass);
    if (lyricSong && row == kPageRows - 1 && ModernLookAheadPending == -1) DrawModernLookAhead(pass);
    DrawSungRows(pass, row, ModernLookAheadPending != -1 ? 1 : -1);
    PlaceBall(pass, Layout.origins[size_t(row)].x, Layout.origins[size_t(row)].y);
    FillChordGridRow();
  } catch (...) {
    // The next tick draws again.
  }
}

void KarEngine::DrawModernPage(const Pass& pass) {
  LyricModel& m = lyrics();
  ClearLyricArea();
  m.RowRedraw[0] = 0;
  ModernLookAheadPending = -1;
  // The page end grows from its last value, so a redraw request also moves it on.
  m.PageMark += kPageRows;
  const int32_t base = kPageRows * (pass.line / kPageRows);
  std::array<int32_t, kPageRows> w{};
  for (int32_t k = 0; k < kPageRows; ++k) w[size_t(k)] = LyricTextWidth(m.Line(base + k));
  // An empty MIDI line takes the next line's width, so a ball on it starts where that line will.
  if (pass.kind == 1) {
    for (size_t k = 0; k + 1 < w.size(); ++k)
      if (w[k] == 0) w[k] = LyricTextWidth(m.Line(base + int32_t(k) + 1));
  }
  for (int32_t k = 0; k < kPageRows; ++k) {
    const auto i = size_t(k);
    Layout.widths[i] = w[i];
    Layout.origins[i].x = CentredIn(Layout.rows[i + 1], w[i]);
    Layout.origins[i].y = Layout.rows[i + 1].top;
    DrawPageRow(m.Line(base + k), w[i], pass.available, uint8_t(k));
  }
}

void KarEngine::DrawModernLookAhead(const Pass& pass) {
  LyricModel& m = lyrics();
  const int32_t base = kPageRows * (pass.line / kPageRows);
  RepaintMainRect(Layout.rows[1]);
  RepaintMainRect(Layout.rows[2]);
  Layout.widths[4] = LyricTextWidth(m.Line(base + 4));
  if (Layout.widths[3] == 0) Layout.widths[3] = Layout.widths[4];
  Layout.widths[5] = LyricTextWidth(m.Line(base + 5));
  if (Layout.widths[4] == 0) Layout.widths[4] = Layout.widths[5];
  for (size_t k = 0; k < 2; ++k) {
    Layout.origins[k].x = CentredIn(Layout.rows[k + 1], Layout.widths[k + 4]);
    Layout.origins[k].y = Layout.rows[k + 1].top;
  }
  m.RowText[0][kRowSung].clear();
  DrawPageRow(m.Line(base + 4), Layout.widths[4], pass.available, 0);
  DrawPageRow(m.Line(base + 5), Layout.widths[5], pass.available, 1);
  ModernLookAheadPending = 0;
}

// One whole line in the unsung colour after its style pass. With "k-style" 1 the first row's
// shadow lies on the same baseline, the others' 2 pixels lower.
void KarEngine::DrawPageRow(const std::string& line, int32_t width, int32_t available, uint8_t origin) {
  const Settings& s = app_.settings();
  const std::string text = StripAltColourMark(line);
  FittedRow font(*this, width, available, origin);
  const TextOrigin& o = Layout.origins[origin];
  if (s.KStyle == 1) canvas_->TextOut(o.x - 2, origin == 0 ? o.y : o.y + 2, text, s.OutColorShadow);
  if (s.KStyle == 2) TextOutOutlined(*canvas_, text, float(o.x), float(o.y), s.OutColorShadow);
  canvas_->TextOut(o.x, o.y, text, s.BackText[lyrics().AltColour]);
}

// The sung parts of rows 0..lastRow at their origins, each in the fitted font of its line;
// `skippedRow` (-1 for none) holds a line read ahead.
void KarEngine::DrawSungRows(const Pass& pass, int32_t lastRow, int32_t skippedRow) {
  const Settings& s = app_.settings();
  LyricModel& m = lyrics();
  for (int32_t i = 0; i <= lastRow; ++i) {
    if (i == skippedRow) continue;
    const auto k = size_t(i);
    FittedRow font(*this, Layout.widths[k], pass.available, uint8_t(i));
    const std::string text = StripAltColourMark(m.RowText[k][kRowSung]);
    canvas_->TextOut(Layout.origins[k].x, Layout.origins[k].y, text, s.ColoreKaraoke[m.AltColour]);
  }
}
