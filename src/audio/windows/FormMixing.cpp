// The mixing editor's window: its controls, the points and lines of the two curves, the presets,
// the time slider and the close paths. User-interface thread.
#include "audio/windows/FormMixing.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "platform/Dialogs.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr int kTextMixDuration = 42;
// While the window is visible, a dragged point reaches the settings at most about this long after
// the move.
constexpr int kReadIntervalMs = 100;
// Half a point's height: the lines join the points' centres.
constexpr int kHalfPoint = 7;

// Attenuation in percent at 0, 25, 50, 75 and 100 % of the mixing time; every preset ends with
// the incoming song at full level and the outgoing one silent.
struct MixPreset {
  std::array<int32_t, 5> in;
  std::array<int32_t, 5> out;
};
// The position in this table is the preset number that BuildControls uses for a button's picture
// and ApplyPreset uses for its curves. Reordering the rows means changing the numbers in the three
// click handlers as well, or a button would show one preset and set another.
constexpr std::array<MixPreset, 3> kPresets{{
    {{100, 75, 50, 25, 0}, {0, 25, 50, 75, 100}},  // straight
    {{50, 25, 0, 0, 0}, {0, 25, 50, 75, 100}},     // the new song starts at half level
    {{100, 60, 30, 0, 0}, {0, 15, 25, 60, 100}},   // the new song rises early, the old one holds
}};

const QColor kIncomingColour(255, 0, 0);
const QColor kOutgoingColour(0, 192, 0);

// Spreads the five points over four equal gaps, with point 0 at the left edge and point 4 ending
// at the right edge. Multiplying before dividing keeps the integer rounding from adding up.
int PointLeft(int index) {
  return index * (FormMixing::kPictureWidth - FormMixing::kPointWidth) / 4;
}

// A preset button's picture: both curves as the editor draws them, full level at the top.
QPixmap PresetPicture(const MixPreset& preset) {
  constexpr int kWidth = 44;
  constexpr int kHeight = 24;
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Leaves 2 pixels free on each side: the points lie at x = 2, 12, 22, 32 and 42, and an
  // attenuation of 75 lands at y = 2 + 75 * 20 / 100 = 17. More attenuation is drawn lower, as in
  // the editor.
  const auto draw = [&painter](const std::array<int32_t, 5>& curve, const QColor& colour) {
    painter.setPen(QPen(colour, 2));
    for (int i = 0; i < 4; ++i)
      painter.drawLine(QPointF(2 + i * (kWidth - 4) / 4.0, 2 + curve[size_t(i)] * (kHeight - 4) / 100.0),
                       QPointF(2 + (i + 1) * (kWidth - 4) / 4.0, 2 + curve[size_t(i + 1)] * (kHeight - 4) / 100.0));
  };
  draw(preset.out, kOutgoingColour);
  draw(preset.in, kIncomingColour);
  return picture;
}

}  // namespace

MixCurvePicture::MixCurvePicture(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  setPalette(colours);
}

// Draws the line ends as FollowPoint left them, so whoever moves a point must call FollowPoint and
// then update(). The incoming curve is painted last and covers the outgoing one where they cross.
void MixCurvePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kOutgoingColour, 2));
  for (const QLine& line : Line1) painter.drawLine(line);
  painter.setPen(QPen(kIncomingColour, 2));
  for (const QLine& line : Line2) painter.drawLine(line);
}

FormMixing::FormMixing(App& app, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      app_(app) {
  setObjectName(QStringLiteral("FormMixing"));
  setWindowTitle(QStringLiteral("Mixing Editor"));
  BuildControls();
  Timer1 = new QTimer(this);
  Timer1->setInterval(kReadIntervalMs);
  connect(Timer1, &QTimer::timeout, this, &FormMixing::Timer1_Timer);
  // The application reports focus changes of all its windows here, so FocusWindowChanged has to
  // pick out the ones that leave this window.
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &FormMixing::FocusWindowChanged);
}

FormMixing::~FormMixing() = default;

void FormMixing::BuildControls() {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(57, 72, 77));
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);

  constexpr int kMargin = 10;
  PictureMix = new MixCurvePicture(this);
  PictureMix->setObjectName(QStringLiteral("PictureMix"));
  PictureMix->setGeometry(kMargin, kMargin, kPictureWidth, kPictureHeight);
  // The incoming points lie over the outgoing ones where the curves cross.
  BuildPoints(S1, "S1", kOutgoingColour);
  BuildPoints(S2, "S2", kIncomingColour);

  const int below = kMargin + kPictureHeight + 8;
  Label19 = new QLabel(QStringLiteral("MIXING TIME"), this);
  Label19->setObjectName(QStringLiteral("Label19"));
  Label19->setGeometry(kMargin, below, 300, 18);
  SliderMixing = new QSlider(Qt::Horizontal, this);
  SliderMixing->setObjectName(QStringLiteral("SliderMixing"));
  SliderMixing->setGeometry(kMargin, below + 20, 310, 24);
  // The range is set before the handler is connected. A move forced by the new range would
  // otherwise reach SliderMixing_Change and overwrite the stored fade time and a running fade's
  // count.
  SliderMixing->setRange(Mixing::kShortestFadeMs, Mixing::kLongestFadeMs);
  SliderMixing->setSingleStep(100);
  SliderMixing->setPageStep(1000);
  SliderMixing->installEventFilter(this);
  connect(SliderMixing, &QSlider::valueChanged, this, &FormMixing::SliderMixing_Change);
  LabelMixTime = new QLabel(this);
  LabelMixTime->setObjectName(QStringLiteral("LabelMixTime"));
  LabelMixTime->setGeometry(kMargin + 320, below + 20, 80, 24);
  LabelMixTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  const int buttons = below + 54;
  // Preset n stands n * 58 pixels from the margin, so the 52-pixel buttons at 10, 68 and 126 have
  // gaps of 6. The click handler passed in must apply the same preset number whose picture is
  // drawn here.
  const auto presetButton = [this, buttons](const char* name, int preset, void (FormMixing::*click)()) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(kMargin + preset * 58, buttons, 52, 32);
    const QPixmap picture = PresetPicture(kPresets[size_t(preset)]);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    connect(button, &QPushButton::clicked, this, click);
    return button;
  };
  CdmDefault = presetButton("CdmDefault", 0, &FormMixing::CdmDefault_Click);
  Command2 = presetButton("Command2", 1, &FormMixing::Command2_Click);
  Command3 = presetButton("Command3", 2, &FormMixing::Command3_Click);
  Discard = new QPushButton(this);
  Discard->setObjectName(QStringLiteral("Discard"));
  Discard->setGeometry(kMargin + kPictureWidth - 120, buttons, 40, 32);
  Discard->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  connect(Discard, &QPushButton::clicked, this, &FormMixing::Discard_Click);
  OK_save = new QPushButton(QStringLiteral("< OK"), this);
  OK_save->setObjectName(QStringLiteral("OK_save"));
  OK_save->setGeometry(kMargin + kPictureWidth - 72, buttons, 72, 32);
  connect(OK_save, &QPushButton::clicked, this, &FormMixing::OK_save_Click);

  setFixedSize(kPictureWidth + 2 * kMargin, buttons + 32 + kMargin);
}

void FormMixing::BuildPoints(std::array<QLabel*, 5>& points, const char* name, const QColor& colour) {
  static const char* const kCaptions[] = {"S", "1", "2", "3", "E"};
  QFont font = this->font();
  font.setPixelSize(10);
  font.setBold(true);
  for (int i = 0; i < 5; ++i) {
    // The points are children of the picture, so their positions are in its coordinates and can
    // serve as line ends without conversion.
    auto* point = new QLabel(QString::fromLatin1(kCaptions[i]), PictureMix);
    point->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
    // The height of 0 is only a start. PlaceCurvePoints has to run before the window shows, or the
    // timer would read these positions back as 0 % for all the points.
    point->setGeometry(PointLeft(i), 0, kPointWidth, kPointHeight);
    point->setAlignment(Qt::AlignCenter);
    point->setFont(font);
    point->setAutoFillBackground(true);
    QPalette colours = point->palette();
    colours.setColor(QPalette::Window, colour);
    colours.setColor(QPalette::WindowText, Qt::black);
    point->setPalette(colours);
    point->setCursor(i == 4 ? Qt::ArrowCursor : Qt::SizeVerCursor);
    point->installEventFilter(this);
    points[size_t(i)] = point;
  }
}

// The settings are loaded only when the window was hidden; a second call while it is open just
// brings it forward and leaves a drag in progress alone. Loading comes before show(), because
// showEvent starts the timer that copies the points into the settings.
void FormMixing::Open() {
  if (!isVisible()) {
    Form_Load();
    show();
  }
  raise();
  activateWindow();
}

void FormMixing::Form_Load() {
  Label19->setText(QString::fromStdString(app_.LangText(kTextMixDuration)));
  // Opening the editor leaves a running fade's count alone: only a move of the slider restarts it.
  const int32_t fadeMs = Mixing::FadeTime(app_.settings());
  {
    const QSignalBlocker quiet(SliderMixing);
    SliderMixing->setValue(fadeMs);
  }
  // The blocked slider did not run its handler, so the label is written here.
  LabelMixTime->setText(QString::number(fadeMs));
  dragging_ = false;
  PlaceCurvePoints();
}

void FormMixing::Unload() {
  dragging_ = false;
  hide();
}

// A point's top edge runs from 0 for 0 % to the picture's height less 20 for 100 %, which leaves
// room for the point itself. In a picture 220 pixels high a percent would be 2 pixels, and 25 %
// would put the top at 50. PointMove clamps to the same limit, so the two must change together.
double FormMixing::PixelsPerPercent() const { return (PictureMix->height() - 20) / 100.0; }

// Moves the points to the curves in the settings: S1 shows MixO, the outgoing song, and S2 shows
// MixI, the incoming one. ReadCurvePoints is the way back and must keep the same pairing.
void FormMixing::PlaceCurvePoints() {
  const Settings& s = app_.settings();
  const double scale = PixelsPerPercent();
  for (size_t i = 0; i < 5; ++i) {
    S1[i]->move(S1[i]->x(), int(std::lround(scale * s.MixO[i])));
    S2[i]->move(S2[i]->x(), int(std::lround(scale * s.MixI[i])));
  }
  // The lines are rebuilt after the points have moved, since they take their ends from the points'
  // positions.
  for (int i = 0; i < 5; ++i) {
    FollowPoint(S1, PictureMix->Line1, i);
    FollowPoint(S2, PictureMix->Line2, i);
  }
  PictureMix->update();
}

// Rounded, not cut down: a cut would lose a percent on most points at each opening and OK.
void FormMixing::ReadCurvePoints() {
  Settings& s = app_.settings();
  const double scale = PixelsPerPercent();
  // Placing and reading back returns the same percent as long as a percent spans more than one
  // pixel: placing is off by at most half a pixel, which is then less than half a percent and is
  // rounded away.
  for (size_t i = 0; i < 5; ++i) {
    s.MixO[i] = int32_t(std::lround(S1[i]->y() / scale));
    s.MixI[i] = int32_t(std::lround(S2[i]->y() / scale));
  }
}

// Runs only while the window is visible and makes the settings follow a drag before the window
// closes. It also means the points win: a curve written to the settings without moving the points
// is overwritten at the next tick.
void FormMixing::Timer1_Timer() { ReadCurvePoints(); }

// Point i ends line i - 1 and begins line i, so a move touches up to two lines. Point 0 has no
// line before it and point 4 none after it.
void FormMixing::FollowPoint(const std::array<QLabel*, 5>& points, std::array<QLine, 4>& lines, int index) {
  const QPoint centre(points[size_t(index)]->x() + kPointWidth / 2, points[size_t(index)]->y() + kHalfPoint);
  if (index < 4) lines[size_t(index)].setP1(centre);
  if (index > 0) lines[size_t(index - 1)].setP2(centre);
}

void FormMixing::PointDown(std::array<QLabel*, 5>& points, int index) {
  dragging_ = true;
  // Kept for PointUp, which restores the caption colour of this point whatever index the release
  // reports.
  selected_ = index;
  QPalette colours = points[size_t(index)]->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  points[size_t(index)]->setPalette(colours);
}

// The point's centre follows the pointer; "E" stays where the presets put it.
void FormMixing::PointMove(std::array<QLabel*, 5>& points, std::array<QLine, 4>& lines, int index, int y) {
  if (!dragging_ || index > 3) return;
  QLabel* point = points[size_t(index)];
  // y is measured from the point's own top edge, so the point's position is added first. A point
  // at 50 with the pointer at 12 goes to 50 + 12 - 7 = 55, which puts its centre line at 62 under
  // the pointer. Past the picture's edges the clamp holds it between 0 % and 100 %.
  const int top = std::clamp(point->y() + y - kHalfPoint, 0, PictureMix->height() - 20);
  point->move(point->x(), top);
  FollowPoint(points, lines, index);
  PictureMix->update();
}

void FormMixing::PointUp(std::array<QLabel*, 5>& points) {
  dragging_ = false;
  QPalette colours = points[size_t(selected_)]->palette();
  colours.setColor(QPalette::WindowText, Qt::black);
  points[size_t(selected_)]->setPalette(colours);
}

void FormMixing::S1_MouseDown(int index) { PointDown(S1, index); }
void FormMixing::S1_MouseMove(int index, int y) { PointMove(S1, PictureMix->Line1, index, y); }
void FormMixing::S1_MouseUp(int) { PointUp(S1); }
void FormMixing::S2_MouseDown(int index) { PointDown(S2, index); }
void FormMixing::S2_MouseMove(int index, int y) { PointMove(S2, PictureMix->Line2, index, y); }
void FormMixing::S2_MouseUp(int) { PointUp(S2); }

// The settings and the points must change together: if the points stayed where they were, the next
// timer tick would read the old curve back over the preset.
void FormMixing::ApplyPreset(int preset) {
  Settings& s = app_.settings();
  s.MixI = kPresets[size_t(preset)].in;
  s.MixO = kPresets[size_t(preset)].out;
  PlaceCurvePoints();
}

void FormMixing::CdmDefault_Click() { ApplyPreset(0); }
void FormMixing::Command2_Click() { ApplyPreset(1); }
void FormMixing::Command3_Click() { ApplyPreset(2); }

// A fade that runs counts again from the new full time.
void FormMixing::SliderMixing_Change(int value) {
  LabelMixTime->setText(QString::number(value));
  app_.settings().FadeOutTime = value;
  app_.crossfade().MixRemainingMs = value;
}

void FormMixing::SliderMixing_Reset() {
  {
    // Blocked so that the change is handled once, by the direct call below. That call also
    // restarts a running fade's count when the slider already stood at the reset value.
    const QSignalBlocker quiet(SliderMixing);
    SliderMixing->setValue(kResetFadeMs);
  }
  SliderMixing_Change(kResetFadeMs);
}

// The last drag is read before the window goes, so that a click within the read interval
// keeps it too.
void FormMixing::OK_save_Click() {
  ReadCurvePoints();
  Unload();
  // Saving comes last, so the options are written with the curve just read from the points.
  app_.options().SaveOptions();
}

// Closes without saving the options. The curve as drawn stays in the settings in memory, and so do
// the fade time and a chosen preset, which were stored when they changed.
void FormMixing::Discard_Click() {
  ReadCurvePoints();
  Unload();
}

// The message runs while the window is still open; once it is answered, the window closes as with
// Discard, keeping the curve but not saving the options.
void FormMixing::Form_LostFocus() {
  app_.dialogs().Message(kAppTitle, "close", platform::MsgIcon::None, platform::MsgButtons::Ok);
  Discard_Click();
}

// The box waits for the event loop: a modal box inside the toolkit's own focus change could
// take the focus back in the middle of it.
void FormMixing::FocusWindowChanged(QWindow* now) {
  const QPointer<QWindow> before = lastFocus_;
  // Recorded before the checks, so the previous window stays right for the next change even when
  // this one is ignored. The guarded pointer turns null if that window is destroyed in the
  // meantime.
  lastFocus_ = now;
  // Only a change away from this window while it is visible counts. Closing with OK or Discard
  // hides it, so the focus change that follows shows no message.
  if (!isVisible() || !before || before != windowHandle() || now == before) return;
  QTimer::singleShot(0, this, [this] {
    // Tested again because, by the time the event loop gets here, the window may have been closed
    // or may have the focus back.
    if (isVisible() && QGuiApplication::focusWindow() != windowHandle()) Form_LostFocus();
  });
}

// Sees the events of the slider and the ten points. The points' press, move and release are
// handled here and go no further; other events reach the widget as usual.
bool FormMixing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SliderMixing) {
    if (event->type() != QEvent::MouseButtonDblClick ||
        static_cast<const QMouseEvent&>(*event).button() != Qt::LeftButton)
      return false;
    SliderMixing_Reset();
    return true;  // the slider must not take the click as a page step after the reset
  }
  for (int set = 0; set < 2; ++set) {
    const std::array<QLabel*, 5>& points = set == 0 ? S1 : S2;
    const auto found = std::find(points.begin(), points.end(), watched);
    if (found == points.end()) continue;
    const int index = int(found - points.begin());
    switch (event->type()) {
      case QEvent::MouseButtonPress: set == 0 ? S1_MouseDown(index) : S2_MouseDown(index); return true;
      case QEvent::MouseMove: {
        // The position is relative to the point, as PointMove expects. It can be negative or
        // larger than the point, since a pressed widget keeps receiving moves when the pointer
        // leaves it.
        const int y = int(std::lround(static_cast<const QMouseEvent&>(*event).position().y()));
        set == 0 ? S1_MouseMove(index, y) : S2_MouseMove(index, y);
        return true;
      }
      case QEvent::MouseButtonRelease: set == 0 ? S1_MouseUp(index) : S2_MouseUp(index); return true;
      default: return false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FormMixing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Timer1->start();
}

void FormMixing::hideEvent(QHideEvent* event) {
  // Once hidden, the points no longer write to the settings, so a curve set elsewhere stays and is
  // loaded at the next opening.
  Timer1->stop();
  QWidget::hideEvent(event);
}
