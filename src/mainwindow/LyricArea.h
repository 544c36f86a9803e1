// The main window's lyric area: a see-through pane over the whole window that shows the
// picture the karaoke renderers draw, and the bouncing ball over the sung syllable.
// User-interface thread.
#pragma once

#include <QColor>
#include <QWidget>

class KarEngine;
class LyricCanvas;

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

// The lyric strip over a video: a dark band that shows the strip picture the karaoke engine
// draws, sized and lettered as the widget is.
class LyricStripPicture : public QWidget {
 public:
  LyricStripPicture(LyricCanvas& picture, QWidget* parent);
  LyricCanvas& Picture() { return picture_; }
  // Gives the picture the widget's size; true when that emptied it.
  bool FitPicture();
  // Shows what the engine drew since the last call.
  void Flush();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LyricCanvas& picture_;
};
