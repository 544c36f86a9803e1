// The lyric area's picture and its text drawing. User-interface thread.
#include "karaoke/LyricCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Keeps one picture of the lyric area in memory and records which parts of it have changed. Text
// is measured and drawn in the same font, either the window's or, between Fit and Unfit, a
// narrowed one. Single rows go through a cache of finished text pictures, while text laid out in a
// rectangle is painted directly. Drawing and clearing add their area to a region that TakeChanged
// hands over and empties, so a second reader would miss what the first one took.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr const char* kAverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";

QColor ColourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Summed anti-aliased edges would thicken glyphs that are drawn again each tick.
QFont Crisp(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace

LyricCanvas::LyricCanvas() { Resize(1, 1); }

void LyricCanvas::Resize(int32_t width, int32_t height) {
  // A side of 0 would give a null picture, which stands for blank here, so each side is at least
  // 1.
  size_ = QSize(std::max(1, width), std::max(1, height));
  image_ = QImage();
  changed_ = QRegion(QRect(QPoint(0, 0), size_));
}

const QImage& LyricCanvas::Image() const { return Picture(); }

QImage& LyricCanvas::Picture() const {
  if (image_.isNull()) {
    image_ = QImage(size_, QImage::Format_ARGB32_Premultiplied);
    // New QImage memory is uninitialised, so it has to be filled before anything is drawn on it.
    image_.fill(Qt::transparent);
  }
  return image_;
}

QRegion LyricCanvas::TakeChanged() {
  QRegion changed;
  changed.swap(changed_);
  return changed;
}

void LyricCanvas::Changed(const QRect& rect) { changed_ += rect.intersected(QRect(QPoint(0, 0), size_)); }

void LyricCanvas::SetFace(const std::string& face, bool bold, bool italic) {
  face_ = QString::fromStdString(face);
  bold_ = bold;
  italic_ = italic;
}

// A fitted font keeps its own size: a value set meanwhile shows only after Unfit.
void LyricCanvas::SetPointSize(double points) { points_ = std::max(1.0, points); }

QFont LyricCanvas::WindowFont() const {
  QFont font(face_);
  font.setPixelSize(std::max(1, int(std::lround(points_ * kPixelsPerPoint))));
  font.setBold(bold_);
  font.setItalic(italic_);
  return Crisp(font);
}

// The cell height becomes the font's ascent plus descent, and the stretch brings the average
// letter to the asked width.
void LyricCanvas::Fit(int32_t cellHeight, int32_t charWidth) {
  QFont font = WindowFont();
  const int height = std::max(1, cellHeight);
  font.setPixelSize(height);
  const int natural = std::max(1, QFontMetrics(font).height());
  // Corrected by proportion: a cell of 60 whose font measures 72 at 60 pixels gets 60 * 60 / 72 =
  // 50 pixels.
  font.setPixelSize(std::max(1, int(std::lround(double(height) * height / natural))));
  // The sample holds 53 characters, 52 letters and a space, and the divisor must follow any change
  // to it. An average of 25 pixels with 20 asked gives a stretch of 80 per cent.
  const double average = QFontMetrics(font).horizontalAdvance(QLatin1String(kAverageSample)) / 53.0;
  if (average > 0) font.setStretch(std::clamp(int(std::lround(100.0 * charWidth / average)), 1, 4000));
  fittedFont_ = Crisp(font);
  fitted_ = true;
}

void LyricCanvas::Unfit() { fitted_ = false; }

QFont LyricCanvas::Font() const { return fitted_ ? fittedFont_ : WindowFont(); }

int32_t LyricCanvas::TextWidth(const std::string& text) const {
  return QFontMetrics(Font()).horizontalAdvance(QString::fromStdString(text));
}

void LyricCanvas::TextOut(int32_t x, int32_t y, const std::string& text, int32_t bgr) {
  if (text.empty()) return;
  const QFont font = Font();
  const QFontMetrics metrics(font);
  const QString shown = QString::fromStdString(text);
  const Run& run = CachedRun(font, metrics, shown, bgr);
  if (!run.ink.isNull()) QPainter(&Picture()).drawImage(QPoint(x, y) + run.offset, run.ink);
  // Glyphs may reach past their advance (italics, overhangs): a margin of one average letter.
  const int margin = metrics.averageCharWidth() + 2;
  Changed(QRect(x - margin, y - 2, metrics.horizontalAdvance(shown) + 2 * margin, metrics.height() + 4));
}

void LyricCanvas::ForgetTexts() {
  runs_->clear();
  oversized_ = Run{};
}

// Without anti-aliasing every pixel of a glyph is opaque or empty, and the text is drawn at
// whole pixels: the kept picture lands exactly where drawing again would.
const LyricCanvas::Run& LyricCanvas::CachedRun(const QFont& font, const QFontMetrics& metrics, const QString& text,
                                               int32_t bgr) {
  // The separators keep colour and text apart: without them colour 12 with "3x" and colour 123
  // with "x" would share a key.
  const QString key = font.key() + QChar(0x1F) + QString::number(bgr) + QChar(0x1F) + text;
  if (const Run* kept = runs_->object(key)) return *kept;
  // Room around the cell for glyph parts that overhang it. The cell starts at (pad, pad), which
  // the offset takes off again: with a pad of 32, ink from column 30 gets an x offset of -2.
  const int pad = metrics.height() / 2 + 2;
  QImage picture(metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + 2 * pad,
                 QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(ColourOf(bgr));
    painter.drawText(QPointF(pad, pad + metrics.ascent()), text);
  }
  // Only the ink is kept: a line's cell is mostly empty.
  int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
  for (int row = 0; row < picture.height(); ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    for (int column = 0; column < picture.width(); ++column) {
      if (qAlpha(pixels[column]) == 0) continue;
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = row;
    }
  }
  auto* run = new Run;
  if (right >= 0) {
    run->ink = picture.copy(left, top, right - left + 1, bottom - top + 1);
    run->offset = QPoint(left - pad, top - pad);
  }
  const qsizetype bytes = std::max<qsizetype>(1, run->ink.sizeInBytes());
  // A picture larger than the whole cache is drawn this once and not kept.
  if (bytes > runs_->maxCost()) {
    // QCache deletes an entry dearer than its limit on insertion, which would leave the returned
    // reference dangling. The member keeps the picture alive until the next such text or
    // ForgetTexts.
    oversized_ = std::move(*run);
    delete run;
    return oversized_;
  }
  runs_->insert(key, run, bytes);
  return *run;
}

void LyricCanvas::DrawTextInRect(const RowRect& rect, const std::string& text, int32_t bgr, bool wrap) {
  if (text.empty()) return;
  QPainter painter(&Picture());
  painter.setFont(Font());
  painter.setPen(ColourOf(bgr));
  const int flags = Qt::AlignHCenter | Qt::AlignTop | (wrap ? Qt::TextWordWrap : Qt::TextDontClip);
  // The rectangle's right and bottom lie just outside it, while a QRect built from two points
  // includes both: 0 to 100 becomes 0 to 99, which is 100 pixels wide.
  const QRect box(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
  // Wrapped lines that do not fit the rectangle's height are cut off at its edge.
  if (wrap) painter.setClipRect(box);
  QRect drawn;
  painter.drawText(box, flags, QString::fromStdString(text), &drawn);
  // Without wrap an overlong line runs out past both sides, and its full extent is reported.
  if (wrap) drawn = drawn.intersected(box);
  const int margin = painter.fontMetrics().averageCharWidth() + 2;
  Changed(drawn.adjusted(-margin, -2, margin, 2));
}

int32_t LyricCanvas::DrawLinesInRect(const RowRect& rect, const std::string& text, int32_t bgr) {
  if (text.empty()) return 0;
  QPainter painter(&Picture());
  const QFont font = Font();
  painter.setFont(font);
  painter.setPen(ColourOf(bgr));
  const QRect box(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
  painter.setClipRect(box);
  const QFontMetrics metrics(font);
  const int margin = metrics.averageCharWidth() + 2;
  const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\r'));
  int y = rect.top;
  for (const QString& line : lines) {
    painter.drawText(QPointF(rect.left, y + metrics.ascent()), line);
    if (!line.isEmpty())
      Changed(QRect(rect.left - margin, y - 2, metrics.horizontalAdvance(line) + 2 * margin, metrics.height() + 4)
                  .intersected(box));
    // Empty lines advance too, and lines cut off below still count: with 20-pixel lines "a\r\rb"
    // returns 60 even in a rectangle 50 high.
    y += metrics.height();
  }
  return y - rect.top;
}

void LyricCanvas::Clear(const RowRect& rect) {
  const QRect area(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
  // A blank picture is already transparent, so clearing it takes no memory; the area is still
  // reported as changed.
  if (!Blank()) {
    QPainter painter(&image_);
    // Under the default mode, painting transparent over the picture would leave it as it was.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
  }
  Changed(area);
}
