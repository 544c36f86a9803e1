// The import run inside a started program: the rows it writes on the database window's own
// connection show in the main window's song list and play from it, a song whose name is not
// UTF-8 among them, and an audio song playing on deck 0 plays on through an import that opens
// every audio file it reads; a karaoke song whose first track ends seconds before its last note
// plays from its list to that note before the next song starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "import/windows/DataBaseF.h"
#include "import/ImportEngine.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/AppFixture.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/RealMouse.h"
#include "support/SmfBuilder.h"
#include "support/TestPaths.h"
#include "support/WordsFirstSong.h"

namespace {

using audio::AudioPlayerState;

// One Songs row as the import wrote it.
struct StoredRow {
  int64_t id = 0;
  int64_t songlist = 0;
  int64_t ordine = 0;
  std::string type, title, interpreter, tempo, file, key;
};

class ImportInProgram : public AppFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }

  // The program's own start on the prepared folder: a loaded song starts at once, the MIDI
  // outputs play, not the synthesizer, and audio plays at full level, so that what is pulled is
  // the file as it is.
  void Start() {
    SaveSettings([](Settings& s) {
      s.Autostart = 1;
      s.DelayMS = 0;
      s.SoundFonts = false;
      s.AudioMVOL = 100;
      s.AudioMVOL2 = 100;
      s.AudioVol = 100;
    });
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }

  std::string File(const std::string& name) const { return JoinPath(home(), name); }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(File(name), bytes);
    return File(name);
  }

  // One run of the engine over `paths` into song list 1 on the database window's connection,
  // the one the window's own analysis reads, to its end.
  ImportEngine::Result Import(const std::vector<std::string>& paths, const ImportAnalysisInputs& inputs,
                              const std::function<void()>& afterBatch = nullptr) {
    platform::SqlDatabase* db = app().dataBaseWData1().Database();
    EXPECT_NE(db, nullptr);
    if (!db) return {};
    ImportEngine::Options options;
    options.row.targetList = 1;
    options.workers = 2;
    ImportEngine engine(*db, paths, options, inputs);
    if (afterBatch) engine.onProgress = [&](int64_t, const std::string&) { afterBatch(); };
    EXPECT_TRUE(engine.Start()) << engine.result().error;
    engine.RunToEnd();
    EXPECT_TRUE(engine.Finished());
    return engine.result();
  }

  // Every Songs row, read from the working file as the song list reads it.
  std::vector<StoredRow> Rows() {
    std::vector<StoredRow> rows;
    std::string error;
    auto db = platform::SqlDatabase::Open(DataBaseW::percDATABASE(app()), platform::SqlDatabase::Mode::Existing, &error);
    EXPECT_NE(db, nullptr) << error;
    if (!db) return rows;
    auto set = db->Query("SELECT ID, Songlist, Ordine, Type, Title, Interpreter, Tempo, File, Extra1 FROM Songs ORDER BY ID");
    EXPECT_TRUE(set) << db->LastError();
    if (!set) return rows;
    for (const auto& r : set->Rows())
      rows.push_back({platform::DbInt(r[0]), platform::DbInt(r[1]), platform::DbInt(r[2]), platform::DbText(r[3]),
                      platform::DbText(r[4]), platform::DbText(r[5]), platform::DbText(r[6]), platform::DbText(r[7]),
                      platform::DbText(r[8])});
    return rows;
  }

  Mainw& Main() { return app().mainw(); }
  PlaylistState& Lists() { return app().playlist(); }
  audio::AudioComponent& Audio() { return app().audioComponent(); }

  // Selects the grid cell that holds the song `id`; false when the grid shows no such song.
  bool SelectSong(int64_t id) {
    SongGridModel& model = SongModelOf(app());
    for (int column = 0; column < model.columnCount(); ++column)
      for (int row = 0; row < model.rowCount(); ++row)
        if (Lists().SongGrid.At(row, column).id == id) {
          Main().MSfilesGrid->setCurrentIndex(model.index(row, column));
          return true;
        }
    return false;
  }

  // Pulls the null device by hand and lets the events it caused arrive.
  std::vector<float> Pull(int frames) {
    auto out = audio().pull(frames);
    QCoreApplication::processEvents();
    return out;
  }
};

// A MIDI song with its title, tempo and key in its first track, and one note.
std::string TitledMidi() {
  return SmfBuilder(1, 480)
      .Track()
      .Meta(0, 0x03, "Dancing Tune")
      .Tempo(0, 600000)  // 100 beats per minute
      .Meta(0, 0x59, ByteString({0x02, 0x00}))
      .Track()
      .NoteOn(0, 1, 60, 100)
      .NoteOff(480, 1, 60)
      .NoteOn(0, 1, 64, 100)
      .NoteOff(480, 1, 64)
      .Bytes();
}

// A karaoke song with neither title nor tempo: the row takes its file name and 120.
std::string UntitledKar() {
  return SmfBuilder(0, 480)
      .Text(0, "@KMIDI KARAOKE FILE")
      .Text(0, "/La ")
      .NoteOn(0, 1, 62, 90)
      .Text(240, "la")
      .NoteOff(240, 1, 62)
      .Bytes();
}

TEST_F(ImportInProgram, ImportedSongsShowInTheirListAndPlayFromIt) {
  Start();
  ASSERT_EQ(Lists().SongListNumber, 1);
  ASSERT_EQ(Lists().SongListEmpty, -1) << "list 1 of a new database is empty";
  const std::string midi = Write("dancing.mid", TitledMidi());
  const std::string kar = Write("Second Song.kar", UntitledKar());
  const std::string text = Write("Lyrics Sheet.txt", "Words of a song\r\n");
  const std::string wav = File("Backing Track.wav");
  WriteConstantWav(wav, 44100, 0.2f);

  // The database window is where an import runs: it opens over the main window, the run writes
  // on its connection, and its close goes back to the performance.
  app().browseW().ApriDB_Click();
  ASSERT_TRUE(app().DataBaseWLoaded());
  ASSERT_EQ(app().dataBaseWData1().DatabaseName(), DataBaseW::percDATABASE(app()))
      << "the window's connection is on the file the song list reads";
  {
    const ImportEngine::Result result = Import({midi, kar, text, wav}, DataBaseW::ImportInputs(app()));
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.imported, 4);
    EXPECT_EQ(result.ImportInvalidList, "");
  }
  app().dataBaseW().LabelClose_Click();
  EXPECT_FALSE(app().DataBaseWLoaded());

  const std::string key = app().utility().keyNames().Name(2, 0);
  ASSERT_EQ(key.size(), 4u);
  struct Expected {
    std::string file, type, title, tempo, key;
  };
  const Expected expected[] = {
      {midi, "MID", "Dancing Tune", "100", key},
      {kar, "KAR", "Second Song", "120", "-   "},
      {text, "TXT", "Lyrics Sheet", "", ""},
      {wav, "WAV", "Backing Track", "", ""},
  };
  const std::vector<StoredRow> rows = Rows();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].file);
    EXPECT_EQ(rows[i].file, expected[i].file) << "rows in file order";
    EXPECT_EQ(rows[i].songlist, 1);
    EXPECT_EQ(rows[i].ordine, rows[i].id);
    EXPECT_EQ(rows[i].type, expected[i].type);
    EXPECT_EQ(rows[i].title, expected[i].title);
    EXPECT_EQ(rows[i].tempo, expected[i].tempo);
    EXPECT_EQ(rows[i].key, expected[i].key);
  }

  // The list key opens list 1 again, now with the imported songs.
  Main().OpenSongList(1);
  EXPECT_EQ(Lists().SongListEmpty, 0);
  EXPECT_EQ(app().utility().CountSongCells(), 4);
  EXPECT_TRUE(Main().FrameList->isVisible());

  // The MIDI song plays from its cell, with what its row holds.
  ASSERT_TRUE(SelectSong(rows[0].id));
  Main().MSfilesGrid_DblClick();
  const SongCell& current = Lists().CurrentSong.cell;
  EXPECT_EQ(current.id, rows[0].id);
  EXPECT_EQ(current.path, midi);
  EXPECT_EQ(Lists().CurrentSong.kind, 1);
  EXPECT_GT(app().midi().eventList().Count, 0);
  const SongSettings& song = app().songSettings();
  EXPECT_EQ(song.Title, "Dancing Tune");
  EXPECT_EQ(song.BaseTempo, 100);
  EXPECT_FLOAT_EQ(song.TempoFactor, 1.0f);
  EXPECT_EQ(song.KeyName, key);
  ASSERT_TRUE(app().timer().state().Running) << "the song started";
  const auto noteOn = [&] {
    for (const std::string& m : Port(0))
      if (m == "90 3C 64") return true;
    return false;
  };
  EXPECT_LT(TickUntil(noteOn, 200), 200) << "its first note went out";

  // The audio row plays from its cell on a deck.
  ASSERT_TRUE(SelectSong(rows[3].id));
  Main().MSfilesGrid_DblClick();
  EXPECT_EQ(current.id, rows[3].id);
  EXPECT_EQ(Lists().CurrentSong.kind, 2);
  EXPECT_EQ(app().audioState().Path, wav);
  EXPECT_EQ(Audio().State(app().audioState().ActiveDeck), AudioPlayerState::Playing);
  EXPECT_FLOAT_EQ(app().audioState().TempoFactor, 1.0f) << "a row without a chosen tempo plays at the file's";
  const auto out = Pull(4410);
  EXPECT_NEAR(out[4000], 0.2f, 0.01f) << "at full volume";
}

// A karaoke song whose folder and file names are Latin-1, not UTF-8, as a collection copied
// from an old system keeps them: chosen in the explorer panel, imported by its name's own
// bytes, it plays from the preview and from its song list.
TEST_F(ImportInProgram, ASongNamedInLatin1IsImportedFromThePanelAndPlaysFromItsList) {
  Start();
  const std::string folder = File("Chansons fran\xE7" "aises");
  const std::string song = folder + "/Fr\xE8re Jacques \xE9t\xE9.kar";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(home() + "/demosongs/Frere Jacques.kar", song);
  app().browseW().ApriDB_Click();
  DataBaseW& db = app().dataBaseW();
  db.SetDir1Path(folder);
  ASSERT_EQ(db.File1->count(), 1);
  QTest::mouseClick(db.File1->viewport(), Qt::LeftButton, Qt::NoModifier,
                    db.File1->visualItemRect(db.File1->item(0)).center());
  QTest::mouseClick(db.CmdImport, Qt::LeftButton);
  ASSERT_TRUE(app().DataBaseFLoaded());
  QTest::mouseClick(app().dataBaseF().CmdImport, Qt::LeftButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !app().DataBaseFLoaded() || !app().dataBaseF().Running(); }, 60000));
  EXPECT_TRUE(ShowedDialog("", "Import of 1 songs in song list1"));
  EXPECT_FALSE(ShowedDialog("Error!", song + "*  - Invalid file\r\n"));
  const std::vector<StoredRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].file, song);
  EXPECT_EQ(rows[0].type, "KAR");

  const KindedSong& current = Lists().CurrentSong;
  const auto played = [&] {
    EXPECT_EQ(current.cell.path, song);
    EXPECT_EQ(current.kind, 1);
    EXPECT_GT(app().midi().eventList().Count, 100);
    EXPECT_TRUE(app().timer().state().Running);
  };
  // The preview plays it.
  db.DataGrid->setCurrentIndex(db.GridModel->index(0, 3));
  QTest::mouseClick(db.vbkPlay, Qt::LeftButton);
  played();
  QTest::mouseClick(db.vbkSTOP, Qt::LeftButton);
  QTest::mouseClick(db.LabelClose, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // So does its song list.
  Main().OpenSongList(1);
  ASSERT_TRUE(SelectSong(rows[0].id));
  const QRect cell = Main().MSfilesGrid->visualRect(Main().MSfilesGrid->currentIndex());
  QTest::mouseDClick(Main().MSfilesGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  played();
}

TEST_F(ImportInProgram, SongOnDeckZeroPlaysOnThroughAFullImportOfAudioFiles) {
  Start();
  // The first song takes deck 1, the next one deck 0.
  const std::string warmUp = File("warm up.wav");
  WriteConstantWav(warmUp, 4410, 0.1f);
  const std::string playing = File("playing.wav");
  WriteConstantWav(playing, 44100 * 10, 0.25f);
  ASSERT_TRUE(app().songLoaders().LoadFile(SongLoaders::Way::Dialog, warmUp));
  ASSERT_TRUE(app().songLoaders().LoadFile(SongLoaders::Way::Dialog, playing));
  ASSERT_EQ(app().audioState().ActiveDeck, 0);
  ASSERT_EQ(Audio().State(0), AudioPlayerState::Playing);
  Pull(44100);
  const int32_t before = Audio().Position(0);
  ASSERT_GT(before, 900);

  // Audio files with their tags, one damaged, and the playing file itself.
  std::vector<std::string> paths;
  struct Tagged {
    const char* name;
    const char* title;
    const char* artist;
  };
  const Tagged tagged[] = {{"first.mp3", "First Title", "First Artist"}, {"second.mp3", "Second Title", "Second Artist"}};
  const bool mp3 = LameAvailable();
  for (const Tagged& t : tagged) {
    const std::string source = File(std::string(t.name) + ".wav");
    WriteWav(source, 22050, 44100, 2, [](int64_t i, int) { return float(0.3 * std::sin(double(i) / 20.0)); }, true);
    if (!mp3) {
      paths.push_back(source);
      continue;
    }
    ASSERT_TRUE(EncodeMp3(source, File(t.name), std::string("-b 128 --tt \"") + t.title + "\" --ta \"" + t.artist + "\""));
    paths.push_back(File(t.name));
  }
  const std::string damaged = Write("damaged.wav", "RIFF and nothing a reader takes for sound");
  paths.push_back(damaged);
  paths.push_back(playing);
  const std::string other = File("other.wav");
  WriteConstantWav(other, 22050, 0.1f);
  paths.push_back(other);

  ImportAnalysisInputs inputs = DataBaseW::ImportInputs(app());
  inputs.quickImport = false;
  std::vector<int32_t> during;
  const ImportEngine::Result result = Import(paths, inputs, [&] {
    Pull(441);
    during.push_back(Audio().Position(0));
  });
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.imported, int64_t(paths.size()) - 1);
  EXPECT_NE(result.ImportInvalidList.find(damaged), std::string::npos);

  // The analysis read the files themselves: the MP3s' titles come from their tags.
  const std::vector<StoredRow> rows = Rows();
  ASSERT_EQ(rows.size(), paths.size() - 1);
  if (mp3) {
    for (size_t i = 0; i < std::size(tagged); ++i) {
      EXPECT_EQ(rows[i].title, tagged[i].title);
      EXPECT_EQ(rows[i].interpreter, tagged[i].artist);
      EXPECT_EQ(rows[i].type, "MP3");
    }
  }
  EXPECT_EQ(rows[2].file, playing);

  // Deck 0 still holds its song and plays it on from where it was.
  EXPECT_TRUE(Audio().IsLoaded(0));
  EXPECT_EQ(Audio().State(0), AudioPlayerState::Playing);
  EXPECT_EQ(app().audioState().Path, playing);
  ASSERT_FALSE(during.empty());
  int32_t last = before;
  for (int32_t position : during) {
    EXPECT_GT(position, last) << "the song moved on during the run";
    last = position;
  }
  const auto out = Pull(44100);
  EXPECT_GE(Audio().Position(0), last + 900);
  EXPECT_NEAR(out[44100], 0.25f, 0.01f) << "the song sounds";
}


// Songs imported from a folder through the import window and played from their list with
// "Auto next": each plays to its last event (with "LastNote" to its last note), though the
// track with the tempo and the words ends seconds earlier, and only then does the next start.
// twinkle.kar's words' track ends at 47,040 ms, its notes at 49,935 ms.
TEST_F(ImportInProgram, ImportedSongsWhoseWordsEndFirstPlayFromTheirListToTheirLastNote) {
  const std::filesystem::path twinkle =
      std::filesystem::path(SharedTestDataDir()) / "midi" / "dmidiplayer-examples" / "twinkle.kar";
  if (!std::filesystem::exists(twinkle)) GTEST_SKIP() << "no test data at " << twinkle;
  Start();
  const std::string folder = File("show");
  std::filesystem::create_directories(folder);
  const std::string before = folder + "/1 Frere Jacques.kar";
  const std::string star = folder + "/2 twinkle.kar";
  const std::string words = folder + "/3 words first.kar";
  const std::string after = folder + "/4 Mary.kar";
  std::filesystem::copy_file(home() + "/demosongs/Frere Jacques.kar", before);
  std::filesystem::copy_file(twinkle, star);
  WriteFileBytes(words, WordsEndFirstKar());
  std::filesystem::copy_file(home() + "/demosongs/Mary Had a Little Lamb.kar", after);

  app().browseW().ApriDB_Click();
  DataBaseW& db = app().dataBaseW();
  db.SetDir1Path(folder);
  ASSERT_EQ(db.File1->count(), 4);
  db.File1->selectAll();
  QTest::mouseClick(db.CmdImport, Qt::LeftButton);
  ASSERT_TRUE(app().DataBaseFLoaded());
  QTest::mouseClick(app().dataBaseF().CmdImport, Qt::LeftButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !app().DataBaseFLoaded() || !app().dataBaseF().Running(); }, 60000));
  EXPECT_TRUE(ShowedDialog("", "Import of 4 songs in song list1"));
  QTest::mouseClick(db.LabelClose, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  {
    std::string error;
    auto file = platform::SqlDatabase::Open(DataBaseW::percDATABASE(app()), platform::SqlDatabase::Mode::Existing, &error);
    ASSERT_NE(file, nullptr) << error;
    auto set = file->Query("SELECT Tempo, TempoP, Locators, ChOff FROM Songs WHERE File = ?", {star});
    ASSERT_TRUE(set && !set->Eof());
    const auto& row = set->Rows().front();
    EXPECT_EQ(platform::DbInt(row[0]), 250) << "the file's own tempo";
    EXPECT_EQ(platform::DbInt(row[1]), 250) << "chosen as the file's: the song plays at its own tempo";
    EXPECT_EQ(platform::DbInt(row[2]), 0) << "no locators, so no end locator";
    EXPECT_EQ(platform::DbText(row[3]), "");
  }
  const std::vector<StoredRow> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);

  struct Case {
    bool lastNote;
    int32_t twinkleEnd, wordsEnd;
  };
  const Case cases[] = {{false, 49935, 3500}, {true, 49935, 3000}};
  S().AutoNext = true;
  S().StopAllaFine = false;
  Lists().SongListTable[1].stopAtEnd = false;
  Main().OpenSongList(1);
  // Every tick comes from the test: the sequencer's, the key poll's (20 ms) and the display's.
  Main().TimerKey->stop();
  Main().TimerLed->stop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastNote ? "LastNote on" : "LastNote off");
    S().LastNote = c.lastNote;
    ASSERT_TRUE(SelectSong(rows[0].id));
    Main().MSfilesGrid_DblClick();
    ASSERT_EQ(Lists().CurrentSong.cell.path, before);
    // Plays the list on until `path` has ended and the next song has started: the song clock
    // at which `path`'s sequencer stopped, and the path and clock the next song started with.
    struct End {
      double stoppedAt = -1;
      std::string next;
    };
    const auto playThrough = [&](const std::string& path) {
      End end;
      int ticks = 0;
      const auto current = [&] { return Lists().CurrentSong.cell.path; };
      while (current() != path && ticks < 200000) {
        Tick();
        if (++ticks % 2 == 0) Main().TimerKey_Tick();
        if (ticks % 5 == 0) Main().TimerLed_Tick();
      }
      EXPECT_EQ(current(), path) << "the list reached it";
      while (current() == path && ticks < 400000) {
        const bool wasRunning = bool(app().timer().state().Running);
        Tick();
        if (wasRunning && !bool(app().timer().state().Running) && end.stoppedAt < 0)
          end.stoppedAt = app().songClock().Clock.load();
        if (++ticks % 2 == 0) Main().TimerKey_Tick();
        if (ticks % 5 == 0) Main().TimerLed_Tick();
      }
      end.next = current();
      return end;
    };
    const End starEnd = playThrough(star);
    EXPECT_GT(starEnd.stoppedAt, c.twinkleEnd - 10);
    EXPECT_LE(starEnd.stoppedAt, c.twinkleEnd);
    EXPECT_EQ(starEnd.next, words);
    const End wordsEnd = playThrough(words);
    EXPECT_EQ(wordsEnd.stoppedAt, c.wordsEnd);
    EXPECT_EQ(wordsEnd.next, after);
    app().midi().StopAll();
  }
}

}  // namespace
