// The lyric area's rows, presets and clearing, the karaoke text primitives and the classic and
// compact renderers, drawn into the lyric picture and read back pixel by pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LyricSong.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace {

// Sets up a lyric area of fixed size, writes lines and sung parts straight into the lyric model,
// calls a renderer and judges the result by its painted pixels. The fixture's constructor gives
// the settings, the layout and a three-line song; a test that changes a font, mode or mixer
// setting calls ApplyMainFontSize afterwards so that rows and font follow. Song() and Sing()
// change the model without drawing, so a render call has to come between them and a look at the
// picture. Colours() and Painted() read the canvas that the renderers share, which keeps what
// earlier calls drew.
constexpr int kWidth = 1024;
constexpr int kHeight = 600;

// Settings hold colours with red in the lowest byte: 0xC08000 is blue 0xC0, green 0x80, red 0. The
// result is opaque, so it can be compared directly with a pixel of the picture.
QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

class LyricAreaDrawing : public LyricSong {
 protected:
  // Fixes the settings that affect the drawing, so that expected positions and colours don't
  // depend on defaults. The settings and window callbacks are in place before the area is sized
  // and the font applied, since the layout is worked out from them.
  LyricAreaDrawing() {
    Settings& s = S();
    s.KaraokeFont = "DejaVu Sans";
    s.FontSizeMain = 36;
    s.Mbld = true;
    s.Mitlc = false;
    s.ModalitaKaraoke = 0;
    s.KStyle = 0;
    s.Modestfont = 0;
    s.ScLine = 0.6f;
    s.BackText = {0xFFD2D2, 0x80FFFF};
    s.ColoreKaraoke = {0x0909FF, 0x0160FE};
    s.OutColorShadow = 0xC08000;
    s.ScLineCol = 0xB4B4C7;
    s.BallBnc = false;
    s.Chordbarcells = 4;
    s.ChbScrll = false;
    // Reads the member at the time of the call, so a test can set `mixer` and lay out again.
    Kar().Window.mixerShown = [this] { return mixer; };
    Kar().Window.showStatus = [this](const std::string& text) { status = text; };
    Kar().ResizeLyricArea(kWidth, kHeight);
    Kar().ApplyMainFontSize();
    app().playlist().CurrentSong.kind = 1;
    Song({"Cando penso que te fuches", "negra sombra que me asombras", "tornas facendome mofa"});
  }

  // A MIDI song that has just started on these lines.
  void Song(const std::vector<std::string>& lines) {
    // Empties the lines and rows first, so nothing of a longer earlier song stays behind. It
    // leaves the canvas alone and puts RowsPerPage back to 4, so a test that needs another value
    // sets it after this call.
    LyricModel& m = Lyrics();
    m.ClearLines();
    m.ClearRows();
    for (size_t i = 0; i < lines.size(); ++i) m.Lines[i] = lines[i];
    m.CurrentLine = 0;
    m.RowsPerPage = 4;
    m.PageMark = 0;
    // -1 asks for a row to be drawn again, so the next pass starts afresh.
    m.RowRedraw.fill(-1);
  }
  // Stores the first `chars` characters of the line as sung, in the row that RowOf gives for it.
  // The count is on the stored line, so a leading '&' uses up one.
  void Sing(int32_t line, int chars) {
    Lyrics().RowText[size_t(Lyrics().RowOf(line))][kRowSung] = lyrictext::Left(Lyrics().Line(line), chars);
  }
  // Refers to the live canvas image; a test that compares two moments takes a copy() first.
  const QImage& Picture() { return Kar().Canvas().Image(); }

  // The colours of the painted pixels in columns [x0, x1) and rows [y0, y1).
  std::vector<QRgb> Colours(int x0, int x1, int y0, int y1) {
    // Lists each distinct colour once, in the order found, with the range clipped to the picture.
    // Comparing it with a one-colour vector thus proves both that something is painted there and
    // that nothing else is. Alpha is part of the value, so a half-transparent pixel counts as a
    // different colour.
    std::vector<QRgb> out;
    const QImage& p = Picture();
    for (int y = std::max(0, y0); y < std::min(p.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(p.width(), x1); ++x) {
        const QRgb c = p.pixel(x, y);
        if (qAlpha(c) == 0) continue;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
      }
    return out;
  }
  // The painted pixels' bounding box inside the rows [y0, y1); empty when none.
  QRect Painted(int y0 = 0, int y1 = kHeight, QRgb only = 0) {
    // Grows the box one pixel at a time from an empty rectangle. `only` at 0 means no colour
    // filter; it can't clash with a real request, because even opaque black has a nonzero alpha
    // byte. right() of the result is the last painted column itself, hence the comparisons with
    // kWidth - 1 below.
    QRect box;
    const QImage& p = Picture();
    for (int y = std::max(0, y0); y < std::min(p.height(), y1); ++y)
      for (int x = 0; x < p.width(); ++x) {
        const QRgb c = p.pixel(x, y);
        if (qAlpha(c) == 0 || (only != 0 && c != only)) continue;
        box = box.united(QRect(x, y, 1, 1));
      }
    return box;
  }
  const RowRect& Row(int k) { return Kar().Layout.rows[size_t(k)]; }

  bool mixer = false;
  std::string status;
};

// Size 36 splits the height into 9 units of 600 / 9 = 66.67. Row rectangle 0 is centred on two
// units, 133, and the others follow one unit apart. At 80 pixels high the rectangles overlap their
// neighbours: row 1 ends at 240 and row 2 starts at 227.
TEST_F(LyricAreaDrawing, RowsOfTheWorkedExample) {
  EXPECT_EQ(Kar().Layout.right, kWidth);
  const int centres[] = {133, 200, 267, 333, 400, 467};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ((Row(k).top + Row(k).bottom) / 2, centres[k]) << "row rectangle " << k;
    EXPECT_EQ(Row(k).bottom - Row(k).top, 80) << "half-height 27 raised to 40, row " << k;
  }
  EXPECT_EQ(Row(1).top, 160);
  EXPECT_EQ(Row(1).bottom, 240);
  EXPECT_EQ(Kar().Layout.origins[0].y, 160) << "origin 0 starts on row rectangle 1";
  // Origin k belongs to row rectangle k + 1 in this layout, so the last origin ends with rectangle
  // 4.
  EXPECT_EQ(Kar().Layout.origins[3].bottom, Row(4).bottom);
  // A shadow rectangle is its row moved one pixel left and one down, which takes it to -1 when the
  // margin is 0.
  EXPECT_EQ(Kar().Layout.Shadow(3).left, -1);
  EXPECT_EQ(Kar().Layout.Shadow(3).top, Row(3).top + 1);
}

TEST_F(LyricAreaDrawing, MainFontSizeChoosesTheRows) {
  struct Case {
    uint8_t size;
    int rows;
  };
  // The sizes sit on both sides of the limits: up to 22 gives 11 rows, 23 to 48 gives 9, and 49
  // gives 7.
  const Case cases[] = {{22, 11}, {23, 9}, {48, 9}, {49, 7}, {18, 11}};
  for (const Case& c : cases) {
    S().FontSizeMain = c.size;
    // Clears the redraw flags so that the -1 values checked below must come from
    // ApplyMainFontSize.
    Lyrics().RowRedraw.fill(0);
    Kar().ApplyMainFontSize();
    // `o` shifts the block of rows for the row count in use. For 11 rows the centre of row 0 is
    // 600 / 11 x (11 - 4 - 4) = 163.6, rounded to 164; for 7 rows it is 600 / 7 x 1 = 85.7,
    // rounded to 86.
    const int o = c.rows == 11 ? 4 : c.rows == 9 ? 3 : 2;
    const double unit = double(kHeight) / c.rows;
    EXPECT_EQ((Row(0).top + Row(0).bottom) / 2, int(std::nearbyint(unit * (c.rows - o - 4)))) << int(c.size);
    EXPECT_EQ(Kar().Canvas().PointSize(), c.size);
    EXPECT_EQ(Lyrics().RowRedraw, (std::array<int16_t, 4>{-1, -1, -1, -1})) << int(c.size);
  }
}

TEST_F(LyricAreaDrawing, ReducedRowsAndTheMixerMargin) {
  struct Case {
    uint8_t mode, size;
    bool mixer;
    int halfReduced, margin;
  };
  // The font's pixel height is 1.5 times its size: 54 for 36 and 108 for 72. Modes 2 and 3 take
  // 0.6 of it as the half-height of the reduced row, mode 0 takes half of it, 108 / 2 = 54. The
  // 0.6 is the ScLine set by the fixture.
  const Case cases[] = {
      {2, 36, false, 40, 0},   // N(0.6 x 54) = 32, raised to 40
      {3, 72, false, 65, 0},   // N(0.6 x 108) = 65
      {0, 72, true, 54, 251},  // other modes keep h
  };
  for (const Case& c : cases) {
    S().ModalitaKaraoke = c.mode;
    S().FontSizeMain = c.size;
    mixer = c.mixer;
    Kar().ApplyMainFontSize();
    EXPECT_EQ((Row(4).bottom - Row(4).top) / 2, c.halfReduced) << int(c.mode) << " " << int(c.size);
    EXPECT_EQ(Row(2).left, c.margin);
    EXPECT_EQ(Kar().Layout.Shadow(5).left, c.margin - 1);
  }
}

TEST_F(LyricAreaDrawing, SizePresetsSetFontRowsAndBall) {
  struct Case {
    int step;
    double points;
    int rows;
    int ball;
  };
  // A preset brings its own row count, separate from the size limits of ApplyMainFontSize: 36
  // points gives 7 rows here but 9 there.
  const Case cases[] = {{0, 18, 11, 14}, {1, 26, 9, 20}, {2, 36, 7, 24}};
  for (const Case& c : cases) {
    app().options().derived().lyricSizeStep = c.step;
    Kar().ApplyLyricSizePreset();
    EXPECT_EQ(Kar().Canvas().PointSize(), c.points) << c.step;
    EXPECT_EQ(Kar().Ball.height, c.ball) << c.step;
    const int o = c.rows == 11 ? 4 : c.rows == 9 ? 3 : 2;
    EXPECT_EQ((Row(1).top + Row(1).bottom) / 2, int(std::nearbyint(double(kHeight) / c.rows * (c.rows - o - 3))))
        << c.step;
    EXPECT_EQ(S().FontSizeMain, 36) << "a preset leaves the setting";
  }
  // Stepping on from the last preset, 2, wraps round to 0.
  const std::pair<int, int> next[] = {{2, 0}, {0, 1}, {1, 2}};
  for (const auto& [from, to] : next) {
    app().options().derived().lyricSizeStep = from;
    Kar().NextLyricSizePreset();
    EXPECT_EQ(app().options().derived().lyricSizeStep, to);
    EXPECT_EQ(Kar().Canvas().PointSize(), to == 0 ? 18 : to == 1 ? 26 : 36);
  }
}

TEST_F(LyricAreaDrawing, ClearLeavesTenPixelStripsAtTopAndBottom) {
  // The first two texts are placed so that they reach into the top and bottom strips, and the
  // third gives the clearing something to erase. The assertions below make sure the strips hold
  // paint, since otherwise comparing them would prove nothing.
  Kar().Canvas().TextOut(0, -30, "MMMMMMMM", 0xFFFFFF);
  Kar().Canvas().TextOut(0, kHeight - 30, "MMMMMMMM", 0xFFFFFF);
  Kar().Canvas().TextOut(0, kHeight / 2, "MMMMMMMM", 0xFFFFFF);
  ASSERT_FALSE(Painted(0, 10).isEmpty());
  ASSERT_FALSE(Painted(kHeight - 10, kHeight).isEmpty());
  const QImage before = Picture().copy();
  Kar().ClearLyricArea();
  EXPECT_TRUE(Painted(10, kHeight - 10).isEmpty());
  EXPECT_EQ(Picture().copy(0, 0, kWidth, 10), before.copy(0, 0, kWidth, 10));
  EXPECT_EQ(Picture().copy(0, kHeight - 10, kWidth, 10), before.copy(0, kHeight - 10, kWidth, 10));
}

TEST_F(LyricAreaDrawing, ClassicFirstPassShowsLineZeroAndTheNextLineSmallerBelow) {
  Kar().RenderClassic();
  // The current line goes to row rectangle 2 and the next one to rectangle 3, through origins 1
  // and 2.
  const QRect current = Painted(Row(2).top, Row(2).bottom);
  const QRect next = Painted(Row(3).top, Row(3).bottom + 10, Rgb(S().ScLineCol));
  ASSERT_FALSE(current.isEmpty());
  ASSERT_FALSE(next.isEmpty());
  // The range stops at the top of row 3, not at the bottom of row 2, because the two rectangles
  // overlap and the next line's colours would get in.
  EXPECT_EQ(Colours(0, kWidth, Row(2).top, Row(3).top), std::vector<QRgb>{Rgb(S().BackText[0])});
  EXPECT_LT(next.height(), current.height()) << "the next line is smaller";
  EXPECT_LT(next.width(), current.width());
  // Centred on the full width: half of 1024 less half of the measured text width, rounded.
  EXPECT_EQ(Kar().Layout.origins[1].x, int(std::nearbyint(kWidth / 2.0 - Kar().Layout.widths[1] / 2.0)));
  EXPECT_EQ(Lyrics().RowRedraw[0], 0);
  EXPECT_EQ(Lyrics().PageMark, 1);
  const std::vector<QRgb> below = Colours(0, kWidth, Row(3).top, Row(4).top);
  EXPECT_NE(std::find(below.begin(), below.end(), Rgb(S().OutColorShadow)), below.end()) << "the next line has its shadow";
}

// Draws the sung part and checks that the first `sungChars` characters of `shown` are in the
// sung colour and the rest in the unsung one, at origin 1 of the classic layout.
struct SungCase {
  const char* line;
  int sungChars;  // counted on the line as stored
  const char* shown;
  int colouredChars;
  // Index into ColoreKaraoke and BackText: 1 for a line stored with a leading '&', otherwise 0.
  int alt;
};

TEST_F(LyricAreaDrawing, ClassicColoursExactlyTheSungCharacters) {
  const SungCase cases[] = {
      {"Cando penso que te fuches", 3, "Cando penso que te fuches", 3, 0},
      {"&Cando penso que te fuches", 4, "Cando penso que te fuches", 3, 1},  // "&Can" is three sung
  };
  for (const SungCase& c : cases) {
    Song({c.line, "next"});
    // Draws the line unsung first, so that the second pass has to recolour glyphs that are already
    // there.
    Kar().RenderClassic();
    Sing(0, c.sungChars);
    Kar().RenderClassic();
    const int x0 = Kar().Layout.origins[1].x;
    // The colours change at the width of the shown sung text, measured without the '&'. With it
    // counted, the split would lie too far right on the second line.
    const int split = x0 + Kar().LyricTextWidth(lyrictext::Left(c.shown, c.colouredChars));
    const int end = x0 + Kar().LyricTextWidth(c.shown);
    const int top = Row(2).top, bottom = Row(3).top;  // the next line starts there
    // Two columns on either side of the split are left out, so glyphs that meet there can't mix
    // the two colours in one range.
    EXPECT_EQ(Colours(x0, split - 2, top, bottom), std::vector<QRgb>{Rgb(S().ColoreKaraoke[size_t(c.alt)])}) << c.line;
    EXPECT_EQ(Colours(split + 2, end + 4, top, bottom), std::vector<QRgb>{Rgb(S().BackText[size_t(c.alt)])}) << c.line;
    EXPECT_LE(Painted(top, bottom).right(), end + 2) << "no '&' is drawn: " << c.line;
  }
}

TEST_F(LyricAreaDrawing, SungPartDrawnAgainAndAgainStaysTheSame) {
  // The picture after one sung pass is the reference. Twenty more passes over the same glyphs must
  // leave it equal pixel for pixel, edges included.
  S().KStyle = 2;
  Kar().RenderClassic();
  Sing(0, 6);
  Kar().RenderClassic();
  const QImage once = Picture().copy();
  for (int pass = 0; pass < 20; ++pass) Kar().RenderClassic();
  EXPECT_EQ(Picture(), once) << "glyph edges do not build up";
}

TEST_F(LyricAreaDrawing, OverwideLineByFitMode) {
  const std::string wide = "Cando penso que te fuches negra sombra que me";
  ASSERT_GT(Kar().LyricTextWidth(wide), kWidth);
  struct Case {
    uint8_t mode;
    bool fitsWidth;
  };
  // Mode 0 has to come first: its line height is the measure for the other two. It leaves the line
  // at full size, running off the right edge, while 1 and 2 fit it to the width.
  const Case cases[] = {{0, false}, {1, true}, {2, true}};
  int normalHeight = 0;
  for (const Case& c : cases) {
    S().Modestfont = c.mode;
    Kar().ApplyMainFontSize();
    Song({wide, "next"});
    Kar().RenderClassic();
    const QRect line = Painted(Row(2).top - 20, Row(2).bottom + 20, Rgb(S().BackText[0]));
    EXPECT_EQ(Kar().Layout.origins[1].x, 0) << "from the margin, mode " << int(c.mode);
    EXPECT_LE(line.left(), 3) << int(c.mode);
    EXPECT_EQ(line.right() < kWidth - 1, c.fitsWidth) << int(c.mode);
    if (c.mode == 0) normalHeight = line.height();
    if (c.mode == 1) {
      EXPECT_LT(line.height(), normalHeight * 0.9) << "a smaller size";
    }
    if (c.mode == 2) {
      EXPECT_GT(line.height(), normalHeight * 0.9) << "a narrower font, as tall";
    }
    // A fitted font lasts just for the line it was made for; after the pass the canvas is back at
    // the normal size.
    EXPECT_EQ(Kar().Canvas().PointSize(), 36) << int(c.mode);
    EXPECT_FALSE(Kar().Canvas().Fitted()) << int(c.mode);

    // The sung part has to be drawn with the same fitting as the whole line. Otherwise unsung
    // pixels would show beside its glyphs, or its right end would be in the wrong place; "Cando"
    // is 5 of 45 characters, well inside a third of the width.
    Sing(0, 5);
    Kar().RenderClassic();
    const int split = Painted(Row(2).top - 20, Row(2).bottom + 20, Rgb(S().ColoreKaraoke[0])).right();
    EXPECT_EQ(Colours(0, split - 1, Row(2).top - 20, Row(2).bottom + 20), std::vector<QRgb>{Rgb(S().ColoreKaraoke[0])})
        << "the sung part covers its glyphs exactly, mode " << int(c.mode);
    EXPECT_LT(split, kWidth / 3) << int(c.mode);
  }
}

TEST_F(LyricAreaDrawing, AnOverwideNextLineLeavesTheCurrentLineCentred) {
  S().Modestfont = 2;
  Song({"short", "Cando penso que te fuches negra sombra que me asombras tornas facendome"});
  Kar().RenderClassic();
  // LyricTextWidth measures here after the pass, so the equality also needs the normal font to be
  // back once the next line has been fitted.
  EXPECT_EQ(Kar().Layout.origins[1].x, int(std::nearbyint(kWidth / 2.0 - Kar().LyricTextWidth("short") / 2.0)));
  EXPECT_LT(Painted(Row(3).top, kHeight, Rgb(S().ScLineCol)).right(), kWidth - 1) << "the next line is fitted";
}

TEST_F(LyricAreaDrawing, FailureWhileFittedRestoresTheNormalFont) {
  const std::string wide = "Cando penso que te fuches negra sombra que me";
  for (uint8_t mode : {uint8_t(1), uint8_t(2)}) {
    S().Modestfont = mode;
    Kar().ApplyMainFontSize();
    Song({"", "", "", "", "", "", "", "", "", "", "", wide, "next"});
    // Set after Song(), which puts 4 rows per page back. The wide line is number 11, so with 12
    // rows it falls on row 11.
    Lyrics().RowsPerPage = 12;  // row 11 has no sung-part slot: the pass fails after the fit
    Lyrics().CurrentLine = 11;
    Kar().RenderClassic();
    EXPECT_EQ(Kar().Canvas().PointSize(), 36) << int(mode);
    EXPECT_FALSE(Kar().Canvas().Fitted()) << int(mode);
  }
}

TEST_F(LyricAreaDrawing, TextOutOutlinedDrawsNineTimesAroundTheOrigin) {
  LyricCanvas& canvas = Kar().Canvas();
  Kar().TextOutOutlined(canvas, "", 100, 100, 0xFFFFFF);
  EXPECT_TRUE(Painted().isEmpty());
  canvas.TextOut(100, 100, "I", 0xFFFFFF);
  const QRect one = Painted();
  Kar().ClearLyricArea();
  Kar().TextOutOutlined(canvas, "I", 100, 100, 0xFFFFFF);
  // The nine copies reach two pixels beyond the plain glyph on all four sides, so its box grows by
  // 2 each way. The empty text above paints nothing at all.
  EXPECT_EQ(Painted(), one.adjusted(-2, -2, 2, 2));
}

TEST_F(LyricAreaDrawing, CreateKaraokeFontMovesTheOriginAndReadsScaleZeroAsOne) {
  S().Modestfont = 2;
  float scale = 0;
  // Margin and origin get unlike values, so that the 37 found in the origin afterwards can only be
  // the margin.
  Kar().Layout.margin = 37;
  Kar().Layout.origins[4].x = 500;
  Kar().CreateKaraokeFont(100000, 100, 4, scale);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(Kar().Layout.origins[4].x, 37);
  // 100000 against 100 would call for a far narrower character, so the floor decides: 8 / 1.25 =
  // 6.4, rounded to 6. The pixel height stays at the 54 of size 36, as this mode narrows the font
  // without lowering it.
  EXPECT_EQ(Kar().FontState.charWidth, 6) << "the character width never falls below N(8 / 1.25)";
  EXPECT_EQ(Kar().FontState.pixelHeight, 54);
  // The fitted font stays on the canvas until it is deleted, so a call to CreateKaraokeFont needs
  // this one after it.
  Kar().DeleteKaraokeFont();
  EXPECT_FALSE(Kar().Canvas().Fitted());
}

TEST_F(LyricAreaDrawing, CompactShowsLinesLAndLPlusOneReLaidAtEachLine) {
  Kar().RenderCompact();
  // Here origin k starts on row rectangle k, unlike the classic layout, where it starts on k + 1.
  EXPECT_EQ(Kar().Layout.origins[0].y, Row(0).top);
  EXPECT_EQ(Kar().Layout.origins[1].y, Row(1).top);
  EXPECT_EQ(Kar().Layout.widths[0], Kar().LyricTextWidth("Cando penso que te fuches"));
  Lyrics().CurrentLine = 1;
  Kar().RenderCompact();
  // Keeps its own pixels, because the canvas is cleared and drawn again below for the comparison.
  const QImage moved = Picture().copy();
  EXPECT_EQ(Lyrics().PageMark, 2);

  Song({"negra sombra que me asombras", "tornas facendome mofa"});
  Kar().ClearLyricArea();
  Kar().RenderCompact();
  EXPECT_EQ(moved, Picture()) << "line 1 on top and line 2 below, nothing of line 0 left";
}

TEST_F(LyricAreaDrawing, CompactColoursTheSungCharactersOfAnAlternateLine) {
  Song({"&negra sombra", "next"});
  Kar().RenderCompact();
  Sing(0, 4);  // "&neg": three sung
  Kar().RenderCompact();
  const int x0 = Kar().Layout.origins[0].x;
  // Measured on "neg", since the '&' is stored but takes no width on the screen.
  const int split = x0 + Kar().LyricTextWidth("neg");
  EXPECT_EQ(Colours(x0, split - 2, Row(0).top, Row(1).top), std::vector<QRgb>{Rgb(S().ColoreKaraoke[1])});
  EXPECT_EQ(Colours(split + 2, kWidth, Row(0).top, Row(1).top), std::vector<QRgb>{Rgb(S().BackText[1])});
}

TEST_F(LyricAreaDrawing, ChordGridRowWritesChangedCellsAndSelectsTheChord) {
  // The callbacks below stand in for the window's grid: they keep its cells and selected column
  // and record the writes, so a needless write or selection shows up too.
  std::array<std::string, 9> grid{"C", "G", "", "", "", "", "", "", ""};
  std::vector<int> written;
  int column = 0;
  std::vector<int> selections;
  KarEngine::MainWindowView& w = Kar().Window;
  w.chordCellText = [&](int32_t i) { return grid[size_t(i)]; };
  w.setChordCell = [&](int32_t i, const std::string& text) {
    grid[size_t(i)] = text;
    written.push_back(i);
  };
  w.chordColumn = [&] { return column; };
  w.selectChordColumn = [&](int32_t c) {
    column = c;
    selections.push_back(c);
  };
  Lyrics().HasChords = true;
  Chords().BarCells = {"C", "Am", "F", "G", "E", "", "", "", ""};
  struct Case {
    uint8_t cells;
    bool scrolling;
    int chord;
    std::vector<int> written, selections;
  };
  // The cases build on each other, as grid and column keep their state. The first changes cells 1
  // to 3 and selects 6 mod 4 = 2; the second finds all that in place. With five cells only cell 4
  // is new, and 8 mod 5 = 3 is selected.
  const Case cases[] = {
      {4, false, 6, {1, 2, 3}, {2}},  // cell 0 already holds "C"; column 6 mod 4
      {4, false, 2, {}, {}},          // column 2 already selected
      {5, false, 8, {4}, {3}},
      {5, true, 1, {}, {}},           // a scrolling bar keeps its selection
  };
  for (const Case& c : cases) {
    S().Chordbarcells = c.cells;
    S().ChbScrll = c.scrolling;
    Lyrics().ChordPosition = c.chord;
    written.clear();
    selections.clear();
    Kar().FillChordGridRow();
    EXPECT_EQ(written, c.written) << int(c.cells) << " cells, chord " << c.chord;
    EXPECT_EQ(selections, c.selections) << int(c.cells) << " cells, chord " << c.chord;
  }
  Lyrics().HasChords = false;
  // Changes a cell's chord so that a write would be noticed if the row were still filled.
  Chords().BarCells[0] = "D";
  Kar().FillChordGridRow();
  EXPECT_EQ(grid[0], "C") << "a song without chords leaves the grid";
}

TEST_F(LyricAreaDrawing, NoLyricsWhileBusyOrWithACompanionTextFile) {
  app().playState().Busy.Set();
  Kar().RenderClassic();
  EXPECT_TRUE(Painted().isEmpty());
  // Busy is cleared again, so the companion text file alone has to keep the second render blank.
  app().playState().Busy.Clear();
  app().songSettings().TextFilePath = "/songs/words.txt";
  Kar().RenderCompact();
  EXPECT_TRUE(Painted().isEmpty());
  // PageMark has moved on to 1 although nothing was painted.
  EXPECT_EQ(Lyrics().PageMark, 1);
}

// The first lines of a real karaoke file, part sung, as the display tick will draw them.
TEST_F(LyricAreaDrawing, RealSongInClassicAndCompact) {
  const std::filesystem::path file =
      std::filesystem::path(SharedTestDataDir()) / "midi" / "dmidiplayer-examples" / "Negra_Sombra.kar";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no test data at " << file;
  Open(ReadFileBytes(file.string()), "Negra_Sombra.kar");
  S().KStyle = 2;
  const std::string accented = Lyrics().Lines[3];  // "ó pé dos meus cabezales"
  // Equality with Qt's width of the decoded text shows that accented letters, several bytes each
  // in UTF-8, are measured as single characters.
  EXPECT_EQ(Kar().LyricTextWidth(accented),
            QFontMetrics(Kar().Canvas().Font()).horizontalAdvance(QString::fromUtf8(accented.c_str())));
  const std::pair<const char*, std::function<void()>> modes[] = {
      {"classic", [&] { Kar().RenderClassic(); }}, {"compact", [&] { Kar().RenderCompact(); }}};
  for (const auto& [name, render] : modes) {
    // Both modes share one canvas and model, so the picture, redraw flags and page mark are reset
    // before each; the second would otherwise start from what the first left.
    Kar().ClearLyricArea();
    Lyrics().RowRedraw.fill(-1);
    Lyrics().PageMark = 0;
    Lyrics().CurrentLine = 3;
    render();
    Sing(3, 7);
    render();
    const QRect all = Painted();
    // Unpainted first and last columns mean that the line, its outline and its shadow all fit in
    // the picture.
    EXPECT_GT(all.left(), 0) << name << ": nothing clipped";
    EXPECT_LT(all.right(), kWidth - 1) << name;
    EXPECT_FALSE(Painted(0, kHeight, Rgb(S().ColoreKaraoke[0])).isEmpty()) << name;
    EXPECT_FALSE(Painted(0, kHeight, Rgb(S().BackText[0])).isEmpty()) << name;
  }
}

}  // namespace
