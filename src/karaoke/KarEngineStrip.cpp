// The lyric strip over a companion video: the current line at the top of the strip with its
// sung part coloured, the next line smaller below it. The same pass draws the main window's
// strip and, while it is open, the karaoke monitor's. User-interface thread, inside the
// display tick.
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int32_t kNextLineTop = 74;
constexpr double kMainNextLinePoints = 18;
constexpr double kMonitorNextLineShare = 0.75;

double WholePoints(double points) { return std::clamp(std::nearbyint(points), 0.0, 255.0); }

}  // namespace

void KarEngine::RepaintVideoStrip(int16_t monitorShown) {
  auto erase = [](const VideoStripTarget& target) {
    if (target.picture) target.picture->Clear({0, 0, target.picture->Width(), target.picture->Height()});
  };
  erase(MainStrip);
  if (monitorShown != 0) erase(MonitorStrip);
}

// The whole line unsung at the strip's new origin, then the next line wrapped below it at
// `nextPoints`; the strip's own size comes back afterwards.
void KarEngine::LayOutStrip(const VideoStripTarget& target, int32_t& origin, int32_t line, double nextPoints) {
  const Settings& s = app_.settings();
  LyricCanvas& picture = *target.picture;
  const std::string& text = lyrics().Line(line);
  const int32_t width = target.innerWidth();
  origin = static_cast<int32_t>(std::nearbyint(width / 2.0 - target.textWidth(text) / 2.0));
  picture.TextOut(origin, 0, text, s.BackText[0]);
  const double points = WholePoints(picture.PointSize());
  picture.SetPointSize(nextPoints);
  picture.DrawTextInRect({0, kNextLineTop, width, picture.Height()}, lyrics().Line(line + 1), s.BackText[0], true);
  picture.SetPointSize(points);
}

void KarEngine::RenderVideoStrip(int16_t monitorShown) {
  if (Window.logoShown && Window.logoShown()) return;
  if (SongShowsCdg() || app_.viewFlags().twinDeckShown || !app_.songSettings().TextFilePath.empty()) return;
  try {
    if (bool(app_.playState().Busy)) return;
    const bool monitor = monitorShown != 0 && MonitorStrip.picture;
    LyricModel& m = lyrics();
    const uint8_t kind = app_.playlist().CurrentSong.kind;
    const int32_t line = kind == 1 ? m.CurrentLine : kind == 2 ? m.AudioLyricPosition : 0;
    if (m.RowRedraw[0] != 0 || line >= m.StripPageMark) {
      RepaintVideoStrip(monitor ? -1 : 0);
      m.StripPageMark = line + 1;
      MainStrip.picture->SetPointSize(canvas_->PointSize());
      if (monitor) {
        const double points = WholePoints(MonitorStrip.picture->PointSize());
        LayOutStrip(MonitorStrip, StripOriginMonitor, line, std::floor(points * kMonitorNextLineShare));
      }
      LayOutStrip(MainStrip, StripOriginMain, line, kMainNextLinePoints);
    }
    // The sung part counts the line's "&" as the line does: the strip shows it.
    const std::string sung =
        lyrictext::Left(m.Line(line), int64_t(lyrictext::CharCount(m.RowText.at(size_t(m.RowOf(line)))[kRowSung])));
    const int32_t colour = app_.settings().ColoreKaraoke[0];
    MainStrip.picture->TextOut(StripOriginMain, 0, sung, colour);
    if (monitor) MonitorStrip.picture->TextOut(StripOriginMonitor, 0, sung, colour);
    FillChordGridRow();
  } catch (...) {
    // The next tick draws again.
  }
}
