// The classic and modern monitor layouts: the line being sung with the next one under it, or
// four lines in two pairs where the pair not being sung already shows the two lines after the
// current pair. User-interface thread, inside the display tick.
#include <array>
#include <cstdint>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "monitor/KarExtMonitor.h"
#include "playlist/SongCell.h"

namespace {

constexpr int32_t kPageRows = 4;
// The modern layout moves the upper pair up and the lower pair down, so that the two pairs
// read as two groups.
constexpr int32_t kPairShift = 12;
// With this karaoke mode the main window draws no lyrics and so never lowers the redraw flag.
constexpr uint8_t kMainDrawsNoLyrics = 4;

int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The line being sung: an audio song keeps its own position in the lyric model.
int32_t CurrentLineOf(App& app) {
  const LyricModel& m = app.lyricModel();
  return app.playlist().CurrentSong.kind == 2 ? m.AudioLyricPosition : m.CurrentLine;
}

// What is sung so far of the line shown in row `row` of the lyric model.
const std::string& SungText(const LyricModel& m, int32_t row) {
  return m.RowText[size_t(m.RowOf(row))][kRowSung];
}

int32_t SungLength(const LyricModel& m, int32_t row) {
  return int32_t(lyrictext::CharCount(SungText(m, row)));
}

// Whether this call redraws every row, and if so the flag the main window would lower.
bool TakeFullRedraw(KarExtMonitor& monitor, App& app, int32_t line) {
  LyricModel& m = app.lyricModel();
  if (m.RowRedraw[0] != -1 && line < monitor.NextRedrawLine()) return false;
  if (app.settings().ModalitaKaraoke == kMainDrawsNoLyrics) m.RowRedraw[0] = 0;
  return true;
}

}  // namespace

void KarExtMonitor::RenderMonitorClassic() {
  if (!OpenLayout()) return;
  try {
    const Settings& s = app_.settings();
    const LyricModel& m = app_.lyricModel();
    const int32_t line = CurrentLineOf(app_);
    if (TakeFullRedraw(*this, app_, line)) {
      LayoutMonitorLyricBox();
      NextRedrawLine() = line + 1;
      DrawRow(0, state_.RowBoxes[2], 0, m.Line(line), false, s.BackText[0]);
      MonitorFontKept kept(canvas_);
      canvas_.SetPointSize(canvas_.PointSize() * s.ScLine);
      DrawRow(1, state_.RowBoxes[3], 0, m.Line(line + 1), true, s.ScLineCol);
    }
    DrawSungOverlay(0, SungLength(m, line));
    MoveBall(0, SungText(m, line));
  } catch (...) {
    // What was drawn stays; the next tick draws again.
  }
}

void KarExtMonitor::RenderMonitorModern() {
  if (!OpenLayout()) return;
  try {
    const Settings& s = app_.settings();
    const LyricModel& m = app_.lyricModel();
    if (app_.playlist().CurrentSong.kind == 2 && app_.karEngine().AudioSyllables.Count <= 0) return;
    const int32_t line = CurrentLineOf(app_);
    state_.CurrentLine = line;
    const int32_t page = kPageRows * FloorDiv(line, kPageRows);
    const int32_t place = line - page;
    const bool upperPair = place < 2;
    // A new song, a seek or a rewind: what stands in the other pair belongs elsewhere.
    if (line - state_.LastLine > 2 || line < state_.LastLine) LayoutMonitorLyricBox();
    state_.LastLine = line;
    if (TakeFullRedraw(*this, app_, line)) {
      NextRedrawLine() = (FloorDiv(line, 2) + 1) * 2;
      const RowRect& first = state_.RowBoxes[upperPair ? 3 : 1];
      const RowRect& second = state_.RowBoxes[upperPair ? 4 : 2];
      const int32_t shift = upperPair ? kPairShift : -kPairShift;
      RedrawMonitorArea({first.left, first.top + shift, first.right, second.bottom + shift});
      const int32_t upper = upperPair ? page : page + kPageRows;
      const std::array<int32_t, kPageRows> shown = {upper, upper + 1, page + 2, page + 3};
      for (int32_t r = 0; r < kPageRows; ++r) {
        const int32_t offset = r < 2 ? -kPairShift : kPairShift;
        DrawRow(uint8_t(r), state_.RowBoxes[size_t(r + 1)], offset, m.Line(shown[size_t(r)]), false, s.BackText[0]);
      }
    }
    for (int32_t r = upperPair ? 0 : 2; r <= place; ++r) DrawSungOverlay(uint8_t(r), SungLength(m, r));
    MoveBall(uint8_t(place), SungText(m, place));
  } catch (...) {
    // What was drawn stays; the next tick draws again.
  }
}
