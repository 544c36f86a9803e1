// The lyric picture keeps the texts it has drawn: whatever it draws again from what it kept
// must be, pixel for pixel, what drawing the text anew would give.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "karaoke/LyricCanvas.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// One drawing in the sequence. `font` runs before the text is drawn, and a change it makes stays
// in force for the steps after it, so the order of the table matters.
struct Step {
  const char* what;
  std::function<void(LyricCanvas&)> font;  // what changes the font before the text
  int x, y;
  std::string text;
  int32_t bgr;
};

// Red is in the lowest byte: 0x00FFFF splits into red 255, green 255 and blue 0, which is yellow,
// while 0xFF0000 is blue.
QColor ColourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

TEST(LyricCanvasKeptTexts, DrawTheSamePixelsAsDrawingAnew) {
  const auto none = [](LyricCanvas&) {};
  const std::vector<Step> steps = {
      {"first drawing", none, 10, 10, "Twinkle twinkle", 0x00FFFF},
      {"the same text elsewhere", none, 37, 121, "Twinkle twinkle", 0x00FFFF},
      {"the same text in another colour", none, 37, 121, "Twinkle twinkle", 0xFF0000},
      {"a sung prefix over it", none, 37, 121, "Twink", 0x00FF00},
      {"another size", [](LyricCanvas& c) { c.SetPointSize(20); }, 10, 200, "Twinkle twinkle", 0x00FFFF},
      {"italic", [](LyricCanvas& c) { c.SetFace("DejaVu Sans", true, true); }, 10, 250, "Twinkle twinkle", 0x00FFFF},
      {"a fitted font", [](LyricCanvas& c) { c.Fit(30, 9); }, 10, 290, "Twinkle twinkle", 0x00FFFF},
      {"back from the fitted font", [](LyricCanvas& c) { c.Unfit(); }, 300, 290, "Twinkle twinkle", 0x00FFFF},
      {"accents and a blank", none, 5, 60, "Perché è così ", 0xFFFFFF},
      {"past the picture's edge", none, kWidth - 40, kHeight - 20, "Twinkle", 0x0000FF},
      {"blanks only", none, 100, 100, "   ", 0xFFFFFF},
      {"larger than all the kept pictures together", [](LyricCanvas& c) { c.SetPointSize(1200); }, -50, -300,
       "WWWWWWW", 0x808080},
  };
  LyricCanvas canvas;
  canvas.Resize(kWidth, kHeight);
  canvas.SetFace("DejaVu Sans", true, false);
  canvas.SetPointSize(36);
  // QImage equality compares the format as well as the pixels, so this must be the canvas's
  // format. A new QImage holds undefined pixels, hence the fill. Later steps draw over earlier
  // ones in both pictures, so each comparison also covers what was drawn before.
  QImage expected(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  expected.fill(Qt::transparent);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass draws from what the first one kept
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + (pass ? ", drawn again" : ""));
      step.font(canvas);
      canvas.TextOut(step.x, step.y, step.text, step.bgr);
      QPainter painter(&expected);
      painter.setFont(canvas.Font());
      painter.setPen(ColourOf(step.bgr));
      // With a QPointF, drawText takes y as the baseline, while TextOut takes the top of the line,
      // so the ascent of the font in force is added.
      painter.drawText(QPointF(step.x, step.y + QFontMetrics(canvas.Font()).ascent()), QString::fromStdString(step.text));
      painter.end();
      ASSERT_EQ(canvas.Image(), expected);
    }
    // The steps leave an italic face and a size of 1200 behind. Without this the second pass would
    // start in another font and ask for texts the first pass had not drawn.
    canvas.SetFace("DejaVu Sans", true, false);
    canvas.SetPointSize(36);
  }
}

}  // namespace
