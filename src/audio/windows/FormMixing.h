// The mixing editor: the incoming curve "MixI" (red points) and the outgoing curve "MixO" (green
// points) of the cross-fade, dragged point by point or set from three preset shapes, and the
// mixing time "FadeOutTime" on a slider. Edits act on the running program at once; OK also
// writes the settings file. A modeless tool window over the main window. User-interface thread.
#pragma once

#include <QLine>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class App;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QWindow;

// The black drawing surface of both curves; the points are labels on it, the lines between
// them are drawn here.
class MixCurvePicture : public QWidget {
  Q_OBJECT

 public:
  explicit MixCurvePicture(QWidget* parent);

  std::array<QLine, 4> Line1{};  // outgoing curve, green
  std::array<QLine, 4> Line2{};  // incoming curve, red

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class FormMixing : public QWidget {
  Q_OBJECT

 public:
  // The picture's height; a point's top runs from 0 (full level) to kPictureHeight - 20 (silence).
  static constexpr int kPictureWidth = 400;
  static constexpr int kPictureHeight = 150;
  static constexpr int kPointWidth = 11;
  static constexpr int kPointHeight = 14;
  static constexpr int kResetFadeMs = 3000;

  // `owner` keeps the window and goes with it.
  FormMixing(App& app, QWidget* owner);
  ~FormMixing() override;

  // Shows the window loaded afresh from the curves in memory, or brings it forward when it is
  // open already.
  void Open();

  // Load and close
  void Form_Load();
  // Hides the window; the curves in memory stay as they were last read from the points.
  void Unload();

  // The points
  // The ten points and the line ends from "MixO" and "MixI".
  void PlaceCurvePoints();
  // Both curves from the points' places: the value whose place is nearest, so that reading
  // back what was placed changes nothing.
  void ReadCurvePoints();
  void Timer1_Timer();
  // A point dragged up and down; `y` is the pointer's height inside the point, in pixels.
  void S1_MouseDown(int index);
  void S1_MouseMove(int index, int y);
  void S1_MouseUp(int index);
  void S2_MouseDown(int index);
  void S2_MouseMove(int index, int y);
  void S2_MouseUp(int index);

  // Presets, time and buttons
  void CdmDefault_Click();
  void Command2_Click();
  void Command3_Click();
  void SliderMixing_Change(int value);
  void SliderMixing_Reset();
  void OK_save_Click();
  void Discard_Click();
  // The window lost the focus to another window: says so, then closes as Discard does.
  void Form_LostFocus();

  // Controls
  MixCurvePicture* PictureMix;
  std::array<QLabel*, 5> S1{};  // outgoing curve "MixO", green
  std::array<QLabel*, 5> S2{};  // incoming curve "MixI", red
  QSlider* SliderMixing;
  QLabel* LabelMixTime;
  QLabel* Label19;
  QPushButton* CdmDefault;
  QPushButton* Command2;
  QPushButton* Command3;
  QPushButton* OK_save;
  QPushButton* Discard;
  QTimer* Timer1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  // The five points of one curve, named `name`(0) to `name`(4).
  void BuildPoints(std::array<QLabel*, 5>& points, const char* name, const QColor& colour);
  void ApplyPreset(int preset);
  void PointDown(std::array<QLabel*, 5>& points, int index);
  void PointMove(std::array<QLabel*, 5>& points, std::array<QLine, 4>& lines, int index, int y);
  void PointUp(std::array<QLabel*, 5>& points);
  // The line ends that touch point `index` follow its centre.
  void FollowPoint(const std::array<QLabel*, 5>& points, std::array<QLine, 4>& lines, int index);
  double PixelsPerPercent() const;
  void FocusWindowChanged(QWindow* now);

  App& app_;
  // Shared by both point sets: a drag runs, and the point it started on.
  bool dragging_ = false;
  int selected_ = 0;
  QPointer<QWindow> lastFocus_;
};
