// The karaoke page's label area: drawing the labels and marks, and the pointer on them.
// User-interface thread.
#include "editors/songeditor/KarLabelArea.h"

#include <QFontMetrics>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "mainwindow/Twips.h"

namespace {

constexpr int kPadPixels = 2;
// Where the marks stand: a short tick above the first row.
constexpr int kMarkTop = 3;
constexpr int kMarkHeight = 6;

int Px(int32_t twips) { return int(std::lround(twips / kTwipsPerPixel)); }

}  // namespace

// The filter on the parent is what keeps the area as large as its frame. Mouse tracking makes
// moves arrive with no button held as well, so LabelMove also reports hovering.
KarLabelArea::KarLabelArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameKarEdArea"));
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, QColor(24, 24, 24));
  setPalette(look);
  font_ = font();
  font_.setPixelSize(11);
  height_ = int32_t(QFontMetrics(font_).height() * kTwipsPerPixel);
  labels_.reserve(kMaxLabels);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
}

// Only watches: the event still reaches the frame. The area is resized first, because its direct
// children, which keep their width, then take its new height.
bool KarLabelArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) {
    setGeometry(static_cast<QWidget*>(watched)->rect());
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      child->resize(child->width(), height());
  }
  return QWidget::eventFilter(watched, event);
}

// The front and captured labels are held by index and must be dropped with the labels, or a later
// move would name one that is gone. The measured widths may stay, since Measure compares captions
// before it trusts them.
void KarLabelArea::RemoveAll() {
  labels_.clear();
  front_ = -1;
  captured_ = -1;
  update();
}

// Emptying the widths forces every caption to be laid out again in the new font when next needed;
// the labels' places stay as they are.
void KarLabelArea::SetPageFont(const QString& family) {
  font_.setFamily(family);
  height_ = int32_t(QFontMetrics(font_).height() * kTwipsPerPixel);
  measured_.clear();
  widths_.clear();
  update();
}

// Works on demand and caches by index. Comparing the caption catches edits made through Label(). A
// caption 30 pixels wide gives (30 + 2 * 2) * 15 = 510 twips.
void KarLabelArea::Measure(int32_t i) const {
  if (widths_.size() < labels_.size()) {
    widths_.resize(labels_.size(), -1);
    measured_.resize(labels_.size());
    texts_.resize(labels_.size());
  }
  const auto k = size_t(i);
  if (widths_[k] >= 0 && measured_[k] == labels_[k].caption) return;
  const QFontMetrics metrics(font_);
  widths_[k] = int32_t((metrics.horizontalAdvance(labels_[k].caption) + 2 * kPadPixels) * kTwipsPerPixel);
  measured_[k] = labels_[k].caption;
  texts_[k] = QStaticText(labels_[k].caption);
  texts_[k].prepare(QTransform(), font_);
}

int32_t KarLabelArea::WidthOf(int32_t i) const {
  Measure(i);
  return widths_[size_t(i)];
}


// Searches in the reverse of the paint order, front label first and then from the last index down,
// so the hit is the label seen on top. Right and bottom edges are excluded, so labels that just
// touch never both match.
int32_t KarLabelArea::LabelAt(double x, double y) const {
  const int32_t h = LabelHeight();
  const auto hit = [&](int32_t i) {
    const KarLabel& l = labels_[size_t(i)];
    return x >= l.left && x < l.left + WidthOf(i) && y >= l.top && y < l.top + h;
  };
  if (front_ >= 0 && front_ < Count() && hit(front_)) return front_;
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (hit(i)) return i;
  return -1;
}

void KarLabelArea::DrawLabel(QPainter& p, int32_t i, int areaWidth) const {
  const KarLabel& l = labels_[size_t(i)];
  const int x = Px(l.left);
  if (x >= areaWidth || l.left <= kParkedLeft) return;
  // WidthOf also prepares texts_[i], so it must come before the text is drawn. Labels right of the
  // area or parked have returned by now and cost no layout.
  const int w = Px(WidthOf(i));
  if (x + w < 0) return;
  const QRect box(x, Px(l.top), w, Px(LabelHeight()));
  p.fillRect(box, QColor(l.back));
  p.drawStaticText(x + kPadPixels, box.y(), texts_[size_t(i)]);
  // drawRect paints one pixel beyond the given width and height, hence the shrunken box.
  if (l.bordered) p.drawRect(box.adjusted(0, 0, -1, -1));
}

void KarLabelArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font_);
  p.setPen(Qt::black);
  const int w = width();
  if (MarksShown) {
    p.setPen(QColor(255, 200, 0));
    for (int32_t left : MarkLeft) {
      if (left <= kMarkParked) continue;
      const int x = Px(left);
      if (x >= 0 && x < w) p.drawLine(x, kMarkTop, x, kMarkTop + kMarkHeight);
    }
    p.setPen(Qt::black);
  }
  for (int32_t i = 0; i < Count(); ++i)
    if (i != front_) DrawLabel(p, i, w);
  if (front_ >= 0 && front_ < Count()) DrawLabel(p, front_, w);
}

// The capture is set before the callback, so a handler that calls RemoveAll also clears it.
void KarLabelArea::mousePressEvent(QMouseEvent* event) {
  const double x = event->position().x() * kTwipsPerPixel;
  const double y = event->position().y() * kTwipsPerPixel;
  const int button = int(event->button());
  const int32_t i = LabelAt(x, y);
  if (i >= 0) {
    captured_ = i;
    if (LabelDown) LabelDown(i, button, x - labels_[size_t(i)].left);
    return;
  }
  if (AreaDown) AreaDown(button, x);
}

// A captured label keeps getting moves when the pointer leaves it, so x can lie outside the label
// or even the area.
void KarLabelArea::mouseMoveEvent(QMouseEvent* event) {
  const double x = event->position().x() * kTwipsPerPixel;
  const int32_t i = captured_ >= 0 ? captured_ : LabelAt(x, event->position().y() * kTwipsPerPixel);
  if (i >= 0 && LabelMove) LabelMove(i, int(event->buttons()), x);
}

void KarLabelArea::mouseReleaseEvent(QMouseEvent* event) {
  const double x = event->position().x() * kTwipsPerPixel;
  const double y = event->position().y() * kTwipsPerPixel;
  const int button = int(event->button());
  if (captured_ >= 0) {
    const int32_t i = captured_;
    // Released before the callbacks run. LabelUp may remove labels, so the index is checked again
    // before the click test.
    captured_ = -1;
    if (LabelUp) LabelUp(i, button);
    // A click is a release over the label that took the press.
    if (i < Count() && LabelAt(x, y) == i && LabelClick) LabelClick(i);
    return;
  }
  if (AreaUp) AreaUp(button, x);
}
