// A flat push button: a coloured rectangle with an optional icon and caption whose
// background, border and caption colour follow the pointer and the space bar, and which tells
// its host through seven signals. Colours are 0x00BBGGRR values; places in twips of the
// control. User-interface thread.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <cstdint>
#include <optional>

class QLabel;

class vbkFlat : public QAbstractButton {
  Q_OBJECT

 public:
  explicit vbkFlat(QWidget* parent = nullptr);

  int32_t bgColor() const { return bgColor_; }
  // Sets the background at once: whatever was drawn goes.
  void SetbgColor(int32_t colour);
  int32_t OverColor() const { return overColor_; }
  void SetOverColor(int32_t colour) { overColor_ = colour; }
  int32_t DownColor() const { return downColor_; }
  void SetDownColor(int32_t colour) { downColor_ = colour; }
  int32_t DownBorderColor() const { return downBorderColor_; }
  void SetDownBorderColor(int32_t colour) { downBorderColor_ = colour; }
  int32_t BorderColor() const { return borderColor_; }
  void SetBorderColor(int32_t colour) { borderColor_ = colour; }
  int32_t CaptionForeColor() const { return captionForeColor_; }
  // The caption takes it at its next change of look.
  void SetCaptionForeColor(int32_t colour) { captionForeColor_ = colour; }
  QString Caption() const;
  // The caption keeps its place (only its size follows the text) until the next layout.
  void SetCaption(const QString& text);
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool disabled);
  void DisableState();
  QPixmap Icon() const { return icon_; }
  void SetIcon(const QPixmap& picture);
  int32_t btnType() const { return btnType_; }
  void SetbtnType(int32_t type);
  void ApplyBtnType();

  QLabel* lbCaption() const { return lbCaption_; }
  QLabel* imgIcon() const { return imgIcon_; }

 signals:
  void OnClick();
  void OnMouseEnter();
  void OnMouseLeave();
  void OnMouseDown();
  void OnMouseMove();
  void OnMouseUp();
  void OnRightClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // What the surface shows: a background, and for the over and pressed looks a border with
  // the four corner points. Kept as drawn, so that a later change of a colour property does
  // not repaint it.
  struct Surface {
    QColor background;
    std::optional<QColor> border;
    QColor corners;
  };

  void Resize();
  void PaintBordered(int32_t background, int32_t border);
  void PaintPlain();
  void SetCaptionColour(int32_t colour);
  void DrawEnter();
  void DrawLeave();
  bool Inside(const QPoint& point) const;

  QLabel* imgIcon_;
  QLabel* lbCaption_;
  QPixmap icon_;
  Surface surface_;
  int32_t btnType_ = 0;
  bool disabled_ = false;
  int32_t bgColor_ = 0xFFA7E9;
  int32_t overColor_ = 0xF9E3F3;
  int32_t downColor_ = 0xBB499F;
  int32_t downBorderColor_ = 0xBB499F;
  int32_t borderColor_ = 0xA70A80;
  int32_t captionForeColor_ = 0x773F19;
  // The mouse capture: from the move that enters to the move that leaves, and again after
  // each release. A press takes it as the system's own capture would.
  bool captured_ = false;
};
