// The please-wait window. User-interface thread.
#include "mainwindow/WaitingW.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

// Designed in twips; placed at the screen's own scale.
int Px(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

// Position and size are rounded to pixels separately; the parent owns the label and deletes it.
QLabel* Caption(QWidget* parent, const char* name, const char* text, QRect twips, int dpi) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(Px(twips.x(), dpi), Px(twips.y(), dpi), Px(twips.width(), dpi), Px(twips.height(), dpi));
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setWordWrap(true);
  return label;
}

// Sizes are in points, which Qt scales by the screen's dpi itself, so Px is not applied; the
// floating-point setter keeps the title's 9.75.
QFont CalibriBold(double points) {
  QFont font(QStringLiteral("Calibri"));
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

}  // namespace

WaitingW::WaitingW()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("WaitingW"));
  setWindowTitle(QStringLiteral("Wait"));
  // Read once: the window and both labels share this scale, and a later dpi change does not lay
  // them out again. At 96 dpi, 4680 by 1365 twips give 312 by 91 pixels.
  const int dpi = logicalDpiY();
  setFixedSize(Px(4680, dpi), Px(1365, dpi));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(124, 146, 165));
  setPalette(palette);
  setAutoFillBackground(true);
  setCursor(Qt::WaitCursor);

  TITLE = Caption(this, "TITLE", "WAITING WHILE PERFORMING OPERATION", QRect(90, 105, 4455, 495), dpi);
  TITLE->setAlignment(Qt::AlignCenter);
  TITLE->setFont(CalibriBold(9.75));
  TITLE->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
  SUBTITLE = Caption(this, "SUBTITLE", "Description", QRect(105, 645, 4455, 660), dpi);
  SUBTITLE->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SUBTITLE->setFont(CalibriBold(9));
  SUBTITLE->setStyleSheet(QStringLiteral("color: black;"));
}

WaitingW::~WaitingW() = default;

// Staying on top is a flag of the window from its creation; the load centres it.
void WaitingW::Form_Load() {
  // Centres on the whole screen, taskbar included. On a 1920 by 1080 screen at 0,0, a 312 by 91
  // window goes to 959 - 155 = 804, 539 - 45 = 494.
  if (const QScreen* screen = this->screen()) move(screen->geometry().center() - rect().center());
}

void WaitingW::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Shape1, the frame around the window.
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  // A one-pixel outline reaches one pixel past the rectangle's width and height; without the -1
  // its right and bottom edges would be clipped.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
