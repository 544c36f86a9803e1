// The classic and modern lyric layouts of the karaoke monitor, driven through the monitor's
// display-tick entry with a scripted lyric model. Each call paints its rows in colours of its
// own, so the back buffer tells which rows that call drew; marks drawn beside the rows tell
// which part of the lyric area the call erased.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QRect>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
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
constexpr uint8_t kClassic = 1;
constexpr uint8_t kModern = 2;
// A row's glyphs lie within this many pixels below its top.
constexpr int kRowBand = 90;
constexpr int32_t kMark = kShadow;

// Which part of the lyric area a call erased.
enum class Erased { None, UpperPair, LowerPair, Whole };

const char* NameOf(Erased e) {
  switch (e) {
    case Erased::None: return "nothing";
    case Erased::UpperPair: return "the upper pair";
    case Erased::LowerPair: return "the lower pair";
    case Erased::Whole: return "the whole area";
  }
  return "?";
}

// Lines of different lengths, so that a row shows which line it holds by its width too.
std::string LineText(int32_t i) { return "line " + std::to_string(i) + std::string(size_t(i % 5), '!'); }

class MonitorClassicModern : public AppFixture {
 protected:
  MonitorClassicModern() {
    InstallProgramFolders();
    app().options().SetDefaultOptions();
    Mainw& main = app().mainw();
    Settings& s = S();
    s.KStyle = 0;
    s.Modestfont = 0;
    s.BallBnc = true;
    s.ScLineCol = kPreview;
    s.ModalitaKaraoke = 4;
    s.ImageKar.clear();
    app().playlist().CurrentSong.kind = 1;
    // A song is playing: the main window shows its corner logo, not its idle one.
    main.ImageLogo->hide();
    main.Logo2->show();
    M().resize(kWidth, kHeight);
    M().Form_Resize();
    for (int32_t i = 0; i < 12; ++i) Lyrics().Lines[size_t(i)] = LineText(i);
  }

  KarMonitor& M() { return app().karMonitor(); }
  KarExtMonitor& R() { return M().renderer(); }
  MonitorRenderState& St() { return R().state(); }
  LyricModel& Lyrics() { return app().lyricModel(); }
  const RowRect& Box(size_t i) { return St().RowBoxes[i]; }

  // Line `line` is being sung, its first three characters so far; the lines before it on its
  // page are sung whole and the rows after it are empty, as the lyric model keeps them.
  void SingLine(int32_t line) {
    LyricModel& m = Lyrics();
    m.CurrentLine = line;
    const int32_t page = line - line % 4;
    for (int32_t r = 0; r < 4; ++r) {
      const int32_t shown = page + r;
      std::string& sung = m.RowText[size_t(r)][kRowSung];
      sung = shown < line ? m.Line(shown) : shown == line ? m.Line(shown).substr(0, 3) : std::string();
    }
  }

  // One display tick with colours no other call used, and marks beside the rows: above the
  // upper pair, beside row 0 and beside row 3.
  void Tick(uint8_t mode) {
    ++call_;
    unsung_ = 0x400000 + call_;
    sung_ = 0x800000 + call_;
    S().BackText[0] = unsung_;
    S().ColoreKaraoke[0] = sung_;
    for (int y : kMarks) R().canvas().TextOut(2, y, "I", kMark);
    R().RenderMonitor(mode);
  }

  Erased WhatWasErased() {
    std::array<bool, 3> gone{};
    for (size_t i = 0; i < kMarks.size(); ++i) gone[i] = Painted(kMark, QRect(0, kMarks[i], 40, 60)).isEmpty();
    if (gone[0] && gone[1] && gone[2]) return Erased::Whole;
    if (gone[1] && !gone[2]) return Erased::UpperPair;
    if (gone[2] && !gone[1]) return Erased::LowerPair;
    return gone[0] ? Erased::Whole : Erased::None;
  }

  // The rows, by their tops, that hold pixels of the colour.
  std::set<int> RowsWith(int32_t bgr, const std::vector<int32_t>& tops) {
    std::set<int> rows;
    for (size_t r = 0; r < tops.size(); ++r)
      if (!Painted(bgr, QRect(0, tops[r], kWidth, kRowBand)).isEmpty()) rows.insert(int(r));
    return rows;
  }

  std::vector<int32_t> ModernTops() {
    return {Box(1).top - 12, Box(2).top - 12, Box(3).top + 12, Box(4).top + 12};
  }

  // The bounding box of the pixels of one colour inside `within` of the back buffer.
  QRect Painted(int32_t bgr, QRect within = QRect(0, 0, kWidth, kHeight)) {
    return PaintedIn(R().canvas().Image(), bgr, within);
  }
  static QRect PaintedIn(const QImage& p, int32_t bgr, QRect within) {
    within = within.intersected(p.rect());
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x)
        if (p.pixel(x, y) == Rgb(bgr)) box = box.united(QRect(x, y, 1, 1));
    return box;
  }

  int32_t Centred(int32_t w) { return int32_t(std::nearbyint(kWidth / 2.0 - w / 2.0)); }

  static constexpr std::array<int, 3> kMarks = {60, 200, 520};
  int32_t call_ = 0;
  int32_t unsung_ = 0;
  int32_t sung_ = 0;
};

// Over two pages: a pair is replaced only when singing enters the other pair, which then
// already shows the two lines after it; jumps of three lines or back erase everything first.
TEST_F(MonitorClassicModern, ModernShowsTwoPairsAndReplacesOnlyTheOtherPair) {
  struct Step {
    const char* name;
    int32_t line;
    bool raised;  // row redraw flag 0 raised before the tick, as a song start or seek does
    bool redraw;
    std::array<int32_t, 4> shown;
    Erased erased;
    int firstSung;
  };
  const std::vector<Step> steps = {
      {"song start, line 0", 0, true, true, {0, 1, 2, 3}, Erased::LowerPair, 0},
      {"line 1", 1, false, false, {}, Erased::None, 0},
      {"line 2: the next page's first pair goes up", 2, false, true, {4, 5, 2, 3}, Erased::UpperPair, 2},
      {"line 3", 3, false, false, {}, Erased::None, 2},
      {"line 4: the upper pair stood there already", 4, false, true, {4, 5, 6, 7}, Erased::LowerPair, 0},
      {"two lines on", 6, false, true, {8, 9, 6, 7}, Erased::UpperPair, 2},
      {"three lines on", 9, false, true, {8, 9, 10, 11}, Erased::Whole, 0},
      {"a seek back", 5, true, true, {4, 5, 6, 7}, Erased::Whole, 0},
      {"one line back, no redraw wanted", 4, false, false, {}, Erased::Whole, 0},
      {"past the last line slot the look-ahead is empty", 4094, false, true, {4096, 4097, 4094, 4095}, Erased::Whole, 2},
  };
  for (int32_t i = 4094; i < kLyricLineSlots; ++i) Lyrics().Lines[size_t(i)] = LineText(i);
  for (const Step& c : steps) {
    SCOPED_TRACE(c.name);
    if (c.raised) Lyrics().RowRedraw[0] = -1;
    SingLine(c.line);
    Tick(kModern);
    const int m = c.line % 4;
    EXPECT_EQ(WhatWasErased(), c.erased) << NameOf(WhatWasErased()) << " was erased";
    EXPECT_EQ(St().CurrentLine, c.line);
    EXPECT_EQ(Lyrics().RowRedraw[0], 0) << "the main window draws no lyrics: the layout lowers the flag";
    const std::vector<int32_t> tops = ModernTops();
    if (c.redraw) {
      std::set<int> drawn = RowsWith(unsung_, tops);
      for (int r : RowsWith(sung_, tops)) drawn.insert(r);
      std::set<int> withText;
      for (int r = 0; r < 4; ++r)
        if (!Lyrics().Line(c.shown[size_t(r)]).empty()) withText.insert(r);
      EXPECT_EQ(drawn, withText) << "all four rows";
      for (size_t r = 0; r < 4; ++r) {
        const std::string& line = Lyrics().Line(c.shown[r]);
        EXPECT_EQ(St().DisplayRows[r], line) << "row " << r;
        EXPECT_EQ(St().RowWidths[r], R().MonitorTextWidth(line)) << "row " << r;
        EXPECT_EQ(St().RowPositions[r].top, tops[r]) << "row " << r;
        EXPECT_EQ(St().RowPositions[r].left, Centred(St().RowWidths[r])) << "row " << r;
      }
    } else {
      EXPECT_TRUE(Painted(unsung_).isEmpty()) << "no row drawn again";
    }
    std::set<int> sung;
    for (int r = c.firstSung; r <= m; ++r) sung.insert(r);
    EXPECT_EQ(RowsWith(sung_, tops), sung) << "the current pair up to the current row";
    const RowRect& at = St().RowPositions[size_t(m)];
    EXPECT_TRUE(M().circleText.visible);
    EXPECT_EQ(M().circleText.rect.left(), at.left + R().MonitorTextWidth(Lyrics().RowText[size_t(m)][kRowSung]));
    EXPECT_EQ(M().circleText.rect.top(), at.top - 20);
  }
}

// The line being sung in box 2, the next one smaller in box 3 in its own colour; every new
// line erases the whole area, and the monitor font is back as it was after each call.
TEST_F(MonitorClassicModern, ClassicShowsTheLineAndTheNextOneSmaller) {
  struct Case {
    const char* name;
    int32_t line;
    std::string current, next;
    uint8_t fit;  // "modestfont"
    bool cdg;
  };
  const std::string wide(70, 'W');
  const std::vector<Case> cases = {
      {"a next line", 5, "now we sing", "and then this", 0, false},
      {"a next line with the alternate mark", 6, "now we sing", "&the other voice", 0, false},
      {"a next line too wide, fitted by size", 7, "now we sing", wide, 1, false},
      {"a next line too wide, fitted by width", 8, "now we sing", wide, 2, false},
      {"the song's last line", 9, "the end", "", 0, false},
      {"the last line slot", 4096, "beyond everything", "", 0, false},
      {"a CD+G song", 10, "now we sing", "and then this", 0, true},
  };
  const double base = St().BaseFontSize;
  ASSERT_GT(base, 0);
  const QFont font = R().canvas().Font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().Modestfont = c.fit;
    app().cdg().SongHasCdg = c.cdg;
    Lyrics().Lines[size_t(c.line)] = c.current;
    if (c.line + 1 < kLyricLineSlots) Lyrics().Lines[size_t(c.line + 1)] = c.next;
    M().circleText.visible = false;
    R().RedrawMonitorArea({0, 0, kWidth, kHeight});
    SingLine(c.line);
    Tick(kClassic);
    EXPECT_EQ(R().canvas().PointSize(), base) << "the monitor font's size is back";
    EXPECT_FALSE(R().canvas().Fitted());
    EXPECT_EQ(R().canvas().Font().italic(), font.italic());
    if (c.cdg) {
      EXPECT_EQ(WhatWasErased(), Erased::None);
      EXPECT_TRUE(Painted(unsung_).isEmpty());
      EXPECT_TRUE(Painted(sung_).isEmpty());
      EXPECT_TRUE(Painted(kPreview).isEmpty());
      continue;
    }
    EXPECT_EQ(WhatWasErased(), Erased::Whole);
    EXPECT_EQ(R().NextRedrawLine(), c.line + 1);

    const RowRect& row0 = St().RowPositions[0];
    EXPECT_EQ(row0.top, Box(2).top);
    EXPECT_EQ(row0.left, Centred(R().MonitorTextWidth(c.current)));
    const QRect current = Painted(unsung_);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_GE(current.top(), Box(2).top);
    EXPECT_LT(current.bottom(), Box(3).top);
    const QRect sung = Painted(sung_);
    ASSERT_FALSE(sung.isEmpty()) << "the sung part of the line";
    EXPECT_GE(sung.left(), row0.left);
    EXPECT_LE(sung.right(), row0.left + R().MonitorTextWidth(c.current.substr(0, 3)));
    if (c.fit == 0) {
      EXPECT_TRUE(M().circleText.visible);
      EXPECT_EQ(M().circleText.rect.left(), row0.left + R().MonitorTextWidth(c.current.substr(0, 3)));
      EXPECT_EQ(M().circleText.rect.top(), row0.top - 20);
    }

    if (c.next.empty()) {
      EXPECT_TRUE(Painted(kPreview).isEmpty()) << "no next line";
      continue;
    }
    // The next line as it should look, drawn alone: at "ScLine" times the size, or at the
    // fitted size when it is too wide, without its mark.
    LyricCanvas alone;
    alone.Resize(kWidth, kHeight);
    alone.SetFace(font.family().toStdString(), font.bold(), font.italic());
    alone.SetPointSize(base * S().ScLine);
    const int32_t w = alone.TextWidth(c.next);
    if (c.fit != 0) {
      ASSERT_GT(w, kWidth) << "too wide even when small";
    }
    EXPECT_EQ(St().RowWidths[1], w) << "measured small, mark included";
    EXPECT_EQ(St().RowPositions[1].top, Box(3).top);
    const std::string shown = c.next[0] == '&' ? c.next.substr(1) : c.next;
    if (c.fit == 2) {
      const QRect preview = Painted(kPreview);
      ASSERT_FALSE(preview.isEmpty());
      EXPECT_LE(preview.left(), 3) << "from the left edge";
      EXPECT_LT(preview.right(), kWidth - 1) << "a narrower font fits the window";
      continue;
    }
    int32_t x = Centred(w);
    if (c.fit == 1 && w > kWidth) {
      alone.SetPointSize(std::floor(base / (double(w) / kWidth)));
      x = 0;
    }
    alone.TextOut(x, Box(3).top, shown, kPreview);
    EXPECT_EQ(Painted(kPreview), PaintedIn(alone.Image(), kPreview, QRect(0, 0, kWidth, kHeight)));
  }
}

// With the main window drawing no lyrics the layout lowers the redraw flag itself; otherwise
// the flag stays for the main window, and every tick redraws until it is lowered.
TEST_F(MonitorClassicModern, RedrawFlagIsLoweredOnlyWhenTheMainWindowDrawsNoLyrics) {
  struct Case {
    uint8_t layout;
    uint8_t karaokeMode;
    int16_t flagAfter;
  };
  const std::vector<Case> cases = {{kClassic, 4, 0}, {kClassic, 1, -1}, {kModern, 4, 0}, {kModern, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + " in karaoke mode " + std::to_string(c.karaokeMode));
    S().ModalitaKaraoke = c.karaokeMode;
    Lyrics().RowRedraw[0] = -1;
    SingLine(1);
    Tick(c.layout);
    EXPECT_EQ(Lyrics().RowRedraw[0], c.flagAfter);
    Tick(c.layout);
    EXPECT_EQ(Painted(unsung_).isEmpty(), c.flagAfter == 0) << "the next tick on the same line";
  }
}

// An audio song follows its own line position and draws nothing without timed syllables; a
// CD+G song shows its graphics instead of lyrics.
TEST_F(MonitorClassicModern, ModernDrawsAudioLyricsOnlyWithTimedSyllables) {
  struct Case {
    const char* name;
    uint8_t kind;
    int32_t syllables;
    bool cdg;
    bool draws;
  };
  const std::vector<Case> cases = {
      {"audio song without timed syllables", 2, 0, false, false},
      {"audio song with timed syllables", 2, 12, false, true},
      {"MIDI song with CD+G graphics", 1, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().playlist().CurrentSong.kind = c.kind;
    app().karEngine().AudioSyllables.Count = c.syllables;
    app().cdg().SongHasCdg = c.cdg;
    R().RedrawMonitorArea({0, 0, kWidth, kHeight});
    Lyrics().RowRedraw[0] = -1;
    SingLine(5);
    Lyrics().CurrentLine = 0;
    Lyrics().AudioLyricPosition = 5;
    Tick(kModern);
    if (!c.draws) {
      EXPECT_TRUE(Painted(unsung_).isEmpty());
      EXPECT_TRUE(Painted(sung_).isEmpty());
      EXPECT_EQ(WhatWasErased(), Erased::None);
      continue;
    }
    for (size_t r = 0; r < 4; ++r) EXPECT_EQ(St().DisplayRows[r], LineText(4 + int32_t(r))) << "row " << r;
    EXPECT_EQ(RowsWith(sung_, ModernTops()), (std::set<int>{0, 1}));
  }
}

}  // namespace
