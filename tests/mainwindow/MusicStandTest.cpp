// Text and picture songs: the music stand over the lyric area and pictures as the main
// window's background, loaded through the program's own loaders.
#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <string>

#include "WindowSong.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

// These cases load text and picture documents and check what the window then holds: the stand's
// text, colours, alignment and geometry, the labels, the current song's kind and the background
// picture. Documents come in by three ways: Drop goes through the window's drop handler,
// OpenTextSong loads one as a song, and ShowOnTextStand is called directly for what the stand
// alone displays. Cases about stopping or keeping the playing song call PlayAMidiSong first, so
// that a song is running beforehand.
std::string Text(const QLabel* label) { return label->text().toStdString(); }

class MusicStand : public WindowSong {
 protected:
  QTextBrowser& Stand() { return *W().LeggioRTF; }
  std::string StandText() { return Stand().toPlainText().toStdString(); }
  // The colour and alignment of the stand's text where `text` begins.
  QColor ColourAt(const std::string& text) {
    QTextCursor at = Stand().document()->find(QString::fromStdString(text));
    EXPECT_FALSE(at.isNull()) << text;
    // A cursor's charFormat describes the character before its position, so the cursor goes one
    // past the match's start. "Second" starts at position 12 of the intro text, and position 13
    // gives the format of its S.
    at.setPosition(at.selectionStart() + 1);
    return at.charFormat().foreground().color();
  }
  Qt::Alignment AlignmentAt(const std::string& text) {
    const QTextCursor at = Stand().document()->find(QString::fromStdString(text));
    EXPECT_FALSE(at.isNull()) << text;
    // The mask drops vertical flags, so the result can be compared with a plain horizontal value
    // such as Qt::AlignLeft.
    return at.block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  }
  // A song of kind 1 plays before each case.
  void PlayAMidiSong() {
    // The note is released only at tick 48000, which keeps the song running while the case loads
    // its document.
    Open(Song("playing.kar", SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(48000, 1, 60).Bytes()));
    M().PlaySong();
    // Kind 1 is the baseline for later checks: it stays 1 after a missing file or an unsupported
    // type, and becomes 4 once a text or picture song is loaded.
    ASSERT_EQ(app().playlist().CurrentSong.kind, 1);
  }
  void Drop(const std::string& path) { W().Form_OLEDragDrop({QString::fromStdString(path)}); }
};

TEST_F(MusicStand, IntroTextShowsInBlackOnWhiteInTheStandsDefaultFont) {
  PlayAMidiSong();
  // The lone byte E8 is an accented e in Latin-1 and is not valid UTF-8, so the text must be
  // converted on reading. The stand is expected to give it back as the UTF-8 pair C3 A8, with each
  // CR LF as one line break.
  const std::string path = Song("Intro.txt", "First verse\r\nSecond verse, caff\xE8\r\n");
  Drop(path);
  EXPECT_EQ(Text(W().LabelTitle), "Intro");
  EXPECT_EQ(Text(W().LblTempo), "N/D");
  EXPECT_EQ(Text(W().LabelCurrent).substr(0, 8), "Intro - ");
  EXPECT_EQ(app().playlist().CurrentSong.kind, 4);
  EXPECT_EQ(app().audioState().Path, path);
  EXPECT_EQ(app().audioState().LengthMs[0], 99999999);
  EXPECT_FALSE(app().timer().state().Running) << "what played has stopped";
  EXPECT_FALSE(W().CmdSaveVirtually->isEnabled());
  EXPECT_FALSE(Stand().isHidden());
  EXPECT_FALSE(W().CommandTablet->isHidden());
  EXPECT_EQ(StandText(), "First verse\nSecond verse, caff\xC3\xA8\n");
  EXPECT_EQ(ColourAt("Second"), QColor(Qt::black));
  EXPECT_EQ(Stand().palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(Stand().font().family().toLower(), "arial");
  EXPECT_EQ(Stand().font().pointSize(), 16);
  EXPECT_FALSE(Stand().font().bold());
  EXPECT_EQ(AlignmentAt("First"), Qt::AlignLeft);
  // The cursor must end at the start with nothing selected, whatever was done to the text while
  // loading it.
  EXPECT_EQ(Stand().textCursor().position(), 0);
  EXPECT_FALSE(Stand().textCursor().hasSelection());
}

TEST_F(MusicStand, StandFillsTheLyricAreaAndLeavesRoomForTheMixer) {
  W().resize(1024, 700);
  const std::string path = Song("sheet.txt", "Words");
  // The second pass hides the mixer on the same window, so the geometry has to be worked out again
  // at each showing.
  for (const bool mixer : {true, false}) {
    SCOPED_TRACE(mixer ? "mixer shown" : "mixer hidden");
    W().FrameMixer->setVisible(mixer);
    app().utility().ShowOnTextStand(path);
    const int top = W().FrameStatus->height();
    // With the mixer shown the stand starts at 251 and is 1024 - 251 = 773 wide; without it, it
    // takes all 1024. Its height is what the status frame and the bottom frame leave of 700.
    EXPECT_EQ(Stand().geometry(), QRect(mixer ? 251 : 0, top, mixer ? 773 : 1024, 700 - W().FrameBottom->height() - top));
  }
}

TEST_F(MusicStand, DocumentsKeepOrTakeColoursAndAlignmentByType) {
  // The first paragraph is right-aligned in the colour table's red; \pard and \plain then reset
  // paragraph and character formats, so the second falls back to left and black.
  const std::string rtf = Song("chart.rtf",
                               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                               "\\qr\\cf1 Right red\\par\\pard\\plain Left plain\\par}");
  const std::string txt = Song("words.txt", "Plain words\r\nMore words");
  struct Case {
    const char* name;
    std::string path;
    bool centre;
    // Where "Right"/"Plain" and "Left"/"More" sit, and their colours.
    Qt::Alignment first, second;
    QColor firstColour, secondColour;
    QColor background;
  };
  S().TxtFColor = 0x0000C0;  // dark red, as 0x00BBGGRR
  S().Txtb = 0xE0E0E0;
  // In the same byte order this is red 64, green 48, blue 32. It differs from Txtb, so the
  // background check tells which of the two settings was used.
  S().Rtfb = 0x203040;
  const QColor red(255, 0, 0), textColour = ColourOf(S().TxtFColor);
  // Centring overrides an RTF's alignment but leaves its red as written, while a TXT takes its
  // colour from TxtFColor in both modes.
  const Case cases[] = {
      {"RTF as written", rtf, false, Qt::AlignRight, Qt::AlignLeft, red, QColor(Qt::black), ColourOf(S().Rtfb)},
      {"RTF centred", rtf, true, Qt::AlignHCenter, Qt::AlignHCenter, red, QColor(Qt::black), ColourOf(S().Rtfb)},
      {"TXT as written", txt, false, Qt::AlignLeft, Qt::AlignLeft, textColour, textColour, ColourOf(S().Txtb)},
      {"TXT centred", txt, true, Qt::AlignHCenter, Qt::AlignHCenter, textColour, textColour, ColourOf(S().Txtb)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().Rtfc = c.centre;
    S().Txtc = c.centre;
    ASSERT_TRUE(app().utility().OpenTextSong(c.path));
    const bool isRtf = c.path == rtf;
    EXPECT_EQ(StandText(), isRtf ? "Right red\nLeft plain" : "Plain words\nMore words");
    EXPECT_EQ(AlignmentAt(isRtf ? "Right" : "Plain"), c.first);
    EXPECT_EQ(AlignmentAt(isRtf ? "Left" : "More"), c.second);
    EXPECT_EQ(ColourAt(isRtf ? "Right" : "Plain"), c.firstColour);
    if (!isRtf) {
      EXPECT_EQ(ColourAt("More"), c.secondColour);
    }
    EXPECT_EQ(Stand().palette().color(QPalette::Base), c.background);
  }
}

TEST_F(MusicStand, DocumentOfAnotherTypeStopsThePlayingSongButShowsNothing) {
  PlayAMidiSong();
  // The loader returns true even for a type it cannot show: the old song is stopped and the labels
  // change, yet the kind stays 1.
  ASSERT_TRUE(app().utility().OpenTextSong(Song("Letter.doc", "not shown")));
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_EQ(Text(W().LabelTitle), "Letter");
  EXPECT_EQ(Text(W().LblTempo), "N/D");
  EXPECT_TRUE(Stand().isHidden());
  EXPECT_EQ(app().playlist().CurrentSong.kind, 1);
  EXPECT_TRUE(ShowedDialog("File error", "Not supported file"));
}

TEST_F(MusicStand, MissingDocumentOrPictureIsOnlySaid) {
  PlayAMidiSong();
  // The song is started once for both paths, so the second pass also relies on the first having
  // left it running.
  for (const std::string& path : {songs.file("gone.txt"), songs.file("gone.jpg")}) {
    SCOPED_TRACE(path);
    Drop(path);
    EXPECT_EQ(Text(W().LabelSave), "File Not Found. -" + path);
    EXPECT_FALSE(W().LabelSave->isHidden());
    EXPECT_TRUE(W().TimerNotify->isActive());
    EXPECT_TRUE(app().timer().state().Running) << "the playing song goes on";
    EXPECT_EQ(app().playlist().CurrentSong.kind, 1);
  }
}

TEST_F(MusicStand, UnreadableDocumentShowsTheErrorTextWithItsPath) {
  // A folder with a document's name exists but cannot be read as a file, whatever rights the user
  // running the test has.
  const std::string folder = songs.file("Locked.txt");
  std::filesystem::create_directory(folder);
  // The extension promises RTF but the content lacks the RTF header, so reading fails on the
  // format.
  const std::string notRtf = Song("plain.rtf", "plain words, no RTF");
  for (const std::string& path : {folder, notRtf}) {
    SCOPED_TRACE(path);
    app().utility().ShowOnTextStand(path);
    EXPECT_EQ(StandText(), "error while reading - :" + path);
    EXPECT_FALSE(Stand().isHidden());
  }
}

TEST_F(MusicStand, TextSongBackgroundFollowsTheMediaPictureSetting) {
  W().resize(800, 600);
  const std::string picture = songs.file("media.bmp");
  QImage blue(8, 4, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(QString::fromStdString(picture), "BMP"));
  const std::string path = Song("sheet.txt", "Words");
  // Mode 1 comes between the two modes that show the picture, so it must also clear the one left
  // by mode 0.
  for (const uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    S().MediaImgMode = mode;
    app().songSettings().MediaPath = picture;
    app().utility().OpenTextSong(path);
    const bool shown = mode != 1;
    EXPECT_EQ(W().Picture().isNull(), !shown);
    if (shown) {
      EXPECT_EQ(W().Picture().size(), QSize(800, 600));
      EXPECT_EQ(QColor(W().Picture().pixel(400, 300)), QColor(Qt::blue));
    }
  }
}

TEST_F(MusicStand, PictureSongBecomesTheStretchedBackground) {
  PlayAMidiSong();
  W().resize(800, 600);
  const std::string path = songs.file("Stage.bmp");
  // The picture is 2:1 and the window 4:3. Scaled with its proportions kept it would cover only
  // 800 by 400, so the red pixel at 799, 599 proves that it fills both directions.
  QImage red(10, 5, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(path), "BMP"));
  Drop(path);
  EXPECT_EQ(app().playlist().CurrentSong.kind, 4);
  EXPECT_EQ(app().songSettings().MediaPath, path);
  EXPECT_EQ(Text(W().LabelTitle), "Stage");
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_EQ(W().Picture().size(), QSize(800, 600));
  EXPECT_EQ(QColor(W().Picture().pixel(799, 599)), QColor(Qt::red));
  EXPECT_FALSE(W().Logo2->isHidden());
  EXPECT_TRUE(W().ImageLogo->isHidden());

  // A picture that cannot be decoded leaves the background empty and says so; the song is
  // still loaded.
  EXPECT_FALSE(ShowedDialog("File error", "Not supported file"));
  const std::string broken = Song("broken.jpg", "no picture here");
  Drop(broken);
  EXPECT_TRUE(W().Picture().isNull());
  // The same question was answered with no before this drop, so the dialog comes from the broken
  // picture and not from the first one.
  EXPECT_TRUE(ShowedDialog("File error", "Not supported file"));
  EXPECT_EQ(app().playlist().CurrentSong.kind, 4);
  EXPECT_EQ(app().songSettings().MediaPath, broken);
}

}  // namespace
