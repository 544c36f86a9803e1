// The clone monitor: a second, always-on-top window showing a scaled live copy of the main
// window, for a screen the audience faces. Opened and closed by its menu items through
// ToggleCloneMonitor; never holds the keyboard focus. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>

class App;
class Mainw;
class QTimer;

class CloneMonitor : public QWidget {
  Q_OBJECT

 public:
  explicit CloneMonitor(App& app);
  ~CloneMonitor() override;

  // The shown clone monitor, or null.
  static CloneMonitor* Instance();

  // Copies one frame of the main window; sets the period of the next copies first.
  void FrameTimer_Tick();
  // Sizable window and borderless maximised window in turn.
  void ToggleFullScreen();

  // Controls
  QTimer* FrameTimer;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The period of the copies for the "Fps" setting and the song playing.
  static int PeriodFor(int32_t fps, uint8_t songKind, int current);
  void CopyMainWindow();
  // Keys must always reach the main window.
  void HandFocusToMainWindow();

  App& app_;
  Mainw& mainw_;
  // The last copy, at this window's size; kept so that a frame allocates nothing.
  QImage frame_;
};

// Opens the clone monitor, or closes it when it is shown; the menu items' check marks follow.
void ToggleCloneMonitor(App& app);
