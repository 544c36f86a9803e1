// The database window's preview pane: what leaving each edit box stores, the song it stores
// into, the picture a song names, and playing, pausing and moving the previewed song through
// the main players.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <fstream>

#include "DatabaseWindowFixture.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/RecordingVideoPlayer.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "support/AudioFiles.h"
#include "support/Failures.h"
#include "support/SongRows.h"

namespace {

using platform::DbValue;

// The layers are changed through the base class's constructor, so the app is built with the
// recording video players from the start and a video song can be played without a real player.
class PreviewPane : public DatabaseWindow {
 protected:
  PreviewPane()
      : DatabaseWindow([](PlatformLayers& layers) { layers.video = std::make_unique<platform::RecordingVideoPlayers>(); }) {
    InstallProgramFolders();
    rows_ = std::make_unique<SongRows>(app());
  }

  SongRows& Rows() { return *rows_; }
  // Opens the window with the rows written so far and makes the song's row current, as a
  // click on it does.
  void Show(int32_t id) {
    if (!app().DataBaseWLoaded() || !Db().isVisible()) OpenFromMenu();
    Db().RefreshList();
    // The row is searched by ID because the position of a song depends on the sort order, not on
    // when it was added.
    for (int row = 0; row < Db().GridModel->rowCount(); ++row)
      if (Db().GridModel->IdAt(row) == id) {
        Db().DataGrid->setCurrentIndex(Db().GridModel->index(row, 3));
        return;
      }
    // FAIL returns from Show alone, so the calling test goes on with the old current row; the
    // failure is still reported with the ID.
    FAIL() << "no row of song " << id;
  }
  // The user tabs into the box, types and tabs away.
  void Type(QLineEdit* box, const QString& text) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &in);
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
  }
  // The column name is joined into the SQL because a name cannot be a bound parameter; the ID is
  // bound. A missing row reads as an empty value.
  DbValue Field(int32_t id, const std::string& column) {
    return Rows().Db().Scalar("SELECT " + column + " FROM Songs WHERE ID = ?", {int64_t{id}}).value_or(DbValue{});
  }
  // Writes to the table without telling the window, so a Show is needed before the boxes can match
  // the new value.
  void SetField(int32_t id, const std::string& column, const DbValue& value) {
    ASSERT_TRUE(Rows().Db().Execute("UPDATE Songs SET " + column + " = ? WHERE ID = ?", {value, int64_t{id}}));
  }

 private:
  std::unique_ptr<SongRows> rows_;
};

// One box left with one typed text. When the rules refuse the text, after equals before and the
// box must go back to the stored value; when they tidy it, after and shown hold the tidied form.
struct StoreCase {
  const char* name;
  bool midi;  // a KAR song with a file tempo of 120, else an MP3 song
  const char* column;
  // A pointer to a member lets the table name a box before the window exists; it is applied to the
  // window inside the loop.
  QLineEdit* DataBaseW::*box;
  DbValue before;
  QString typed;
  DbValue after;  // the field once the box is left
  QString shown;  // what the box then shows
};

// The cases mark the edges. Transpose takes -6 to 5, so 6 and -7 are refused, while abc counts as
// 0 and is stored. Volume takes 1 to 100 and ignores blanks, so 1 00 is 100. Tempo takes 60 to
// 240. Tempo and channels are stored for MIDI songs only.
TEST_F(PreviewPane, LeavingABoxStoresWhatItsRulesAllow) {
  // Both songs have a file tempo of 120, so the refusal for the MP3 comes from its type and not
  // from a missing tempo.
  const int32_t kar = Rows().Add({{"Type", std::string("KAR")}, {"Tempo", int64_t{120}}, {"Title", std::string("A")}});
  const int32_t mp3 = Rows().Add({{"Type", std::string("MP3")}, {"Tempo", int64_t{120}}, {"Title", std::string("B")}});
  // A channel list is stored sorted, without repeats or leading zeros: 01, 5,5 becomes 1,5. One
  // bad part, such as 0, 17, a letter or nothing between two commas, refuses the whole list, but
  // an empty text is valid and mutes no channel. An apostrophe is dropped from a title.
  const StoreCase cases[] = {
      {"transpose +3", true, "Transpose", &DataBaseW::LabelTone, int64_t{0}, "+3", int64_t{3}, "3"},
      {"transpose -6", true, "Transpose", &DataBaseW::LabelTone, int64_t{0}, "-6", int64_t{-6}, "-6"},
      {"transpose 5", false, "Transpose", &DataBaseW::LabelTone, int64_t{0}, " 5 ", int64_t{5}, "5"},
      {"transpose 6", true, "Transpose", &DataBaseW::LabelTone, int64_t{2}, "6", int64_t{2}, "2"},
      {"transpose -7", true, "Transpose", &DataBaseW::LabelTone, int64_t{2}, "-7", int64_t{2}, "2"},
      {"transpose abc", true, "Transpose", &DataBaseW::LabelTone, int64_t{2}, "abc", int64_t{0}, "0"},
      {"volume 0", true, "Volume", &DataBaseW::LabelVol, int64_t{50}, "0", int64_t{50}, "50"},
      {"volume 101", true, "Volume", &DataBaseW::LabelVol, int64_t{50}, "101", int64_t{50}, "50"},
      {"volume 1", true, "Volume", &DataBaseW::LabelVol, int64_t{50}, "1", int64_t{1}, "1"},
      {"volume 100", false, "Volume", &DataBaseW::LabelVol, int64_t{50}, "1 00", int64_t{100}, "100"},
      {"tempo 60", true, "TempoP", &DataBaseW::LabelTempo, 120.0, "60", 60.0, "60"},
      {"tempo 240", true, "TempoP", &DataBaseW::LabelTempo, 120.0, "240", 240.0, "240"},
      {"tempo 59", true, "TempoP", &DataBaseW::LabelTempo, 120.0, "59", 120.0, "120"},
      {"tempo 241", true, "TempoP", &DataBaseW::LabelTempo, 120.0, "241", 120.0, "120"},
      {"tempo of an MP3", false, "TempoP", &DataBaseW::LabelTempo, 100.0, "110", 100.0, "100"},
      {"channels 1,5,10", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "1,5,10", std::string("1,5,10"), "1,5,10"},
      {"no channels", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "", std::string(""), ""},
      {"channels 5,1", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "5,1", std::string("1,5"), "1,5"},
      {"channels 01, 5", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "01, 5,5", std::string("1,5"), "1,5"},
      {"channel 0", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "0,3", std::string("2"), "2"},
      {"channel 17", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "1,17", std::string("2"), "2"},
      {"empty part", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "1,,2", std::string("2"), "2"},
      {"no number", true, "ChOff", &DataBaseW::LabelCH, std::string("2"), "a", std::string("2"), "2"},
      {"channels of an MP3", false, "ChOff", &DataBaseW::LabelCH, std::string("2"), "3", std::string("2"), "2"},
      {"title with an apostrophe", false, "Title", &DataBaseW::LabelTitle, std::string("B"), "Don't stop",
       std::string("Dont stop"), "Dont stop"},
      {"empty title", true, "Title", &DataBaseW::LabelTitle, std::string("A"), "", std::string(""), ""},
  };
  for (const StoreCase& c : cases) {
    const int32_t id = c.midi ? kar : mp3;
    // The start value is written before Show, whose refresh then loads it into the grid and the
    // box.
    SetField(id, c.column, c.before);
    Show(id);
    QLineEdit* box = Db().*c.box;
    Type(box, c.typed);
    EXPECT_EQ(Field(id, c.column), c.after) << c.name;
    EXPECT_EQ(box->text(), c.shown) << c.name;
  }
  // A refused text is put back silently, with no message box in any of the cases.
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(PreviewPane, TheGridShowsAStoredValueAndAnUnchangedBoxStoresNothing) {
  const int32_t id = Rows().Add({{"Type", std::string("MID")}, {"Title", std::string("Old")}, {"Volume", int64_t{80}}});
  Show(id);
  Type(Db().LabelVol, "90");
  // The row is read again after the store, as a change may move the current row; column 13 of the
  // model is the volume.
  const int row = Db().DataGrid->currentIndex().row();
  EXPECT_EQ(Db().GridModel->Text(row, 13), QStringLiteral("90"));
  // Written behind the window: a box left as it was must not put the old value back.
  SetField(id, "Title", std::string("Changed elsewhere"));
  // The box still holds Old. Storing it on leaving would overwrite the newer title, so a box is
  // stored only when its text differs from what it was filled with.
  Type(Db().LabelTitle, Db().LabelTitle->text());
  EXPECT_EQ(Field(id, "Title"), DbValue(std::string("Changed elsewhere")));
}

// The song's ID, type and path come from its grid row: what is typed where they are shown
// cannot send a change to another song.
TEST_F(PreviewPane, TheShownIdTypeAndPathAreReadOnlyAndNeverRedirectAStore) {
  const int32_t first = Rows().Add({{"Type", std::string("MP3")}, {"Title", std::string("First")}});
  const int32_t second = Rows().Add({{"Type", std::string("MP3")}, {"Title", std::string("Second")}});
  Show(first);
  // LabelTempoOr is included: the tempo of the file is for display, while the one that can be
  // changed is in LabelTempo.
  for (QLineEdit* shownOnly : {Db().LabelID, Db().LabelINFO, Db().LabelPerc, Db().LabelTempoOr})
    EXPECT_TRUE(shownOnly->isReadOnly()) << shownOnly->objectName().toStdString();
  // Read-only stops the keyboard but not setText, so the test can put another song's ID and
  // another type into these boxes. If the store trusted them, the title would go to the second
  // song and the channel list would be accepted as for a KAR song.
  Db().LabelID->setText(QString::number(second));
  Db().LabelINFO->setText(QStringLiteral("KAR"));
  Type(Db().LabelTitle, QStringLiteral("Renamed"));
  Type(Db().LabelCH, QStringLiteral("4"));
  EXPECT_EQ(Field(first, "Title"), DbValue(std::string("Renamed")));
  EXPECT_EQ(Field(second, "Title"), DbValue(std::string("Second")));
  EXPECT_EQ(Field(first, "ChOff"), DbValue());  // an MP3 has no channels to mute
}

TEST_F(PreviewPane, AStoreTheDatabaseRefusesPutsTheBoxBackAndSaysSo) {
  const int32_t id = Rows().Add({{"Type", std::string("KAR")}, {"Volume", int64_t{70}}});
  Show(id);
  const std::string folder = home() + "/Database";
  // Making the Database folder read-only is what makes the update fail. The true returned by the
  // action only says that it ran; the outcome is judged by the checks that follow.
  EXPECT_TRUE(RunWithReadOnlyFolder(folder, [&] {
    Type(Db().LabelVol, "40");
    return true;
  }));
  // Box and table must agree again after the failure: both hold 70, and the 40 that was typed is
  // gone.
  EXPECT_EQ(Db().LabelVol->text(), QStringLiteral("70"));
  EXPECT_EQ(Field(id, "Volume"), DbValue(int64_t{70}));
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().shown().back().title, "Error!");
}

// Four cases are kept apart. A media path that is no picture leaves the pane as it is; a picture
// file that is missing empties the pane but keeps the path, since its drive may come back; a file
// that exists but cannot be decoded is removed from the song; a song without media empties the
// pane.
TEST_F(PreviewPane, APictureIsShownKeptWhenMissingAndRemovedWhenNoPicture) {
  const std::string picture = home() + "/cover.png";
  QImage(16, 16, QImage::Format_RGB32).save(QString::fromStdString(picture));
  const std::string broken = home() + "/broken.jpg";
  // The file has a picture's extension but no picture data, so it passes the test by name and
  // fails when it is loaded.
  std::ofstream(broken, std::ios::binary) << std::string("\x13\x99garbage bytes, not a JPEG", 26);
  const std::string missing = "/media/unmounted/cover.jpg";
  const int32_t withPicture = Rows().Add({{"Type", std::string("KAR")}, {"Media", picture}});
  // The mixed case of the extension checks that a video is recognised whatever its spelling.
  const int32_t withVideo = Rows().Add({{"Type", std::string("KAR")}, {"Media", std::string("/v/clip.AvI")}});
  const int32_t withMissing = Rows().Add({{"Type", std::string("KAR")}, {"Media", missing}});
  const int32_t withBroken = Rows().Add({{"Type", std::string("KAR")}, {"Media", broken}});
  const int32_t withNone = Rows().Add({{"Type", std::string("KAR")}});
  Show(withPicture);
  EXPECT_FALSE(Db().ImageInfo->pixmap().isNull());
  Show(withVideo);  // names no picture: the one shown stays
  EXPECT_FALSE(Db().ImageInfo->pixmap().isNull());
  Show(withMissing);
  EXPECT_TRUE(Db().ImageInfo->pixmap().isNull());
  EXPECT_EQ(Field(withMissing, "Media"), DbValue(missing));
  // A missing picture is no error for the user, so moving through songs on an absent drive raises
  // no boxes.
  EXPECT_TRUE(dialogs().shown().empty());
  Show(withBroken);
  EXPECT_TRUE(ShowedDialog("Warning!", "The image is not valid and has been deleted from the database"));
  // The removal shows in the table as an empty text, not as null, and the grid's cell in column 14
  // is emptied along with it.
  EXPECT_EQ(Field(withBroken, "Media"), DbValue(std::string("")));
  EXPECT_EQ(Db().GridModel->Text(Db().DataGrid->currentIndex().row(), 14), QString());
  // A valid picture is shown again first, so the empty pane after the next song proves that it was
  // cleared.
  Show(withPicture);
  Show(withNone);
  EXPECT_TRUE(Db().ImageInfo->pixmap().isNull());
}

// Each song reaches the loader of its kind, and plays though "Autostart" is off and stays off.
TEST_F(PreviewPane, PlayHandsTheSongToItsLoaderAndPutsAutostartBack) {
  // The note sounds for four seconds, which leaves the song still running when Playing is checked
  // after the click.
  const std::string smf = SmfBuilder(0, 500).NoteOn(100, 1, 60, 90).NoteOff(4000, 1, 60).Bytes();
  const std::string wav = home() + "/tone.wav";
  WriteConstantWav(wav, 44100, 0.1f);
  const std::string mp3 = home() + "/tone.mp3";
  ASSERT_TRUE(EncodeMp3(wav, mp3));
  const std::string mp4 = home() + "/clip.mp4";
  // The content is not a video. The recording players take the place of real playback, so only the
  // path and the kind matter.
  std::ofstream(mp4) << "video";
  // The loaders are told apart by kind: MID and MGV both give 1, MP3 gives 2 and MP4 gives 3.
  struct Case {
    const char* type;
    std::string path;
    uint8_t kind;
  } cases[] = {{"MID", Song("a.mid", smf), 1}, {"MGV", Song("groove.mid", smf), 1}, {"MP3", mp3, 2}, {"MP4", mp4, 3}};
  for (const Case& c : cases) {
    const int32_t id = Rows().Add({{"Type", std::string(c.type)}, {"File", c.path}});
    // Set again for each case, so a loader that left the option on is noticed in its own round and
    // does not affect the next one.
    S().Autostart = 0;
    Show(id);
    Db().vbkPlay->click();
    // The ID is compared as well as the path, since MID and MGV have different files but a song
    // played from here must also stay tied to its row.
    const KindedSong& current = app().playlist().CurrentSong;
    EXPECT_EQ(current.kind, c.kind) << c.type;
    EXPECT_EQ(current.cell.path, c.path) << c.type;
    EXPECT_EQ(current.cell.id, id) << c.type;
    EXPECT_EQ(S().Autostart, 0) << c.type;
    // Playing is asked after the click for the MIDI kinds alone; after the stop it must be false
    // for each kind.
    if (c.kind == 1) {
      EXPECT_TRUE(Playing()) << c.type;
    }
    Db().vbkSTOP->click();
    EXPECT_FALSE(Playing()) << c.type;
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(PreviewPane, FastForwardAndRewindMoveAMidiSongByFourQuarters) {
  // 500 ms a quarter, a note at 30 s so the song is long enough.
  const std::string path = Song("long.mid", SmfBuilder(0, 500).NoteOn(30000, 1, 60, 90).NoteOff(500, 1, 60).Bytes());
  const int32_t id = Rows().Add({{"Type", std::string("MID")}, {"File", path}});
  Show(id);
  // Playing once loads the song as the current one. It is then stopped, so the clock stands still
  // and the positions below can be compared almost exactly.
  Db().vbkPlay->click();
  ASSERT_EQ(app().playlist().CurrentSong.kind, 1);
  Db().vbkSTOP->click();
  int32_t at = 10000;
  M().FastForwardTo(at);
  ASSERT_FALSE(Playing());
  Db().vbkFF->click();
  // Four quarters of 500 ms are 2000 ms, so 10000 becomes 12000; the tolerance of 1 allows for
  // rounding.
  EXPECT_NEAR(app().songClock().Clock.load(), 12000, 1);
  EXPECT_FALSE(Playing());  // a stopped timer stays stopped
  // Less than four quarters from the start: 1200 - 2000 would be -800, and the rewind must stop at
  // 0.
  int32_t firstBar = 1200;
  M().RewindTo(firstBar);
  Db().vbkRw->click();
  EXPECT_NEAR(app().songClock().Clock.load(), 0, 1);
}

// Blanks are removed before reading, so 1 2 is 12, and reading ends at the first character that
// cannot continue the number, so 12abc is 12. A text with no leading number, a lone sign included,
// gives 0, which is why abc typed as a transpose is stored as 0.
TEST(PreviewNumbers, TheLongestLeadingNumberWithBlanksIgnored) {
  const std::pair<const char*, double> cases[] = {{"+3", 3},      {"12abc", 12}, {"abc", 0},   {" 1 2 ", 12}, {"-6", -6},
                                                  {"2.5x", 2.5}, {".5", 0.5},   {"5.", 5},    {"-", 0},      {"", 0}};
  for (const auto& [text, n] : cases) EXPECT_EQ(DataBaseW::PreviewNumber(QString::fromLatin1(text)), n) << text;
}

}  // namespace
