// A straight line on the main window's bars, given by its end points in twips of the frame
// it sits in, as the frames' other controls are. User-interface thread.
#pragma once

#include <QColor>
#include <QWidget>

class LineControl : public QWidget {
 public:
  LineControl(QWidget* parent, const char* name, QColor colour, double x1, double y1, double x2, double y2);

  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void SetX2(double twips);
  void SetY1(double twips);
  void SetY2(double twips);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The widget covers the line's bounding box, at least one pixel thick.
  void Place();

  QColor colour_;
  double x1_, y1_, x2_, y2_;
};
