// The flat button: the events its mouse handling raises and in what order, the looks of the
// mouse, the space bar and the disabled state as its pictures show them, and its layout by
// `btnType`.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/Twips.h"
#include "mainwindow/vbkFlat.h"

namespace {

using Events = std::vector<std::string>;

// A 0x00BBGGRR colour as a grab's pixel holds it.
QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Fixture that drives one button with hand-made Qt events and records the signals it raises.
// Everything goes through `QApplication::sendEvent`, which returns only after the button has
// handled the event, so a test can check the log or the picture on the very next line without
// running an event loop.
class FlatButton : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pixel positions expected in the layout test hold only at 15 twips per pixel, for example
    // 45 twips = 3 pixels. A failure here is fatal in `SetUp`, so the test body does not run at
    // all.
    ASSERT_DOUBLE_EQ(TwipsPerPixelX(host), 15.0);
    host.resize(400, 300);
    button.move(50, 50);
    host.show();
    const std::pair<void (vbkFlat::*)(), const char*> raised[] = {
        {&vbkFlat::OnClick, "Click"},       {&vbkFlat::OnMouseEnter, "Enter"}, {&vbkFlat::OnMouseLeave, "Leave"},
        {&vbkFlat::OnMouseDown, "Down"},    {&vbkFlat::OnMouseMove, "Move"},   {&vbkFlat::OnMouseUp, "Up"},
        {&vbkFlat::OnRightClick, "RightClick"}};
    // Each lambda owns a copy of its name and appends it as the signal is raised, so `events`
    // keeps the exact order across different signals.
    for (const auto& [signal, name] : raised)
      QObject::connect(&button, signal, [this, name = std::string(name)] { events.push_back(name); });
  }

  QPoint Centre() const { return QPoint(button.width() / 2, button.height() / 2); }
  // `which` is the button that caused the event and `held` the buttons down after it. A press
  // therefore lists its button in both, while a release passes `Qt::NoButton` as held.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton which, Qt::MouseButtons held) {
    QMouseEvent e(type, at, button.mapToGlobal(at), which, held, Qt::NoModifier);
    QApplication::sendEvent(&button, &e);
  }
  void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
  void Press(Qt::MouseButton which, QPoint at) { Send(QEvent::MouseButtonPress, at, which, which); }
  void Release(Qt::MouseButton which, QPoint at) { Send(QEvent::MouseButtonRelease, at, which, Qt::NoButton); }
  void Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&button, &e);
  }
  // Sent straight to the button, so it needs no keyboard focus.
  void Space(QEvent::Type type) {
    QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&button, &e);
  }
  // Hands over the log and leaves it empty, so each check sees only what was raised since the last
  // call.
  Events Take() { return std::exchange(events, {}); }

  // The surface at its top border, its top-left corner point and its background.
  struct Look {
    QRgb border, corner, background;
  };
  // At the design size of 168 x 69 the three samples are (84, 0), (0, 0) and (158, 59). The corner
  // is read apart from the border because the two differ in the framed looks.
  Look Grab() {
    const QImage picture = button.grab().toImage();
    return {picture.pixel(button.width() / 2, 0), picture.pixel(0, 0),
            picture.pixel(button.width() - 10, button.height() - 10)};
  }
  // Reads the palette and not the picture, so it gives the colour set on the label even if no text
  // is drawn. `CaptionDrawnIn` covers the drawing.
  QRgb CaptionColour() const {
    const QLabel& caption = *button.lbCaption();
    return caption.palette().color(caption.foregroundRole()).rgb();
  }
  // The caption's text on the button's picture holds pixels of the colour.
  bool CaptionDrawnIn(int32_t colour) {
    const QImage picture = button.grab().toImage();
    // Clipped to the button, since the caption's rectangle may reach past it and `pixel` needs
    // coordinates inside the image.
    const QRect area = button.lbCaption()->geometry() & button.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (picture.pixel(x, y) == Rgb(colour)) return true;
    return false;
  }

  // The host must be declared before the button: members are destroyed in reverse, so the button
  // leaves its parent first. The other way round the host would delete a child that is not on the
  // heap.
  QWidget host;
  vbkFlat button{&host};
  Events events;
};

TEST_F(FlatButton, MouseEventsComeInTheirOrder) {
  const QPoint inside(10, 10);
  // One pixel further than the edge case below: at a width of 168, x = 168 still counts as inside
  // and 169 as outside.
  const QPoint off(button.width() + 1, 10);
  struct Case {
    const char* what;
    std::function<void()> steps;
    Events raised;
  };
  const Case cases[] = {
      {"left click", [&] { Press(Qt::LeftButton, inside); Release(Qt::LeftButton, inside); }, {"Down", "Up", "Click"}},
      {"right click", [&] { Press(Qt::RightButton, inside); Release(Qt::RightButton, inside); },
       {"Down", "Up", "RightClick"}},
      {"middle click", [&] { Press(Qt::MiddleButton, inside); Release(Qt::MiddleButton, inside); }, {"Down", "Up"}},
      {"press dragged off", [&] {
         Press(Qt::LeftButton, inside);
         Move(off, Qt::LeftButton);
         Move(off + QPoint(5, 0), Qt::LeftButton);
         Release(Qt::LeftButton, off);
       }, {"Down", "Leave"}},
      {"moves on the right and bottom edges", [&] { Move({button.width(), button.height()}); }, {"Move"}},
      {"a move past the right edge", [&] { Move(off); }, {"Leave"}},
      {"the pointer leaving", [&] { Leave(); }, {"Leave"}},
  };
  for (const Case& c : cases) {
    // Puts the pointer over the button first, so that the "Enter" of the first move is dropped by
    // `Take` and does not show up in the case's own events.
    Move(inside);
    Take();
    c.steps();
    EXPECT_EQ(Take(), c.raised) << c.what;
    Move(off);  // out again, whatever the case left
  }
}

TEST_F(FlatButton, FirstMoveInsideEntersAndTheSecondMoves) {
  Move({5, 5});
  EXPECT_EQ(Take(), Events{"Enter"});
  Move({6, 5});
  EXPECT_EQ(Take(), Events{"Move"});
  // A release after a dragged-off press went elsewhere; coming back enters anew.
  Press(Qt::LeftButton, {6, 5});
  Move({-1, 5}, Qt::LeftButton);
  Move({6, 5}, Qt::LeftButton);
  // The click needs only a release over the button; leaving and coming back in between does not
  // cancel it.
  Release(Qt::LeftButton, {6, 5});
  EXPECT_EQ(Take(), (Events{"Down", "Leave", "Enter", "Up", "Click"}));
}

TEST_F(FlatButton, FiveLooksShowTheirColours) {
  // Colours are 0x00BBGGRR: the background 0xFFA7E9 is red E9, green A7, blue FF. The steps below
  // build on each other, each look starting from the one before.
  const int32_t bg = button.bgColor(), over = button.OverColor(), down = button.DownColor();
  EXPECT_EQ(bg, 0xFFA7E9);
  EXPECT_EQ(over, 0xF9E3F3);
  EXPECT_EQ(down, 0xBB499F);
  EXPECT_EQ(button.DownBorderColor(), 0xBB499F);
  EXPECT_EQ(button.BorderColor(), 0xA70A80);
  EXPECT_EQ(button.CaptionForeColor(), 0x773F19);
  button.SetCaption(QStringLiteral("Play"));

  Look look = Grab();
  EXPECT_EQ(look.border, Rgb(bg)) << "normal: no border";
  EXPECT_EQ(look.background, Rgb(bg));
  EXPECT_EQ(CaptionColour(), Rgb(0x773F19));
  EXPECT_TRUE(CaptionDrawnIn(0x773F19));

  Move({5, 5});
  look = Grab();
  EXPECT_EQ(look.border, Rgb(0xA70A80)) << "over";
  EXPECT_EQ(look.corner, Rgb(bg));
  EXPECT_EQ(look.background, Rgb(over));

  Press(Qt::LeftButton, {5, 5});
  look = Grab();
  EXPECT_EQ(look.border, Rgb(0xBB499F)) << "pressed by the mouse";
  EXPECT_EQ(look.corner, Rgb(bg));
  EXPECT_EQ(look.background, Rgb(down));
  EXPECT_EQ(CaptionColour(), Rgb(0xFFFFFF));
  EXPECT_TRUE(CaptionDrawnIn(0xFFFFFF));
  Release(Qt::LeftButton, {5, 5});

  Space(QEvent::KeyPress);
  look = Grab();
  EXPECT_EQ(look.border, Rgb(0x000000)) << "pressed by the space bar";
  EXPECT_EQ(look.corner, Rgb(bg));
  EXPECT_EQ(look.background, Rgb(down));
  EXPECT_EQ(CaptionColour(), Rgb(0xFFFFFF));

  // Disabling recolours the caption alone. The space bar is still down in this sequence, so its
  // black border and pressed background stay on the surface.
  button.SetDisabled(true);
  look = Grab();
  EXPECT_EQ(look.border, Rgb(0x000000)) << "disabled: as last drawn";
  EXPECT_EQ(look.background, Rgb(down));
  EXPECT_EQ(CaptionColour(), Rgb(over));
  EXPECT_TRUE(CaptionDrawnIn(over));
}

TEST_F(FlatButton, SpaceChangesTheLookOnlyAndItsReleaseLooksWhereThePointerIs) {
  struct Case {
    bool pointerOver;
    int32_t border, background;
  };
  const int32_t bg = button.bgColor();
  const Case cases[] = {{true, 0xA70A80, 0xF9E3F3}, {false, bg, bg}};
  for (const Case& c : cases) {
    // The real cursor is moved and no mouse event is sent, so the look after the key release has
    // to follow the cursor's position. The point (390, 290) lies in the host, well clear of the
    // button.
    QCursor::setPos(c.pointerOver ? button.mapToGlobal(Centre()) : host.mapToGlobal(QPoint(390, 290)));
    Space(QEvent::KeyPress);
    EXPECT_EQ(Grab().border, Rgb(0x000000));
    EXPECT_EQ(CaptionColour(), Rgb(0xFFFFFF));
    Space(QEvent::KeyRelease);
    const Look look = Grab();
    EXPECT_EQ(look.border, Rgb(c.border)) << c.pointerOver;
    EXPECT_EQ(look.background, Rgb(c.background)) << c.pointerOver;
    EXPECT_EQ(CaptionColour(), Rgb(0x773F19));
  }
  EXPECT_TRUE(Take().empty()) << "the keyboard raises no event";
}

TEST_F(FlatButton, DisabledRaisesNothingAndKeepsItsLook) {
  Move({5, 5});
  Take();
  button.SetDisabled(true);
  // Taken after disabling, so the caption's change of colour is already in it and any later
  // difference comes from the events below.
  const QImage before = button.grab().toImage();
  Move({6, 6});
  Press(Qt::LeftButton, {6, 6});
  Release(Qt::LeftButton, {6, 6});
  Move({-5, 6});
  Space(QEvent::KeyPress);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(button.grab().toImage(), before);
  EXPECT_EQ(CaptionColour(), Rgb(button.OverColor()));
  // Enabling restores the caption colour at once, without waiting for a mouse event.
  button.SetDisabled(false);
  EXPECT_EQ(CaptionColour(), Rgb(button.CaptionForeColor()));
}

TEST_F(FlatButton, ANewCaptionColourShowsAtTheNextChangeOfLook) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"leave", [&] { Move({-1, 5}); }},
      {"release", [&] { Press(Qt::LeftButton, {5, 5}); Release(Qt::LeftButton, {5, 5}); }},
      {"DisableState", [&] { button.DisableState(); }},
  };
  int32_t colour = 0x0000FF;
  for (const Case& c : cases) {
    Move({5, 5});
    // Read after the move, so it is the colour of the hover look, before the new one is set.
    const QRgb shown = CaptionColour();
    button.SetCaptionForeColor(colour);
    EXPECT_EQ(CaptionColour(), shown) << c.what;
    Move({6, 5});
    EXPECT_EQ(CaptionColour(), shown) << c.what;
    c.change();
    EXPECT_EQ(CaptionColour(), Rgb(colour)) << c.what;
    // Gives every case its own colour, 0x0000FF, 0x00FF00 and then 0xFF0000, so a colour left from
    // the case before cannot pass.
    colour <<= 8;
  }
}

// The design size is 2520 x 1035 twips, 168 x 69 pixels; the icon 16 pixels (240 twips).
TEST_F(FlatButton, BtnTypeShowsAndPlacesIconAndCaption) {
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  button.SetIcon(icon);
  button.SetCaption(QStringLiteral("Play"));
  QLabel& img = *button.imgIcon();
  QLabel& caption = *button.lbCaption();
  // Compares doubled values to stay in whole pixels and allows one for rounding: a 16 pixel icon
  // in a height of 69 passes at y = 26 (52 + 16 - 69 = -1) and at y = 27 (+1).
  const auto centredX = [&](const QWidget& w) { return std::abs(2 * w.x() + w.width() - button.width()) <= 1; };
  const auto centredY = [&](const QWidget& w) { return std::abs(2 * w.y() + w.height() - button.height()) <= 1; };
  struct Case {
    int32_t type;
    bool iconShown, captionShown;
  };
  // 3 after 2 keeps the icon hidden; 1 after 0 keeps nothing of it.
  const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, true}, {0, true, true},
                        {1, true, false}, {7, true, false}};
  // The same button goes through all types in turn, so the order of the cases matters. Type 7
  // stands for a value outside 0 to 3 and looks like type 1.
  for (const Case& c : cases) {
    button.SetbtnType(c.type);
    EXPECT_EQ(!img.isHidden(), c.iconShown) << c.type;
    EXPECT_EQ(!caption.isHidden(), c.captionShown) << c.type;
    EXPECT_TRUE(centredY(img) && centredY(caption)) << c.type;
    if (c.type == 0) {
      EXPECT_EQ(img.x(), 3) << "45 twips";
      EXPECT_EQ(caption.x(), 3 + 16 + 3);
    } else {
      // 1140 twips are 76 pixels. This is checked for types 2 and 3 as well, so the icon is placed
      // even while hidden.
      EXPECT_EQ(img.x(), 76) << c.type << ": (2520 - 240) / 2 twips";
      EXPECT_TRUE(centredX(caption)) << c.type;
    }
  }
}

TEST_F(FlatButton, ANewCaptionOnACentredButtonKeepsItsPlaceUntilTheNextLayout) {
  button.SetbtnType(2);
  struct Case {
    const char* what;
    std::function<void()> layout;
  };
  const Case cases[] = {
      {"resize", [&] { button.resize(button.width() + 20, button.height()); }},
      {"icon", [&] { button.SetIcon(QPixmap(8, 8)); }},
      {"btnType", [&] { button.SetbtnType(2); }},
  };
  QString text = QStringLiteral("A");
  // The text grows with every case, so each new caption is wider than the last and the label can
  // only keep its left edge by going off centre.
  for (const Case& c : cases) {
    QLabel& caption = *button.lbCaption();
    const int left = caption.x();
    const int width = caption.width();
    text += QStringLiteral(" longer");
    button.SetCaption(text);
    EXPECT_GT(caption.width(), width) << c.what;
    EXPECT_EQ(caption.x(), left) << c.what;
    c.layout();
    // Any of the three layouts centres the caption again, even setting an icon that type 2 does
    // not show or the type the button already has.
    EXPECT_LE(std::abs(2 * caption.x() + caption.width() - button.width()), 1) << c.what;
  }
}

}  // namespace
