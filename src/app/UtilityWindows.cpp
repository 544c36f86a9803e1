// The please-wait window and the main window's start-up adjustments. User-interface thread.
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <iterator>

#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/PaintNow.h"
#include "mainwindow/Twips.h"
#include "app/Utility.h"
#include "mainwindow/WaitingW.h"

// The value of close picks the action: -1 unloads the window and ignores the texts, 0 fills them
// in and shows it, and any other value does nothing.
void Utility::ShowWaitingWindow(const std::string& title, const std::string& subtitle, int16_t close) {
  if (close == -1) {
    app_.UnloadWaitingW();
    return;
  }
  if (close != 0) return;
  WaitingW& window = app_.waitingW();
  window.TITLE->setText(QString::fromStdString(title));
  window.SUBTITLE->setText(QString::fromStdString(subtitle));
  window.show();
  // The caller keeps the user-interface thread busy: the texts must show now.
  PaintNow(window);
}

namespace {

constexpr int kDisplayRatesMs[] = {50, 100, 200, 400};  // by "Fps" 0..3

// Works on a copy of the widget's font, so the family and weight stay and only the size changes.
void SetPointSize(QWidget& widget, int points) {
  QFont font = widget.font();
  font.setPointSize(points);
  widget.setFont(font);
}

// The labels take their colours from style sheets, which a palette cannot override.
void SetWhiteText(QLabel& label) { label.setStyleSheet(QStringLiteral("color: white;")); }

// A place inside a frame, given in twips.
void PlaceTwips(QWidget& widget, double left, double top, double width, double height) {
  // The widget must have a parent: the conversion is made for that frame, and the resulting place
  // is relative to it.
  const QWidget& frame = *widget.parentWidget();
  widget.setGeometry(PixelsX(frame, left), PixelsY(frame, top), PixelsX(frame, width), PixelsY(frame, height));
}

}  // namespace

void Utility::ApplyDisplayRate() {
  const int32_t fps = app_.settings().Fps;
  // Only 0 to 3 index the table: 2 gives 200 ms, while 4 or -1 returns here and the timer keeps
  // its present interval.
  if (fps < 0 || fps >= int32_t(std::size(kDisplayRatesMs))) return;
  app_.mainw().TimerLed->setInterval(kDisplayRatesMs[fps]);
}

void Utility::ApplyHighContrast() {
  // With the setting off everything is left as it stands; changes made by an earlier call are not
  // undone.
  if (!app_.settings().HIContr) return;
  Mainw& m = app_.mainw();
  for (QWidget* time : {static_cast<QWidget*>(m.LabelTimeLine), static_cast<QWidget*>(m.labelTime),
                        static_cast<QWidget*>(m.TotMillsc)})
    time->hide();
  SetPointSize(*m.LabelCountDown, 16);
  PlaceTwips(*m.LabelCountDown, 3825, 375, 2760, 405);
  SetWhiteText(*m.LabelCountDown);
  // Only the vertical place and the height are new: x and width go from pixels to twips because
  // PlaceTwips converts them back.
  PlaceTwips(*m.SliderTime, m.SliderTime->x() * TwipsPerPixelX(*m.FrameStatus), 405,
             m.SliderTime->width() * TwipsPerPixelX(*m.FrameStatus), 345);
  m.LbList->setStyleSheet(QStringLiteral("background: black; color: white;"));
  SetPointSize(*m.LbList, 14);
  SetPointSize(*m.LabelCurrent, 14);
  SetPointSize(*m.LabelTitle, 11);
  SetWhiteText(*m.LabelTitle);
  for (QLabel* label : {m.LabelInterpreter, m.LabelKey1, m.LabelKey2, m.LblTempo, m.LbLtempo2, m.labelTonalita,
                        m.labelTitleNext, m.LabelInterpreter2, m.LblTempo_2, m.LblTempo2_2, m.Labeltonalita2}) {
    SetPointSize(*label, 10);
    SetWhiteText(*label);
  }
  // The author labels turn white but keep their own point size.
  SetWhiteText(*m.LabelAuthor);
  SetWhiteText(*m.LabelAuthor2);
}
