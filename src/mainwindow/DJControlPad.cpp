// The DJ panel's effect pad: the pointer the mouse moves over the 3000 x 3000 twip surface,
// Hold, and the pointer's return to the centre, each position applied to the active deck as
// filters, resonance and flanger. User-interface thread.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "audio/DJmod.h"
#include "mainwindow/DJControl.h"
#include "mainwindow/Twips.h"

namespace {

// Turns mouse presses and drags on a square pad into effect settings for the DJ decks. eventFilter
// converts pixel positions to twips and passes them to the picpad1 handlers, which move the
// pointer and send its offset from the centre to DJmod. PointerTop and PointerLeft hold the shared
// position, and both the mouse handlers and the return timer write them. Releasing the mouse
// starts that timer unless Hold is checked, and each tick steps the pointer towards the centre and
// applies the new offset.
constexpr double kPadTwips = 3000;
constexpr double kCentre = 1500;
constexpr int32_t kRest = 1350;         // the pointer's top and left when it points at the centre
constexpr int32_t kPointerOffset = 150;  // from the pointer's top-left to the point it shows
// Twips moved per tick on each axis. From the pad's edge, 1500 twips out, 42 steps leave 30 and
// tick 43 snaps to rest, about 1.1 seconds at 25 ms a tick.
constexpr int32_t kReturnStep = 35;
constexpr int kReturnMs = 25;

// Nearest, halves to the even neighbour.
int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }

QPixmap PadPicture(int side) {
  QPixmap picture(side, side);
  QPainter p(&picture);
  QLinearGradient back(0, 0, side, side);
  back.setColorAt(0, QColor(30, 60, 110));
  back.setColorAt(1, QColor(90, 20, 70));
  p.fillRect(picture.rect(), back);
  p.setPen(QColor(255, 255, 255, 60));
  for (int i = 1; i < 8; ++i) {
    p.drawLine(i * side / 8, 0, i * side / 8, side);
    p.drawLine(0, i * side / 8, side, i * side / 8);
  }
  p.setPen(QPen(QColor(255, 255, 255, 160), 1));
  p.drawLine(side / 2, 0, side / 2, side);
  p.drawLine(0, side / 2, side, side / 2);
  return picture;
}

QPixmap PointerPicture(int width, int height) {
  QPixmap picture(width, height);
  // A new pixmap's contents are undefined, so it is cleared before the ellipse is drawn; the
  // corners then let the pad show through.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(QColor(255, 160, 0, 200));
  // The one-pixel inset leaves room for the outer half of the two-pixel pen, which would otherwise
  // be clipped.
  p.drawEllipse(QRectF(1, 1, width - 2, height - 2));
  return picture;
}

}  // namespace

// Drawn at the panel's first show: the main window builds the panel hidden at every start, and
// painting starts the toolkit's worker threads.
void DJControl::DrawPadPictures() {
  if (!picpad1->pixmap().isNull()) return;
  picpad1->setPixmap(PadPicture(picpad1->width()));
  Pointer->setPixmap(PointerPicture(Pointer->width(), Pointer->height()));
}

void DJControl::BuildPad() {
  const int side = int(std::lround(kPadTwips / kTwipsPerPixel));
  auto* frame = new QFrame(this);  // Shape1
  frame->setObjectName(QStringLiteral("Shape1"));
  frame->setFrameShape(QFrame::Box);
  picpad1 = new QLabel(this);
  picpad1->setObjectName(QStringLiteral("picpad1"));
  picpad1->setGeometry(int(std::lround(9840 / kTwipsPerPixel)), int(std::lround(90 / kTwipsPerPixel)), side, side);
  frame->setGeometry(picpad1->geometry().adjusted(-1, -1, 1, 1));
  picpad1->setCursor(Qt::CrossCursor);
  picpad1->installEventFilter(this);
  // As a child of the pad, the pointer moves in pad coordinates and is clipped at the pad's edges.
  Pointer = new QLabel(picpad1);
  Pointer->setObjectName(QStringLiteral("Pointer"));
  const int w = int(std::lround(315 / kTwipsPerPixel)), h = int(std::lround(285 / kTwipsPerPixel));
  Pointer->resize(w, h);
  // Lets presses on the pointer reach picpad1, the widget whose events are filtered here.
  Pointer->setAttribute(Qt::WA_TransparentForMouseEvents);
  PlacePointer();
  Ritornapad = new QTimer(this);
  Ritornapad->setInterval(kReturnMs);
  connect(Ritornapad, &QTimer::timeout, this, &DJControl::Ritornapad_Timer);
}

bool DJControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != picpad1) return QWidget::eventFilter(watched, event);
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return QWidget::eventFilter(watched, event);
  const double x = mouse->position().x() * kTwipsPerPixel, y = mouse->position().y() * kTwipsPerPixel;
  switch (event->type()) {
    case QEvent::MouseButtonPress: picpad1_MouseDown(mouse->button(), x, y); return true;
    // The pad label has no mouse tracking switched on here, so moves arrive while a button is
    // down.
    case QEvent::MouseMove: picpad1_MouseMove(mouse->buttons(), x, y); return true;
    case QEvent::MouseButtonRelease: picpad1_MouseUp(); return true;
    default: return QWidget::eventFilter(watched, event);
  }
}

void DJControl::Hold_Click() {
  if (Hold->isChecked())
    Ritornapad->stop();
  else
    Ritornapad->start();
  FocusBack();
}

void DJControl::picpad1_MouseDown(Qt::MouseButton button, double x, double y) {
  // The call hands the focus back; the timer it may have started is stopped at once, so the return
  // does not pull against the mouse.
  Hold_Click();
  Ritornapad->stop();
  if (button == Qt::RightButton) {
    // The right button toggles Hold and leaves the pointer where it is. setChecked() emits no
    // clicked signal, so Hold_Click is called directly to stop or start the return.
    Hold->setChecked(!Hold->isChecked());
    Hold_Click();
    return;
  }
  ApplyPad(x, y);
  PointerTop = Nearest(y) - kPointerOffset;
  PointerLeft = Nearest(x) - kPointerOffset;
  PlacePointer();
}

void DJControl::picpad1_MouseMove(Qt::MouseButtons buttons, double x, double y) {
  // A drag keeps delivering moves outside the label, so the position is held to the pad. The
  // pointer's corner therefore stays within -150..2850.
  x = std::clamp(x, 0.0, kPadTwips);
  y = std::clamp(y, 0.0, kPadTwips);
  // Exactly the left button alone drags; with a second button also down the pointer stays still.
  if (buttons != Qt::LeftButton) return;
  PointerLeft = Nearest(x) - kPointerOffset;
  PointerTop = Nearest(y) - kPointerOffset;
  PlacePointer();
  ApplyPad(x, y);
}

void DJControl::picpad1_MouseUp() {
  if (!Hold->isChecked()) Ritornapad->start();
}

void DJControl::Ritornapad_Timer() {
  // Open range 1316..1384, just under one step either side of rest. An axis that gets there first
  // swings inside it, such as 1360, 1325, 1360, until the other arrives.
  const auto near = [](int32_t v) { return v > kRest - kReturnStep && v < kRest + kReturnStep; };
  if (near(PointerTop) && near(PointerLeft)) {
    Ritornapad->stop();
    // Snapping to rest makes both steps below do nothing, so this last tick applies offsets of
    // exactly 0.
    PointerTop = PointerLeft = kRest;
  }
  const auto step = [](int32_t& v) {
    if (v < kRest) v += kReturnStep;
    else if (v > kRest) v -= kReturnStep;
  };
  step(PointerTop);
  step(PointerLeft);
  PlacePointer();
  DJmod dj(app_);
  const int32_t X = PointerLeft - kRest, Y = PointerTop - kRest;
  dj.ApplyPadFilters(Y, X);
  dj.ApplyPadFlanger(-X);
}

void DJControl::ApplyPad(double x, double y) {
  // Offsets run from -1500 to 1500. A press at x 3000, y 1500 gives X 1500 and Y 0, so the filters
  // get (0, 1500) and the flanger -1500.
  const int32_t X = Nearest(x - kCentre), Y = Nearest(y - kCentre);
  DJmod dj(app_);
  dj.ApplyPadFilters(Y, X);
  dj.ApplyPadFlanger(-X);
}

void DJControl::PlacePointer() {
  Pointer->move(int(std::lround(PointerLeft / kTwipsPerPixel)), int(std::lround(PointerTop / kTwipsPerPixel)));
}
