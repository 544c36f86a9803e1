// The lyric strip over a companion video: the current line centred at the top with its sung
// part coloured, the next line below it wrapped and clipped, on the main window's strip and on
// a monitor's, and the cases in which nothing is drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>

#include "LyricSong.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kStripHeight = 120;
constexpr int kMonitorWidth = 800;
constexpr int32_t kBack = 0xFFD2D2;
constexpr int32_t kSung = 0x0909FF;
constexpr int32_t kMark = 0x123456;

// The colours here have red in the low byte, so 0x0909FF turns into red 255, green 9, blue 9.
QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

class VideoStrip : public LyricSong {
 protected:
  VideoStrip() {
    Settings& s = S();
    s.KaraokeFont = "DejaVu Sans";
    s.FontSizeMain = 36;
    s.Mbld = true;
    s.BackText = {kBack, 0x80FFFF};
    s.ColoreKaraoke = {kSung, 0x0160FE};
    Kar().ResizeLyricArea(kWidth, 600);
    Kar().ApplyMainFontSize();
    Strip().Resize(kWidth, kStripHeight);
    Strip().SetFace("DejaVu Sans", true, false);
    monitor_.Resize(kMonitorWidth, kStripHeight);
    monitor_.SetFace("DejaVu Sans", true, false);
    monitor_.SetPointSize(36);
    // A line of 80 or more characters is reported as wide as the strip, which leaves no room to
    // centre it and so puts it at the left edge.
    Kar().MonitorStrip = {&monitor_, [] { return kMonitorWidth; },
                          [this](const std::string& text) {
                            return lyrictext::CharCount(text) >= 80 ? kMonitorWidth : monitor_.TextWidth(text);
                          }};
    app().playlist().CurrentSong.kind = 1;
    LyricModel& m = Lyrics();
    m.ClearLines();
    m.ClearRows();
    m.CurrentLine = 0;
    m.RowRedraw.fill(-1);
  }
  // The callback holds `this` and the struct points at monitor_, and both are gone once this
  // destructor is through, while the base fixture is still to be torn down.
  ~VideoStrip() override { Kar().MonitorStrip = {}; }

  LyricCanvas& Strip() { return Kar().StripCanvas(); }
  void Lines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) Lyrics().Lines[i] = lines[i];
  }
  // Puts the first `chars` characters of the line into the sung field of the row that belongs to
  // it, where the next pass finds them; for "&Hello there" and 4 this is "&Hel".
  void Sing(int32_t line, int chars) {
    LyricModel& m = Lyrics();
    m.CurrentLine = line;
    m.RowText[size_t(m.RowOf(line))][kRowSung] = lyrictext::Left(m.Line(line), chars);
  }
  // A pass as the display tick makes it: the redraw flag is cleared by no lyric-area renderer.
  void Pass(int16_t monitorShown = 0) { Kar().RenderVideoStrip(monitorShown); }

  // Blanks the pixels that are not exactly this colour, so two pictures can be compared one colour
  // at a time and blended glyph edges drop out. The conversion to 32 bits comes first so that 0
  // can be written as a pixel value.
  static QImage Only(QImage image, int32_t bgr, const QRect& area) {
    image = image.copy(area).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != Rgb(bgr)) image.setPixel(x, y, 0);
    return image;
  }
  // Smallest rectangle, in the image's own coordinates, around the pixels of this colour within
  // `area`. With none found it stays a null QRect, and the tests ask for that with isEmpty().
  static QRect Box(const QImage& image, int32_t bgr, const QRect& area) {
    QRect box;
    const QRect clip = area.intersected(image.rect());
    for (int y = clip.top(); y <= clip.bottom(); ++y)
      for (int x = clip.left(); x <= clip.right(); ++x)
        if (image.pixel(x, y) == Rgb(bgr)) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  // The next line as it would stand alone in (0, 74, width, strip height) at `points`.
  static QImage NextAlone(int width, double points, const std::string& text) {
    LyricCanvas alone;
    alone.Resize(width, kStripHeight);
    alone.SetFace("DejaVu Sans", true, false);
    alone.SetPointSize(points);
    // The rectangle starts at 74 and is a full strip high, so it reaches past the canvas and rows
    // below y = 119 are cut off, as they must be on the strip.
    alone.DrawTextInRect({0, 74, width, kStripHeight}, text, kBack, true);
    return Only(alone.Image(), kBack, QRect(0, 0, width, kStripHeight));
  }
  QRect Top() const { return QRect(0, 0, kWidth, 74); }
  // The strip is split at y = 74: 74 pixel rows for the current line and the remaining 46 for the
  // next one.
  QRect Below() const { return QRect(0, 74, kWidth, kStripHeight - 74); }

  LyricCanvas monitor_;
};

TEST_F(VideoStrip, TheCurrentLineKeepsItsAmpersandInThePlainColours) {
  Lines({"&Hello there", "next"});
  Pass();
  // The first pass draws the line with nothing sung; the prefix is set only then, so the second
  // pass has to bring in the sung colour.
  Sing(0, 4);
  Pass();
  const int32_t x = Kar().StripOriginMain;
  EXPECT_EQ(x, int32_t(std::nearbyint(kWidth / 2.0 - Kar().LyricTextWidth("&Hello there") / 2.0)));
  LyricCanvas alone;
  alone.Resize(kWidth, kStripHeight);
  alone.SetFace("DejaVu Sans", true, false);
  alone.SetPointSize(36);
  // The expected picture has the whole line first and then the prefix over it from the same x, so
  // the sung letters cover their plain ones.
  alone.TextOut(x, 0, "&Hello there", kBack);
  alone.TextOut(x, 0, "&Hel", kSung);
  for (const int32_t colour : {kBack, kSung})
    EXPECT_EQ(Only(Strip().Image(), colour, Top()), Only(alone.Image(), colour, Top())) << colour;
}

TEST_F(VideoStrip, AnEightyCharacterLineStartsAtTheLeftEdge) {
  std::string long80;
  while (long80.size() < 80) long80 += "la ";
  // 27 repeats of "la " make 81 characters; the cut brings the line to exactly 80, the length from
  // which it counts as full width.
  long80.resize(80);
  Lines({long80});
  Pass();
  EXPECT_EQ(Kar().StripOriginMain, 0);
  EXPECT_LT(Box(Strip().Image(), kBack, Top()).left(), 10);
}

TEST_F(VideoStrip, TheNextLineIsWrappedAndClippedAtEighteenPointsAndThreeQuartersOnTheMonitor) {
  const std::string next = "the next line has so many words that it cannot stand on one row of the strip "
                           "and wraps onto more rows than the strip below the current line can hold";
  Lines({"Now", next});
  // With -1 the monitor is shown, so this one pass draws both strips.
  Pass(-1);
  EXPECT_EQ(Only(Strip().Image(), kBack, Below()), NextAlone(kWidth, 18, next).copy(Below()));
  const QRect monitorBelow(0, 74, kMonitorWidth, kStripHeight - 74);
  EXPECT_EQ(Only(monitor_.Image(), kBack, monitorBelow), NextAlone(kMonitorWidth, 27, next).copy(monitorBelow))
      << "27 points for the monitor's 36";
  EXPECT_EQ(monitor_.PointSize(), 36) << "the monitor strip's size comes back";
  EXPECT_EQ(Strip().PointSize(), 36) << "the main strip's size comes back";
  EXPECT_GT(Box(Strip().Image(), kBack, Below()).height(), 30) << "wrapped";
}

TEST_F(VideoStrip, WhenNothingIsDrawn) {
  struct Case {
    const char* name;
    void (*arrange)(App&, LyricModel&);
    int16_t monitorShown;
    bool mainDrawn;
  };
  const Case cases[] = {
      {"the monitor not shown: its strip untouched", [](App&, LyricModel&) {}, 0, true},
      {"a companion text file", [](App& a, LyricModel&) { a.songSettings().TextFilePath = "/x/song.txt"; }, -1, false},
      {"CD+G graphics", [](App& a, LyricModel&) {
         a.playlist().CurrentSong.kind = 2;
         a.audioState().HasCdg = true;
       }, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines({"Sung here", "and next"});
    // The redraw flags are set again for each case, so an empty strip comes from the case and not
    // from a layout nobody asked for.
    Lyrics().RowRedraw.fill(-1);
    Strip().Clear({0, 0, kWidth, kStripHeight});
    monitor_.TextOut(5, 80, "mark", kMark);
    Strip().TextOut(5, 80, "mark", kMark);
    // Taken after the mark is drawn, so a pass that erases or draws on the monitor strip shows up
    // as a difference.
    const QImage monitorBefore = monitor_.Image();
    c.arrange(app(), Lyrics());
    Pass(c.monitorShown);
    EXPECT_EQ(monitor_.Image(), monitorBefore);
    EXPECT_EQ(Box(Strip().Image(), kBack, Top()).isEmpty(), !c.mainDrawn);
    // Back to a song whose strip is drawn, so that one case does not decide the result of the
    // next.
    app().songSettings().TextFilePath.clear();
    app().audioState().HasCdg = false;
    app().playlist().CurrentSong.kind = 1;
  }
}

TEST_F(VideoStrip, TheLastLineLeavesTheAreaBelowBlankAndALingeringRedrawFlagLaysOutEveryPass) {
  Lines({"Only line"});
  Pass();
  EXPECT_TRUE(Box(Strip().Image(), kBack, Below()).isEmpty());
  EXPECT_EQ(Lyrics().StripPageMark, 1);
  // Nothing clears the redraw flag here: every pass erases the strip and draws it again.
  ASSERT_EQ(Lyrics().RowRedraw[0], -1);
  Strip().TextOut(5, 80, "stray", kMark);
  Pass();
  EXPECT_TRUE(Box(Strip().Image(), kMark, Below()).isEmpty()) << "erased by the new layout";
  EXPECT_FALSE(Box(Strip().Image(), kBack, Top()).isEmpty());
  // Without the flag a pass between layouts only colours the sung prefix.
  Lyrics().RowRedraw.fill(0);
  Strip().TextOut(5, 80, "stray", kMark);
  Sing(0, 3);
  Pass();
  EXPECT_FALSE(Box(Strip().Image(), kMark, Below()).isEmpty());
  EXPECT_FALSE(Box(Strip().Image(), kSung, Top()).isEmpty());
}

}  // namespace
