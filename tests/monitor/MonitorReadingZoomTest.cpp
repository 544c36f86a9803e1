// The reading and zoom layouts of the karaoke monitor, on the program's own monitor window:
// pages with their preview row, the zoomed line with its break and its strip, the sung
// colouring, the ball and what stops them.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "playlist/SongCell.h"
#include "support/AppFixture.h"
#include "support/LyricColours.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr uint8_t kReading = 3;
constexpr uint8_t kZoom = 4;

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

class MonitorReadingZoom : public AppFixture {
 protected:
  MonitorReadingZoom() {
    InstallProgramFolders();
    app().options().SetDefaultOptions();
    Settings& s = S();
    s.KStyle = 0;
    s.Modestfont = 0;
    s.BallBnc = false;
    s.ModalitaKaraoke = 1;
    s.BackText = {kBack, kBackAlt};
    s.ColoreKaraoke = {kSung, kSungAlt};
    s.OutColorShadow = kShadow;
    s.ScLineCol = kPreview;
    s.ScLine = 0.6f;
    s.ImageKar.clear();
    // A song is playing: the main window shows its corner logo, not its idle logo.
    Mainw& main = app().mainw();
    main.ImageLogo->hide();
    main.Logo2->show();
    app().playlist().CurrentSong.kind = 1;
    M().resize(kWidth, kHeight);
    M().Form_Resize();
    base_ = R().canvas().PointSize();
  }

  KarMonitor& M() { return app().karMonitor(); }
  KarExtMonitor& R() { return M().renderer(); }
  MonitorRenderState& St() { return R().state(); }
  LyricModel& Lyrics() { return app().lyricModel(); }

  // The song's lines from line `first` on, the current line and the sung texts of rows 0..3.
  void Song(int32_t first, const std::vector<std::string>& lines) {
    Lyrics().ClearLines();
    for (size_t i = 0; i < lines.size(); ++i) Lyrics().Lines[size_t(first) + i] = lines[i];
  }
  void Sing(int32_t line, const std::vector<std::string>& sung) {
    Lyrics().CurrentLine = line;
    for (size_t r = 0; r < 4; ++r) Lyrics().RowText[r][kRowSung] = r < sung.size() ? sung[r] : "";
  }
  // A call at a display tick; the monitor's font is the same afterwards whatever happened.
  void Render(uint8_t mode) {
    R().RenderMonitor(mode);
    EXPECT_EQ(R().canvas().PointSize(), base_) << "the font's size is back";
    EXPECT_FALSE(R().canvas().Font().italic()) << "the font is upright again";
    EXPECT_FALSE(R().canvas().Fitted());
  }
  void ClearAll() { R().canvas().Clear({0, 0, kWidth, kHeight}); }

  // The bounding box of the pixels of one colour in the back buffer, inside `area`.
  QRect Painted(int32_t bgr, QRect area = QRect(0, 0, kWidth, kHeight)) {
    const QImage& p = R().canvas().Image();
    area = area.intersected(p.rect());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (p.pixel(x, y) == Rgb(bgr)) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  // A canvas of the window's size with the monitor's font of the moment.
  LyricCanvas Alone(double points, bool italic = false) {
    LyricCanvas alone;
    alone.Resize(kWidth, kHeight);
    const QFont font = R().canvas().Font();
    alone.SetFace(font.family().toStdString(), font.bold(), italic);
    alone.SetPointSize(points);
    return alone;
  }
  int32_t LineHeight() { return QFontMetrics(R().canvas().Font()).height(); }

  double base_ = 0;
};

// ---- Reading layout ----

struct PreviewCase {
  const char* name;
  int32_t current;                   // the current line
  std::vector<std::string> nextPage;  // lines of the next page from its first line on
  std::string preview;
};

// The next page's first three lines, marks removed, cut at 30 characters in a word if need be;
// past the last line slot they read as empty and the page still shows.
TEST_F(MonitorReadingZoom, ReadingPreviewShowsTheNextPageInSmallerItalics) {
  const std::vector<PreviewCase> cases = {
      {"a normal page", 1, {"Go", "on", "now", "unseen"}, "Go on now..."},
      {"over 30 characters", 2, {"Twinkle twinkle", "little star how I", "wonder"}, "Twinkle twinkle little star ho..."},
      {"marks removed from all three", 0, {"&Alt one", "&Alt two", "&three"}, "Alt one Alt two three..."},
      {"the last page", 3, {}, "  ..."},
      {"past the last line slot", 4094, {"End"}, "End  ..."},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t page = c.current / 4 * 4;
    const std::vector<std::string> rows = {"First row", "&Second row", "Third row", "Fourth row"};
    Song(page, rows);
    for (size_t k = 0; k < c.nextPage.size(); ++k) Lyrics().Lines[size_t(page + 4) + k] = c.nextPage[k];
    Sing(c.current, {});
    Lyrics().RowRedraw[0] = -1;
    ClearAll();
    Render(kReading);

    EXPECT_EQ(R().NextRedrawLine(), page + 4);
    EXPECT_EQ(St().CurrentLine, c.current);
    for (size_t r = 0; r < 4; ++r) EXPECT_EQ(St().DisplayRows[r], rows[r]) << "row " << r;
    EXPECT_EQ(Painted(kBackAlt).isEmpty(), false) << "the marked row in its colour set";
    ASSERT_EQ(St().DisplayRows[4], c.preview);

    // The preview row alone below the page: centred in box 5 at the smaller italic size.
    LyricCanvas alone = Alone(std::nearbyint(base_) * S().ScLine, true);
    const int32_t w = alone.TextWidth(c.preview);
    EXPECT_EQ(St().RowWidths[4], w);
    const int32_t x = Nearest(kWidth / 2.0 - w / 2.0);
    EXPECT_EQ(St().RowPositions[4].left, x);
    EXPECT_EQ(St().RowPositions[4].top, St().RowBoxes[5].top);
    alone.TextOut(x, St().RowBoxes[5].top, c.preview, kPreview);
    const QRect below(0, St().RowBoxes[4].bottom - 40, kWidth, kHeight - St().RowBoxes[4].bottom + 40);
    EXPECT_EQ(R().canvas().Image().copy(below), alone.Image().copy(below));
  }
}

struct SungRowCase {
  std::string line, sung;
  int32_t colour;  // the sung colour, or 0 when the row shows none
};

// Between two page turns each call colours rows 0 to the current row again, each with its
// sung text whole, in the colour set of that text.
TEST_F(MonitorReadingZoom, ReadingColoursTheSungRowsAgainAtEveryCall) {
  const std::vector<SungRowCase> rows = {
      {"Hello there", "Hello there", kSung},
      {"&Second line", "&Second line", kSungAlt},
      {"Third line", "Thi", kSung},
      {"Fourth line", "", 0},
  };
  Song(0, {rows[0].line, rows[1].line, rows[2].line, rows[3].line});
  Sing(2, {rows[0].sung, rows[1].sung, rows[2].sung, rows[3].sung});
  Lyrics().RowRedraw[0] = -1;
  Render(kReading);
  EXPECT_EQ(Lyrics().RowRedraw[0], -1) << "the main window's renderer lowers it in this mode";
  Lyrics().RowRedraw[0] = 0;
  ClearAll();
  Render(kReading);
  EXPECT_TRUE(Painted(kBack).isEmpty()) << "no page turn before line 4";
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const RowRect& at = St().RowPositions[r];
    const QRect band(0, at.top, kWidth, LineHeight());
    const int32_t other = rows[r].colour == kSung ? kSungAlt : kSung;
    EXPECT_TRUE(Painted(other, band).isEmpty());
    const QRect sung = Painted(rows[r].colour == 0 ? kSung : rows[r].colour, band);
    if (rows[r].colour == 0) {
      EXPECT_TRUE(sung.isEmpty());
      continue;
    }
    ASSERT_FALSE(sung.isEmpty());
    EXPECT_GE(sung.left(), at.left - 2);
    EXPECT_LE(sung.right(), at.left + R().MonitorTextWidth(rows[r].sung) + 2);
  }
  LyricCanvas alone = Alone(base_);
  alone.TextOut(St().RowPositions[2].left, St().RowPositions[2].top, "Thi", kSung);
  const QRect row2(0, St().RowPositions[2].top, kWidth, LineHeight());
  EXPECT_EQ(R().canvas().Image().copy(row2), alone.Image().copy(row2)) << "the sung part of the current row";
}

struct RedrawCase {
  const char* name;
  uint8_t mode;
  uint8_t karaokeMode;  // "Modalita Karaoke"
  int32_t line;
  int16_t flag;
  int32_t nextBefore;
  bool redraws;
  int32_t nextAfter;
  int16_t flagAfter;
};

// A full redraw comes with the raised flag or at the next redraw line: a new page for reading,
// each new line for zoom. With the main window drawing no lyrics the layout lowers the flag.
TEST_F(MonitorReadingZoom, BothLayoutsRedrawByTheFlagOrTheNextRedrawLine) {
  const std::vector<RedrawCase> cases = {
      {"reading, inside the page", kReading, 1, 5, 0, 8, false, 8, 0},
      {"reading, next page", kReading, 1, 8, 0, 8, true, 12, 0},
      {"reading, flag raised", kReading, 1, 6, -1, 8, true, 8, -1},
      {"reading, flag raised, no lyrics on the main window", kReading, 4, 6, -1, 8, true, 8, 0},
      {"zoom, same line", kZoom, 1, 5, 0, 6, false, 6, 0},
      {"zoom, next line", kZoom, 1, 6, 0, 6, true, 7, 0},
      {"zoom, flag raised", kZoom, 1, 2, -1, 6, true, 3, -1},
      {"zoom, flag raised, no lyrics on the main window", kZoom, 4, 2, -1, 6, true, 3, 0},
  };
  Song(0, {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11", "l12"});
  for (const RedrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    S().ModalitaKaraoke = c.karaokeMode;
    Sing(c.line, {});
    Lyrics().RowRedraw[0] = c.flag;
    R().NextRedrawLine() = c.nextBefore;
    ClearAll();
    Render(c.mode);
    EXPECT_EQ(!Painted(kBack).isEmpty(), c.redraws);
    EXPECT_EQ(R().NextRedrawLine(), c.nextAfter);
    EXPECT_EQ(Lyrics().RowRedraw[0], c.flagAfter);
  }
}

struct BallCase {
  const char* name;
  uint8_t mode;
  uint8_t karaokeMode;
  bool shown;
};

// The reading layout leaves the ball alone with "Modalita Karaoke" 3; zoom never moves it.
TEST_F(MonitorReadingZoom, BallOnlyInReadingAndNotWithKaraokeModeThree) {
  S().BallBnc = true;
  Song(0, {"One line", "Two line", "Red balloon"});
  Sing(2, {"One line", "Two line", "Red"});
  const std::vector<BallCase> cases = {
      {"reading", kReading, 1, true},
      {"reading, karaoke mode 3", kReading, 3, false},
      {"zoom", kZoom, 1, false},
      {"zoom, karaoke mode 4", kZoom, 4, false},
  };
  for (const BallCase& c : cases) {
    SCOPED_TRACE(c.name);
    S().ModalitaKaraoke = c.karaokeMode;
    M().circleText.visible = false;
    M().circleText.rect = QRect(5, 5, 20, 20);
    Lyrics().RowRedraw[0] = -1;
    Render(c.mode);
    EXPECT_EQ(M().circleText.visible, c.shown);
    if (c.shown) {
      EXPECT_EQ(M().circleText.rect.left(), St().RowPositions[2].left + R().MonitorTextWidth("Red"));
      EXPECT_EQ(M().circleText.rect.top(), St().RowPositions[2].top - 20);
    } else {
      EXPECT_EQ(M().circleText.rect, QRect(5, 5, 20, 20)) << "left where it was";
    }
  }
}

struct SilentCase {
  const char* name;
  uint8_t mode;
  std::function<void()> set;
  bool draws;
};

// An audio song without timed syllables leaves the reading layout blank; a CD+G song shows
// its picture and no lyrics in either layout.
TEST_F(MonitorReadingZoom, AudioWithoutSyllablesAndCdgSongsDrawNoLyrics) {
  auto audio = [this](bool timed) {
    return [this, timed] {
      app().playlist().CurrentSong.kind = 2;
      Lyrics().AudioLyricsPresent = timed;
      Lyrics().AudioLyricPosition = 1;
    };
  };
  auto cdg = [this] { app().cdg().SongHasCdg = true; };
  const std::vector<SilentCase> cases = {
      {"reading, audio song with timed syllables", kReading, audio(true), true},
      {"reading, audio song without", kReading, audio(false), false},
      {"reading, CD+G song", kReading, cdg, false},
      {"zoom, audio song with timed syllables", kZoom, audio(true), true},
      {"zoom, CD+G song", kZoom, cdg, false},
  };
  Song(0, {"Line zero", "Line one", "Line two"});
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.name);
    app().playlist().CurrentSong.kind = 1;
    app().cdg().SongHasCdg = false;
    Lyrics().AudioLyricsPresent = false;
    Sing(0, {});
    c.set();
    Lyrics().RowRedraw[0] = -1;
    ClearAll();
    R().canvas().TakeChanged();
    Render(c.mode);
    EXPECT_EQ(!Painted(kBack).isEmpty(), c.draws);
    if (!c.draws) {
      EXPECT_TRUE(R().canvas().TakeChanged().isEmpty());
      EXPECT_EQ(Lyrics().RowRedraw[0], -1);
    } else if (c.mode == kReading) {
      EXPECT_EQ(St().CurrentLine, 1) << "the audio lyrics' line";
      EXPECT_EQ(St().DisplayRows[1], "Line one");
    } else {
      EXPECT_EQ(St().ZoomText, "Line one");
    }
  }
}

// ---- Zoom layout ----

struct WrapCase {
  const char* name;
  std::string line;
  int chars;  // the width allowed, in characters; 0: the window's width
  std::string wrapped;
};

// At a fixed width per character a CR takes the place of the blank where the first line must
// end, so every character keeps its place; only one break is made.
TEST_F(MonitorReadingZoom, ZoomLineBreaksOnceAtTheLastBlankThatFits) {
  R().canvas().SetFace("DejaVu Sans Mono", false, false);
  const int32_t c = R().MonitorTextWidth("x");
  ASSERT_GT(c, 0);
  ASSERT_EQ(R().MonitorTextWidth("abcdefghij klmnopqrs"), 20 * c) << "a fixed width per character";
  ASSERT_GT(79 * c, kWidth);
  const std::vector<WrapCase> cases = {
      {"empty", "", 5, ""},
      {"fits", "one two three", 13, "one two three"},
      {"too wide", "one two three four", 10, "one two\rthree four "},
      {"no blank", "abcdefghijklmnop", 5, "abcdefghijklmnop"},
      {"a leading blank and a long first word", " abcdefghijkl mn", 5, "\rabcdefghijkl mn "},
      {"the second line is not broken again", "ab cd ef gh ij kl", 5, "ab cd\ref gh ij kl "},
      {"a run of blanks", "ab  cd ef", 5, "ab \rcd ef "},
      {"a candidate of 80 characters fits", "a " + Repeat("x", 78), 0, "a " + Repeat("x", 78)},
      {"a candidate of 79 characters is measured", "a " + Repeat("x", 77), 0, "a\r" + Repeat("x", 77) + " "},
  };
  for (const WrapCase& wc : cases) {
    SCOPED_TRACE(wc.name);
    const int32_t width = wc.chars == 0 ? kWidth : wc.chars * c;
    EXPECT_EQ(R().WrapZoomLine(wc.line, width), wc.wrapped);
  }
}

struct ZoomCase {
  const char* name;
  std::string line;
  std::vector<std::string> shown;  // the lines drawn, from the top
  bool fromLeftEdge;
};

// The block is centred on its wider line, both lines starting at the same x; a block wider
// than the window starts at its left edge.
TEST_F(MonitorReadingZoom, ZoomBlockIsCentredOnItsWiderLine) {
  const std::string wide = Repeat("W", 60);
  const std::vector<ZoomCase> cases = {
      {"fits", "A short line", {"A short line"}, false},
      {"broken", "Twinkle twinkle little star how I wonder what you are", {}, false},
      {"marked and broken", "&Up above the world so high like a diamond in the sky", {}, false},
      {"second line wider than the window", "ab " + wide + " cd", {"ab", wide + " cd "}, true},
      {"a leading blank and a long first word", " " + wide + " cd", {"", wide + " cd "}, true},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    Song(0, {c.line, "Next"});
    Sing(0, {});
    Lyrics().RowRedraw[0] = -1;
    ClearAll();
    Render(kZoom);
    const bool alt = c.line[0] == '&';
    const std::string text = alt ? c.line.substr(1) : c.line;
    std::vector<std::string> shown = c.shown;
    if (shown.empty()) {
      // Broken at the last blank that keeps the first line within the window.
      const size_t cut = St().ZoomText.find('\r');
      ASSERT_NE(cut, std::string::npos);
      shown = {text.substr(0, cut), text.substr(cut + 1) + " "};
      EXPECT_LE(R().MonitorTextWidth(shown[0]), kWidth);
      const size_t nextBlank = text.find(' ', cut + 1);
      EXPECT_GT(R().MonitorTextWidth(text.substr(0, nextBlank)), kWidth) << "the next word would not fit";
    }
    std::string expected = shown[0];
    for (size_t k = 1; k < shown.size(); ++k) expected += "\r" + shown[k];
    EXPECT_EQ(St().ZoomText, expected);

    int32_t w = 0;
    for (const std::string& s : shown) w = std::max(w, R().MonitorTextWidth(s));
    const int32_t x = c.fromLeftEdge ? 0 : Nearest(kWidth / 2.0 - w / 2.0);
    const RowRect& zoom = St().RowPositions[0];
    EXPECT_EQ(zoom.left, x);
    EXPECT_EQ(zoom.top, St().RowBoxes[1].top);
    EXPECT_EQ(zoom.right, kWidth);
    EXPECT_EQ(zoom.bottom, St().RowBoxes[3].bottom);

    LyricCanvas alone = Alone(base_);
    for (size_t k = 0; k < shown.size(); ++k)
      alone.TextOut(x, zoom.top + int32_t(k) * LineHeight(), shown[k], alt ? kBackAlt : kBack);
    const QRect block(0, zoom.top, kWidth, int(shown.size()) * LineHeight());
    EXPECT_EQ(R().canvas().Image().copy(block), alone.Image().copy(block));
  }
}

struct StripCase {
  const char* name;
  int32_t current;
  std::vector<std::string> next;  // lines current + 1 on
  std::string strip;
};

// Under the zoomed line: a blank, the first 40 characters of each of the next three lines
// without marks, then "..."; drawn centred in the preview colour over its shadow.
TEST_F(MonitorReadingZoom, ZoomStripShowsTheStartOfTheNextThreeLines) {
  const std::string fifty = "Fifty characters of a rather long lyric line here!";
  ASSERT_EQ(fifty.size(), 50u);
  const std::vector<StripCase> cases = {
      {"three lines, one marked", 7, {"Next one", "&Then two", "Three"}, " Next one Then two Three..."},
      {"long lines cut at 40", 0, {fifty, "b", "&" + fifty}, " " + fifty.substr(0, 40) + " b " + fifty.substr(0, 40) + "..."},
      {"near the end", 20, {"Last"}, " Last  ..."},
      {"the last line", 30, {}, "   ..."},
      {"past the last line slot", 4094, {"", "End"}, "  End ..."},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    Song(c.current, {"Now singing"});
    for (size_t k = 0; k < c.next.size(); ++k) Lyrics().Lines[size_t(c.current) + 1 + k] = c.next[k];
    Sing(c.current, {});
    Lyrics().RowRedraw[0] = -1;
    ClearAll();
    Render(kZoom);
    EXPECT_EQ(St().ZoomText, "Now singing");
    EXPECT_EQ(St().DisplayRows[4], c.strip);
    const int32_t h = LineHeight();
    const RowRect& strip = St().RowPositions[1];
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.top, St().RowBoxes[1].top + h + 100);
    EXPECT_EQ(strip.right, kWidth - 4);
    EXPECT_EQ(strip.bottom, St().RowBoxes[4].top + h);

    const QRect area(strip.left, strip.top, kWidth, strip.bottom - strip.top);
    const QRect text = Painted(kPreview, area);
    const QRect shadow = Painted(kShadow, area);
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(shadow.isEmpty());
    EXPECT_EQ(shadow.top(), text.top() + 3) << "the shadow 3 pixels lower";
    // Centred and word-wrapped at the smaller size, over its shadow moved 3 pixels.
    LyricCanvas alone = Alone(std::nearbyint(base_) * S().ScLine);
    alone.DrawTextInRect({3, strip.top + 3, strip.right + 3, strip.bottom}, c.strip, kShadow, true);
    alone.DrawTextInRect(strip, c.strip, kPreview, true);
    EXPECT_EQ(R().canvas().Image().copy(area), alone.Image().copy(area));
  }
}

struct StyleCase {
  uint8_t style;
  bool zoomShadow;
};

// Shadow and outline give the same shadow 3 pixels right and down; the strip keeps its shadow
// with any style.
TEST_F(MonitorReadingZoom, ZoomShadowByStyleAndTheStripAlways) {
  Song(0, {"Shine bright", "Coming up"});
  for (const StyleCase& c : {StyleCase{0, false}, StyleCase{1, true}, StyleCase{2, true}}) {
    SCOPED_TRACE(int(c.style));
    S().KStyle = c.style;
    Sing(0, {});
    Lyrics().RowRedraw[0] = -1;
    ClearAll();
    Render(kZoom);
    const RowRect& zoom = St().RowPositions[0];
    const QRect line(0, zoom.top, kWidth, LineHeight() + 3);
    const QRect shadow = Painted(kShadow, line);
    const QRect text = Painted(kBack, line);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(!shadow.isEmpty(), c.zoomShadow);
    if (c.zoomShadow) {
      EXPECT_EQ(shadow.right(), text.right() + 3);
      EXPECT_EQ(shadow.bottom(), text.bottom() + 3);
    }
    const RowRect& strip = St().RowPositions[1];
    EXPECT_FALSE(Painted(kShadow, QRect(0, strip.top, kWidth, strip.bottom - strip.top)).isEmpty());
  }
}

struct ZoomSungCase {
  const char* name;
  std::string sung;
  int32_t colour;
  bool secondLine;  // the colouring reached the second line
};

// The sung characters of the zoomed line, counted with the mark, never more than the text;
// past the carriage return the colouring goes on on the second line.
TEST_F(MonitorReadingZoom, ZoomColoursTheSungCharactersAcrossTheBreak) {
  const std::string line = "Twinkle twinkle little star how I wonder what you are";
  const std::vector<ZoomSungCase> cases = {
      {"nothing sung", "", kSung, false},
      {"the first word", "Twinkle", kSung, false},
      {"into the second line", line.substr(0, line.size() - 4), kSung, true},
      {"more than the line", line + " and more", kSung, true},
      {"a marked line, the mark counts", "&Twinkle", kSungAlt, false},
  };
  for (const ZoomSungCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool alt = c.sung[0] == '&';
    Song(0, {alt ? "&" + line : line, "Next line"});
    Sing(0, {});
    Lyrics().RowRedraw[0] = -1;
    Render(kZoom);
    Lyrics().RowRedraw[0] = 0;
    Sing(0, {c.sung});
    ClearAll();
    Render(kZoom);
    EXPECT_TRUE(Painted(kBack).isEmpty()) << "the same line: the overlay only";
    const std::string& zoomText = St().ZoomText;
    const size_t cut = zoomText.find('\r');
    ASSERT_NE(cut, std::string::npos);
    const size_t n = std::min(c.sung.size(), zoomText.size());
    LyricCanvas alone = Alone(base_);
    const RowRect& zoom = St().RowPositions[0];
    alone.TextOut(zoom.left, zoom.top, zoomText.substr(0, std::min(n, cut)), c.colour);
    if (n > cut + 1) alone.TextOut(zoom.left, zoom.top + LineHeight(), zoomText.substr(cut + 1, n - cut - 1), c.colour);
    EXPECT_EQ(R().canvas().Image(), alone.Image());
    const QRect second(0, zoom.top + LineHeight(), kWidth, LineHeight());
    EXPECT_EQ(!Painted(c.colour, second).isEmpty(), c.secondLine);
  }
}

}  // namespace
