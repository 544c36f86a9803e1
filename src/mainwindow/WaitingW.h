// The please-wait window: small, borderless, always on top, with a title and a subtitle that
// long operations update while they keep the user-interface thread busy. Loaded and unloaded
// through Utility.ShowWaitingWindow. User-interface thread.
#pragma once

#include <QWidget>

class QLabel;

class WaitingW : public QWidget {
  Q_OBJECT

 public:
  WaitingW();
  ~WaitingW() override;

  void Form_Load();

  // Controls
  QLabel* TITLE;
  QLabel* SUBTITLE;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
