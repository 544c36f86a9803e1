// The locator pictures window: its rows from the song's side file, tones, the files it takes
// and refuses, removing, deleting and saving, the file read back by the song loader, and its
// opening from the locator page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>

#include "EditorSong.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/LocImageW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

namespace {

// The constructor loads a database song with two locators, and the tests open LocImageW over it,
// feed its file picker with scripted answers and compare the rows with the bytes of the side file,
// which is named after the song's ID. Rows count from 0 and locators from 1, so row 4 belongs to
// locator 5. The song's bytes and ID are kept, so that a test can load the same song again after a
// save.
class LocatorPictures : public EditorSong {
 protected:
  LocatorPictures() {
    id_ = AddSong("MID");
    Rows().Db().Execute("UPDATE Songs SET Locators = -1 WHERE ID = ?", {int64_t{id_}});
    Rows().AddLocator(id_, {{"Loc1", int64_t{2000}}, {"Loc2", int64_t{4000}}});
    song_ = MidiSong(10);
    // gtest's ASSERT macros cannot be used in a constructor, so a failed load is reported here and
    // the test body still runs.
    EXPECT_TRUE(Load(song_, "MID", id_));
  }
  std::string File() { return JoinPath(app().folders().Store(), std::to_string(id_) + ".locimg"); }
  std::string Bytes() { return ReadFileBytes(File()); }
  // A picture of `bytes` bytes: a small BMP with room after it.
  std::string Picture(const std::string& name, size_t bytes) {
    const std::string path = songs.file(name);
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(path), "BMP");
    // Sets the length to the byte, so that a picture of exactly kMaxPictureBytes and one a single
    // byte longer can be made. Bytes added past the image data are zeros, and the picture still
    // loads.
    std::filesystem::resize_file(path, bytes);
    return path;
  }
  std::string Row(LocImageW& window, int row) { return window.labelPerc[row]->text().toStdString(); }
  // The answer has to be queued first, because PickLocatorFile asks for the file during the call.
  void Pick(LocImageW& window, int row, const std::string& path) {
    dialogs().AnswerOpenFile(path);
    window.PickLocatorFile(row);
  }
  // Each line is 13 characters long with its CR LF, so the line of a row starts at 13 times its
  // number. Tests use this to replace a single line.
  static std::string EmptyLines() {
    std::string lines;
    for (int n = 0; n < 10; ++n) lines += "\"\",\"\",0,0,0\r\n";
    return lines;
  }

  int32_t id_ = 0;
  std::string song_;
};

TEST_F(LocatorPictures, WithoutAFileTheRowsAreEmptyAndSaveWritesTenEmptyLines) {
  LocImageW window(app(), &W());
  EXPECT_EQ(window.lblfile->text().toStdString(), "File : ../STORE/" + std::to_string(id_) + ".locimg");
  for (int row = 0; row < LocImageW::kRows; ++row) {
    EXPECT_EQ(Row(window, row), "") << row;
    EXPECT_EQ(window.labelTonalita[row]->text(), "0") << row;
  }
  window.CommandSAVE_Click();
  // Compared byte for byte, so the quotes, the three zeros and the CR LF line ends all belong to
  // the format.
  EXPECT_EQ(Bytes(), EmptyLines());
  EXPECT_TRUE(ShowedDialog("Loc. Points saved into the database", "Locators - Details  saved"));
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(LocatorPictures, TonesStopAtSixEitherWay) {
  LocImageW window(app(), &W());
  // Eight steps up from 0 would give 8 and stop at 6. Fifteen down from there would give -9 and
  // stop at -6.
  for (int n = 0; n < 8; ++n) window.ButtonToneP_OnClick(2);
  EXPECT_EQ(window.labelTonalita[2]->text(), "6");
  for (int n = 0; n < 15; ++n) window.ButtonToneM_OnClick(2);
  EXPECT_EQ(window.labelTonalita[2]->text(), "-6");
}

TEST_F(LocatorPictures, PicturesUpToTheLimitAreTakenTextsOfAnySizeAndOtherNamesIgnored) {
  LocImageW window(app(), &W());
  const std::string fits = Picture("fits.bmp", LocImageW::kMaxPictureBytes);
  Pick(window, 0, fits);
  EXPECT_EQ(Row(window, 0), fits);
  EXPECT_FALSE(window.ImageLocImg[0]->pixmap().isNull());

  // One byte over the limit. The row already holds a picture, which shows that a refusal does not
  // empty it.
  Pick(window, 0, Picture("big.bmp", LocImageW::kMaxPictureBytes + 1));
  EXPECT_TRUE(ShowedDialog("Warning!", "Image file too big!\r\nMaximum size: 4MB"));
  EXPECT_EQ(Row(window, 0), fits) << "the row keeps its file";

  // 6 << 20 is 6,291,456 bytes, more than a picture may have, so the limit does not hold for
  // texts. The capital ending shows that .TXT is taken like .txt.
  const std::string text = Song("long words.TXT", std::string(6 << 20, 'a'));
  Pick(window, 1, text);
  EXPECT_EQ(Row(window, 1), text);
  EXPECT_FALSE(window.ImageLocImg[1]->pixmap().isNull()) << "the stock picture of a text";

  const std::string jpeg = songs.file("photo.jpeg");
  // A real JPEG is written, so its ending, .jpeg, is the only reason for the row to stay empty.
  QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(jpeg), "JPG");
  Pick(window, 2, jpeg);
  EXPECT_EQ(Row(window, 2), "");
  dialogs().AnswerOpenFile(std::nullopt);
  window.PickLocatorFile(3);
  EXPECT_EQ(Row(window, 3), "");

  // A name the file cannot hold would read back as another file.
  Pick(window, 0, Song("say \"cheese\".txt", "x"));
  // The side file puts its paths between double quotes, so a quote in the name would end the field
  // too early. The row keeps the picture it had.
  EXPECT_EQ(Row(window, 0), fits);
  EXPECT_EQ(dialogs().unexpected().size(), 0u);
}

TEST_F(LocatorPictures, RemovingAFileKeepsItsTone) {
  LocImageW window(app(), &W());
  Pick(window, 4, Song("verse.txt", "words"));
  window.ButtonToneP_OnClick(4);
  window.ButtonToneP_OnClick(4);
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  window.CmdDeleteImg_Click(4);
  EXPECT_FALSE(Row(window, 4).empty());
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  window.CmdDeleteImg_Click(4);
  // The question counts locators from 1: row 4 is asked about as locator 5.
  EXPECT_TRUE(ShowedDialog("Locators - Details", "Remove picture / text for locator :5"));
  EXPECT_EQ(Row(window, 4), "");
  EXPECT_TRUE(window.ImageLocImg[4]->pixmap().isNull());
  window.CommandSAVE_Click();
  std::string lines = EmptyLines();
  // Row 4's line starts at 4 * 13 = 52, and the new line is 13 characters long as well, so the
  // others stay in place. The third field is the tone, 2 after two steps up, and it outlives the
  // removed path.
  lines.replace(4 * 13, 13, "\"\",\"\",2,0,0\r\n");
  EXPECT_EQ(Bytes(), lines);
}

// Saved paths come back through the reader the song loader uses, as the locators' media.
TEST_F(LocatorPictures, PathsWithACommaAndAnAccentComeBackThroughTheSongLoader) {
  // The comma also separates the fields of the side file, so this name comes back whole only if
  // the reader respects the quotes.
  const std::string comma = Song("verse, part 2.txt", "words");
  const std::string accent = Picture("café.bmp", 200);
  {
    LocImageW window(app(), &W());
    Pick(window, 0, comma);
    Pick(window, 1, accent);
    window.ButtonToneM_OnClick(1);
    window.CommandSAVE_Click();
  }
  // In memory the path is UTF-8, where the accented letter takes two bytes; the file holds the
  // single byte E9. The load below has to turn it back for the paths to match.
  EXPECT_NE(Bytes().find("caf\xE9.bmp"), std::string::npos) << "Windows-1252 in the file";
  ASSERT_TRUE(Load(song_, "MID", id_));
  // MediaPath counts from 1 like the locators, so row 0 comes back at index 1. The tone comes back
  // as text, in Key.
  EXPECT_EQ(Loc().MediaPath[1], comma);
  EXPECT_EQ(Loc().MediaPath[2], accent);
  EXPECT_EQ(Loc().Key[2], "-1");
  LocImageW again(app(), &W());
  EXPECT_EQ(Row(again, 0), comma);
  EXPECT_EQ(again.labelTonalita[1]->text(), "-1");
}

TEST_F(LocatorPictures, DeleteClosesTheWindowAndRemovesTheFileOnlyWhenAnsweredYes) {
  // The file has to exist before the first question, or its presence after a No would prove
  // nothing.
  WriteFileBytes(File(), EmptyLines());
  {
    LocImageW window(app(), &W());
    dialogs().AnswerMessage(platform::MsgAnswer::No);
    window.CmdDeleteAll_Click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(std::filesystem::exists(File()));
  }
  LocImageW window(app(), &W());
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  window.CmdDeleteAll_Click();
  EXPECT_TRUE(ShowedDialog("Song Loc. Points", "Remove 'Locators - Details'"));
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(LocatorPictures, AFailedSaveShowsTheWarningAndKeepsTheOldFileWhole) {
  std::string old = EmptyLines();
  // The old file has tone 3 for the first locator, and the click below changes the tone. What the
  // save would write therefore differs from what is there, and a partial write would show in the
  // last check.
  old.replace(0, 13, "\"\",\"\",3,0,0\r\n");
  WriteFileBytes(File(), old);
  LocImageW window(app(), &W());
  window.ButtonToneP_OnClick(0);
  RunWithReadOnlyFolder(app().folders().Store(), [&] {
    window.CommandSAVE_Click();
    return true;
  });
  EXPECT_TRUE(ShowedDialog("Error!", app().LangText(247)));
  EXPECT_FALSE(ShowedDialog("Loc. Points saved into the database", "Locators - Details  saved"));
  EXPECT_EQ(Bytes(), old);
}

// The locator page opens the window modally, with the song halted, and only for a song in the
// database.
TEST_F(LocatorPictures, TheLocatorPageOpensItForASongInTheDatabaseOnly) {
  Edit& editor = ShowEditor();
  StartTimer(10);
  Tick(20);
  bool opened = false;
  QTimer look;
  look.setSingleShot(true);
  // click() does not return while the modal window is open, so the check runs from a timer started
  // beforehand, which fires inside the window's own event loop. It also closes the window;
  // otherwise the test would wait there for good.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* window = dynamic_cast<LocImageW*>(QApplication::activeModalWidget())) {
      opened = true;
      EXPECT_FALSE(app().timer().state().Running) << "the song halts first";
      window->CmdAnnulla_Click();
    }
  });
  look.start(0);
  editor.CmdLocImage->click();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(M().playState().Paused);

  ASSERT_TRUE(Load(MidiSong(10, "free.mid"), "MID", 0));
  opened = false;
  look.start(0);
  editor.CmdLocImage->click();
  EXPECT_FALSE(opened) << "a song without an ID opens nothing";
  // No modal loop ran this time, so the shot may still be waiting. Stopping it keeps it from
  // firing later.
  look.stop();
}

}  // namespace
