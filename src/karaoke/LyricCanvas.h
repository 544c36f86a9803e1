// The persistent picture of the main window's lyric area: the renderers draw text on it and
// the window shows it over its background. Text has no background box and no anti-aliasing,
// so that a sung prefix drawn again over itself changes the colour of its glyphs and nothing
// else. Sizes in points map to pixels at 96 dpi, whatever the screen. User-interface thread.
#pragma once

#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <string>

#include "karaoke/LyricLayout.h"

class LyricCanvas {
 public:
  LyricCanvas();

  // A new, cleared picture of the window's inner size.
  void Resize(int32_t width, int32_t height);
  int32_t Width() const { return size_.width(); }
  int32_t Height() const { return size_.height(); }
  const QImage& Image() const;
  // Nothing drawn since the last Resize: the picture is all transparent, and its memory (a
  // whole screen's worth) is not taken until the first draw or the first Image().
  bool Blank() const { return image_.isNull(); }

  // The window's lyric font: face, bold and italic, and its size in points.
  void SetFace(const std::string& face, bool bold, bool italic);
  void SetPointSize(double points);
  double PointSize() const { return points_; }
  // A narrower font of this cell height and average character width replaces the window's
  // font until Unfit.
  void Fit(int32_t cellHeight, int32_t charWidth);
  void Unfit();
  bool Fitted() const { return fitted_; }

  // Width of the UTF-8 text in the font in force.
  int32_t TextWidth(const std::string& text) const;
  // The text with its cell's top left at (x, y), in a 0x00BBGGRR colour.
  void TextOut(int32_t x, int32_t y, const std::string& text, int32_t bgr);
  // The text centred across the rectangle, from its top; with wrap, broken at spaces inside it
  // and cut off at its edges.
  void DrawTextInRect(const RowRect& rect, const std::string& text, int32_t bgr, bool wrap);
  // The text from the rectangle's top left, a carriage return starting the next line; what
  // falls outside the rectangle is cut off. Returns the height of the lines drawn.
  int32_t DrawLinesInRect(const RowRect& rect, const std::string& text, int32_t bgr);
  // The rectangle back to the window's background.
  void Clear(const RowRect& rect);

  // What was drawn or cleared since the last call: the window shows the picture only where
  // it is told it changed.
  QRegion TakeChanged();

  // The drawn texts kept for drawing again go: the next song sings other words, and a show's
  // songs would otherwise fill the whole allowance, picture by picture.
  void ForgetTexts();

  // The font in force, as drawn.
  QFont Font() const;

 private:
  // A text drawn in one font and colour, cut to its ink, and where that lies from its cell.
  struct Run {
    QImage ink;
    QPoint offset;
  };

  QFont WindowFont() const;
  void Changed(const QRect& rect);
  const Run& CachedRun(const QFont& font, const QFontMetrics& metrics, const QString& text, int32_t bgr);

  QImage& Picture() const;

  QSize size_;
  mutable QImage image_;
  QString face_ = QStringLiteral("Tahoma");
  bool bold_ = true, italic_ = false;
  double points_ = 36;
  bool fitted_ = false;
  QFont fittedFont_;
  QRegion changed_;
  // Large glyphs are filled as outlines on every draw, and each tick draws the same rows again
  // (nine times over for an outline): drawn texts are kept, up to this many bytes of picture.
  std::unique_ptr<QCache<QString, Run>> runs_ = std::make_unique<QCache<QString, Run>>(24 * 1024 * 1024);
  Run oversized_;
};
