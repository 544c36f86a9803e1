// The lyric area of the main window: its row rectangles, the lyric font and its size presets,
// the karaoke mode chosen from the keyboard, its clearing and the panes beside the mixer.
// User-interface thread.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"

namespace {

constexpr int32_t kMixerWidth = 251;
constexpr int32_t kMinHalfHeight = 40;
constexpr int32_t kClearStrip = 10;  // the top and bottom strips a clear leaves alone

// Rounds to the nearest whole number; in the default rounding mode a tie goes to the even one, so
// 2.5 gives 2 and 3.5 gives 4.
int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Calls a window callback, or returns `otherwise` while it is unset, so the layout can run before
// the window has set its callbacks.
template <typename Fn, typename... Args>
auto Ask(const Fn& fn, decltype(fn(std::declval<Args>()...)) otherwise, Args&&... args) {
  return fn ? fn(std::forward<Args>(args)...) : otherwise;
}

constexpr int kTextMainModes[] = {16, 17, 18, 359, 20};        // modes 0..4
constexpr int kTextMonitorModes[] = {16, 17, 588, 342, 20};    // modes 1..5

}  // namespace

// The row rectangles keep their old geometry here; they follow the new size only when
// LayoutLyricRows runs again.
void KarEngine::ResizeLyricArea(int32_t width, int32_t height) {
  canvas_->Resize(width, height);
  if (RepaintLyricArea) RepaintLyricArea();
}

void KarEngine::LayoutLyricRows(uint8_t rows) {
  const Settings& s = app_.settings();
  LyricRowLayout& l = Layout;
  // Half a row's height is three quarters of the point size, so the font must be set before this
  // runs. Both halves are raised to 40 only after `hr` is derived: 36 points give 27, then 40; 60
  // points give 45.
  int32_t h = static_cast<int32_t>(std::floor(canvas_->PointSize() * 0.75));
  int32_t hr = (s.ModalitaKaraoke == 2 || s.ModalitaKaraoke == 3) ? Nearest(s.ScLine * 2.0 * h) : h;
  h = std::max(h, kMinHalfHeight);
  hr = std::max(hr, kMinHalfHeight);
  const int n = rows;
  // Picks which six of the row centres are used. With 9 rows in a height of 900, o is 3 and a unit
  // is 100, so the centres lie at 200, 300 and so on to 700.
  const int o = n == 11 ? 4 : n == 9 ? 3 : n == 7 ? 2 : n == 5 ? 1 : 0;
  const double unit = n > 0 ? double(canvas_->Height()) / n : 0.0;
  l.right = canvas_->Width();
  for (int k = 0; k < 6; ++k) {
    const int32_t centre = Nearest(unit * (n - o - 4 + k));
    const int32_t half = k < 4 ? h : hr;
    l.rows[size_t(k)] = {0, centre - half, l.right, centre + half};
  }
  // Origin k belongs to rectangle k + 1. Its x is left alone, because the page renderers work it
  // out from each line's width.
  for (int k = 0; k < 4; ++k) {
    const RowRect& r = l.rows[size_t(k + 1)];
    TextOrigin& origin = l.origins[size_t(k)];
    origin.y = r.top;
    origin.right = r.right;
    origin.bottom = r.bottom;
  }
  const bool mixer = Ask(Window.mixerShown, false);
  l.margin = mixer ? kMixerWidth : 0;
  for (RowRect& r : l.rows) r.left = l.margin;
  // Shadows 0 to 2 belong to rectangles 3 to 5 and are taken after the margin is applied, so their
  // left edge follows it.
  for (int k = 0; k < 3; ++k) {
    const RowRect& r = l.rows[size_t(k + 3)];
    l.shadows[size_t(k)] = {r.left - 1, r.top + 1, r.right, r.bottom};
  }
  if (Window.placeCdgImage) Window.placeCdgImage(l.margin);
}

void KarEngine::ApplyMainFontSize() {
  const Settings& s = app_.settings();
  canvas_->SetFace(s.KaraokeFont, s.Mbld, s.Mitlc);
  canvas_->SetPointSize(s.FontSizeMain);
  // A non-zero entry makes the renderers draw their page again, which the cleared area needs.
  lyrics().RowRedraw.fill(-1);
  ClearLyricArea();
  LayoutLyricRows(s.FontSizeMain <= 22 ? 11 : s.FontSizeMain <= 48 ? 9 : 7);
}

void KarEngine::HideBallWhenBouncing() {
  if (!app_.settings().BallBnc) return;
  Ball.visible = false;
  if (Window.ballChanged) Window.ballChanged();
}

// Sets the size on the canvas only and leaves "FontSizeMain" as it is, so ApplyMainFontSize
// returns to the stored size. The font comes before LayoutLyricRows, which reads it back from the
// canvas.
void KarEngine::ApplyPreset(double points, uint8_t rows, int32_t ballHeight) {
  Ball.height = ballHeight;
  HideBallWhenBouncing();
  const Settings& s = app_.settings();
  canvas_->SetFace(s.KaraokeFont, s.Mbld, s.Mitlc);
  canvas_->SetPointSize(points);
  lyrics().RowRedraw.fill(-1);
  ClearLyricArea();
  LayoutLyricRows(rows);
  HideBallWhenBouncing();
}

void KarEngine::ApplySizePresetSmall() { ApplyPreset(18, 11, 14); }
void KarEngine::ApplySizePresetMedium() { ApplyPreset(26, 9, 20); }
void KarEngine::ApplySizePresetLarge() { ApplyPreset(36, 7, 24); }

void KarEngine::ApplyLyricSizePreset() {
  switch (app_.options().derived().lyricSizeStep) {
    case 0: ApplySizePresetSmall(); break;
    case 1: ApplySizePresetMedium(); break;
    case 2: ApplySizePresetLarge(); break;
    default: break;
  }
}

void KarEngine::NextLyricSizePreset() {
  int& step = app_.options().derived().lyricSizeStep;
  // Steps run 0, 1, 2 and back to 0.
  step = step > 1 ? 0 : step + 1;
  ApplyLyricSizePreset();
}

void KarEngine::CycleKaraokeMode(int16_t which) {
  Settings& s = app_.settings();
  if (which == 0) {
    s.ModalitaKaraoke = s.ModalitaKaraoke < 4 ? uint8_t(s.ModalitaKaraoke + 1) : 0;
    RelayoutLyricArea();
    if (s.ModalitaKaraoke == 4) {
      Ball.visible = false;
      if (Window.ballChanged) Window.ballChanged();
    }
    if (Window.showStatus) Window.showStatus(app_.LangText(kTextMainModes[s.ModalitaKaraoke]));
  } else if (which == -1) {
    // Monitor modes run from 1 to 5, so 5 wraps to 1 and the caption table is indexed by the mode
    // minus 1.
    s.KaraokeMonitorMode = s.KaraokeMonitorMode < 5 ? uint8_t(s.KaraokeMonitorMode + 1) : 1;
    CallHook(app_.midi().hooks().LoadMonitorBackground);
    if (Window.showStatus)
      Window.showStatus("EXT :" + app_.LangText(kTextMonitorModes[s.KaraokeMonitorMode - 1]));
  }
}

void KarEngine::RelayoutLyricArea() {
  lyrics().RowRedraw.fill(-1);
  Ball.visible = false;
  if (Window.ballChanged) Window.ballChanged();
  ClearLyricArea();
}

void KarEngine::ClearLyricArea() {
  // The clear starts at x 0, not at the margin, so it also covers what lies left of the rows.
  RepaintMainRect({0, kClearStrip, canvas_->Width(), canvas_->Height() - kClearStrip});
}

void KarEngine::RepaintMainRect(const RowRect& rect) {
  canvas_->Clear(rect);
  if (RepaintLyricArea) RepaintLyricArea();
}

// A pane that cannot be asked about ends the layout there, the area not relaid.
void KarEngine::LayoutSidePanes() {
  const Settings& s = app_.settings();
  int32_t extra = 0;
  if (app_.viewFlags().editView) extra = Ask(Window.channelStripWidth, 0);
  if (!Window.marginMarker) return;
  const int32_t marker = Window.marginMarker();
  const int32_t cells = std::max<int32_t>(1, s.Chordbarcells);
  int32_t margin = marker;
  int32_t paneLeft = 0;
  if (Ask(Window.mixerShown, false)) {
    // The marker may push the lyrics further right but never under the mixer and channel strip:
    // with a strip of 60, a marker at 200 gives 311 and one at 400 stays 400.
    margin = marker < extra + kMixerWidth ? extra + kMixerWidth : marker;
    paneLeft = kMixerWidth;
  }
  if (Window.placeCdgImage) Window.placeCdgImage(paneLeft);
  if (Window.placeTextStandAndChordGrid) Window.placeTextStandAndChordGrid(paneLeft, cells);
  Layout.margin = margin;
  for (RowRect& r : Layout.rows) r.left = margin;
  for (RowRect& r : Layout.shadows) r.left = margin - 1;
  // Comes after the new left edges, since the redraw it requests centres the lines in these
  // rectangles.
  RelayoutLyricArea();
  if (Window.focusKeys) Window.focusKeys();
}

void KarEngine::CheckSidePaneFit() {
  const uint8_t mode = app_.settings().ModalitaKaraoke;
  int lowest = 0;
  if (mode == 1)
    lowest = 4;
  else if (mode == 2 || mode == 3 || mode == 5)
    lowest = 5;
  else
    return;
  const int32_t grid = Ask(Window.chordGridHeight, 0);
  // Half the maximum stands for no song list: it lies far below any row, so the test below does
  // not fire.
  const int32_t listTop = Ask(Window.songListTop, std::numeric_limits<int32_t>::max() / 2);
  if (listTop - grid < Layout.rows[size_t(lowest)].bottom) LayoutSidePanes();
}
