// The zoom monitor layout: the line being sung across the window, broken once when it does not
// fit, and under it a smaller strip with the start of the next lines. User-interface thread,
// inside the display tick.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "monitor/KarExtMonitor.h"
#include "playlist/SongCell.h"

namespace {

constexpr char kBreak = '\r';
constexpr int32_t kShadowOffset = 3;
constexpr int32_t kStripGap = 100;
constexpr int32_t kStripMargin = 4;
constexpr int64_t kStripLineChars = 40;

int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A text broken after its first character is as wide as its wider line.
int32_t ZoomTextWidth(const KarExtMonitor& monitor, const std::string& text) {
  const size_t cr = text.find(kBreak);
  if (cr == std::string::npos || cr == 0) return monitor.MonitorTextWidth(text);
  return std::max(monitor.MonitorTextWidth(text.substr(0, cr + 1)), monitor.MonitorTextWidth(text.substr(cr + 1)));
}

// A blank, the start of each of the next three lines, then "...". Lines past the last slot
// read as empty.
std::string StripText(App& app, int32_t line) {
  const LyricModel& m = app.lyricModel();
  std::string strip;
  for (int32_t k = 1; k <= 3; ++k)
    strip += " " + lyrictext::Left(app.karEngine().StripAltColourMark(m.Line(line + k)), kStripLineChars);
  return strip + "...";
}

// The area erased, the line across the window, then the strip under it.
void DrawZoomPage(KarExtMonitor& monitor, App& app, int32_t line) {
  const Settings& s = app.settings();
  LyricModel& m = app.lyricModel();
  MonitorRenderState& st = monitor.state();
  LyricCanvas& canvas = monitor.canvas();
  monitor.LayoutMonitorLyricBox();
  monitor.NextRedrawLine() = line + 1;
  if (s.ModalitaKaraoke == 4) m.RowRedraw[0] = 0;
  const int32_t inner = canvas.Width();
  // Stripping the mark chooses the line's colour set.
  st.ZoomText = monitor.WrapZoomLine(app.karEngine().StripAltColourMark(m.Line(line)), inner);
  const int32_t unsung = s.BackText[m.AltColour == 1 ? 1 : 0];
  const int32_t w = ZoomTextWidth(monitor, st.ZoomText);
  st.RowWidths[0] = w;
  const RowRect& centre = st.RowBoxes[2];
  const int32_t x = inner >= w ? Nearest((centre.left + centre.right) / 2.0 - w / 2.0) : 0;
  RowRect& zoom = st.RowPositions[0];
  zoom = {x, st.RowBoxes[1].top, inner, st.RowBoxes[3].bottom};
  if (s.KStyle == 1 || s.KStyle == 2)
    canvas.DrawLinesInRect({zoom.left + kShadowOffset, zoom.top + kShadowOffset, zoom.right, zoom.bottom}, st.ZoomText,
                           s.OutColorShadow);
  const int32_t h = canvas.DrawLinesInRect(zoom, st.ZoomText, unsung);

  MonitorFontKept smaller(canvas);
  smaller.Scale(s.ScLine);
  RowRect& strip = st.RowPositions[1];
  strip = {0, st.RowBoxes[1].top + h + kStripGap, Nearest(double(inner) - kStripMargin), st.RowBoxes[4].top + h};
  st.DisplayRows[4] = StripText(app, line);
  // The strip keeps its shadow whatever the text style.
  const RowRect shadow{strip.left + kShadowOffset, strip.top + kShadowOffset, strip.right + kShadowOffset, strip.bottom};
  canvas.DrawTextInRect(shadow, st.DisplayRows[4], s.OutColorShadow, true);
  canvas.DrawTextInRect(strip, st.DisplayRows[4], s.ScLineCol, true);
}

// The sung characters of the line over it; past the carriage return they go on on the second
// line.
void DrawZoomSung(KarExtMonitor& monitor, App& app, int32_t line) {
  const Settings& s = app.settings();
  LyricModel& m = app.lyricModel();
  const MonitorRenderState& st = monitor.state();
  app.karEngine().StripAltColourMark(m.Line(line));
  const int32_t sung = s.ColoreKaraoke[m.AltColour == 1 ? 1 : 0];
  const std::string& sungText = m.RowText.at(size_t(m.RowOf(line)))[kRowSung];
  const int64_t n = int64_t(std::min(lyrictext::CharCount(sungText), lyrictext::CharCount(st.ZoomText)));
  monitor.canvas().DrawLinesInRect(st.RowPositions[0], lyrictext::Left(st.ZoomText, n), sung);
}

}  // namespace

// The carriage return takes a blank's place, so the sung-character count still applies to the
// broken text.
std::string KarExtMonitor::WrapZoomLine(const std::string& line, int32_t width) const {
  if (line.empty()) return {};
  const std::vector<std::string> words = lyrictext::Split(line, " ");
  std::string first;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    first += words[i] + " ";
    if (MonitorTextWidth(first + words[i + 1]) <= width) continue;
    std::string wrapped = first;
    wrapped.back() = kBreak;
    for (size_t j = i + 1; j < words.size(); ++j) wrapped += words[j] + " ";
    return wrapped;
  }
  return line;
}

void KarExtMonitor::RenderMonitorZoom() {
  try {
    if (!OpenLayout()) return;
    LyricModel& m = app_.lyricModel();
    const int32_t line = app_.playlist().CurrentSong.kind == 2 ? m.AudioLyricPosition : m.CurrentLine;
    if (m.RowRedraw[0] == -1 || line >= NextRedrawLine()) DrawZoomPage(*this, app_, line);
    DrawZoomSung(*this, app_, line);
    ShowDrawn();
  } catch (...) {
    // What was drawn stays; the next tick starts again.
  }
}

