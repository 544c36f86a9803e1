// The one-line status label: a text longer than the label is shortened where it can spare
// letters, in the middle of a file path, so that the reason after the path stays whole and
// nothing is cut off at either end. User-interface thread.
#pragma once

#include <QLabel>
#include <QString>

class StatusLabel : public QLabel {
 public:
  explicit StatusLabel(QWidget* parent);
  // The text as the label draws it; its caption (text()) stays whole. A text that does not fit
  // loses letters from the middle of its first file path; only when it still does not fit is
  // the whole text shortened in its middle.
  QString ShownText() const;
  // Free pixels kept at each end, so that a field drawn behind the text has room.
  static constexpr int kMargin = 6;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
