// What the karaoke renderers share to draw a row of text: its measure, the font of an
// overlong row and the outline of the outlined style. User-interface thread.
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricText.h"

namespace {

// Lines this long are not measured: they fill the window in any font.
constexpr size_t kLongLine = 80;
constexpr float kMinCharWidth = 8.0f;
constexpr float kOutlineStep = 2.0f;

int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

int32_t KarEngine::LyricTextWidth(const std::string& text) const {
  if (lyrictext::CharCount(text) >= kLongLine) return canvas_->Width();
  return canvas_->TextWidth(text);
}

void KarEngine::CreateKaraokeFont(int32_t textWidth, int32_t areaWidth, uint8_t row, float& scale) {
  const Settings& s = app_.settings();
  if (scale == 0) scale = 1;
  if (row < Layout.origins.size()) Layout.origins[row].x = Layout.margin;
  if (textWidth <= 0) return;
  if (s.Modestfont == 1) {
    canvas_->SetPointSize(std::floor(double(s.FontSizeMain) * scale * areaWidth / textWidth));
  } else if (s.Modestfont == 2) {
    const float w = std::max(kMinCharWidth, AverageCharWidth() * float(areaWidth) / float(textWidth));
    FontState.pixelHeight = Nearest(double(s.FontSizeMain) * scale * 1.5);
    FontState.charWidth = Nearest(w / 1.25);
    FontState.fitted = true;
    canvas_->Fit(FontState.pixelHeight, FontState.charWidth);
  }
}

void KarEngine::DeleteKaraokeFont() {
  const Settings& s = app_.settings();
  if (s.Modestfont == 2) {
    canvas_->Unfit();
    FontState = {};
  }
  if (s.Modestfont == 1 || s.Modestfont == 2) canvas_->SetPointSize(s.FontSizeMain);
}

void KarEngine::TextOutOutlined(LyricCanvas& target, const std::string& text, float x, float y, int32_t colour) {
  if (text.empty()) return;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      target.TextOut(Nearest(dx * kOutlineStep + x), Nearest(dy * kOutlineStep + y), text, colour);
}
