// The song editor's track view: a picture that keeps what is drawn into it until it is
// cleared, 250 ms of the song to a pixel, and passes its pointer gestures on. User-interface
// thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class TrackView : public QWidget {
 public:
  explicit TrackView(QWidget* parent);

  // Empties the drawing, in the background colour.
  void ClearDrawing();
  // The drawing that stays, grown to the view's size.
  QImage& Drawing();
  QColor ForeColour = Qt::white;
  QColor Background{24, 24, 24};

  std::function<void(int button, int x, int y)> MouseDown;
  std::function<void(int buttons, int x, int y)> MouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage drawing_;
};
