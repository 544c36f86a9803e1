// The main window's lyric area: a see-through pane over the whole window that shows the
// picture the karaoke renderers draw, and the bouncing ball over the sung syllable.
// User-interface thread.
#pragma once

#include <QColor>
#include <QWidget>

class KarEngine;

class LyricArea : public QWidget {
 public:
  LyricArea(KarEngine& kar, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  KarEngine& kar_;
};

// A circle with a 2-pixel border, filled with one colour.
class BallShape : public QWidget {
 public:
  explicit BallShape(QWidget* parent);
  void SetFill(const QColor& fill);
  const QColor& Fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_ = Qt::red;
};
