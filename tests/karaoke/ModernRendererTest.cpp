// The modern renderer: pages of four lines centred in rows 1..4, the next page's first two
// lines read ahead in rows 0 and 1 while the fourth line is sung, the page turn at line 4,
// and the shadows of "k-style" 1 by row.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

#include "LyricSong.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "playlist/SongCell.h"

namespace {

// Renders lyric lines into the canvas with Kar().RenderModern() and checks both the layout origins
// it records and the pixels it paints. The fixture fills the lyric model by hand, and each test
// moves it on with SingAndDraw, which stores the sung prefix and renders once. Model and canvas
// carry over between those calls within a test, so their order matters: page turn and read-ahead
// build on what earlier passes left.
constexpr int kWidth = 1024;
constexpr int kHeight = 600;
constexpr int32_t kBack = 0xFFD2D2;
constexpr int32_t kSung = 0x0909FF;
constexpr int32_t kShadow = 0xC08000;

// The colour constants hold red in the lowest byte: 0x0909FF becomes red 255, green 9, blue 9.
QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

const std::vector<std::string> kLines = {"Alpha line", "Bravo",  "Charlie goes on", "Delta",
                                         "Echo ahead", "Foxtrot", "Golf",           "Hotel"};

class ModernRenderer : public LyricSong {
 protected:
  ModernRenderer() {
    Settings& s = S();
    s.KaraokeFont = "DejaVu Sans";
    s.FontSizeMain = 36;
    s.Mbld = true;
    s.Mitlc = false;
    s.ModalitaKaraoke = 1;
    s.KStyle = 0;
    s.Modestfont = 0;
    s.BackText = {kBack, 0x80FFFF};
    s.ColoreKaraoke = {kSung, 0x0160FE};
    s.OutColorShadow = kShadow;
    s.BallBnc = false;
    Kar().ResizeLyricArea(kWidth, kHeight);
    Kar().ApplyMainFontSize();
    app().playlist().CurrentSong.kind = 1;
    LyricModel& m = Lyrics();
    m.ClearLines();
    m.ClearRows();
    for (size_t i = 0; i < kLines.size(); ++i) m.Lines[i] = kLines[i];
    m.RowsPerPage = 4;
    m.PageMark = 0;
    m.RowRedraw.fill(-1);
  }
  // Line `line` current with its first `chars` characters sung, then one renderer call.
  void SingAndDraw(int32_t line, int chars) {
    LyricModel& m = Lyrics();
    if (line != m.CurrentLine) m.RowText[size_t(m.RowOf(line))][kRowSung].clear();
    m.CurrentLine = line;
    m.RowText[size_t(m.RowOf(line))][kRowSung] = lyrictext::Left(m.Line(line), chars);
    Kar().RenderModern();
  }
  // The bounding box of the pixels of one colour in the band of row rectangle `row`: from its
  // top to the next row's top, where a glyph cell taller than the rectangle still lies.
  QRect Painted(int row, int32_t bgr) {
    const auto& rows = Kar().Layout.rows;
    const int32_t top = rows[size_t(row)].top;
    // The height is the pitch between rows 1 and 2 whatever `row` is, so the last row needs no
    // rectangle after it.
    const int32_t bottom = top + (rows[2].top - rows[1].top);
    const QImage& p = Kar().Canvas().Image();
    // A null rectangle united with another gives the other, so the box stays empty without a
    // match. Blended glyph edges do not count, as the colour must match exactly.
    QRect box;
    for (int y = std::max(0, top); y < std::min(p.height(), bottom); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (p.pixel(x, y) == Rgb(bgr)) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  int32_t CentredX(int row, const std::string& line) {
    const RowRect& r = Kar().Layout.rows[size_t(row)];
    // nearbyint rounds halves to even in the default mode: around a row centre of 512, a width of
    // 301 gives 361.5 and so 362, a width of 303 gives 360.5 and so 360.
    return int32_t(std::nearbyint((r.left + r.right) / 2.0 - Kar().LyricTextWidth(line) / 2.0));
  }
};

TEST_F(ModernRenderer, APageShowsFourLinesCentredInRowsOneToFour) {
  SingAndDraw(0, 0);
  EXPECT_EQ(Lyrics().PageMark, 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Origins are indexed by the line's place on the page, 0..3, but rectangles by 1..4, hence k
    // against k + 1.
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, CentredX(k + 1, kLines[size_t(k)]));
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].y, Kar().Layout.rows[size_t(k + 1)].top);
    EXPECT_FALSE(Painted(k + 1, kBack).isEmpty()) << "line drawn unsung";
    EXPECT_TRUE(Painted(k + 1, kSung).isEmpty()) << "nothing sung yet";
  }
}

TEST_F(ModernRenderer, SungPartsColourRowsUpToTheCurrentOne) {
  SingAndDraw(0, 0);
  SingAndDraw(0, 5);
  EXPECT_FALSE(Painted(1, kSung).isEmpty());
  EXPECT_LT(Painted(1, kSung).right(), Painted(1, kBack).right()) << "only the sung prefix";
  SingAndDraw(1, 2);
  EXPECT_FALSE(Painted(2, kSung).isEmpty());
  EXPECT_TRUE(Painted(3, kSung).isEmpty()) << "rows after the current one stay unsung";
}

TEST_F(ModernRenderer, TheFourthLineReadsTheNextTwoAheadAndLineFourTurnsThePage) {
  SingAndDraw(0, 0);
  SingAndDraw(1, 5);
  SingAndDraw(2, 7);
  SingAndDraw(3, 2);
  // Rows 0 and 1 now hold lines 4 and 5 unsung; rows 2 and 3 still the current page.
  EXPECT_EQ(Kar().ModernLookAheadPending, 0);
  EXPECT_EQ(Kar().Layout.origins[0].x, CentredX(1, kLines[4]));
  EXPECT_EQ(Kar().Layout.origins[1].x, CentredX(2, kLines[5]));
  EXPECT_TRUE(Painted(2, kSung).isEmpty()) << "the read-ahead row is not coloured";
  EXPECT_FALSE(Painted(3, kSung).isEmpty()) << "line 2 stays sung";
  EXPECT_FALSE(Painted(4, kSung).isEmpty()) << "line 3 keeps being coloured";
  EXPECT_TRUE(Lyrics().RowText[0][kRowSung].empty());
  EXPECT_EQ(Lyrics().PageMark, 4) << "no page turn yet";

  SingAndDraw(4, 3);
  EXPECT_EQ(Lyrics().PageMark, 8);
  // The value is 0 once the read-ahead is drawn and back at -1 after the turn.
  EXPECT_EQ(Kar().ModernLookAheadPending, -1);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, CentredX(k + 1, kLines[size_t(4 + k)])) << k;
  EXPECT_FALSE(Painted(1, kSung).isEmpty()) << "line 4 coloured in row 0";
  EXPECT_TRUE(Painted(2, kSung).isEmpty());
}

TEST_F(ModernRenderer, KStyleOneShadowsRowZeroLeftAndTheOthersLeftAndLower) {
  S().KStyle = 1;
  SingAndDraw(0, 0);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const QRect text = Painted(k + 1, kBack);
    const QRect shadow = Painted(k + 1, kShadow);
    ASSERT_FALSE(shadow.isEmpty());
    // The shadow is the same text moved, so the distance between the outer edges is the offset
    // itself: 2 pixels left in each row, and 2 down in all but the first.
    EXPECT_EQ(text.left() - shadow.left(), 2);
    EXPECT_EQ(shadow.bottom() - text.bottom(), k == 0 ? 0 : 2);
  }
}

TEST_F(ModernRenderer, AnEmptyMidiLineIsCentredWithTheNextLinesWidth) {
  Lyrics().Lines[1].clear();
  SingAndDraw(0, 0);
  EXPECT_EQ(Kar().Layout.widths[1], Kar().LyricTextWidth(kLines[2]));
  EXPECT_EQ(Kar().Layout.origins[1].x, CentredX(2, kLines[2]));
  EXPECT_TRUE(Painted(2, kBack).isEmpty());
}

}  // namespace
