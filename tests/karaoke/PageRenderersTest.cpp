// The reading-pages and lectern renderers: pages of four lines on row rectangles 0..3 that
// turn when the next page's first line starts, the next page read ahead below them (two
// smaller blocks, or its first two lines full size), and what both draw alike: shadows by row,
// the "&" colours, fitted long lines, the companion text file.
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
#include "sequencer/EventList.h"
#include "songdb/SongSettings.h"
#include "support/LyricColours.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;
constexpr uint8_t kReading = 2;
constexpr uint8_t kLectern = 3;


// Line i of the test song: lengths differ from page to page.
std::string LineText(int i) {
  std::string text = "Line " + std::to_string(i);
  for (int k = 0; k < (i * 5) % 7; ++k) text += " la";
  return text;
}

class PageRenderers : public LyricSong {
 protected:
  PageRenderers() {
    Settings& s = S();
    s.KaraokeFont = "DejaVu Sans";
    s.FontSizeMain = 36;
    s.Mbld = true;
    s.Mitlc = false;
    s.KStyle = 0;
    s.Modestfont = 0;
    s.BackText = {kBack, kBackAlt};
    s.ColoreKaraoke = {kSung, kSungAlt};
    s.OutColorShadow = kShadow;
    s.ScLine = 0.6f;
    s.ScLineCol = kPreview;
    s.BallBnc = false;
    app().playlist().CurrentSong.kind = 1;
    Mode(kReading);
  }

  // The mode's geometry on a cleared area of the test size, the mixer frame shown or not.
  void Mode(uint8_t mode, bool mixer = false) {
    S().ModalitaKaraoke = mode;
    Kar().Window.mixerShown = [mixer] { return mixer; };
    Kar().ResizeLyricArea(kWidth, kHeight);
    Kar().ApplyMainFontSize();
  }

  // A karaoke file of `count` lines of two syllables each, loaded and just started.
  void OpenSong(int count) {
    SmfBuilder s(0, 500);
    for (int i = 0; i < count; ++i) {
      const std::string text = LineText(i);
      const size_t cut = text.find(' ', 5);
      s.Lyric(100, (i == 0 ? "" : "\r") + text.substr(0, cut));
      s.Lyric(100, cut == std::string::npos ? "" : text.substr(cut));
    }
    Open(s.Bytes());
    ASSERT_EQ(Lyrics().Line(count - 1), LineText(count - 1));
    Start();
  }

  // As the sequencer leaves the display when a song starts to play.
  void Start() {
    LyricModel& m = Lyrics();
    m.CurrentLine = 0;
    m.PageMark = 0;
    m.RowRedraw.fill(-1);
    next_ = 1;
  }

  // The song played on to the first syllable of `line` (and `more` syllables after it),
  // without a pass.
  void PlayTo(int32_t line, int more = 0) {
    LyricModel& m = Lyrics();
    while (next_ <= Events().Count && m.CurrentLine < line) Kar().AdvanceLyricEvent(next_++, 0);
    for (int i = 0; i < more && next_ <= Events().Count; ++i) Kar().AdvanceLyricEvent(next_++, 0);
  }

  // One hand tick: the song played on to `line`, then one pass of the current mode.
  void Tick(int32_t line, int more = 0) {
    PlayTo(line, more);
    Pass();
  }
  void Pass() {
    if (S().ModalitaKaraoke == kLectern) Kar().RenderLectern();
    else Kar().RenderReadingPages();
  }

  // Lines set by hand, for shapes a built song does not take (an empty or overlong line).
  void SetLines(const std::vector<std::string>& lines) {
    LyricModel& m = Lyrics();
    m.ClearLines();
    m.ClearRows();
    for (size_t i = 0; i < lines.size(); ++i) m.Lines[i] = lines[i];
    Start();
  }
  void Sing(int32_t line, int chars) {
    LyricModel& m = Lyrics();
    m.CurrentLine = line;
    m.RowText[size_t(m.RowOf(line))][kRowSung] = lyrictext::Left(m.Line(line), chars);
  }

  const RowRect& Row(int k) { return Kar().Layout.rows[size_t(k)]; }
  // The band of row rectangle k: from its top to the next row's top, where a glyph cell
  // taller than the rectangle still lies.
  QRect Band(int k) {
    const int step = Row(2).top - Row(1).top;
    return QRect(0, Row(k).top, kWidth, step);
  }
  // The bounding box of the pixels of one colour inside `area`.
  QRect Painted(const QRect& area, int32_t bgr) {
    const QImage& p = Kar().Canvas().Image();
    QRect box;
    const QRect clip = area.intersected(p.rect());
    for (int y = clip.top(); y <= clip.bottom(); ++y)
      for (int x = clip.left(); x <= clip.right(); ++x)
        if (p.pixel(x, y) == Rgb(bgr)) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  int32_t Centred(int k, const std::string& line) {
    return int32_t(std::nearbyint((Row(k).left + Row(k).right) / 2.0 - Kar().LyricTextWidth(line) / 2.0));
  }
  // What `draw` leaves in one colour on a fresh picture in the lyric font at `points`.
  template <typename Draw>
  QImage Alone(double points, int32_t bgr, Draw draw) {
    LyricCanvas alone;
    alone.Resize(kWidth, kHeight);
    alone.SetFace("DejaVu Sans", true, false);
    alone.SetPointSize(points);
    draw(alone);
    return Only(alone.Image(), bgr);
  }
  // The preview's text colour in lower rectangle 4 or 5 for these two lines, drawn alone.
  QImage PreviewAlone(int row, const std::string& first, const std::string& second) {
    return Alone(36 * 0.6, kPreview, [&](LyricCanvas& c) {
      c.DrawTextInRect(Kar().Layout.Shadow(row), first + "\n" + second, kPreview, true);
    }).copy(Band(row));
  }
  QImage PreviewShown(int row) { return Only(Kar().Canvas().Image(), kPreview).copy(Band(row)); }
  QImage Only(QImage image, int32_t bgr) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != Rgb(bgr)) image.setPixel(x, y, 0);
    return image;
  }

  int32_t next_ = 1;
};

TEST_F(PageRenderers, ReadingTurnsThePageWhenTheNextPagesFirstLineStarts) {
  OpenSong(16);
  Tick(0);
  EXPECT_EQ(Lyrics().PageMark, 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, Centred(k, LineText(k)));
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].y, Row(k).top);
    EXPECT_FALSE(Painted(Band(k), kBack).isEmpty()) << "full size and unsung";
  }
  EXPECT_EQ(PreviewShown(4), PreviewAlone(4, LineText(4), LineText(5))) << "lines 4 and 5 below";
  EXPECT_EQ(PreviewShown(5), PreviewAlone(5, LineText(6), LineText(7))) << "lines 6 and 7 below";

  for (int line = 1; line < 4; ++line) {
    Tick(line, 1);
    EXPECT_EQ(Lyrics().PageMark, 4) << "no turn when line " << line << " starts";
    EXPECT_FALSE(Painted(Band(line), kSung).isEmpty()) << "line " << line << " coloured";
    EXPECT_FALSE(Painted(Band(0), kSung).isEmpty()) << "line 0 stays coloured";
  }
  Tick(4);
  EXPECT_EQ(Lyrics().PageMark, 8);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, Centred(k, LineText(4 + k))) << k;
  EXPECT_TRUE(Painted(Band(1), kSung).isEmpty()) << "the new page starts unsung";
  EXPECT_EQ(PreviewShown(4), PreviewAlone(4, LineText(8), LineText(9)));
  EXPECT_EQ(PreviewShown(5), PreviewAlone(5, LineText(10), LineText(11)));

  // A jump ahead: one turn per pass, the same page each time, until the page end passes it.
  PlayTo(13);
  const int expected[] = {12, 16, 16};
  for (int mark : expected) {
    Pass();
    EXPECT_EQ(Lyrics().PageMark, mark);
    EXPECT_EQ(Kar().Layout.origins[0].x, Centred(0, LineText(12)));
  }
}

TEST_F(PageRenderers, LecternShowsSixLinesAndColoursOnlyTheFirstFour) {
  Mode(kLectern);
  OpenSong(16);
  Tick(0);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, Centred(k, LineText(k)));
    EXPECT_EQ(Kar().Layout.origins[size_t(k)].y, Row(k).top);
    EXPECT_FALSE(Painted(Band(k), kBack).isEmpty());
  }
  for (int line = 0; line < 4; ++line) Tick(line, 1);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Painted(Band(k), kSung).isEmpty()) << k;
  EXPECT_TRUE(Painted(Band(4).united(Band(5)), kSung).isEmpty()) << "the read-ahead rows stay unsung";
  EXPECT_EQ(Lyrics().PageMark, 4);

  Tick(4);
  EXPECT_EQ(Lyrics().PageMark, 8);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, Centred(k, LineText(4 + k))) << k;
}

TEST_F(PageRenderers, LecternLeavesAnAudioSongWithoutTimedSyllablesAndTheMarkerAlone) {
  Mode(kLectern);
  SetLines({"One", "Two"});
  app().playlist().CurrentSong.kind = 2;
  Lyrics().AudioLyricsPresent = false;
  Lyrics().HasChords = true;
  S().Chordbarcells = 4;
  int chordWrites = 0;
  Kar().Window.chordCellText = [](int32_t) { return std::string("old"); };
  Kar().Window.setChordCell = [&](int32_t, const std::string&) { ++chordWrites; };
  Kar().Canvas().TextOut(10, 100, "before", kShadow);
  const QImage before = Kar().Canvas().Image();
  Pass();
  EXPECT_EQ(Kar().Canvas().Image(), before) << "the area untouched";
  EXPECT_EQ(chordWrites, 0) << "the chord row untouched";

  // With timed syllables and the marker on, the marker keeps its place and visibility.
  Lyrics().AudioLyricsPresent = true;
  S().BallBnc = true;
  Kar().Ball = {false, 123, 45, 20, 0};
  Sing(0, 2);
  Pass();
  EXPECT_FALSE(Painted(Band(0), kSung).isEmpty());
  EXPECT_FALSE(Kar().Ball.visible);
  EXPECT_EQ(Kar().Ball.x, 123);
  EXPECT_EQ(Kar().Ball.y, 45);
}

// What both modes draw alike, and what only reading pages does.
class BothPageModes : public PageRenderers, public ::testing::WithParamInterface<uint8_t> {
 protected:
  void SetUp() override { Mode(GetParam()); }
  int LastRow() const { return GetParam() == kLectern ? 5 : 3; }
};

TEST_P(BothPageModes, KStyleOneShadowsRowZeroLeftAndTheOthersLeftAndLower) {
  S().KStyle = 1;
  SetLines({"Alpha line", "Bravo", "Charlie goes", "Delta", "Echo ahead", "Foxtrot"});
  Pass();
  for (int k = 0; k <= LastRow(); ++k) {
    SCOPED_TRACE(k);
    const QRect text = Painted(Band(k), kBack);
    const QRect shadow = Painted(Band(k), kShadow);
    ASSERT_FALSE(shadow.isEmpty());
    EXPECT_EQ(text.left() - shadow.left(), 2);
    EXPECT_EQ(shadow.bottom() - text.bottom(), k == 0 ? 0 : 2);
  }
}

TEST_P(BothPageModes, AnAmpersandLineUsesTheAlternatePairAndTheMarkerThePlainOne) {
  S().BallBnc = true;
  SetLines({"&Hello there", "Plain"});
  Pass();
  const TextOrigin o = Kar().Layout.origins[0];
  const QImage alone = Alone(36, kBackAlt, [&](LyricCanvas& c) { c.TextOut(o.x, o.y, "Hello there", kBackAlt); });
  EXPECT_EQ(Only(Kar().Canvas().Image(), kBackAlt).copy(Band(0)), alone.copy(Band(0)))
      << "drawn without its & in the alternate unsung colour";
  EXPECT_FALSE(Painted(Band(1), kBack).isEmpty()) << "the next line in the plain pair";
  Sing(0, 4);
  Pass();
  EXPECT_FALSE(Painted(Band(0), kSungAlt).isEmpty());
  EXPECT_TRUE(Painted(Band(0), kSung).isEmpty());
  if (GetParam() == kReading) {
    EXPECT_TRUE(Kar().Ball.visible);
    EXPECT_TRUE(Kar().Ball.fill == kBack || Kar().Ball.fill == kSung);
    EXPECT_EQ(Kar().Ball.x, Kar().Layout.origins[0].x + Kar().LyricTextWidth("Hel"));
    EXPECT_EQ(Kar().Ball.y, Row(0).top - 20);
  } else {
    EXPECT_FALSE(Kar().Ball.visible);
  }
}

TEST_P(BothPageModes, AnEightyCharacterLineIsFittedOnlyWhenTheAreaStartsRightOfZero) {
  // Fitted, the line takes a narrower font.
  S().Modestfont = 2;
  std::string long80;
  while (long80.size() < 80) long80 += "sing a song ";
  long80.resize(80);
  for (const bool mixer : {false, true}) {
    SCOPED_TRACE(mixer);
    Mode(GetParam(), mixer);
    const int32_t margin = mixer ? 251 : 0;
    std::vector<std::string> lines(6, "short");
    lines[1] = long80;
    lines[size_t(LastRow())] = long80;
    SetLines(lines);
    Pass();
    for (const int k : {1, LastRow()}) {
      EXPECT_EQ(Kar().Layout.origins[size_t(k)].x, margin) << k;
      const QRect drawn = Painted(Band(k), kBack);
      ASSERT_FALSE(drawn.isEmpty()) << k;
      EXPECT_GE(drawn.left(), margin) << k;
      const int32_t y = Kar().Layout.origins[size_t(k)].y;
      const QImage plain = Alone(36, kBack, [&](LyricCanvas& c) { c.TextOut(margin, y, long80, kBack); });
      EXPECT_EQ(Only(Kar().Canvas().Image(), kBack).copy(Band(k)) == plain.copy(Band(k)), !mixer)
          << k << ": drawn in the window font only when not fitted";
    }
  }
}

TEST_P(BothPageModes, AnEmptyLineTakesTheLineBelowsOriginOnlyInAReadingMidiPage) {
  struct Case {
    uint8_t kind;
    bool fromBelow;
  };
  const bool reading = GetParam() == kReading;
  const Case cases[] = {{1, reading}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    app().playlist().CurrentSong.kind = c.kind;
    Lyrics().AudioLyricsPresent = true;
    SetLines({"First line", "", "Third one here", "Four"});
    Lyrics().AudioLyricPosition = 0;
    Pass();
    const int32_t expected = Centred(1, c.fromBelow ? "Third one here" : "");
    EXPECT_EQ(Kar().Layout.origins[1].x, expected);
  }
}

TEST_P(BothPageModes, ATextFileSongDrawsNoLyricsAndClearsOnTheRedrawFlag) {
  SetLines({"Alpha", "Bravo"});
  app().songSettings().TextFilePath = "/somewhere/song.txt";
  Kar().Canvas().TextOut(10, 100, "stale", kShadow);
  Pass();
  EXPECT_TRUE(Painted(QRect(0, 10, kWidth, kHeight - 20), kShadow).isEmpty()) << "cleared on the redraw flag";
  EXPECT_TRUE(Painted(QRect(0, 0, kWidth, kHeight), kBack).isEmpty()) << "no lyric pixel";
  EXPECT_EQ(Lyrics().RowRedraw[0], 0);
  EXPECT_EQ(Lyrics().PageMark, 1);
  Kar().Canvas().TextOut(10, 100, "kept", kShadow);
  Pass();
  EXPECT_FALSE(Painted(QRect(0, 10, kWidth, kHeight - 20), kShadow).isEmpty()) << "no clear without the flag";
}

INSTANTIATE_TEST_SUITE_P(Modes, BothPageModes, ::testing::Values(kReading, kLectern),
                         [](const auto& info) { return info.param == kReading ? "Reading" : "Lectern"; });

TEST_F(PageRenderers, ReadingMarkerAndPreviewRules) {
  S().BallBnc = true;
  const std::string wide = "a preview line with many words that cannot fit into its rectangle at all, so it "
                           "wraps onto more rows than the rectangle is high and is cut off";
  SetLines({"One", "Two", "Three", "Four", wide, "five", "six", "seven"});
  Pass();
  // Nothing of the preview outside lower rectangles 4 and 5 and their offset copies.
  QRect allowed;
  for (int row : {4, 5}) {
    const RowRect& r = Row(row);
    allowed = allowed.united(QRect(QPoint(r.left - 1, r.top), QPoint(r.right - 1, r.bottom - 1)));
  }
  for (const int32_t colour : {kPreview, kShadow}) {
    const QRect drawn = Painted(QRect(0, 0, kWidth, kHeight), colour);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(allowed.contains(drawn)) << "colour " << colour;
  }
  EXPECT_EQ(PreviewShown(4), PreviewAlone(4, wide, "five")) << "wrapped at spaces, cut at the rectangle";

  // "modestfont" 1 leaves the marker where it was; the marker-parked flag too.
  Kar().Ball = {false, 77, 88, 20, 0};
  for (const auto& setUp : {+[](Settings& s, LyricModel&) { s.Modestfont = 1; },
                            +[](Settings&, LyricModel& m) { m.BallSuppressed = true; }}) {
    S().Modestfont = 0;
    Lyrics().BallSuppressed = false;
    setUp(S(), Lyrics());
    Sing(0, 2);
    Pass();
    EXPECT_EQ(Kar().Ball.x, 77);
    EXPECT_FALSE(Kar().Ball.visible);
  }
}

TEST_F(PageRenderers, TheLastPageDrawsWhenItsLinesRunPastTheModel) {
  for (const uint8_t mode : {kReading, kLectern}) {
    SCOPED_TRACE(int(mode));
    Mode(mode);
    SetLines({});
    Lyrics().Lines[4095] = "Second to last";
    Lyrics().Lines[4096] = "The very last";
    Sing(4096, 3);
    Lyrics().PageMark = 4096;
    Pass();
    EXPECT_EQ(Lyrics().PageMark, 4100);
    EXPECT_FALSE(Painted(Band(0), kSung).isEmpty()) << "line 4096 sung in row 0";
    EXPECT_EQ(Kar().Layout.origins[0].x, Centred(0, "The very last"));
  }
}

}  // namespace
