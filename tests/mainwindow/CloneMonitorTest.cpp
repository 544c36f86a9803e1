// The clone monitor (its copy periods, full-screen toggle, focus hand-off, the copy itself and
// the menu's check marks), the mouse-wheel hook over the song grid, and the drawing of a
// picture at a position with a vertical scale.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <string>
#include <tuple>
#include <vector>

#include "WindowSong.h"
#include "app/Settings.h"
#include "audio/EffettiGrafici.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/CloneMonitor.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MouseAdvanced.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "support/EventLoop.h"

namespace {

// Fixture for the clone window tests. One clone exists at a time, reached through
// CloneMonitor::Instance(), and closing it only hides it: the object lives on until DeleteClosed()
// runs.
class CloneMonitorWindow : public WindowSong {
 protected:
  // The call is a toggle, so use it only while no clone is open; with one open it would close it.
  // The reference holds until the clone is closed and DeleteClosed() has run.
  CloneMonitor& Open() {
    ToggleCloneMonitor(app());
    CloneMonitor* clone = CloneMonitor::Instance();
    EXPECT_NE(clone, nullptr);
    return *clone;
  }
  bool Marked(const char* item) { return app().browseW().Item(QString::fromLatin1(item))->isChecked(); }
  bool BothMarked() { return Marked("PopCloneMonitor") && Marked("PopCloneMonitorScrn"); }
  // Not the opposite of BothMarked(): with a single item checked both return false, so a menu
  // updated by halves fails whichever one a test expects.
  bool NoneMarked() { return !Marked("PopCloneMonitor") && !Marked("PopCloneMonitorScrn"); }
  // Sends the double-click event alone, without the presses and releases around it, straight to
  // the widget. sendEvent is synchronous, so the handler has finished on return.
  static void DoubleClick(QWidget& widget) {
    const QPointF at(20, 20);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &click);
  }
  // Delivers the pending deferred deletions at once, as no event loop runs here to do it.
  // References to a closed clone dangle afterwards.
  static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(CloneMonitorWindow, ThePeriodFollowsTheFpsSettingAndAVideoSong) {
  CloneMonitor& clone = Open();
  EXPECT_TRUE(clone.FrameTimer->isActive());
  EXPECT_EQ(clone.FrameTimer->interval(), 50);
  EXPECT_EQ(clone.windowTitle().toStdString(), "Clone Monitor");
  EXPECT_TRUE(clone.windowFlags() & Qt::WindowStaysOnTopHint);
  struct Row {
    int32_t fps;
    uint8_t kind;
    int period;
  };
  // In order: each row starts from the period the one before left.
  const Row rows[] = {{3, 1, 400}, {3, 3, 40}, {1, 1, 100}, {2, 2, 200}, {0, 4, 50}, {7, 1, 50}, {-1, 3, 40}, {9, 1, 40}};
  // Kind 3 gives 40 ms whatever Fps says. For the other kinds Fps 0, 1, 2 and 3 give 50, 100, 200
  // and 400 ms, and a value outside that range keeps the current period: 7 stays at the 50 of the
  // row before, 9 at the 40 the video row left.
  for (const Row& row : rows) {
    S().Fps = row.fps;
    app().playlist().CurrentSong.kind = row.kind;
    // Called directly, so the new setting is read now and the test needn't wait for the timer.
    clone.FrameTimer_Tick();
    EXPECT_EQ(clone.FrameTimer->interval(), row.period) << "Fps " << row.fps << " kind " << int(row.kind);
    EXPECT_TRUE(clone.FrameTimer->isActive());
  }
}

TEST_F(CloneMonitorWindow, TwoDoubleClicksReturnToASizableNormalWindow) {
  CloneMonitor& clone = Open();
  DoubleClick(clone);
  EXPECT_TRUE(clone.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(clone.windowState() & Qt::WindowMaximized);
  // Changing a window's flags hides it in Qt, so this fails if the toggle doesn't show the window
  // again.
  EXPECT_TRUE(clone.isVisible());
  DoubleClick(clone);
  EXPECT_FALSE(clone.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(clone.windowState(), Qt::WindowNoState);
  EXPECT_TRUE(clone.isVisible());
  // The return to a normal window must drop the frameless flag without losing this one, which was
  // set at opening.
  EXPECT_TRUE(clone.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(CloneMonitorWindow, AFrameShowsTheMainWindowScaledToTheClone) {
  W().show();
  W().resize(800, 600);
  // A patch of its own colour over the main window's top left quarter.
  QWidget patch(&W());
  patch.setGeometry(0, 0, 400, 300);
  // A plain child widget doesn't paint its own palette background without this, and the patch
  // would stay invisible.
  patch.setAutoFillBackground(true);
  QPalette palette = patch.palette();
  palette.setColor(QPalette::Window, QColor(20, 200, 60));
  patch.setPalette(palette);
  patch.show();
  patch.raise();
  CloneMonitor& clone = Open();
  // A quarter of 800 x 600 both ways, so the 400 x 300 patch should cover the clone up to x 100
  // and y 75.
  clone.resize(200, 150);
  const QColor green(20, 200, 60);
  EXPECT_NE(clone.grab().toImage().pixelColor(50, 37), green) << "black until the first frame";
  clone.FrameTimer_Tick();
  const QImage shown = clone.grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 10), green);
  // Just inside the scaled edge: (95, 70) comes from (380, 280) in the main window, while (105,
  // 80) below comes from (420, 320), past the patch.
  EXPECT_EQ(shown.pixelColor(95, 70), green);
  EXPECT_NE(shown.pixelColor(105, 80), green) << "the patch ends halfway across";
  EXPECT_NE(shown.pixelColor(150, 110), green);
}

TEST_F(CloneMonitorWindow, ActivatingTheCloneLeavesTheKeyboardFocusWithTheMainWindow) {
  W().show();
  CloneMonitor& clone = Open();
  QApplication::setActiveWindow(&clone);
  // The clone gives the activation back through events, so the result has to be waited for.
  ASSERT_TRUE(ProcessEventsUntil([&] { return W().isActiveWindow() && W().Picture1->hasFocus(); }));
  EXPECT_FALSE(clone.isActiveWindow());
}

TEST_F(CloneMonitorWindow, TheMenuMarksFollowTheWindowWhicheverWayItCloses) {
  CloneMonitor& first = Open();
  EXPECT_TRUE(BothMarked());
  first.close();
  // Reading the timer of a closed clone works only because its deletion is still pending.
  EXPECT_FALSE(first.FrameTimer->isActive());
  EXPECT_TRUE(NoneMarked());
  DeleteClosed();
  EXPECT_EQ(CloneMonitor::Instance(), nullptr);

  CloneMonitor& second = Open();
  EXPECT_TRUE(second.isVisible());
  EXPECT_TRUE(BothMarked());
  // With a clone open the same call closes it, the second way of closing after close() above.
  ToggleCloneMonitor(app());
  EXPECT_FALSE(second.isVisible());
  EXPECT_TRUE(NoneMarked());
  DeleteClosed();
  EXPECT_EQ(CloneMonitor::Instance(), nullptr);
}

// ---- The wheel hook ----

class WheelHook : public WindowSong {
 protected:
  using Call = std::tuple<int32_t, int32_t, int32_t, int32_t>;
  // The hook is static and outlasts the test body, whose recorded vectors are already gone by now.
  // It is removed before the base teardown, so that no late wheel event reaches a dead recorder.
  void TearDown() override {
    MouseAdvanced::UnhookWheel();
    WindowSong::TearDown();
  }
  // A rotation of 120 is one notch of a common wheel. The local and global positions differ on
  // purpose, so a target given the wrong one shows.
  static void Turn(QWidget* viewport, int rotation, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   Qt::MouseButtons buttons = Qt::NoButton, QPointF global = QPointF(310, 420)) {
    QWheelEvent wheel(QPointF(10, 10), global, QPoint(), QPoint(0, rotation), buttons, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(viewport, &wheel);
  }
  // The target keeps a reference to `calls`, which must outlive every wheel event sent while it is
  // hooked.
  MouseAdvanced::WheelTarget Recorder(std::vector<Call>& calls) {
    return [&calls](int32_t keys, int32_t rotation, int32_t x, int32_t y) { calls.emplace_back(keys, rotation, x, y); };
  }
  void FillGrid() {
    S().PosSlist = 0;
    // The first activation shows list 1: the songs come after it.
    W().show();
    QApplication::setActiveWindow(&W());
    std::vector<SongCell> songs;
    for (int i = 0; i < 200; ++i) songs.push_back({"Song " + std::to_string(i), "/s/" + std::to_string(i) + ".kar", "KAR", i + 1, 0, ""});
    SongModelOf(app()).Refill(std::move(songs), 200, 1, 0);
    W().FrameList->show();
    W().MSfilesGrid->resize(300, 200);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Lines().maximum() > 30; }));
  }
  QScrollBar& Lines() { return *W().MSfilesGrid->verticalScrollBar(); }
};

TEST_F(WheelHook, TheTargetGetsTheRotationTheHeldKeysAndTheScreenPosition) {
  std::vector<Call> calls;
  MouseAdvanced::HookWheel(W().MSfilesGrid, Recorder(calls));
  struct Row {
    int rotation;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    Call expected;
  };
  // The keys value is a sum of bits: left button 1, right 2, Shift 4, Control 8, middle 16.
  // Control, Shift and left give 8 + 4 + 1 = 13; right and middle give 2 + 16 = 18, as Alt adds
  // nothing.
  const Row rows[] = {
      {120, Qt::NoModifier, Qt::NoButton, {0, 120, 310, 420}},
      {-120, Qt::NoModifier, Qt::NoButton, {0, -120, 310, 420}},
      {-120, Qt::ControlModifier, Qt::NoButton, {8, -120, 310, 420}},
      {120, Qt::ShiftModifier, Qt::NoButton, {4, 120, 310, 420}},
      {240, Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton, {13, 240, 310, 420}},
      {-360, Qt::AltModifier, Qt::RightButton | Qt::MiddleButton, {18, -360, 310, 420}},
  };
  for (const Row& row : rows) {
    calls.clear();
    Turn(W().MSfilesGrid->viewport(), row.rotation, row.modifiers, row.buttons);
    ASSERT_EQ(calls.size(), 1u) << row.rotation;
    EXPECT_EQ(calls[0], row.expected) << "rotation " << row.rotation << " keys " << std::get<0>(row.expected);
  }
}

TEST_F(WheelHook, TheGridsFocusHooksTheMainWindowAndItsLossUnhooks) {
  FillGrid();
  Lines().setValue(20);
  W().MSfilesGrid->setFocus();
  ASSERT_TRUE(W().MSfilesGrid->hasFocus());
  EXPECT_EQ(MouseAdvanced::HookedGrid(), W().MSfilesGrid);
  Turn(W().MSfilesGrid->viewport(), -120);
  EXPECT_EQ(Lines().value(), 25) << "the window's five lines";
  Turn(W().MSfilesGrid->viewport(), 120, Qt::ControlModifier);
  EXPECT_EQ(Lines().value(), 20) << "up again whatever the keys held";
  W().Picture1->setFocus();
  EXPECT_EQ(MouseAdvanced::HookedGrid(), nullptr);
  // The grid stands at 20 again, so a hook still in place would bring it to 25.
  Turn(W().MSfilesGrid->viewport(), -120);
  EXPECT_NE(Lines().value(), 25) << "the grid's own step, not the window's";
}

TEST_F(WheelHook, ANewHookReplacesTheOldAndUnhookingTwiceChangesNothing) {
  std::vector<Call> first, second;
  QTableView other;
  MouseAdvanced::HookWheel(W().MSfilesGrid, Recorder(first));
  MouseAdvanced::HookWheel(&other, Recorder(second));
  EXPECT_EQ(MouseAdvanced::HookedGrid(), &other);
  // The first grid is turned too, since its old target must stay silent once another grid is
  // hooked.
  Turn(W().MSfilesGrid->viewport(), -120);
  Turn(other.viewport(), -120);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 1u);
  // The second call finds nothing hooked and must be harmless; TearDown() adds a third. Unhooking
  // also comes before `other` goes out of scope.
  MouseAdvanced::UnhookWheel();
  MouseAdvanced::UnhookWheel();
  EXPECT_EQ(MouseAdvanced::HookedGrid(), nullptr);
  Turn(other.viewport(), -120);
  EXPECT_EQ(second.size(), 1u);
}

// ---- Drawing a picture at a position ----

TEST(PaintPictureAt, DrawsTheFullWidthAndTheHeightTimesTheScale) {
  // Red over blue, so that an upside-down drawing shows.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // The upper 10 of the 20 rows turn red, so a correct drawing starts red and ends blue at each
  // scale.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) picture.setPixelColor(x, y, Qt::red);
  struct Row {
    float scale;
    int height;
  };
  const QColor white(Qt::white);
  for (const Row row : {Row{1.0f, 20}, Row{0.5f, 10}, Row{0.25f, 5}}) {
    QImage target(100, 50, QImage::Format_RGB32);
    target.fill(Qt::white);
    EffettiGrafici::PaintPictureAt(picture, target, 10, 5, nullptr, row.scale);
    // The last row drawn: at scale 0.25 the 20 rows shrink to 5, which fill y 5 to 9.
    const int bottom = 5 + row.height - 1;
    EXPECT_EQ(target.pixelColor(12, 5), QColor(Qt::red)) << row.scale;
    // The width isn't scaled: 40 columns from x 10 end at 49, and 50 must still be white.
    EXPECT_EQ(target.pixelColor(49, 5), QColor(Qt::red)) << row.scale;
    EXPECT_EQ(target.pixelColor(12, bottom), QColor(Qt::blue)) << row.scale;
    EXPECT_EQ(target.pixelColor(50, 5), white) << "full width only, scale " << row.scale;
    EXPECT_EQ(target.pixelColor(9, 5), white) << row.scale;
    EXPECT_EQ(target.pixelColor(12, 4), white) << row.scale;
    EXPECT_EQ(target.pixelColor(12, bottom + 1), white) << "height " << row.height;
  }
  QImage target(100, 50, QImage::Format_RGB32);
  target.fill(Qt::white);
  EffettiGrafici::PaintPictureAt(QImage(), target, 10, 5, nullptr, 1.0f);
  QImage untouched(100, 50, QImage::Format_RGB32);
  untouched.fill(Qt::white);
  // Comparing whole images catches a stray pixel anywhere, not just at sampled points.
  EXPECT_EQ(target, untouched) << "a null picture draws nothing";
}

}  // namespace
