// The audio component's events as the main window handles them, posted through the
// component's own event object: loads finished, the level meter, detected tempo and waveform
// progress of the decks, the start position, and the export's end with its MP3 encoding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "WindowSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/WaitingW.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The tests post through E() and then call Deliver(), since nothing reaches the window before the
// event queue is processed; what they check is the state the handlers left. Export tests first put
// a rendered WAV and the job's fields in place, as if the rendering had just ended.
class AudioEventsOnWindow : public WindowSong {
 protected:
  audio::AudioEvents& E() { return app().audioComponent().events(); }
  void Deliver() { QCoreApplication::processEvents(); }
  AudioSongState& A() { return app().audioState(); }
  // A rendered export waiting in temp_exp.wav, to be encoded into `target`.
  void RenderedExport(const std::string& target, const std::string& midi = {}) {
    // A quarter of a second in stereo: 11025 frames of a square wave that flips every 50 frames,
    // about 441 Hz, so the encoder has real sound to work on.
    WriteWav(app().InProgramFolder("temp_exp.wav"), 44100 / 4, 44100, 2,
             [](int64_t f, int) { return float(((f / 50) % 2) ? 0.3 : -0.3); }, true);
    SongExportState& job = app().songExport();
    job.TargetPath = target;
    job.TempMidiPath = midi;
    // The flag is -1 for true; the successful export below expects it back at 0.
    job.ConvertToMp3 = -1;
    job.Mp3Quality = 4;
  }
};

TEST_F(AudioEventsOnWindow, LevelOfTheActiveDeckOnly) {
  A().ActiveDeck = 1;
  // The order matters: the fourth case comes from player 0 while deck 1 is active, so the meter
  // must still show the 2 of the case before, and the last one then brings it to 0.
  struct Case {
    int player, left, right, level;
  } cases[] = {{1, 31000, 31000, 99}, {1, 32767, 32767, 99}, {1, 1000, 500, 2}, {0, 31000, 31000, 2}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    E().PostLevels(c.player, c.left, c.right);
    Deliver();
    EXPECT_EQ(A().AudioMeter.load(), c.level) << c.player << ": " << c.left << ", " << c.right;
  }
}

TEST_F(AudioEventsOnWindow, DeckTablesTakeOnlyDecksZeroAndOne) {
  A().ActiveDeck = 0;
  // A factor other than 1, so that applying it here would show: deck 1 would read 110 and not 100.
  app().songSettings().BookedTempoFactor = 1.1;
  E().PostBpmDetected(0, 120.0f);
  E().PostBpmDetected(1, 100.0f);
  // Player 14, and deck index 5 further down, lie outside the two-deck tables and must be dropped
  // without changing an entry.
  E().PostBpmDetected(14, 90.0f);
  E().PostWaveformStarted(1);
  E().PostWaveformProgress(0, 42);
  E().PostWaveformProgress(5, 7);
  Deliver();
  EXPECT_FLOAT_EQ(W().DjDecks.Bpm[0], 120.0f);
  EXPECT_FLOAT_EQ(W().DjDecks.Bpm[1], 100.0f) << "a deck keeps its song's own tempo: the panel applies the factor";
  EXPECT_EQ(W().DjDecks.WaveformPercent[0], 42);
  EXPECT_EQ(W().DjDecks.WaveformPercent[1], 0);
}

TEST_F(AudioEventsOnWindow, LoadFinishedEndsTheLoadingNoticeAndThePreload) {
  // A failed load must end the notice and the preload flag just as a finished one does, or the
  // window would go on showing that it loads.
  for (bool failed : {false, true}) {
    A().PreloadInProgress = true;
    W().ShowStatus("Loading...");
    if (failed) E().PostLoadFailed(1, QStringLiteral("bad file"));
    else E().PostLoadFinished(1);
    Deliver();
    EXPECT_FALSE(A().PreloadInProgress) << failed;
    // isVisibleTo asks whether the label would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(W().LabelSave->isVisibleTo(&W())) << failed;
  }
  // A load's own notice is no loading notice: it keeps its time.
  W().ShowStatus("No audio output: sound is not heard");
  E().PostLoadFinished(0);
  Deliver();
  EXPECT_TRUE(W().LabelSave->isVisibleTo(&W()));
  E().PostStartPosition(12345);
  Deliver();
  EXPECT_EQ(A().StartOverrideMs, 12345);
}

TEST_F(AudioEventsOnWindow, ExportProgressShowsOnThePleaseWaitWindowUpToAHundred) {
  E().PostExportStarted();
  Deliver();
  ASSERT_TRUE(app().WaitingWLoaded());
  EXPECT_EQ(app().waitingW().TITLE->text().toStdString(), "Conversion in progress .. wait please.");
  EXPECT_EQ(app().waitingW().SUBTITLE->text().toStdString(), "..initialize Export..");
  E().PostExportProgress(42);
  Deliver();
  EXPECT_EQ(app().waitingW().SUBTITLE->text().toStdString(), "Progress.. 42 %");
  // A percentage above 100 is still stored in the job, but the caption keeps its last value of 42.
  E().PostExportProgress(120);
  Deliver();
  EXPECT_EQ(app().waitingW().SUBTITLE->text().toStdString(), "Progress.. 42 %");
  EXPECT_EQ(app().songExport().Percent, 120);
}

TEST_F(AudioEventsOnWindow, ExportToMp3EncodesRemovesTheWavAndSaysSo) {
  const std::string target = songs.file("export.mp3");
  const std::string midi = Song("plain.mid", SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60).Bytes());
  RenderedExport(target, midi);
  // Marks of the playing song. Loading the exported file would change both, as the karaoke export
  // test shows with id 0 and the caption "STOP".
  app().playlist().CurrentSong.cell.id = 5;
  app().mainw().labelTitleNext->setText(QStringLiteral("Next one"));
  E().PostExportFinished(14);
  Deliver();
  // Encoding is over by the time Deliver() returns, so the file can be looked at straight away.
  ASSERT_TRUE(Exists(target));
  // The size rules out a file that was created but got no sound.
  EXPECT_GT(std::filesystem::file_size(target), 1000u);
  EXPECT_FALSE(Exists(app().InProgramFolder("temp_exp.wav")));
  EXPECT_TRUE(ShowedDialog("OK", "File has been saved correctly"));
  EXPECT_EQ(app().songExport().ConvertToMp3, 0);
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 5) << "a song without lyrics leaves the playing song alone";
  EXPECT_EQ(W().labelTitleNext->text().toStdString(), "Next one");
}

TEST_F(AudioEventsOnWindow, FailedEncodingKeepsTheWavAndShowsTheErrorInsteadOfSuccess) {
  // The folder does not exist, so the output file cannot be created and the failure path runs.
  const std::string target = songs.path() + "/no such folder/export.mp3";
  RenderedExport(target);
  E().PostExportFinished(14);
  Deliver();
  EXPECT_TRUE(Exists(app().InProgramFolder("temp_exp.wav"))) << "the rendered sound is kept";
  EXPECT_FALSE(ShowedDialog("OK", "File has been saved correctly"));
  EXPECT_FALSE(app().WaitingWLoaded());
  // A failed export must not stay marked as finishing, nor as part of a batch.
  EXPECT_EQ(app().songExport().Finishing, 0);
  EXPECT_EQ(app().songExport().Batch, 0);
}

// The program's own carry, after a chord recording left the sync in chord mode: the lyrics
// go into the exported file, and the song is no longer held by the sync.
TEST_F(AudioEventsOnWindow, TheExportsEndCarriesTheRenderedSongsSyllablesIntoTheMp3) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  const std::string target = songs.file("sung.mp3");
  SmfBuilder smf(0, 500);
  // The time steps add up, so "lo" stands at 200 and "world" at 300. In the tag block "lo\r"
  // becomes two entries at 200, the text and a bare return, and "%Am" turns up neither among the
  // syllables nor in a chord block.
  smf.Lyric(100, "Hel").Lyric(100, "lo\r").Lyric(100, "world").Lyric(0, "%Am").NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60);
  const std::string midi = Song("sung.mid", smf.Bytes());
  RenderedExport(target, midi);
  // Sets up what a chord recording leaves behind; after the export the mode must be back at 0.
  app().syncro().Table.ChordMode = -1;
  E().PostExportFinished(14);
  Deliver();
  const std::string bytes = ReadFileBytes(target);
  EXPECT_NE(bytes.find("<LX5SYNCT>0|Hel|200|lo|200|\r|300|world|0||/<LX5SYNCT>"), std::string::npos);
  EXPECT_EQ(bytes.find("<LX5CHORD>"), std::string::npos);
  EXPECT_EQ(app().syncro().Table.ChordMode, 0);
  EXPECT_FALSE(app().syncro().SyncActive);
  EXPECT_EQ(A().Path, target);
  EXPECT_TRUE(ShowedDialog("OK", "File has been saved correctly"));
}

TEST_F(AudioEventsOnWindow, KaraokeExportLoadsTheFileUnstartedWithNothingBooked) {
  const std::string target = songs.file("sung.mp3");
  SmfBuilder smf(0, 480);
  smf.Meta(0, 0x05, "la").NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60);
  const std::string midi = Song("sung.mid", smf.Bytes());
  RenderedExport(target, midi);
  // Autostart is on to make the check mean something: the exported file must be loaded without
  // playing, and the setting must still be 1 afterwards.
  S().Autostart = 1;
  std::string carried;
  // Takes the place of the real carry and only notes the path it is given, which must be the
  // rendered MIDI file and not the MP3.
  W().TransportHooks.CarryLyricsToAudio = [&](const std::string& path) { carried = path; };
  app().playlist().CurrentSong.cell.id = 5;
  // A song booked as the user does with Space: the end of the exported file must not start it.
  const std::string next = songs.file("next.wav");
  WriteConstantWav(next, 44100, 0.2f);
  SongModelOf(app()).Refill({SongCell{"Next one", next, "WAV", 0, 0, ""}}, 5, 1, 0);
  W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
  int16_t fromExplorer = 0;
  W().PrenotaSong(fromExplorer);
  // Stops here if nothing got booked, since the later check for no booking would then prove
  // nothing.
  ASSERT_TRUE(booking::HasBooking(app().playlist()));
  E().PostExportFinished(14);
  Deliver();
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 0);
  EXPECT_EQ(W().labelTitleNext->text().toStdString(), "STOP");
  EXPECT_FALSE(booking::HasBooking(app().playlist()));
  EXPECT_EQ(A().Path, target) << "the exported file is the loaded song";
  EXPECT_NE(app().audioComponent().State(A().ActiveDeck), audio::AudioPlayerState::Playing);
  EXPECT_EQ(S().Autostart, 1);
  EXPECT_EQ(carried, midi);
  EXPECT_FALSE(Exists(midi)) << "the rendered MIDI file goes";
}

TEST_F(AudioEventsOnWindow, BatchExportShowsNothingAndLoadsNothing) {
  const std::string target = songs.file("batch.mp3");
  SmfBuilder smf(0, 480);
  smf.Meta(0, 0x05, "la").NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60);
  // The song has a lyric, so outside a batch its export would be loaded; with Batch at -1 it must
  // not be, and the playing song keeps id 5.
  RenderedExport(target, Song("sung.mid", smf.Bytes()));
  app().songExport().Batch = -1;
  app().playlist().CurrentSong.cell.id = 5;
  // Three events are posted and delivered in one go. They are handled in the order of posting, so
  // the start and the progress come before the end.
  E().PostExportStarted();
  E().PostExportProgress(50);
  E().PostExportFinished(14);
  Deliver();
  EXPECT_FALSE(app().WaitingWLoaded());
  EXPECT_FALSE(ShowedDialog("OK", "File has been saved correctly"));
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 5);
  EXPECT_TRUE(Exists(target));
  EXPECT_EQ(app().songExport().Batch, 0) << "the batch goes on with its next song";
}

TEST_F(AudioEventsOnWindow, RightClickOnTheVideoOpensThePopupMenuLeftClickNothing) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    bool opened = false;
    // The menu runs its own loop; it is looked at and closed from inside it.
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        opened = true;
        popup->close();
      }
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(W().antvideo, &press);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, button == Qt::RightButton) << int(button);
  }
}

TEST_F(AudioEventsOnWindow, MenuLabelsTakeTheirCaptionsFromTheLanguage) {
  W().SetMenuLabelCaptions();
  EXPECT_EQ(W().Label5->text().toStdString(), "File");
  EXPECT_EQ(W().Label7->text().toStdString(), "Tools");
  EXPECT_EQ(W().Label11->text().toStdString(), "View mode");
}

}  // namespace
