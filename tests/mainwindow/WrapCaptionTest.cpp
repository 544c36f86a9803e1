// Captions that break between words: the DJ panel's waveform box and the orphan frame's delete
// command show their captions on several lines where one is too short, as the window's backing
// store holds them, and the box answers a click on any line of its caption.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/FrameOrfani.h"
#include "import/windows/DataBaseF.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/DJControl.h"
#include "mainwindow/Mainw.h"
#include "support/AppFixture.h"
#include "support/EventLoop.h"

namespace {

// The pixels the screen is drawn from. (QWidget::grab would paint afresh what the screen may
// not show.)
QImage Screen(QWidget& window) {
  QBackingStore* store = window.backingStore();
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
  return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
}

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The rows of `rect` holding pixels of the caption's colour: its letters.
std::vector<int> InkRows(const QImage& image, const QRect& rect, QRgb caption) {
  std::vector<int> rows;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (Distance(row[x], caption) < 90) {
        rows.push_back(y);
        break;
      }
  }
  return rows;
}

// The lines of the caption drawn in `rect`: runs of rows with its letters.
int TextLines(const QImage& image, const QRect& rect, QRgb caption) {
  const std::vector<int> rows = InkRows(image, rect, caption);
  int lines = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] + 1) ++lines;
  return lines;
}

QRgb CaptionColour(const QAbstractButton& button) {
  const bool box = qobject_cast<const QCheckBox*>(&button);
  return button.palette().color(box ? QPalette::WindowText : QPalette::ButtonText).rgb();
}

// Where a button's style puts its caption, in its window's pixels.
QRect CaptionRoom(const QAbstractButton& button, QStyle::SubElement room) {
  QStyleOptionButton option;
  option.initFrom(&button);
  return button.style()->subElementRect(room, &option, &button).translated(button.mapTo(button.window(), QPoint()));
}

class WrapCaptions : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    SaveSettings([](Settings& s) {
      s.WindowMode = 1;
      s.Autostart = 0;
      s.NoWscrll = false;
    });
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    app().mainw().resize(1024, 600);
    app().mainw().Form_Resize();
  }
  DJControl& Panel() {
    if (app().mainw().DJControl1->isHidden()) app().browseW().RunCommand(QStringLiteral("popWdjCtrl"), -1);
    return *static_cast<DJControl*>(app().mainw().DJControl1);
  }
  FrameOrfani& Orphans() {
    if (!app().DataBaseWLoaded()) app().browseW().RunCommand(QStringLiteral("ApriDB"), -1);
    if (!app().DataBaseFLoaded() || app().dataBaseF().isHidden()) app().dataBaseW().CommandOrph->click();
    return *app().dataBaseF().findChild<FrameOrfani*>();
  }
  // The window once a paint has filled its backing store.
  QImage Painted(QWidget& window) {
    window.repaint();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Screen(window).size() == window.size(); }));
    return Screen(window);
  }
};

}  // namespace

TEST_F(WrapCaptions, LongCaptionsShowOnSeveralLinesInTheirRoom) {
  struct Case {
    const char* control;
    std::function<QAbstractButton*()> open;
    QStyle::SubElement room;
  };
  const Case cases[] = {
      {"CheckNoWaveform", [this]() -> QAbstractButton* { return Panel().CheckNoWaveform; }, QStyle::SE_CheckBoxContents},
      {"ComErase", [this]() -> QAbstractButton* { return Orphans().ComErase; }, QStyle::SE_PushButtonContents},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QAbstractButton* button = c.open();
    ASSERT_TRUE(button->isVisible());
    const QImage screen = Painted(*button->window());
    const QRect room = CaptionRoom(*button, c.room);
    ASSERT_TRUE(screen.rect().contains(room));
    EXPECT_GE(TextLines(screen, room, CaptionColour(*button)), 2) << button->text().toStdString();
  }
}

TEST_F(WrapCaptions, TheWaveformBoxAnswersAClickOnItsCaptionsLastLine) {
  QAbstractButton& box = *Panel().CheckNoWaveform;
  const QRect room = CaptionRoom(box, QStyle::SE_CheckBoxContents);
  const std::vector<int> ink = InkRows(Painted(*box.window()), room, CaptionColour(box));
  ASSERT_FALSE(ink.empty());
  // The middle of the caption's lowest line, where the screen shows it.
  const QPoint origin = box.mapTo(box.window(), QPoint());
  const QPointF lastLine(room.center().x() - origin.x(), ink.back() - origin.y() - 3);
  for (bool expected : {true, false}) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, lastLine, box.mapToGlobal(lastLine), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&box, &event);
    }
    EXPECT_EQ(box.isChecked(), expected);
    EXPECT_EQ(S().NoWscrll, expected) << "the setting follows the box";
  }
}
