// The import window as the user drives it: opened from the database menu, the target list and
// the channels to mute, the files chosen, the run with its boxes, its stop and a write that
// fails, the rows it writes and the copy of each file into a folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "dbwindow/DatabaseWindowFixture.h"
#include "import/windows/DataBaseF.h"
#include "import/ImportFiles.h"
#include "import/ImportWindowFixture.h"
#include "mainwindow/ClickLabel.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/Failures.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogKind;
using platform::MsgAnswer;

// Runs the import window from the menu entry to the rows and boxes a run leaves behind. OpenImport
// opens it, options are set on its widgets, and the answers a dialog will give are queued before
// the click that makes it appear. A run goes on in the event loop after the click on CmdImport
// returns, so Finish has to come before its results are read. A run that reaches its end closes
// the window, while one that was stopped or met a failed write leaves it open; the tests tell the
// two apart by DataBaseFLoaded.
class ImportWindow : public ImportWindowFixture {};

TEST_F(ImportWindow, TheTargetListPicksItsGroupAndEntry) {
  struct Case {
    int stored;
    bool shift, ctrl;
    int index;
    const char* label;
  };
  app().playlist().SongListTable[1].name = "Ballads";
  // List numbers fall into groups of ten. 23 works out as (23 - 1) / 10 = 2, the Ctrl group, and
  // (23 - 1) % 10 = 2, the third entry F3; 40 gives group 3, both keys, and entry 9, F10. A stored
  // 0 is taken as list 1 and written back as 1.
  const Case cases[] = {
      {0, false, false, 0, "F1 - 1 Ballads"},
      {7, false, false, 6, "F7 - 7 "},
      {23, false, true, 2, "Ctrl+F3 - 23 "},
      {40, true, true, 9, "Shift+Ctrl+F10 - 40 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    app().import().options.targetList = uint8_t(c.stored);
    OpenImport();
    EXPECT_EQ(F().LsSh->isChecked(), c.shift);
    EXPECT_EQ(F().LsCtrl->isChecked(), c.ctrl);
    EXPECT_EQ(F().cmbImportList->currentIndex(), c.index);
    EXPECT_TRUE(F().cmbImportList->currentText().startsWith(QString::fromLatin1(c.label)))
        << F().cmbImportList->currentText().toStdString();
    EXPECT_EQ(F().cmbImportList->count(), c.stored <= 10 ? 9 : 10);
    if (c.stored == 0) {
      EXPECT_EQ(app().import().options.targetList, 1);
    }
    F().CommandClose->click();
    EXPECT_FALSE(app().DataBaseFLoaded());
  }
}

TEST_F(ImportWindow, TheNextOpeningAfterARunSelectsItsListAgainWithNoChannelMuted) {
  OpenImport();
  EXPECT_TRUE(F().isVisible());
  EXPECT_TRUE(F().ADD->isVisibleTo(&F()));
  F().cmbImportList->setCurrentIndex(6);
  // Channel 1 is at index 0. The clicks come as 10, 1, 5, yet the label is in numeric order;
  // sorting as text would give 1,10,5.
  for (int channel : {10, 1, 5}) F().muteCh[size_t(channel - 1)]->click();
  EXPECT_EQ(F().labelCH->text(), "1,5,10");
  Import({Write("a.kar", MidiSong())});
  EXPECT_EQ(Rows("Songlist, ChOff"), (std::vector<std::vector<std::string>>{{"7", "1,5,10"}}));
  // The finished run has closed the window, so this opens it anew: the chosen list is kept from
  // the run, the muted channels are not.
  OpenImport();
  EXPECT_EQ(F().cmbImportList->currentText().toStdString().substr(0, 7), "F7 - 7 ");
  EXPECT_EQ(F().labelCH->text(), "");
  for (QCheckBox* box : F().muteCh) EXPECT_FALSE(box->isChecked());
}

TEST_F(ImportWindow, TheChoiceOfFilesInItsTwoShapes) {
  OpenImport();
  // A literal with the zero byte inside would be cut at it when turned into a string, so the
  // separator is built by length.
  const std::string nul(1, '\0');
  // Several files come as folder, then names, parted by zero bytes: three parts, of which 2 are
  // songs. Without a separator the text is one full path and counts 1; blanks alone count 0.
  EXPECT_EQ(F().openCommonDialog("dir" + nul + "a.mid" + nul + "b.kar"), 2);
  EXPECT_EQ(F().importFiles, (std::vector<std::string>{"dir", "a.mid", "b.kar"}));
  EXPECT_EQ(F().openCommonDialog("/songs/one.mid"), 1);
  EXPECT_EQ(F().importFiles, (std::vector<std::string>{"/songs/one.mid"}));
  EXPECT_EQ(F().openCommonDialog("   "), 0);

  // The dialog: several files come back as their folder and names.
  dialogs().AnswerOpenFiles(std::vector<std::string>{"/m/x.mid", "/m/y.KAR", "/m/z.mp3"});
  F().ADD->click();
  EXPECT_EQ(F().LabelTotalSongs->text(), "3");
  EXPECT_EQ(F().importFiles, (std::vector<std::string>{"/m", "x.mid", "y.KAR", "z.mp3"}));
  const auto& shown = dialogs().shown().back();
  EXPECT_EQ(shown.kind, DialogKind::OpenFiles);
  EXPECT_NE(shown.text.find("*.mid *.MID"), std::string::npos) << shown.text;
  // A cancelled dialog chooses nothing, and Import then does nothing.
  dialogs().AnswerOpenFiles(std::nullopt);
  F().ADD->click();
  EXPECT_EQ(F().LabelTotalSongs->text(), "0");
  F().CmdImport->click();
  EXPECT_FALSE(F().Running());
  EXPECT_TRUE(Rows("ID").empty());
}

TEST_F(ImportWindow, EachFileBecomesTheRowItsKindAsks) {
  const std::string named = Write("My Song.mid", MidiSong());
  // Meta event 0x03 is the track name in the MIDI file standard; it becomes the title in place of
  // the file name.
  const std::string titled = Write("titled.mid", MidiSong([](SmfBuilder& smf) { smf.Meta(0, 0x03, "Own Title"); }));
  // An .mp3 with a .cdg of the same base name gets the type CDG, while the row still names the
  // .mp3.
  const std::string mp3 = Write("sing.mp3", "");
  Write("sing.cdg", "graphics");
  // Meta event 0x59 is the key signature. 253 read as a signed byte is -3, three flats, and 0
  // means major: E flat, stored as Eb padded to four characters. The braces keep the zero byte in
  // the string.
  const std::string kar = Write("k.kar", MidiSong([](SmfBuilder& smf) { smf.Meta(0, 0x59, std::string{char(253), 0}); }));
  const std::string deep = songs.file(std::string(150, 'd'));
  fs::create_directory(deep);
  const std::string longPath = deep + "/" + std::string(150, 'l') + ".txt";
  WriteFileBytes(longPath, "text");
  OpenImport();
  for (int channel : {1, 5, 10}) F().muteCh[size_t(channel - 1)]->click();
  Import({named, titled, mp3, kar});
  Import({longPath});
  // Muted channels, key and tempo belong to the MIDI rows; sing.mp3 went through the same run with
  // three channels ticked and has null in their place.
  EXPECT_EQ(Rows("Title, Type, ChOff, Extra1, Tempo, TempoP, File"),
            (std::vector<std::vector<std::string>>{
                {"My Song", "MID", "1,5,10", "-   ", "120", "120", named},
                {"Own Title", "MID", "1,5,10", "-   ", "120", "120", titled},
                {"sing", "CDG", "<null>", "<null>", "<null>", "", mp3},
                {"k", "KAR", "1,5,10", "Eb  ", "120", "120", kar},
                {std::string(150, 'l'), "TXT", "<null>", "<null>", "<null>", "", longPath},
            }));
  EXPECT_EQ(platform::DbInt(*Sql().Scalar("SELECT count(*) FROM Songs WHERE Ordine <> ID")), 0);

  // With the name as title every file gets its name.
  OpenImport();
  F().CheckNomeTitolo->click();
  Import({titled});
  EXPECT_EQ(Rows("Title").back(), std::vector<std::string>{"titled"});
}

TEST_F(ImportWindow, TheBoxesAtTheEndOfARun) {
  const std::string good1 = Write("one.mid", MidiSong());
  const std::string bad = Write("bad.mid", "RIFF wrapped");
  const std::string good2 = Write("two.txt", "");
  OpenImport();
  dialogs().clearShown();
  // The bad file stands in the middle to show that the run goes on past it: 2 of 3 are counted,
  // and the summary comes before the list of errors.
  Import({good1, bad, good2});
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {"", "Import of 2 songs in song list1"},
                         {"Error!", bad + "*  - Invalid file\r\n"},
                     }));
  EXPECT_FALSE(app().DataBaseFLoaded());
  EXPECT_TRUE(Sql().Query("SELECT ID FROM Songs")->RecordCount() == 2);

  // One file: its own box, but only when it was added.
  OpenImport();
  Import({good2});
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"", "Song imported in song list1"}}));
  OpenImport();
  Import({bad});
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"Error!", bad + "*  - Invalid file\r\n"}}));
  // The database window is usable again.
  EXPECT_TRUE(Db().FrameStatusDB->isEnabled());
  EXPECT_FALSE(Db().FrameWait->isVisible());
}

// The window's info line counts the songs after every run. A write that fails in the middle of
// a run keeps the batches written before it, and the box says how many songs are kept and why
// the run stopped.
TEST_F(ImportWindow, AFailedWriteSaysHowManySongsAreKeptAndWhyAndTheTotalFollows) {
  OpenImport();
  Import({Write("first.txt", "")});
  EXPECT_EQ(Db().LabeldbTOTAL->text().toStdString(), "Total : 1");

  // 600 files are more than one batch, which lets the write fail after some are stored: more than
  // 0 and fewer than 600 must be kept.
  std::vector<std::string> paths;
  for (int i = 0; i < 600; ++i) paths.push_back(Write("song" + std::to_string(i) + ".txt", ""));
  OpenImport();
  dialogs().AnswerOpenFiles(paths);
  F().ADD->click();
  // The disk is full once the first batch has landed: the next one cannot be written.
  std::optional<FileSizeLimit> full;
  // firstBatch is the context of the connection. Declared after full, it is destroyed first, which
  // cuts the connection before the objects the lambda refers to are gone.
  QObject firstBatch;
  QObject::connect(F().ProgressBarImport, &QProgressBar::valueChanged, &firstBatch, [&](int handled) {
    if (handled > 0 && !full) full.emplace(1024);
  });
  dialogs().clearShown();
  F().CmdImport->click();
  Finish();
  full.reset();
  ASSERT_TRUE(app().DataBaseFLoaded());
  // first.txt is in the table already, so 1 is taken off: with 257 rows, 256 would be kept and the
  // total line would read 257.
  const int64_t kept = int64_t(Rows("ID").size()) - 1;
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 600);
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {"Error!", "Import of " + std::to_string(kept) + " songs in song list1: they are kept.\r\n" +
                                        "The import stopped before its end: disk I/O error"}}));
  EXPECT_EQ(Db().LabeldbTOTAL->text().toStdString(), "Total : " + std::to_string(kept + 1));
}

// Without quick import a video that does not open is refused and listed, as an audio file that
// does not open is; a quick import takes every video as it is.
TEST_F(ImportWindow, TheFullAnalysisRefusesAVideoThatDoesNotOpen) {
  const std::string empty = Write("empty.mp4", "");
  std::vector<std::string> chosen = {empty};
  // Without ffmpeg on the machine the refusal is still tested; the accepted list then stays empty.
  if (!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
    const std::string clip = songs.file("clip.mp4");
    const QStringList silentClip = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "testsrc=size=64x48:rate=25", "-t", "1", "-c:v", "mpeg4"};
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), silentClip + QStringList{QString::fromStdString(clip)}), 0);
    chosen.push_back(clip);
  }
  OpenImport();
  F().CheckCheck->click();
  ASSERT_FALSE(F().CheckCheck->isChecked());
  dialogs().clearShown();
  Import(chosen);
  std::vector<std::vector<std::string>> accepted;
  for (size_t i = 1; i < chosen.size(); ++i) accepted.push_back({chosen[i]});
  EXPECT_EQ(Rows("File"), accepted);
  const auto boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), (std::pair<std::string, std::string>{"Error!", empty + "*  - Invalid file\r\n"}));

  OpenImport();
  // This click ticks the box again, so the window has opened with the unticked state of the last
  // run.
  F().CheckCheck->click();
  ASSERT_TRUE(F().CheckCheck->isChecked());
  Import({empty});
  EXPECT_EQ(Rows("File").back(), std::vector<std::string>{empty});
  EXPECT_EQ(Rows("Type").back(), std::vector<std::string>{"MP4"});
}

TEST_F(ImportWindow, AStopLeavesTheWindowOpenWithTheRowsWrittenAndTheOptionsAsTheyWere) {
  std::vector<std::string> paths;
  for (int i = 1; i <= 5; ++i) paths.push_back(Write(std::to_string(i) + ".mid", MidiSong()));
  const std::string bad = Write("6.mid", "RIFF wrapped");
  // At the front, the bad file is dealt with before 1.mid raises its question, so its error is
  // already collected when the stop comes.
  paths.insert(paths.begin(), bad);
  // The first song's copy asks first: the user clicks Stop while the question is open.
  TempFolder copies;
  WriteFileBytes(copies.file("1.mid"), "older copy");
  OpenImport();
  F().CopyIn->setChecked(true);
  F().LabelCopyPath->setText(QString::fromStdString(copies.path()));
  // Index 2 is list 3. The stored target is still 1 at the end: a stopped run does not save the
  // choice.
  F().cmbImportList->setCurrentIndex(2);
  dialogs().AnswerOpenFiles(paths);
  F().ADD->click();
  // Answer and callback are both queued before the run starts, as the question comes up during it.
  // No keeps the older copy, the song in hand is finished and its row names that copy; the four
  // songs after it are not reached.
  dialogs().AnswerMessage(MsgAnswer::No);
  dialogs().WhileNextShows([&] {
    EXPECT_FALSE(F().ADD->isEnabled());
    EXPECT_TRUE(F().CMDSTOP->isEnabled());
    EXPECT_FALSE(Db().FrameStatusDB->isEnabled());
    EXPECT_FALSE(Db().LabelDatabase->isEnabled());
    F().CMDSTOP->click();
  });
  dialogs().clearShown();
  F().CmdImport->click();
  Finish();
  ASSERT_TRUE(app().DataBaseFLoaded());
  EXPECT_EQ(Rows("File"), (std::vector<std::vector<std::string>>{{copies.file("1.mid")}}));
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                         {"Warning!", "Existing file, overwrite?\n'" + copies.file("1.mid") + "'"},
                         {"Error!", bad + "*  - Invalid file\r\n"},
                     }));
  EXPECT_EQ(app().import().options.targetList, 1);
  EXPECT_TRUE(F().ADD->isEnabled());
  EXPECT_TRUE(F().CmdImport->isEnabled());
  EXPECT_TRUE(Db().FrameStatusDB->isEnabled());
  EXPECT_TRUE(Db().LabelDatabase->isEnabled());
}

TEST_F(ImportWindow, ClosingTheDatabaseWindowEndsARunWithItsRowsWhole) {
  std::vector<std::string> paths;
  const std::string song = MidiSong();
  for (int i = 0; i < 2000; ++i) paths.push_back(Write(std::to_string(i) + ".mid", song));
  Db().ADD->click();
  ASSERT_TRUE(F().isVisible());
  dialogs().AnswerOpenFiles(paths);
  F().ADD->click();
  F().CmdImport->click();
  ASSERT_TRUE(F().Running());
  ASSERT_TRUE(ProcessEventsUntil([&] { return F().ProgressBarImport->value() > 0; }));
  ASSERT_TRUE(F().Running());
  // Progress counts songs handled so far, and the table must hold at least as many; more may be
  // written before the close takes effect.
  const int shownDone = F().ProgressBarImport->value();
  // The window's own close controls are locked during a run; the desktop's close is not.
  EXPECT_FALSE(Db().LabelClose->isEnabled());
  Db().close();
  EXPECT_FALSE(app().DataBaseFLoaded());
  EXPECT_TRUE(WindowGone());
  // What was written is whole, and nothing is written after the close.
  auto db = platform::SqlDatabase::Open(DataBaseW::percDATABASE(app()), platform::SqlDatabase::Mode::Existing, nullptr);
  ASSERT_TRUE(db);
  const int64_t rows = platform::DbInt(*db->Scalar("SELECT count(*) FROM Songs"));
  EXPECT_GE(rows, shownDone);
  EXPECT_LT(rows, 2000);
  EXPECT_EQ(platform::DbInt(*db->Scalar("SELECT count(*) FROM Songs WHERE Ordine = ID AND Type = 'MID'")), rows);
  // The predicate is never true, so events are handled for the full span of 50; a write still
  // pending would show up in the count after it.
  ProcessEventsUntil([] { return false; }, 50);
  EXPECT_EQ(platform::DbInt(*db->Scalar("SELECT count(*) FROM Songs")), rows);

  // A run still going when the program ends ends with it.
  OpenFromMenu();
  Db().ADD->click();
  dialogs().AnswerOpenFiles(paths);
  F().ADD->click();
  F().CmdImport->click();
  // The test ends with the run going, so taking down the fixture has to end it.
  EXPECT_TRUE(F().Running());
}

TEST_F(ImportWindow, ASongStartedInThePreviewPlaysOnThroughARun) {
  const std::string playing = songs.file("playing.wav");
  // The song is twenty times as long as one pull of 44100 and the test pulls twice, so it cannot
  // run out.
  WriteConstantWav(playing, 44100 * 20, 0.25f);
  OpenImport();
  Import({playing});
  Boxes();
  ASSERT_EQ(Rows("File"), (std::vector<std::vector<std::string>>{{playing}}));
  Db().DataGrid->setCurrentIndex(Db().GridModel->index(0, 1));
  Db().DataGrid_Click();
  Db().vbkPlay->click();
  audio::AudioComponent& decks = app().audioComponent();
  const auto deck = app().audioState().ActiveDeck;
  ASSERT_EQ(decks.State(deck), audio::AudioPlayerState::Playing);
  audio().pull(44100);
  QCoreApplication::processEvents();
  const int32_t before = decks.Position(deck);
  ASSERT_GT(before, 900);

  // A full analysis opens every audio file, the playing one too, and damaged ones.
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    const std::string other = songs.file("other" + std::to_string(i) + ".wav");
    WriteConstantWav(other, 4410, 0.1f);
    paths.push_back(other);
    paths.push_back(Write(std::to_string(i) + ".mid", MidiSong()));
  }
  paths.push_back(Write("damaged.wav", "RIFF and nothing a reader takes for sound"));
  paths.push_back(playing);
  OpenImport();
  F().CheckCheck->setChecked(false);
  Import(paths);
  Boxes();
  // One row from the first run, 80 from the 40 pairs of .wav and .mid, and one more for the
  // playing song; damaged.wav is refused.
  EXPECT_EQ(Rows("File").size(), 1u + 80u + 1u);
  EXPECT_EQ(decks.State(deck), audio::AudioPlayerState::Playing);
  audio().pull(44100);
  QCoreApplication::processEvents();
  // A song restarted by the analysis would stand near the position of one pull, which is short of
  // before + 900.
  EXPECT_GE(decks.Position(deck), before + 900);
}

TEST_F(ImportWindow, TheCopyOfEachFileIntoTheCopyFolder) {
  const std::string song = MidiSong();
  struct Case {
    const char* name;
    bool andDelete;
    bool existing;        // a file of that name is in the copy folder already
    bool ownFolder;       // the copy folder is the song's own folder
    bool missingFolder;   // the copy cannot be written: its folder is gone
    MsgAnswer answer;     // to the question, when it comes
    bool stored_in_copy;  // the row names the copy
    bool source_stays;
    bool twin_copied;
  };
  // In the third case No keeps the older file: the row names it, the source is not deleted in
  // spite of the move, and the twin is not copied. In the last the copy fails, yet the song is
  // imported and its row names the source.
  const Case cases[] = {
      {"plain copy", false, false, false, false, MsgAnswer::Yes, true, true, true},
      {"a move", true, false, false, false, MsgAnswer::Yes, true, false, true},
      {"a move onto an existing copy, answered No", true, true, false, false, MsgAnswer::No, true, true, false},
      {"the song's own folder: nothing copied or deleted", true, true, true, false, MsgAnswer::Yes, true, true, false},
      {"a folder the copy cannot be written to", false, false, false, true, MsgAnswer::Yes, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder from, to;
    const std::string source = from.file("Song.mid");
    WriteFileBytes(source, song);
    // The twin differs from Song.mid in case, so it has to be found regardless of case; its copy
    // takes the song's base name and becomes Song.cdg.
    WriteFileBytes(from.file("SONG.CDG"), "graphics");
    const std::string folder = c.ownFolder ? from.path() : c.missingFolder ? to.file("gone") : to.path();
    const std::string copy = folder + "/Song.mid";
    // In the song's own folder copy and source are the same path, and writing here would destroy
    // the song.
    if (c.existing && !c.ownFolder) WriteFileBytes(copy, "older copy");
    ASSERT_TRUE(Sql().Execute("DELETE FROM Songs"));
    OpenImport();
    F().CopyIn->setChecked(true);
    F().AndDel->setChecked(c.andDelete);
    F().LabelCopyPath->setText(QString::fromStdString(folder));
    dialogs().AnswerOpenFiles(std::vector<std::string>{source});
    F().ADD->click();
    if (c.existing) dialogs().AnswerMessage(c.answer);
    F().CmdImport->click();
    Finish();
    EXPECT_EQ(Rows("File"), (std::vector<std::vector<std::string>>{{c.stored_in_copy ? copy : source}}));
    EXPECT_EQ(fs::exists(source), c.source_stays);
    // The twin shares the fate of the source: a move takes both away, otherwise both stay.
    EXPECT_EQ(fs::exists(from.file("SONG.CDG")), c.source_stays || c.ownFolder);
    EXPECT_EQ(fs::exists(to.file("Song.cdg")), c.twin_copied && !c.ownFolder);
    if (c.ownFolder) {
      EXPECT_EQ(ReadFileBytes(source), song);
    }
    if (c.existing && !c.ownFolder) {
      EXPECT_EQ(ReadFileBytes(copy), "older copy");
    }
    EXPECT_TRUE(dialogs().unexpected().empty());
  }
}

}  // namespace
