// The reading monitor layout: pages of four lines, and under them a smaller italic row that
// previews the next page. User-interface thread, inside the display tick.
#include <QFont>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "monitor/KarExtMonitor.h"
#include "playlist/SongCell.h"

namespace {

constexpr int32_t kPageLines = 4;
constexpr uint8_t kPreviewRow = 4;
constexpr int64_t kPreviewChars = 30;
// With this main-window mode the monitor shows no ball in this layout.
constexpr uint8_t kNoBallMode = 3;

// A row fitted while its sung text is drawn, unfitted even when the drawing fails.
class FittedSungRow {
 public:
  FittedSungRow(KarExtMonitor& monitor, uint8_t row) : monitor_(monitor) {
    const MonitorRenderState& st = monitor.state();
    const int32_t width = st.RowWidths[row];
    fitted_ = width > st.MaxLineWidth;
    if (fitted_) monitor.CreateMonitorFont(width, st.MaxLineWidth, row);
  }
  ~FittedSungRow() {
    if (fitted_) monitor_.DeleteMonitorFont();
  }
  FittedSungRow(const FittedSungRow&) = delete;
  FittedSungRow& operator=(const FittedSungRow&) = delete;

 private:
  KarExtMonitor& monitor_;
  bool fitted_ = false;
};

// The next page's first three lines without their marks, cut to 30 characters, even in a word.
// Lines past the last slot read as empty.
std::string PreviewText(App& app, int32_t pageStart) {
  const LyricModel& m = app.lyricModel();
  std::string joined;
  for (int32_t k = 0; k < 3; ++k) {
    if (k > 0) joined += " ";
    joined += app.karEngine().StripAltColourMark(m.Line(pageStart + kPageLines + k));
  }
  return lyrictext::Left(joined, kPreviewChars) + "...";
}

// The area erased, the page's four rows, then the preview.
void DrawReadingPage(KarExtMonitor& monitor, App& app, int32_t line) {
  const Settings& s = app.settings();
  LyricModel& m = app.lyricModel();
  MonitorRenderState& st = monitor.state();
  const int32_t pageStart = line / kPageLines * kPageLines;
  monitor.NextRedrawLine() = pageStart + kPageLines;
  monitor.LayoutMonitorLyricBox();
  if (s.ModalitaKaraoke == 4) m.RowRedraw[0] = 0;
  for (int32_t r = 0; r < kPageLines; ++r)
    monitor.DrawRow(uint8_t(r), st.RowBoxes[size_t(r) + 1], 0, m.Line(pageStart + r), false, s.BackText[0]);
  const std::string preview = PreviewText(app, pageStart);
  MonitorFontKept font(monitor.canvas());
  font.Scale(s.ScLine, true);
  monitor.DrawRow(kPreviewRow, st.RowBoxes[5], 0, preview, true, s.ScLineCol);
}

// Row `row`'s sung text over it, whole, in the sung colour of that text's set.
void DrawReadingSung(KarExtMonitor& monitor, App& app, uint8_t row) {
  const Settings& s = app.settings();
  LyricModel& m = app.lyricModel();
  const std::string text = app.karEngine().StripAltColourMark(m.RowText[row][kRowSung]);
  const int32_t colour = s.ColoreKaraoke[m.AltColour == 1 ? 1 : 0];
  FittedSungRow fitted(monitor, row);
  const RowRect& at = monitor.state().RowPositions[row];
  monitor.canvas().TextOut(at.left, at.top, text, colour);
}

}  // namespace

void KarExtMonitor::RenderMonitorReading() {
  try {
    if (!OpenLayout()) return;
    LyricModel& m = app_.lyricModel();
    const bool audio = app_.playlist().CurrentSong.kind == 2;
    if (audio && !m.AudioLyricsPresent) return;
    const int32_t line = audio ? m.AudioLyricPosition : m.CurrentLine;
    state_.CurrentLine = line;
    const uint8_t current = uint8_t(line % kPageLines);
    if (m.RowRedraw[0] == -1 || line >= NextRedrawLine()) DrawReadingPage(*this, app_, line);
    for (uint8_t r = 0; r <= current; ++r) DrawReadingSung(*this, app_, r);
    ShowDrawn();
    if (app_.settings().ModalitaKaraoke != kNoBallMode) MoveBall(current, m.RowText[current][kRowSung]);
  } catch (...) {
    // What was drawn stays; the next tick starts again.
  }
}
