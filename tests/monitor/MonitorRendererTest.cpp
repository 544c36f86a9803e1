// What the karaoke monitor's layouts share, on a real monitor window: the row boxes, measuring
// and fitting of wide lines, a row in its colours and styles, the sung overlay, the ball, the
// opening steps and the background picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/AppFixture.h"
#include "support/LyricColours.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;


// Pieces are joined as bytes, so a multi-byte UTF-8 letter repeats intact; a count of zero or less
// gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// googletest builds a new fixture for each test, so settings, colours or window sizes that one
// test changes are set again here before the next one starts.
class MonitorRenderer : public AppFixture {
 protected:
  MonitorRenderer() {
    InstallProgramFolders();
    // The defaults come first; the assignments below then replace the ones these tests depend on.
    app().options().SetDefaultOptions();
    app().mainw();
    Settings& s = S();
    // The face is named here because the fitting test compares the canvas font's family with this
    // very string.
    s.KaraokeFont = "DejaVu Sans";
    s.Mbld = true;
    s.Mitlc = false;
    s.KStyle = 0;
    s.Modestfont = 0;
    s.BallBnc = false;
    // The first colour of each pair serves plain lines, the second serves lines that start with
    // the mark. Painted() finds text by exact colour, so these have to differ from each other and
    // from the background.
    s.BackText = {kBack, kBackAlt};
    s.ColoreKaraoke = {kSung, kSungAlt};
    s.OutColorShadow = kShadow;
    s.ScLineCol = kPreview;
    s.MediaImgMode = 0;
    s.ImageKar.clear();
    // The kinds used in this suite: 0 is no song, 1 a MIDI song, 2 an audio song, 4 a text or
    // picture.
    app().playlist().CurrentSong.kind = 1;
    window_ = std::make_unique<KarMonitor>(app());
    window_->show();
    Resize(kWidth, kHeight);
  }

  // Sizing the window also lays out the rows with 7 bands, so RowBoxes are ready after this call.
  // The ASSERT needs a function returning void, which is why it sits here and not in the
  // constructor.
  void Resize(int w, int h) {
    window_->resize(w, h);
    ASSERT_EQ(R().canvas().Width(), w) << "the window's resize sized the back buffer";
  }

  KarMonitor& W() { return *window_; }
  KarExtMonitor& R() { return window_->renderer(); }
  MonitorRenderState& St() { return R().state(); }
  LyricModel& Lyrics() { return app().lyricModel(); }
  // Wipes the whole back buffer, so that Painted() in a loop sees only what the current case drew.
  void ClearAll() { R().RedrawMonitorArea({0, 0, W().width(), W().height()}); }

  // The bounding box of the pixels of one colour in the back buffer.
  QRect Painted(int32_t bgr) {
    // Only exact matches count, so pixels blended with the background at a glyph's edge are left
    // out and the box can be slightly smaller than the text.
    const QImage& p = R().canvas().Image();
    // Starts as a null rectangle, which united() ignores; if no pixel matches it stays null and
    // isEmpty() is true.
    QRect box;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (p.pixel(x, y) == Rgb(bgr)) box = box.united(QRect(x, y, 1, 1));
    return box;
  }

  // A picture file of one colour, in the format its name ends in.
  std::string PictureFile(const std::string& name, Qt::GlobalColor colour) {
    // The size differs from the window's on purpose of the later size check: a loaded picture of
    // 1000 by 700 must have been scaled.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = home() + "/" + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
  }

  // As a member of the derived class it is destroyed before the AppFixture base, so the window is
  // gone before the application it refers to.
  std::unique_ptr<KarMonitor> window_;
};

// The window passes 7 bands; band lines that fall on a half go to the even neighbour.
TEST_F(MonitorRenderer, RowBoxesFollowTheBandLines) {
  struct Case {
    const char* name;
    int height;
    uint8_t bands;
    std::array<int32_t, 5> tops;
    std::array<int32_t, 4> bottoms;
  };
  const std::vector<Case> cases = {
      {"700 pixels, the window's 7 bands", 700, 7, {160, 260, 360, 460, 560}, {300, 400, 500, 600}},
      {"705 pixels, 6 bands: 352.5 352, 587.5 588, 822.5 822", 705, 6, {312, 430, 548, 665, 782}, {470, 588, 705, 822}},
      {"700 pixels, 8 bands: 437.5 438, 612.5 612, 787.5 788", 700, 8, {398, 485, 572, 660, 748}, {525, 612, 700, 788}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Resize(kWidth, c.height);
    // The resize has already laid out 7 bands, so that case checks the window's own layout; other
    // counts need an explicit call.
    if (c.bands != 7) R().LayoutMonitorRows(c.bands);
    // RowBoxes is used from index 1, while the expected arrays start at 0.
    for (size_t i = 1; i <= 5; ++i) {
      const RowRect& box = St().RowBoxes[i];
      EXPECT_EQ(box.top, c.tops[i - 1]) << "box " << i;
      EXPECT_EQ(box.left, 0) << "box " << i;
      EXPECT_EQ(box.right, kWidth) << "box " << i;
      // There are only four expected bottoms; the fifth box is checked for its top and sides
      // alone.
      if (i < 5) {
        EXPECT_EQ(box.bottom, c.bottoms[i - 1]) << "box " << i;
      }
    }
  }
}

// Characters, not bytes, decide: 79 accented letters are 158 bytes and still measured.
TEST_F(MonitorRenderer, TextOfEightyCharactersCountsAsWideAsTheWindow) {
  struct Case {
    const char* name;
    std::string piece;
    int count;
    bool measured;
  };
  const std::vector<Case> cases = {
      {"80 letters", "i", 80, false},
      {"79 letters", "i", 79, true},
      {"79 accented letters", "\xC3\xA9", 79, true},
      {"80 accented letters", "\xC3\xA9", 80, false},
      {"120 wide letters", "W", 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t one = R().MonitorTextWidth(c.piece);
    ASSERT_GT(one, 0);
    const int32_t width = R().MonitorTextWidth(Repeat(c.piece, c.count));
    // A measured line is exactly the single width times the count, 79 times for 79 letters. From
    // 80 characters on the result is the window's width, 1000, whether the letters are narrow or
    // wide.
    EXPECT_EQ(width, c.measured ? one * c.count : kWidth);
  }
  Resize(640, 480);
  EXPECT_EQ(R().MonitorTextWidth(Repeat("i", 80)), 640) << "the inner width of the moment";
}

// A 79-character line far wider than the window: drawn from the left edge, then at full size,
// in a smaller size or in a narrower font; the ball follows only the full size.
TEST_F(MonitorRenderer, TooWideLineIsDrawnFromTheLeftEdgeByFitMode) {
  // One character below the limit of 80, so the true width is measured and not replaced by the
  // window's.
  const std::string line = Repeat("W", 79);
  const int32_t base = St().BaseFontSize;
  ASSERT_GT(base, 0);
  const int32_t full = R().MonitorTextWidth(line);
  // More than twice the window's width makes the shrunken size less than half the full one, which
  // the height checks below rely on.
  ASSERT_GT(full, 2 * kWidth);
  S().BallBnc = true;
  // Filled in by mode 0 and compared against by modes 1 and 2, so mode 0 has to stay first in the
  // table.
  int fullHeight = 0;
  struct Case {
    uint8_t mode;
    double pointsWhileFitted;
    bool fitted;
    bool ballShown;
  };
  const std::vector<Case> cases = {
      {0, double(base), false, true},
      {1, std::floor(double(base) / (double(full) / kWidth)), false, false},
      {2, double(base), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    S().Modestfont = c.mode;
    ClearAll();
    W().circleText.visible = false;
    // Row n is drawn in box n + 1, here row 1 in box 2. The third argument is a vertical offset
    // added to the box's top.
    R().DrawRow(1, St().RowBoxes[2], 0, line, false, kBack);
    EXPECT_EQ(St().RowPositions[1].left, 0);
    EXPECT_EQ(St().RowPositions[1].top, St().RowBoxes[2].top);
    // The stored width is the one measured at full size, even when the row was drawn smaller or
    // narrower.
    EXPECT_EQ(St().RowWidths[1], full);
    const QRect drawn = Painted(kBack);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_LE(drawn.left(), 3) << "from the left edge";
    if (c.mode == 0) {
      // QRect::right() is the last column inside the rectangle, so a line cut off by the window
      // ends at 999, not 1000.
      EXPECT_EQ(drawn.right(), kWidth - 1) << "runs past the right edge";
      fullHeight = drawn.height();
    } else if (c.mode == 1) {
      EXPECT_LT(drawn.height(), fullHeight / 2) << "a smaller size";
    } else {
      EXPECT_LT(drawn.right(), kWidth - 1) << "a narrower font fits the window";
      EXPECT_GT(drawn.height(), fullHeight / 2) << "of about the same height";
    }
    EXPECT_EQ(R().canvas().PointSize(), base) << "the size is back after the row";
    EXPECT_FALSE(R().canvas().Fitted());

    // The fitted font stays selected from this call until DeleteMonitorFont(), so its size and
    // face can be read in between; DrawRow() leaves no such trace. The last argument picks the row
    // whose left position is set.
    R().CreateMonitorFont(full, St().MaxLineWidth, 3);
    EXPECT_EQ(St().RowPositions[3].left, 0);
    EXPECT_EQ(R().canvas().PointSize(), c.pointsWhileFitted);
    EXPECT_EQ(R().canvas().Fitted(), c.fitted);
    if (c.fitted) {
      EXPECT_EQ(R().canvas().Font().family(), QStringLiteral("DejaVu Sans")) << "the karaoke face";
      EXPECT_LT(R().canvas().TextWidth(line), kWidth);
    }
    R().DeleteMonitorFont();
    EXPECT_EQ(R().canvas().PointSize(), base);
    EXPECT_FALSE(R().canvas().Fitted());
    EXPECT_NE(R().canvas().Font().family(), QStringLiteral("DejaVu Sans")) << "the monitor's own face";

    // MoveBall() works from what DrawRow() recorded for row 1. The ball was hidden at the start of
    // the case, so it is visible only if this call showed it.
    R().MoveBall(1, "WW");
    EXPECT_EQ(W().circleText.visible, c.ballShown);
  }
}

// The mark picks the second colour set and counts in the width, but is never shown; a fixed
// colour keeps the caller's colour for either set. The overlay's length counts the mark.
TEST_F(MonitorRenderer, AlternateMarkIsMeasuredButNotShown) {
  struct Case {
    const char* name;
    std::string stored;
    bool fixed;
    int32_t unsung, expectedUnsung, sung;
  };
  const std::vector<Case> cases = {
      {"plain", "Hello there", false, kBack, kBack, kSung},
      {"marked", "&Hello there", false, kBack, kBackAlt, kSungAlt},
      {"marked, fixed colour", "&Hello there", true, kPreview, kPreview, kSungAlt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAll();
    const RowRect& box = St().RowBoxes[3];
    R().DrawRow(2, box, 5, c.stored, c.fixed, c.unsung);
    const int32_t w = R().MonitorTextWidth(c.stored);
    EXPECT_EQ(St().RowWidths[2], w);
    // The mark's width takes part in the centring. Halves go to the even neighbour: a width of 301
    // gives 349.5 and so 350, a width of 303 gives 348.5 and so 348.
    EXPECT_EQ(St().RowPositions[2].left, int32_t(std::nearbyint(kWidth / 2.0 - w / 2.0)));
    EXPECT_EQ(St().RowPositions[2].top, box.top + 5);

    // A second canvas draws only the visible text at the row's position. Comparing whole images
    // proves that no mark was painted anywhere and that the text starts at the row's left, not one
    // mark further right.
    LyricCanvas alone;
    alone.Resize(kWidth, kHeight);
    alone.SetPointSize(R().canvas().PointSize());
    alone.TextOut(St().RowPositions[2].left, St().RowPositions[2].top, "Hello there", c.expectedUnsung);
    EXPECT_EQ(R().canvas().Image(), alone.Image()) << "the text without the mark, in the set's colour";

    // For a marked line the six are the mark and \"Hello\"; for the plain line they are \"Hello\"
    // and a space, which leaves no ink. Both therefore colour the same five letters.
    R().DrawSungOverlay(2, 6);
    const QRect sung = Painted(c.sung);
    ASSERT_FALSE(sung.isEmpty());
    const int32_t x = St().RowPositions[2].left;
    const int32_t fiveWide = R().MonitorTextWidth("Hello");
    EXPECT_GE(sung.left(), x);
    EXPECT_LT(sung.right(), x + R().MonitorTextWidth("Hello t")) << "six characters at most";
    // The slack of 6 pixels is for the last letter, whose ink can end before its measured width
    // does.
    EXPECT_GE(sung.right(), x + fiveWide - 6) << "the five letters of the first word";
    R().DrawSungOverlay(2, 200);
    EXPECT_TRUE(Painted(c.expectedUnsung).isEmpty()) << "a longer sung length colours the whole line";
  }
}

// Shadow: one copy 2 pixels to the left; outline: copies 2 pixels around on every side.
TEST_F(MonitorRenderer, TextStyleDrawsShadowOrOutlineUnderTheText) {
  struct Case {
    uint8_t style;
    bool shadow;
    int left, right, top, bottom;  // shadow edges from the text's edges
  };
  const std::vector<Case> cases = {
      {0, false, 0, 0, 0, 0},
      {1, true, -2, -2, 0, 0},
      {2, true, -2, 2, -2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    S().KStyle = c.style;
    ClearAll();
    R().DrawRow(0, St().RowBoxes[1], 0, "Lyric line", false, kBack);
    const QRect text = Painted(kBack);
    const QRect shadow = Painted(kShadow);
    ASSERT_FALSE(text.isEmpty());
    ASSERT_EQ(!shadow.isEmpty(), c.shadow);
    if (!c.shadow) continue;
    // The left edge is exact for both styles, since a copy moved 2 pixels left sticks out there
    // uncovered.
    EXPECT_EQ(shadow.left(), text.left() + c.left);
    if (c.style == 2) {
      EXPECT_EQ(shadow.right(), text.right() + c.right);
      EXPECT_EQ(shadow.top(), text.top() + c.top);
      EXPECT_EQ(shadow.bottom(), text.bottom() + c.bottom);
    } else {
      EXPECT_LE(shadow.right(), text.right() + c.right) << "the text covers the copy's right part";
      EXPECT_GE(shadow.top(), text.top());
      EXPECT_LE(shadow.bottom(), text.bottom());
    }
  }
}

// The ball sits 20 pixels above the row, after the sung text, in the colour of the beat.
TEST_F(MonitorRenderer, BallFollowsTheSungTextAndTheBeat) {
  S().BallBnc = true;
  R().DrawRow(1, St().RowBoxes[2], 0, "Sing along", false, kBack);
  const RowRect at = St().RowPositions[1];
  struct Case {
    bool beat;
    QColor colour;
  };
  // On the beat the ball takes the first unsung colour, off the beat the first sung one.
  const std::vector<Case> cases = {{true, QColor(Rgb(kBack))}, {false, QColor(Rgb(kSung))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beat);
    app().playState().BeatToggle.Set(c.beat);
    R().MoveBall(1, "Sing");
    EXPECT_TRUE(W().circleText.visible);
    // The sung text itself is passed in and measured, so the ball's left edge is the row's left
    // plus the width of \"Sing\".
    EXPECT_EQ(W().circleText.rect.left(), at.left + R().MonitorTextWidth("Sing"));
    EXPECT_EQ(W().circleText.rect.top(), at.top - 20);
    EXPECT_FALSE(W().circleText.rect.isEmpty());
    EXPECT_EQ(W().BallColor, c.colour);
  }
  struct Off {
    const char* name;
    std::function<void()> set;
  };
  const std::vector<Off> offs = {
      {"ball off", [this] { S().BallBnc = false; }},
      {"ball parked", [this] { Lyrics().BallSuppressed = true; }},
      {"CD+G song", [this] { app().cdg().SongHasCdg = true; }},
  };
  for (const Off& off : offs) {
    SCOPED_TRACE(off.name);
    // Every switch goes back to the state that shows the ball before one is changed, so each case
    // has a single reason for the ball to stay hidden.
    S().BallBnc = true;
    Lyrics().BallSuppressed = false;
    app().cdg().SongHasCdg = false;
    W().circleText.visible = false;
    off.set();
    R().MoveBall(1, "Sing along");
    EXPECT_FALSE(W().circleText.visible);
  }
}

// The lyric area between the banner strip and the bottom margin goes back to the background;
// a text or picture song and a CD+G song keep what is there.
TEST_F(MonitorRenderer, LyricBoxErasesTheLyricAreaOnly) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool cdg;
    bool erased;
  };
  const std::vector<Case> cases = {
      {"MIDI song", 1, false, true},
      {"audio song", 2, false, true},
      {"text or picture", 4, false, false},
      {"MIDI song with CD+G", 1, true, false},
      {"audio song with CD+G", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().playlist().CurrentSong.kind = c.kind;
    // The CD+G flag is kept in a different place for each kind: with the CD+G file for a MIDI
    // song, in the audio state for an audio song.
    app().cdg().SongHasCdg = c.cdg && c.kind == 1;
    app().audioState().HasCdg = c.cdg && c.kind == 2;
    ClearAll();
    // A tiny size at y = 2 puts ink inside the 10 pixel banner strip; the base size is restored
    // before the text in the lyric area is drawn.
    R().canvas().SetPointSize(6);
    R().canvas().TextOut(100, 2, "top", kSung);
    R().canvas().SetPointSize(St().BaseFontSize);
    R().canvas().TextOut(100, 300, "middle", kBack);
    R().LayoutMonitorLyricBox();
    EXPECT_EQ(Painted(kBack).isEmpty(), c.erased);
    EXPECT_FALSE(Painted(kSung).isEmpty()) << "the banner strip stays";
    if (c.erased) {
      EXPECT_EQ(St().BannerHeight, 10);
    }
  }
}

// OpenLayout() returns true only when the rows may be drawn. Along the way it sets the monitor's
// logos, video picture and CD+G image, which is what the cases look at after the return value.
TEST_F(MonitorRenderer, OpeningStepsStopForNoSongIdleLogoCdgAndBusy) {
  Mainw& main = app().mainw();
  struct Case {
    const char* name;
    uint8_t kind;
    bool idleLogo, cdg, busy;
    bool draws, monitorLogo, cdgShown;
  };
  const std::vector<Case> cases = {
      {"no song", 0, false, false, false, false, false, false},
      {"idle logo on the main window", 1, true, false, false, false, true, false},
      {"CD+G song", 1, false, true, false, false, false, true},
      {"busy", 1, false, false, true, false, false, false},
      {"MIDI song", 1, false, false, false, true, false, false},
      {"audio song", 2, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().playlist().CurrentSong.kind = c.kind;
    main.ImageLogo->setVisible(c.idleLogo);
    main.Logo2->setVisible(!c.idleLogo);
    // The monitor's widgets start in the opposite state to the expected one where it matters, so a
    // check passes only if OpenLayout() really changed them.
    W().ImageLogo->setVisible(!c.idleLogo);
    W().Logo2->hide();
    W().PictureVideo->show();
    W().ImageCDG.visible = !c.cdgShown;
    app().cdg().SongHasCdg = c.cdg;
    app().playState().Busy.Set(c.busy);
    St().LogoAllowed = -1;
    EXPECT_EQ(R().OpenLayout(), c.draws);
    // With no song only the return value is checked.
    if (c.kind == 0) continue;
    // isHidden() reports the widget's own state, while isVisible() would also depend on its
    // parents being shown.
    EXPECT_EQ(!W().ImageLogo->isHidden(), c.monitorLogo);
    if (c.idleLogo) continue;
    EXPECT_FALSE(W().Logo2->isHidden()) << "the corner logo follows the main window's";
    EXPECT_TRUE(W().PictureVideo->isHidden());
    EXPECT_EQ(W().ImageCDG.visible, c.cdgShown);
  }
  // Brings back a state in which drawing is allowed, so that LogoAllowed = 0 is the one thing
  // keeping the corner logo away.
  app().playState().Busy.Clear();
  app().cdg().SongHasCdg = false;
  app().playlist().CurrentSong.kind = 1;
  main.ImageLogo->hide();
  main.Logo2->show();
  W().Logo2->hide();
  St().LogoAllowed = 0;
  EXPECT_TRUE(R().OpenLayout());
  EXPECT_TRUE(W().Logo2->isHidden()) << "a low window shows no corner logo";
}

TEST_F(MonitorRenderer, BackgroundPictureBySongPictureAndMode) {
  // Red for the monitor's picture, green for the song's and blue for the previous one: a single
  // pixel later tells which was used.
  const std::string imageKar = PictureFile("back.bmp", Qt::red);
  const std::string songBmp = PictureFile("song.bmp", Qt::green);
  const std::string songPng = PictureFile("x.png", Qt::green);
  const std::string broken = home() + "/broken.bmp";
  {
    // The inner block closes the file, so its content is on disk before anything tries to load it.
    QFile f(QString::fromStdString(broken));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  Mainw& main = app().mainw();
  struct Case {
    const char* name;
    std::string imageKar, media;
    uint8_t mode;
    bool logo, video;
    QColor expected;  // invalid: no picture, the background colour
    bool kept;        // the previous picture stays
    bool flagsRaised;
  };
  const QColor none;
  // The song's picture goes before the monitor's in modes 0 and 1, and mode 2 ignores it. A PNG
  // song picture keeps the previous picture and does not fall back to the monitor's, yet still
  // raises the redraw flags. Without the main window's corner logo, or with a background video,
  // nothing is touched.
  const std::vector<Case> cases = {
      {"no picture at all", "", "", 0, true, false, none, false, true},
      {"only the monitor's picture", imageKar, "", 0, true, false, Qt::red, false, true},
      {"the song's picture", imageKar, songBmp, 0, true, false, Qt::green, false, true},
      {"the song's picture, monitor only", imageKar, songBmp, 1, true, false, Qt::green, false, true},
      {"the song's picture, main display only", imageKar, songBmp, 2, true, false, Qt::red, false, true},
      {"a PNG song picture", imageKar, songPng, 0, true, false, none, true, true},
      {"an unreadable monitor picture", broken, "", 0, true, false, none, false, true},
      {"a missing monitor picture", home() + "/gone.bmp", "", 0, true, false, none, false, true},
      {"no song on (no corner logo)", imageKar, "", 0, false, false, none, true, false},
      {"a background video", imageKar, "", 0, true, true, none, true, false},
  };
  QImage previous(10, 10, QImage::Format_RGB32);
  previous.fill(Qt::blue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().ImageKar = c.imageKar;
    S().MediaImgMode = c.mode;
    app().songSettings().MediaPath = c.media;
    app().songSettings().BackgroundVideo = c.video;
    main.Logo2->setVisible(c.logo);
    W().Picture = previous;
    // Cleared for each case, because a raised flag is -1 and would otherwise carry over into the
    // cases that expect 0.
    Lyrics().RowRedraw.fill(0);
    R().LoadMonitorBackground();
    for (int16_t flag : Lyrics().RowRedraw) EXPECT_EQ(flag, c.flagsRaised ? -1 : 0);
    if (c.kept) {
      EXPECT_EQ(W().Picture, previous);
    } else if (!c.expected.isValid()) {
      EXPECT_TRUE(W().Picture.isNull()) << "the window shows its colour";
    } else {
      ASSERT_FALSE(W().Picture.isNull());
      EXPECT_EQ(W().Picture.size(), QSize(kWidth, kHeight));
      EXPECT_EQ(QColor(W().Picture.pixel(kWidth / 2, kHeight / 2)), c.expected);
    }
  }
}

}  // namespace
